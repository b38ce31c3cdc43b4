#include "engine/render/PictureLibrary.h"

#include "engine/render/GamePictures.h"
#include "engine/render/ShipKitPictures.h"
#include "engine/render/SpacePictures.h"
#include "engine/render/UiPictures.h"

#include <array>
#include <future>
#include <mutex>

namespace engine {

namespace {

// Each group of pictures is made on a thread of its own; they share nothing. A later group
// replaces a picture of the same name from an earlier one, as if they were made in turn.
PictureLibrary MakeBuiltin() {
    using Maker = void (*)(PictureLibrary&);
    constexpr std::array<Maker, 4> groups = {GamePictures::AddTo, ShipKitPictures::AddTo,
                                             SpacePictures::AddTo, UiPictures::AddTo};
    std::array<PictureLibrary, groups.size()> made;
    std::array<std::future<void>, groups.size()> running;
    for (size_t i = 1; i < groups.size(); ++i) {
        running[i] = std::async(std::launch::async, groups[i], std::ref(made[i]));
    }
    groups[0](made[0]);
    PictureLibrary library = std::move(made[0]);
    for (size_t i = 1; i < groups.size(); ++i) {
        running[i].get();
        library.Merge(std::move(made[i]));
    }
    return library;
}

std::once_flag started;
std::shared_future<PictureLibrary> building;

} // namespace

void PictureLibrary::Prepare() {
    std::call_once(started, [] { building = std::async(std::launch::async, MakeBuiltin).share(); });
}

const PictureLibrary& PictureLibrary::Builtin() {
    Prepare();
    return building.get();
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
