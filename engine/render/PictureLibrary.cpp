#include "engine/render/PictureLibrary.h"

#include "engine/render/GamePictures.h"
#include "engine/render/ShipKitPictures.h"
#include "engine/render/SpacePictures.h"
#include "engine/render/UiPictures.h"

namespace engine {

const PictureLibrary& PictureLibrary::Builtin() {
    static const PictureLibrary library = [] {
        PictureLibrary made;
        GamePictures::AddTo(made);
        ShipKitPictures::AddTo(made);
        SpacePictures::AddTo(made);
        UiPictures::AddTo(made);
        return made;
    }();
    return library;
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
