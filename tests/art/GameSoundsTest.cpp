// The game's sounds as the engine's synth makes them: the whole sound table, each clip audible
// with headroom, effects short and free of clicks, the music a seamless loop, and every clip
// the same at each making and true to the sample rate it is made at.

#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Clip;
using engine::Synth;

namespace {

// The game's sound table, letter for letter.
const std::vector<std::string> kSoundNames = {
    "Button",  "BulletSelect", "BulletUpgrade", "Purchase", "ExtraLife", "Gun",
    "LevelUp", "CoinPick",     "Shield",        "Bomb",     "BG1"};

int Peak(const Clip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

} // namespace

TEST(GameSounds, EverySoundNameHasAnAudibleClipWithHeadroom) {
    const Synth& synth = Synth::Builtin();
    std::vector<std::string> names = synth.Names();
    std::vector<std::string> expected = kSoundNames;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    for (const std::string& name : kSoundNames) {
        SCOPED_TRACE(name);
        const Clip* clip = synth.Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_FALSE(clip->samples.empty());
        // Clearly audible, and never at the rails: a sample at full scale means the synthesis
        // overflowed and was cut off.
        EXPECT_GT(Peak(*clip), 8000);
        EXPECT_LT(Peak(*clip), 32767);
    }
}

TEST(GameSounds, EffectsStartAndEndInSilenceSoTheyDoNotClick) {
    for (const std::string& name : kSoundNames) {
        if (name == "BG1") continue;
        SCOPED_TRACE(name);
        const Clip& clip = *Synth::Builtin().Find(name);
        EXPECT_LT(std::abs(int(clip.samples.front())), 100);
        EXPECT_LT(std::abs(int(clip.samples.back())), 100);
        EXPECT_LT(clip.Duration(), 1.5); // effects are short; "Gun" plays many times a second
    }
}

TEST(GameSounds, MusicLoopRepeatsWithoutASeam) {
    const Clip& music = *Synth::Builtin().Find("BG1");
    EXPECT_GE(music.Duration(), 8.0);
    EXPECT_LE(music.Duration(), 16.0);
    // Played in a loop, the last sample is followed by the first: that step must be as small as
    // the ordinary steps between neighbouring samples, not a jump that clicks once a loop.
    const auto& s = music.samples;
    const int seam = std::abs(int(s.back()) - int(s.front()));
    EXPECT_LT(seam, 400);
    // And the music never goes silent at the seam, which would hide a gap instead of a click.
    int nearSeam = 0;
    for (size_t i = 0; i < 2205; ++i)
        nearSeam = std::max({nearSeam, std::abs(int(s[i])), std::abs(int(s[s.size() - 1 - i]))});
    EXPECT_GT(nearSeam, 1000);
}

TEST(GameSounds, ClipsAreDeterministicAndFollowTheSampleRate) {
    const Synth again;
    const Synth half(22050);
    for (const std::string& name : kSoundNames) {
        SCOPED_TRACE(name);
        const Clip& builtin = *Synth::Builtin().Find(name);
        EXPECT_EQ(again.Find(name)->samples, builtin.samples);
        const Clip& low = *half.Find(name);
        EXPECT_EQ(low.sampleRate, 22050);
        EXPECT_NEAR(low.Duration(), builtin.Duration(), 0.001);
    }
}
