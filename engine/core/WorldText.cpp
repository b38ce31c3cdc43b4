#include "engine/core/WorldText.h"

#include "engine/core/ClassRegistry.h"

namespace engine {} // namespace engine
