#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using engine::Clip;
using engine::Synth;

// A synth holds a clip for every registered sound (here those of TestSounds.cpp), in the order
// they registered; a name registered again keeps its place and takes the new recipe.
TEST(Synth, HoldsEveryRegisteredSoundInItsOrder) {
    const std::vector<std::string> names = {"click", "shot", "ding", "blast", "loop"};
    EXPECT_EQ(Synth::Builtin().Names(), names);

    Synth::Register("ding", [](int rate) { return Clip{rate, std::vector<int16_t>(3, 1)}; });
    const Synth later(22050);
    EXPECT_EQ(later.Names(), names);
    EXPECT_EQ(later.Find("ding")->samples, std::vector<int16_t>(3, 1));
    EXPECT_EQ(later.Find("ding")->sampleRate, 22050);
}

TEST(Synth, FindIsExactAndCaseSensitive) {
    const Synth& synth = Synth::Builtin();
    EXPECT_EQ(synth.Find("Click"), nullptr);
    EXPECT_EQ(synth.Find("shot "), nullptr);
    EXPECT_EQ(synth.Find(""), nullptr);
    EXPECT_EQ(synth.Find("shot"), synth.Find("shot"));
}

// Lookup hands out the clip's lasting address at once and makes it in the background (or not at
// all when asked not to); IsMade tells when it may be read.
TEST(Synth, LookupNeverWaitsAndIsMadeTellsWhenTheClipIsDone) {
    const Synth& builtin = Synth::Builtin();
    EXPECT_EQ(builtin.Lookup("NoSuchClip"), nullptr);
    EXPECT_FALSE(builtin.IsMade(nullptr));

    const Synth own(22050);
    const Clip* shot = own.Lookup("shot", false);
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(own.IsMade(shot));
    EXPECT_EQ(own.Find("shot"), shot);
    EXPECT_TRUE(own.IsMade(shot));
    EXPECT_FALSE(builtin.IsMade(shot)) << "a clip of another synth";

    const Clip* blast = builtin.Lookup("blast");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!builtin.IsMade(blast) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(builtin.IsMade(blast));
    EXPECT_FALSE(blast->samples.empty());
    EXPECT_EQ(builtin.Find("blast"), blast);
}
