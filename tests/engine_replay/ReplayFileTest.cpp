// The replay file: what is written is read back exactly, and every kind of damaged, cut,
// foreign or out-of-range file is refused with a message that says what is wrong.

#include "engine/replay/ReplayFile.h"
#include "engine/ads/AdScreen.h"
#include "engine/replay/ReplayShelf.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

namespace {

using engine::Replay;
using engine::ReplayEvent;
using T = engine::ReplayEventType;

// The valid replay the tests start from; the bad ones are made by changing one thing in it. Tests
// rely on its shape: four frames, the second without events, and an AfterFrame in the last one
// only.
Replay Sample() {
    Replay r;
    r.build = "0123456789abcdef";
    r.scene = "Level01";
    r.seed = 0xfeedfacecafebeefULL;
    r.run = "run-42";
    r.width = 1920;
    r.height = 1080;
    r.start = {{"GameSaveLoad.CValue", 120}, {"Score.Freeze", 0.25}, {"PauseMenu.RedBullet", true}};
    r.settings = {{"Hints", 1}, {"ReducedMotion", 0}};
    // Frame times of every form: the same as before, whole microseconds, and any double.
    r.frames.push_back(
        {1.0 / 60,
         {ReplayEvent::Of(T::MouseButton, 0, 1, 10.5f, 20.25f),
          ReplayEvent::Of(T::TouchDown, -7, 0, 1, 2), ReplayEvent::Of(T::Key, 3, 1),
          ReplayEvent::Of(T::PadAxis, 1, 0, -0.75f), ReplayEvent::Of(T::ScreenSize, 1280, 720),
          ReplayEvent::Of(T::Press, 0, 0, 0, 0, "Resume"),
          ReplayEvent::Of(T::SetField, 0, 0, 0, 0, "Score.Scorex2", "1"),
          ReplayEvent::Of(T::Answer, 1, 99, 1, 0, "rewardedVideo"),
          ReplayEvent::Of(T::AdResult, 4, 1),
          ReplayEvent::Of(T::GamesScores, 2, 0, 0, 0, {}, R"({"valid":true,"rows":[]})")}});
    // Repeats the frame time before it, and its empty event list must come back as empty.
    r.frames.push_back({1.0 / 60, {}});
    engine::AdScreen screen;
    screen.card = engine::AdCardView{"video", 0.1, 15, true, 5, 2, true};
    screen.banner = engine::AdBannerView{engine::BannerPosition::TopCenter, 1, 12345.678};
    r.frames.push_back({0.016667,
                        {ReplayEvent::Of(T::CancelAllTouches),
                         ReplayEvent::Of(T::AdsOnScreen, 0, 0, 0, 0, {}, screen.ToJson().dump())}});
    // This time is no whole number of microseconds, so rounding it on writing would show up as a
    // difference. The Dump events stand on both sides of AfterFrame, so the order of events within
    // a frame has to be kept as well.
    r.frames.push_back({0.0123456789,
                        {ReplayEvent::Of(T::Focus, 0, 0), ReplayEvent::Of(T::Dump),
                         ReplayEvent::Of(T::AfterFrame), ReplayEvent::Of(T::Dump)}});
    // Frames count from 0, so 3 is the last of the four and the highest checkpoint used in a valid
    // file here. The hash with all 64 bits set would not survive a passage through a double or a
    // signed number checked for range.
    r.checkpoints = {{1, 0x1111}, {3, 0xffffffffffffffffULL}};
    r.score = -5;
    r.finalHash = 0xabcdef0123456789ULL;
    return r;
}

TEST(ReplayFileTest, WhatIsWrittenIsReadBackExactly) {
    const Replay written = Sample();
    const std::vector<uint8_t> bytes = written.Encode();
    const auto read = Replay::Decode(bytes, "sample");
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(*read, written);
    // The header gives the hash as text in hexadecimal, not as a JSON number, which many readers
    // would round above 2^53.
    EXPECT_EQ(read->HeaderJson()["hash"], "abcdef0123456789");
    EXPECT_EQ(read->HeaderJson()["frames"], 4);

    testsupport::TempFolder folder;
    ASSERT_TRUE(written.Write(folder.Path() / "a.csrp"));
    const auto fromDisk = Replay::Read(folder.Path() / "a.csrp");
    ASSERT_TRUE(fromDisk) << fromDisk.error().Message();
    EXPECT_EQ(*fromDisk, written);

    // A file of the first version, which has no state lines, is read as it was written.
    Replay first = Sample();
    // Cutting the lists leaves CancelAllTouches in the third frame and Focus in the last.
    // AdsOnScreen, Dump and AfterFrame go, because the full sample marked as version 1 is refused,
    // as the next tests show.
    first.version = 1;
    first.frames[2].events.resize(1);
    first.frames.back().events.resize(1);
    const auto old = Replay::Decode(first.Encode(), "first");
    ASSERT_TRUE(old) << old.error().Message();
    EXPECT_EQ(*old, first);
}

TEST(ReplayFileTest, ALongRunIsSmall) {
    // Ten minutes at 60 frames a second, a finger moving in every frame.
    Replay r = Sample();
    r.frames.clear();
    for (int f = 0; f < 36000; ++f) {
        // The times run through 0.016, 0.017 and 0.018, so no frame has the time of the one before
        // and the short form for a repeated time gains nothing. Rounding to whole microseconds
        // removes the error of the sum, so the microsecond form can be used.
        r.frames.push_back({std::round((0.016 + 0.001 * (f % 3)) * 1e6) / 1e6,
                            {ReplayEvent::Of(T::TouchMove, 1, 0, static_cast<float>(f % 1920),
                                             static_cast<float>(f % 1080))}});
    }
    // One mebibyte over 36000 frames allows about 29 bytes for each frame with its touch.
    EXPECT_LT(r.Encode().size(), 1u << 20);
}

// Builds a file around a body of raw bytes, with the right sizes and checksum.
std::vector<uint8_t> Damage(std::function<void(std::vector<uint8_t>&)> change) {
    // The change is made after encoding, so the sizes and the checksum stored in the file are
    // still those of the undamaged sample.
    std::vector<uint8_t> bytes = Sample().Encode();
    change(bytes);
    return bytes;
}

// Here the event goes in before encoding, so the container around it is sound and the refusal has
// to come from the check of the event itself. The second frame is empty in the sample, so the
// added event stands there alone.
Replay WithEvent(ReplayEvent event) {
    Replay r = Sample();
    r.frames[1].events.push_back(std::move(event));
    return r;
}

TEST(ReplayFileTest, DamagedForeignAndOutOfRangeFilesAreRefusedWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    Replay badTime = Sample();
    badTime.frames[2].dt = -1;
    Replay badScreen = Sample();
    badScreen.width = 0;
    Replay badCheckpoint = Sample();
    // Frame 9 does not exist in a replay of four frames.
    badCheckpoint.checkpoints.push_back({9, 1});
    Replay badStart = Sample();
    badStart.start = nlohmann::json::array();
    // Two more frames follow the one marked here, while the sample's own mark in the last frame
    // stays. The next replay instead has two marks in its last frame.
    Replay afterTooSoon = Sample();
    afterTooSoon.frames[1].events.push_back(ReplayEvent::Of(T::AfterFrame));
    Replay afterTwice = Sample();
    afterTwice.frames.back().events.push_back(ReplayEvent::Of(T::AfterFrame));
    // Only the version number changes; the events that version 1 does not have stay in.
    Replay newEventInOldFile = Sample();
    newEventInOldFile.version = 1;
    // The cases go from the container inwards: first bytes that are no whole replay file, then
    // well-formed files with one value out of range. Byte 4 comes right after the letters CSRP and
    // holds the version. The oversized case is all 'C' and so has the wrong opening letters too,
    // yet the size is what must be reported, which means the size is judged first.
    const std::vector<Case> cases = {
        {"empty", {}, "not a replay"},
        {"foreign", {'P', 'K', 3, 4, 0, 0}, "not a replay"},
        {"cut in the header", Damage([](auto& b) { b.resize(9); }), "cut short"},
        {"cut in the body", Damage([](auto& b) { b.resize(b.size() - 3); }), "cut short"},
        {"bytes after the end", Damage([](auto& b) { b.push_back(0); }), "after its end"},
        {"a later version", Damage([](auto& b) { b[4] = 9; }), "format version 9"},
        {"a packed byte changed", Damage([](auto& b) { b[b.size() / 2] ^= 0x55; }), "damaged"},
        {"the checksum changed", Damage([](auto& b) { b[10] ^= 1; }), "checksum"},
        {"a huge body claimed", Damage([](auto& b) { b[9] = 0x7f; }), "more than"},
        {"oversized", std::vector<uint8_t>(Replay::kMaxFileBytes + 1, 'C'), "larger than"},
        {"an unknown key", WithEvent(ReplayEvent::Of(T::Key, 99, 1)).Encode(), "unknown key"},
        {"a key half down", WithEvent(ReplayEvent::Of(T::Key, 1, 2)).Encode(), "neither up"},
        {"a position of NaN", WithEvent(ReplayEvent::Of(T::MouseMove, 0, 0, nan, 1)).Encode(),
         "off any screen"},
        {"a stick past its end", WithEvent(ReplayEvent::Of(T::PadAxis, 0, 0, 3)).Encode(),
         "beyond its travel"},
        {"a value not JSON",
         WithEvent(ReplayEvent::Of(T::SetField, 0, 0, 0, 0, "Score.level", "{")).Encode(),
         "not JSON"},
        {"an unknown event", WithEvent(ReplayEvent::Of(static_cast<T>(200))).Encode(),
         "unknown kind of event"},
        {"a frame time below 0", badTime.Encode(), "frame time"},
        {"a screen of no width", badScreen.Encode(), "screen size"},
        {"a checkpoint past the end", badCheckpoint.Encode(), "checkpoint"},
        {"a start that is no object", badStart.Encode(), "not a JSON object"},
        {"the end of a run before the last frame", afterTooSoon.Encode(), "marked"},
        {"the end of a run marked twice", afterTwice.Encode(), "marked"},
        {"a state line in a version 1 file", newEventInOldFile.Encode(), "version 1"},
        {"an advert card of no length",
         WithEvent(ReplayEvent::Of(T::AdsOnScreen, 0, 0, 0, 0, {},
                                   R"({"card":{"placement":"video","elapsed":0,"length":-1,)"
                                   R"("skippable":true,"skipAfter":5,"feature":0,"ring":false},)"
                                   R"("banner":null})"))
             .Encode(),
         "advert on screen"},
        {"a banner nowhere",
         WithEvent(ReplayEvent::Of(T::AdsOnScreen, 0, 0, 0, 0, {},
                                   R"({"card":null,"banner":{"position":"left","feature":0,)"
                                   R"("clock":1}})"))
             .Encode(),
         "advert on screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Replay::Decode(c.bytes, "bad.csrp");
        ASSERT_FALSE(read);
        // The name handed to Decode must come back in the error, so a message about bytes in
        // memory can still name their file.
        EXPECT_EQ(read.error().file, "bad.csrp");
        EXPECT_NE(read.error().Message().find(c.says), std::string::npos) << read.error().Message();
    }
}

TEST(ReplayFileTest, ReadingAMissingOrOversizedFileSaysSo) {
    testsupport::TempFolder folder;
    EXPECT_FALSE(Replay::Read(folder.Path() / "none.csrp"));
    const auto big = folder.Path() / "big.csrp";
    // The unnamed stream closes at the end of this statement, so the letters are on disk before
    // the file is resized.
    std::ofstream(big) << "CSRP";
    // Growing the file fills it with zeros, which gives one byte over the limit without writing
    // them out here.
    std::filesystem::resize_file(big, Replay::kMaxFileBytes + 1);
    const auto read = Replay::Read(big);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().Message().find("larger than"), std::string::npos);
}

// Keeps runs one after another and checks that what is left is the best ten joined with the latest
// ten. A run in both groups is kept once.
TEST(ReplayShelfTest, KeepsTheTenBestAndTheTenLatest) {
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path());
    std::ofstream(folder.Path() / "notes.txt") << "not a replay";
    Replay r = Sample();
    // 30 runs a minute apart; the scores rise and fall so the best are neither first nor last.
    const std::time_t start = 1'800'000'000;
    std::set<int64_t> scores;
    for (int i = 0; i < 30; ++i) {
        // 37 and 30 share no factor, so the 30 runs get 30 different scores from 0 to 2900, and a
        // score is enough to tell which run was kept. Run 1 scores 700, and run 29 scores 1073 %
        // 30 * 100 = 2300.
        r.score = (i * 37) % 30 * 100;
        ASSERT_TRUE(engine::ReplayShelf::Keep(r, start + 60 * i, folder.Path()));
    }
    const auto kept = engine::ReplayShelf::List(folder.Path());
    std::set<int64_t> keptScores;
    for (const auto& entry : kept) {
        keptScores.insert(entry.score);
    }
    // The latest ten are runs 20..29; the best ten scores are 2000..2900.
    std::set<int64_t> expected;
    for (int i = 20; i < 30; ++i) {
        expected.insert((i * 37) % 30 * 100);
    }
    // Runs 20, 21, 25 and 29 score 2000, 2700, 2500 and 2300 and are in the set already, so this
    // adds six scores and 16 are expected, not 20.
    for (int s = 2000; s <= 2900; s += 100) {
        expected.insert(s);
    }
    EXPECT_EQ(keptScores, expected);
    // The set would hide a run listed twice, so the number of entries is compared as well. It also
    // shows that notes.txt is not listed as a run.
    EXPECT_EQ(kept.size(), expected.size());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "notes.txt"));
    // Listed latest first, with the length of the run.
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front().score, (29 * 37) % 30 * 100);
    // Only the score of r changed between the runs, so its length is still the length of each of
    // them.
    EXPECT_DOUBLE_EQ(kept.front().seconds, r.Seconds());
}

} // namespace
