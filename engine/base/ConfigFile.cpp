/*
 * Reads each configuration file once and answers later asks from a map shared by the process,
 * failures included, until Forget empties it.
 */
#include "engine/base/ConfigFile.h"

#include "engine/base/Files.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

struct Store {
    std::mutex lock;
    std::map<std::string, Result<std::string>> read;
};

Store& Known() {
    static Store store;
    return store;
}

} // namespace

Result<std::string> ConfigFile::Text(const std::filesystem::path& path) {
    Store& store = Known();
    // Held across the read as well, so two threads asking for a new path cannot both read it.
    const std::lock_guard<std::mutex> hold(store.lock);
    // config/./ads.json and config/ads.json share one key.
    const std::string key = path.lexically_normal().string();
    auto found = store.read.find(key);
    if (found == store.read.end()) {
        found = store.read.emplace(key, Files::ReadText(path, kMaxBytes)).first;
    }
    return found->second;
}

void ConfigFile::Forget() {
    Store& store = Known();
    const std::lock_guard<std::mutex> hold(store.lock);
    store.read.clear();
}

} // namespace engine
