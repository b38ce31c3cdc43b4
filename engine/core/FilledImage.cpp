#include "engine/core/FilledImage.h"

#include "engine/core/ClassRegistry.h"

namespace engine {} // namespace engine
