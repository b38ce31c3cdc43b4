/*
 * Registers Image with CHROMA_REGISTER, in a source file rather than a header.
 */
#include "engine/core/Image.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

CHROMA_REGISTER(Image)

} // namespace engine
