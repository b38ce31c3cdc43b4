#pragma once
// Pictures made at once, each on a thread of its own, and then added to a library in the order
// they were asked for: the very library that adding them one after another gives, sooner. A group
// of the game's pictures asks for its pictures in a batch, so a start without the picture cache
// waits for the slowest picture of the group rather than for all of them in turn. The makers
// run side by side: each must only read what it shares with the others.

#include "engine/render/Image.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class PictureLibrary;

class PictureBatch {
public:
    // Asks for a picture, made by MakeInto.
    void Add(std::string name, std::function<Image()> make);
    // Makes every picture asked for and adds them to the library in the order asked, a later
    // one replacing an earlier one of the same name; the batch is empty after.
    void MakeInto(PictureLibrary& library);

private:
    std::vector<std::pair<std::string, std::function<Image()>>> asked_;
};

} // namespace engine
