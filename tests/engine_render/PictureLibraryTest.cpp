#include "engine/render/PictureLibrary.h"
#include "engine/render/PictureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using engine::Image;
using engine::PictureLibrary;

TEST(PictureLibrary, AddReplacesAPictureOfTheSameName) {
    PictureLibrary library;
    library.Add("dot", Image(1, 1, 0xff0000ffu));
    library.Add("dot", Image(2, 3, 0xffffffffu));
    ASSERT_NE(library.Find("dot"), nullptr);
    EXPECT_EQ(library.Find("dot")->width, 2);
    EXPECT_EQ(library.Find("dot")->height, 3);
    EXPECT_EQ(library.Names(), std::vector<std::string>{"dot"});
}

// The builtin library is every registered group's pictures (here the test groups of
// TestPictures.cpp), made in the order of the groups' names whatever order they registered
// in, so a later group's picture of the same name is the one kept.
TEST(PictureLibrary, BuiltinHoldsEveryRegisteredGroupInNameOrder) {
    const auto& library = PictureLibrary::Builtin();
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"button", "coin", "dot", "white"}));
    ASSERT_NE(library.Find("dot"), nullptr);
    EXPECT_EQ(library.Find("dot")->width, 1) << "TestShapes is made after TestDots";
    EXPECT_EQ(library.Find("no_such_picture"), nullptr);

    EXPECT_EQ(PictureLibrary::GroupsKey(), "TestDots:dots-key\nTestShapes:shapes-key\n");
    // The cache's key carries every group's, so new drawing code of one group misses the cache.
    const std::string key = engine::PictureCache::CodeKey();
    EXPECT_NE(key.find(PictureLibrary::GroupsKey()), std::string::npos) << key;
}
