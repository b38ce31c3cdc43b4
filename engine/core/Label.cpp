#include "engine/core/Label.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

CHROMA_REGISTER(Label)

} // namespace engine
