#include "engine/core/UiImage.h"

#include "engine/core/ClassRegistry.h"

namespace engine {} // namespace engine
