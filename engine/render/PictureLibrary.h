#pragma once
// The pictures of the game, by role name. The engine draws none of them: the game registers
// groups of pictures made in code (its art), each under a name, and the builtin library is
// every registered group's pictures, made the first time it is asked for; canvases upload them
// to textures when they first draw them. Pure CPU: it needs no SDL.

#include "engine/render/Image.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class PictureLibrary {
public:
    // Draws one group of pictures into the library it is handed.
    using Maker = void (*)(PictureLibrary& library);

    // Adds a group to the builtin pictures under a name; a group of the same name is replaced.
    // `codeKey` names the version of the code that draws it (the build hashes its sources into
    // it): the picture cache keys on every group's, so a change to a group's drawing is never
    // answered from an old cache. Groups register before main (see PictureGroup); one
    // registered after the builtin library is made is not in it.
    static void Register(const std::string& group, Maker make, const std::string& codeKey);
    // Every registered group's name and code key, in name order.
    static std::string GroupsKey();

    // Every registered group's pictures, made on first use (waiting for Prepare's work, if any).
    static const PictureLibrary& Builtin();
    // Starts making the builtin pictures in the background, the groups at once, so a
    // window's first frame need not wait for all of them in turn. With a cache file (see
    // PictureCache) they are read from it when it holds this build's pictures; otherwise they
    // are made and the file is written afresh, after the library is ready. A cache that cannot
    // be used is left for the new one to replace, with one line in the log (none when there
    // is no file yet). Calling it again does nothing.
    static void Prepare(const std::string& cacheFile = {});

    // The builtin pictures read from the cache file when it holds this build's pictures, made
    // otherwise; `note` then says why a file that was there was not used (empty when it was, or
    // when there was none), and `fromCache` whether it was. Nothing is written.
    static PictureLibrary ReadOrMake(const std::string& cacheFile, std::string* note,
                                     bool* fromCache = nullptr);

    // A picture the game asks for is not in `lacking`. When that is the builtin library read
    // from the cache, the cache was not this build's after all (a file crafted with the right
    // key, say): the pictures are made from code (once), the cache is written afresh, and the
    // made library is returned for the canvas to use instead. Nothing otherwise.
    static const PictureLibrary* RemadeFor(const PictureLibrary& lacking, const std::string& name);

    // The picture of that name, or nullptr when there is none.
    const Image* Find(const std::string& name) const;
    // Every name, in alphabetical order.
    std::vector<std::string> Names() const;
    // Adds a picture or replaces the one of the same name.
    void Add(std::string name, Image image);
    // Takes every picture of the other library, replacing those of the same name.
    void Merge(PictureLibrary&& other);
    size_t Size() const { return pictures_.size(); }

private:
    std::map<std::string, Image> pictures_;
};

// Registers a group of pictures when it is constructed: a game's art holds one at namespace
// scope, beside the code that draws the group.
struct PictureGroup {
    PictureGroup(const std::string& group, PictureLibrary::Maker make, const std::string& codeKey) {
        PictureLibrary::Register(group, make, codeKey);
    }
};

} // namespace engine
