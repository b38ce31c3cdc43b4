/*
 * Drives a device that accepts calls before its real output exists, and checks what reaches that
 * output at Open. The tests hand it a factory, make channels and start or stop clips, then open it
 * and compare the real device's record with what was asked. After opening, the same calls are
 * expected to act on the real device directly. A factory that yields null must end in a working
 * silent device.
 */
#include "engine/audio/DeferredAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Clip;
using engine::DeferredAudioDevice;
using engine::SilentAudioDevice;

namespace {

// A hundred samples, because playing an empty clip counts as a stop.
Clip Tone() {
    Clip clip;
    clip.samples.assign(100, 1000);
    return clip;
}

// A deferred device over a silent one the test can look into once it is open.
struct Deferred {
    SilentAudioDevice* real = nullptr;
    int opened = 0;
    // The factory captures this, so a Deferred must stay where it was built. It lends out a raw
    // pointer while the device takes ownership, so real is null until the factory has run.
    DeferredAudioDevice device{[this] {
        ++opened;
        auto silent = std::make_unique<SilentAudioDevice>();
        real = silent.get();
        return silent;
    }};
};

TEST(DeferredAudioDeviceTest, WhatIsAskedBeforeOpeningReachesTheRealDeviceWhenItOpens) {
    // Declared before d, so the clips outlive the device. The checks below compare their
    // addresses, not their samples.
    const Clip music = Tone(), shot = Tone(), other = Tone(), empty;
    Deferred d;
    const int a = d.device.CreateChannel();
    const int b = d.device.CreateChannel();
    const int c = d.device.CreateChannel();
    const int e = d.device.CreateChannel();
    // Above the range: 2.0 must read back as 1.0, both now and on the real device.
    d.device.SetMasterVolume(2.0f);
    d.device.PlayWhenMade(
        a, music, [] { return true; }, 0.5f, 1.0f, true);
    d.device.Play(b, shot, 1.0f, 1.0f, false);
    d.device.Play(c, other, 1.0f, 1.0f, true);
    // A stop before opening cancels the waiting play, so the real device counts 0 plays on c
    // rather than a play and a stop.
    d.device.Stop(c);
    d.device.Play(e, other, 1.0f, 1.0f, true);
    d.device.Play(e, empty, 1.0f, 1.0f, true); // an empty clip only stops
    EXPECT_EQ(d.opened, 0);
    EXPECT_TRUE(d.device.IsPlaying(a));
    EXPECT_TRUE(d.device.IsPlaying(b));
    EXPECT_FALSE(d.device.IsPlaying(c));
    EXPECT_FALSE(d.device.IsPlaying(e));
    EXPECT_FALSE(d.device.IsPlaying(99));
    EXPECT_FLOAT_EQ(d.device.MasterVolume(), 1.0f);
    EXPECT_TRUE(d.device.ReadsSamples());

    d.device.Open();
    // The second Open must not run the factory again. The ASSERT also guards the uses of d.real
    // below, which would be null had the factory not run.
    d.device.Open();
    ASSERT_EQ(d.opened, 1);
    EXPECT_STREQ(d.device.Name(), "silent");
    EXPECT_FLOAT_EQ(d.real->MasterVolume(), 1.0f);
    // The numbers handed out before opening are used on the real device as they are, so both must
    // number their channels alike.
    EXPECT_EQ(d.real->Plays(a), 1u);
    EXPECT_EQ(d.real->LastClip(a), &music);
    EXPECT_TRUE(d.real->IsPlaying(a));
    EXPECT_EQ(d.real->LastClip(b), &shot);
    EXPECT_EQ(d.real->Plays(c), 0u);
    EXPECT_EQ(d.real->Plays(e), 0u);
    EXPECT_FALSE(d.device.ReadsSamples());

    // Once open, every call is the real device's, on channels made before and after.
    const int f = d.device.CreateChannel();
    d.device.Play(f, shot, 1.0f, 1.0f, true);
    EXPECT_EQ(d.real->LastClip(f), &shot);
    EXPECT_TRUE(d.device.IsPlaying(f));
    d.device.Stop(a);
    EXPECT_FALSE(d.device.IsPlaying(a));
    d.device.SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(d.real->MasterVolume(), 0.25f);
}

TEST(DeferredAudioDeviceTest, AnOutputThatCannotOpenLeavesASilentDevice) {
    DeferredAudioDevice device([] { return std::unique_ptr<engine::AudioDevice>(); });
    const int channel = device.CreateChannel();
    const Clip music = Tone();
    device.Play(channel, music, 1.0f, 1.0f, true);
    device.Open();
    EXPECT_STREQ(device.Name(), "silent");
    EXPECT_TRUE(device.IsPlaying(channel));
}

} // namespace
