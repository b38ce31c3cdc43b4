#include "engine/render/PictureLibrary.h"

#include "engine/base/Log.h"
#include "engine/render/PaintWorkers.h"
#include "engine/render/PictureCache.h"

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

namespace engine {

namespace {

struct Group {
    PictureLibrary::Maker make = nullptr;
    std::string codeKey;
};

// By name, so the groups are made and merged in the same order whatever order they registered
// in. Filled before main, read after.
std::map<std::string, Group>& Groups() {
    static std::map<std::string, Group> groups;
    return groups;
}

// Each group of pictures is made on a thread of its own; they share nothing. A later group
// replaces a picture of the same name from an earlier one, as if they were made in turn.
PictureLibrary MakeBuiltin() {
    std::vector<PictureLibrary::Maker> groups;
    for (const auto& [name, group] : Groups())
        groups.push_back(group.make);
    std::vector<PictureLibrary> made(groups.size());
    PaintWorkers::Run(groups.size(), [&](size_t i) { groups[i](made[i]); });
    PictureLibrary library;
    for (PictureLibrary& group : made)
        library.Merge(std::move(group));
    return library;
}

struct Built {
    PictureLibrary library;
    std::string note; // why the cache was not used, for the log; empty when it was or was absent
    bool fromCache = false;
};

std::once_flag started;
std::shared_future<Built> building;
std::future<void> caching; // the cache write; waited for at exit
std::string cachePath;     // the cache file Prepare was given

// The pictures made from code after the cache turned out to lack one; made at most once.
std::once_flag remaking;
PictureLibrary remade;

Built MakeOrRead(const std::string& cacheFile) {
    Built built;
    built.library = PictureLibrary::ReadOrMake(cacheFile, &built.note, &built.fromCache);
    return built;
}

} // namespace

void PictureLibrary::Register(const std::string& group, Maker make, const std::string& codeKey) {
    Groups()[group] = Group{make, codeKey};
}

std::string PictureLibrary::GroupsKey() {
    std::string key;
    for (const auto& [name, group] : Groups())
        key += name + ":" + group.codeKey + "\n";
    return key;
}

PictureLibrary PictureLibrary::ReadOrMake(const std::string& cacheFile, std::string* note,
                                          bool* fromCache) {
    if (note) note->clear();
    if (fromCache) *fromCache = false;
    std::error_code ignored;
    if (!cacheFile.empty() && std::filesystem::exists(cacheFile, ignored)) {
        auto read = PictureCache::Read(cacheFile, PictureCache::CodeKey());
        if (read) {
            if (fromCache) *fromCache = true;
            return std::move(read.value());
        }
        if (note) *note = "pictures: cache not used, made again: " + read.error().Message();
    }
    return MakeBuiltin();
}

void PictureLibrary::Prepare(const std::string& cacheFile) {
    std::call_once(started, [&cacheFile] {
        cachePath = cacheFile;
        building = std::async(std::launch::async, MakeOrRead, cacheFile).share();
        if (cacheFile.empty()) return;
        // Written once the library is ready, beside the game's use of it (both only read it).
        caching = std::async(std::launch::async, [cacheFile, done = building] {
            const Built& built = done.get();
            if (!built.note.empty() || !std::filesystem::exists(cacheFile))
                (void)PictureCache::Write(cacheFile, built.library, PictureCache::CodeKey());
        });
    });
}

const PictureLibrary& PictureLibrary::Builtin() {
    Prepare();
    const Built& built = building.get();
    static bool told = false;
    if (!told && !built.note.empty()) {
        told = true;
        Log::Info(built.note);
    }
    return built.library;
}

const PictureLibrary* PictureLibrary::RemadeFor(const PictureLibrary& lacking,
                                                const std::string& name) {
    if (!building.valid()) return nullptr;
    const Built& built = building.get();
    if (!built.fromCache || &lacking != &built.library) return nullptr;
    std::call_once(remaking, [&name] {
        Log::Info("pictures: the cache lacks the picture \"" + name +
                  "\"; the pictures are made again and the cache written afresh");
        remade = MakeBuiltin();
        if (caching.valid()) caching.wait();
        (void)PictureCache::Write(cachePath, remade, PictureCache::CodeKey());
    });
    return &remade;
}

void PictureLibrary::Merge(PictureLibrary&& other) {
    for (auto& [name, image] : other.pictures_) {
        pictures_[name] = std::move(image);
    }
}

const Image* PictureLibrary::Find(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

std::vector<std::string> PictureLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(pictures_.size());
    for (const auto& [name, image] : pictures_)
        names.push_back(name);
    return names;
}

void PictureLibrary::Add(std::string name, Image image) {
    pictures_[std::move(name)] = std::move(image);
}

} // namespace engine
