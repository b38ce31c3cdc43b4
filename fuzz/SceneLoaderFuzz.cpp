// Feeds arbitrary scene text to the scene and template loader, with every component type of the
// game registered and the shipped templates on disk, then runs two frames of what it built. Any
// input may be refused or logged; a crash, a sanitizer report, an exception escaping or a hang
// is a finding. The mutator changes values of inputs that parse (JsonMutator).

#include "JsonMutator.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    // The templates the scenes name, as shipped.
    engine::Files::SetGameDataDirectory(CHROMA_SOURCE_DIR);
    const std::string scratch = "/tmp/chroma-scene-fuzz";
    engine::Files::SetDataDirectory(scratch + "/data");
    engine::Files::SetConfigDirectory(scratch + "/config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        engine::World world(engine::SceneLoader::Files());
        if (engine::SceneLoader::InstantiateText(world, "fuzz.json", text)) {
            world.Frame(1.0f / 60.0f);
            world.Frame(1.0f / 60.0f);
        }
    }
    engine::Log::Take();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return JsonMutator::MutateBytes(data, size, maxSize, seed);
}
