#include "engine/core/FilledImage.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

CHROMA_REGISTER(FilledImage)

} // namespace engine
