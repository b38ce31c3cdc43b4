#include "engine/core/SpriteDisplay.h"

#include "engine/core/ClassRegistry.h"

namespace engine {} // namespace engine
