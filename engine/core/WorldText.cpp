#include "engine/core/WorldText.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

CHROMA_REGISTER(WorldText)

} // namespace engine
