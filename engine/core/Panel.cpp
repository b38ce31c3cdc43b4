#include "engine/core/Panel.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

CHROMA_REGISTER(Panel)

} // namespace engine
