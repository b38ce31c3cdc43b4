/*
 * Saves a picture library to bytes or a file and reads it back, checking that the pictures survive
 * and that an unusable cache is turned down. The direct tests pair PictureCache's Write with Read
 * and its Encode with Decode, where the key given on reading must be the one given on writing. The
 * others go through PictureLibrary::ReadOrMake, which hands back the builtin pictures with or
 * without a good cache and tells through its note whether a cache was rejected. The last test
 * changes an environment variable of the whole process and puts it back.
 */
#include "engine/render/PictureCache.h"

#include "engine/base/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using engine::Files;
using engine::Image;
using engine::PictureCache;
using engine::PictureLibrary;

namespace {

// The names are compared first, and the ASSERT leaves this helper if they differ, so each Find in
// the loop is asked for a name both libraries list. It does not end the calling test, which
// carries on.
void ExpectSamePictures(const PictureLibrary& a, const PictureLibrary& b) {
    ASSERT_EQ(a.Names(), b.Names());
    for (const std::string& name : a.Names()) {
        SCOPED_TRACE(name);
        const Image& x = *a.Find(name);
        const Image& y = *b.Find(name);
        // Sizes need their own check: a 3 by 2 and a 2 by 3 picture of one colour hold the same
        // six pixels in rgba.
        EXPECT_EQ(x.width, y.width);
        EXPECT_EQ(x.height, y.height);
        EXPECT_TRUE(x.rgba == y.rgba);
    }
}

} // namespace

TEST(PictureCache, RoundTripGivesTheBuiltinPicturesPixelForPixel) {
    testsupport::TempFolder folder;
    // The test does not make the folder "sub" itself, so Write has to cope with a parent folder
    // that is not there yet.
    const auto file = folder.Path() / "sub" / "pictures.bin";
    ASSERT_TRUE(PictureCache::Write(file, PictureLibrary::Builtin(), PictureCache::CodeKey()));
    auto read = PictureCache::Read(file, PictureCache::CodeKey());
    ASSERT_TRUE(read) << read.error().Message();
    ExpectSamePictures(read.value(), PictureLibrary::Builtin());

    // The note starts with text in it, so the empty note expected below shows that ReadOrMake
    // clears it when the cache is good.
    std::string note = "stale";
    ExpectSamePictures(PictureLibrary::ReadOrMake(file.string(), &note), PictureLibrary::Builtin());
    EXPECT_EQ(note, "");
}

// Every kind of bad file is refused whole, with a reason, never half-read.
TEST(PictureCache, DamagedCutShortOrForeignFilesAreRefused) {
    // The picture without pixels is there so that a size of zero has to survive the round trip
    // too.
    PictureLibrary small;
    small.Add("a", Image(3, 2, 0xFF00FF00u));
    small.Add("empty", Image());
    small.Add("b", Image(1, 4, 0x80402010u));
    const std::vector<uint8_t> good = PictureCache::Encode(small, "key-1");
    auto back = PictureCache::Decode(good, "key-1");
    ASSERT_TRUE(back) << back.error().Message();
    ExpectSamePictures(back.value(), small);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        std::string key;
        const char* reason;
    };
    // The first case leaves the bytes whole and changes only the key asked for; the others keep
    // the key and spoil the bytes.
    const Case cases[] = {
        {"another key", [](auto&) {}, "key-2", "other drawing code"},
        {"one pixel bit flipped", [](auto& b) { b[b.size() - 20] ^= 1; }, "key-1", "checksum"},
        {"cut short", [](auto& b) { b.resize(b.size() - 9); }, "key-1", "checksum"},
        {"cut to the magic", [](auto& b) { b.resize(8); }, "key-1", "not a picture cache"},
        {"empty", [](auto& b) { b.clear(); }, "key-1", "not a picture cache"},
        {"another magic", [](auto& b) { b[0] = 'X'; }, "key-1", "not a picture cache"},
        {"extra byte", [](auto& b) { b.insert(b.end() - 8, 0); }, "key-1", "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy, so damage from one does not carry over into the next.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        auto read = PictureCache::Decode(bytes, c.key);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().reason.find(c.reason), std::string::npos) << read.error().reason;
    }
}

// A bad cache on disk is noted and the pictures are made again, the same as without a cache.
TEST(PictureCache, ABadCacheFileIsMadeAgain) {
    testsupport::TempFolder folder;
    const auto file = folder.Path() / "pictures.bin";
    std::vector<uint8_t> bytes =
        PictureCache::Encode(PictureLibrary::Builtin(), PictureCache::CodeKey());
    // Half the bytes are kept, so the file exists and can be opened but its contents are
    // incomplete.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(Files::WriteAtomically(file, bytes));
    std::string note;
    ExpectSamePictures(PictureLibrary::ReadOrMake(file.string(), &note), PictureLibrary::Builtin());
    EXPECT_NE(note.find("cache not used"), std::string::npos) << note;
    EXPECT_NE(note.find(file.string()), std::string::npos) << note;

    note = "stale";
    PictureLibrary::ReadOrMake((folder.Path() / "none.bin").string(), &note);
    EXPECT_EQ(note, "") << "no file is no fault";
}

TEST(PictureCache, LivesInTheUsersCacheFolder) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // The value is copied before setenv, which may invalidate the text getenv pointed to. After
    // that the pointer serves only to tell whether the variable was set.
    const std::string previous = saved ? saved : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(PictureCache::DefaultPath(), "/somewhere/cache/chroma-strike/pictures.bin");
    if (saved)
        setenv("XDG_CACHE_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}
