// The writer thread: the last bytes put for a path are what the file ends as, a failure is
// reported once, and nothing put is lost when the writer goes.

#include "engine/base/BackgroundWriter.h"
#include "engine/base/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class BackgroundWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "chroma-writer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::vector<uint8_t> Bytes(const std::string& text) {
        return {text.begin(), text.end()};
    }
    static std::string Text(const fs::path& path) { return Files::ReadText(path).value(); }
    size_t Entries() const {
        return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

} // namespace

TEST_F(BackgroundWriterTest, EachFileEndsAsTheLastBytesPutForIt) {
    BackgroundWriter writer;
    for (int i = 0; i < 300; ++i) {
        writer.Put(dir_ / "a", Bytes("a" + std::to_string(i)));
        if (i % 3 == 0) writer.Put(dir_ / "b", Bytes("b" + std::to_string(i)));
    }
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(Text(dir_ / "a"), "a299");
    EXPECT_EQ(Text(dir_ / "b"), "b297");
    EXPECT_EQ(Entries(), 2u); // no temporary left behind

    // After a finish the writer goes on taking writes.
    writer.Put(dir_ / "a", Bytes("again"));
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(Text(dir_ / "a"), "again");
}

TEST_F(BackgroundWriterTest, AFailedWriteIsReportedOnceAndTheWriterGoesOn) {
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directories(dir_ / "taken" / "inside");
    BackgroundWriter writer;
    writer.Put(dir_ / "taken", Bytes("x"));
    const Outcome failed = writer.Finish();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().file, (dir_ / "taken").string());
    EXPECT_TRUE(writer.Finish());
    EXPECT_TRUE(writer.TakeFailure());

    writer.Put(dir_ / "fine", Bytes("y"));
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(Text(dir_ / "fine"), "y");
}

TEST_F(BackgroundWriterTest, WhatWasPutIsWrittenBeforeTheWriterGoes) {
    {
        BackgroundWriter writer;
        for (int i = 0; i < 20; ++i)
            writer.Put(dir_ / "last", Bytes(std::to_string(i)));
    }
    EXPECT_EQ(Text(dir_ / "last"), "19");
}
