/*
 * Keeps the configured build id as one string, made on first use.
 */
#include "engine/replay/BuildId.h"

#ifndef CHROMA_BUILD_ID
#error "CHROMA_BUILD_ID is set by engine/CMakeLists.txt"
#endif

namespace engine {

const std::string& BuildId::Get() {
    static const std::string id = CHROMA_BUILD_ID;
    return id;
}

} // namespace engine
