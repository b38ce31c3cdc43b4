#include "engine/core/SpriteDisplay.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

CHROMA_REGISTER(SpriteDisplay)

} // namespace engine
