#include "engine/core/Label.h"

#include "engine/core/ClassRegistry.h"

namespace engine {} // namespace engine
