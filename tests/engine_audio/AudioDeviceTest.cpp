/*
 * Checks the sound devices through the interface they share, then each on its own. The EveryDevice
 * tests run once on the silent device and once on the mixer, so both have to agree on channels,
 * volume limits and bad input. The other tests cover where they differ: the silent device counts
 * plays, while the mixer converts clips, owns the single output and gives way to silence when it
 * can't open. The driver is chosen through an environment variable, which has to be set before a
 * mixer opens.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <thread>

using engine::AudioDevice;
using engine::Clip;
using engine::Log;
using engine::MixerAudioDevice;
using engine::SilentAudioDevice;
using engine::Synth;

namespace {

const Clip& Sound(const char* name) {
    // The name has to be one the synth knows, as the result of Find is dereferenced directly. It
    // is returned by reference because some tests compare a clip's address.
    return *Synth::Builtin().Find(name);
}

// Every test here runs on SDL's dummy driver: it consumes sound in real time without hardware.
class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        // The final 0 means an SDL_AUDIODRIVER already set in the environment is kept.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Log::SetEcho(false);
        Log::Take();
    }
    void TearDown() override { Log::SetEcho(true); }
};

// The name is both what the device has to answer from Name() and the ending of the test's name, so
// it may hold only characters GoogleTest accepts there.
struct DeviceKind {
    const char* name;
    std::function<std::unique_ptr<AudioDevice>()> open;
};

class EveryDevice : public AudioTest, public testing::WithParamInterface<DeviceKind> {
protected:
    void SetUp() override {
        // The base goes first, because it chooses the driver that opening the mixer depends on.
        AudioTest::SetUp();
        device = GetParam().open();
        // OpenMixer may hand back a silent device. Without this check the mixer's run would then
        // pass while testing the wrong one.
        ASSERT_STREQ(device->Name(), GetParam().name);
    }
    // Destroyed with the fixture after each test, which frees the mixer's only output for the next
    // one.
    std::unique_ptr<AudioDevice> device;
};

} // namespace

TEST_P(EveryDevice, LoopingClipPlaysUntilStoppedAndRestartsOnPlay) {
    const int music = device->CreateChannel();
    const int gun = device->CreateChannel();
    // Channels are numbered in the order they are made, without gaps.
    EXPECT_EQ(gun, music + 1);
    EXPECT_FALSE(device->IsPlaying(music));

    device->Play(music, Sound("loop"), 0.5f, 1.0f, true);
    EXPECT_TRUE(device->IsPlaying(music));
    EXPECT_FALSE(device->IsPlaying(gun));
    // Playing again restarts the one voice of the channel; it keeps sounding.
    device->Play(music, Sound("loop"), 0.5f, 1.0f, true);
    EXPECT_TRUE(device->IsPlaying(music));

    device->Stop(music);
    EXPECT_FALSE(device->IsPlaying(music));
    device->Stop(music); // stopping a silent channel is harmless
    device->Play(music, Sound("loop"), 0.5f, 1.5f, true);
    EXPECT_TRUE(device->IsPlaying(music));
}

TEST_P(EveryDevice, MasterVolumeClampsAndSilenceStillPlays) {
    struct Case {
        float set, expected;
    };
    // Values outside 0 to 1 go to the nearer end, so 1.5 becomes 1 and -0.5 becomes 0. NaN
    // compares false with everything and can pass through a plain clamp, so it has a case of its
    // own and has to give 0.
    const Case cases[] = {{0.25f, 0.25f}, {1.0f, 1.0f},
                          {1.5f, 1.0f},   {-0.5f, 0.0f},
                          {0.0f, 0.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    EXPECT_FLOAT_EQ(device->MasterVolume(), 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        device->SetMasterVolume(c.set);
        EXPECT_FLOAT_EQ(device->MasterVolume(), c.expected);
    }
    // Muted: channels still start, they are just not heard.
    device->SetMasterVolume(0.0f);
    const int channel = device->CreateChannel();
    device->Play(channel, Sound("loop"), 1.0f, 1.0f, true);
    EXPECT_TRUE(device->IsPlaying(channel));
}

TEST_P(EveryDevice, UnknownChannelsAndEmptyClipsAreHarmless) {
    const Clip empty;
    const int channel = device->CreateChannel();
    device->Play(channel, Sound("loop"), 1.0f, 1.0f, true);
    // Playing an empty clip ends what the channel was playing, so the loop started just before is
    // gone.
    device->Play(channel, empty, 1.0f, 1.0f, true);
    EXPECT_FALSE(device->IsPlaying(channel));

    // Below the range, the first number not handed out yet, and one far beyond any table.
    for (int bad : {-1, channel + 1, 1 << 30}) {
        SCOPED_TRACE(bad);
        Log::Take();
        device->Play(bad, Sound("shot"), 1.0f, 1.0f, false);
        EXPECT_TRUE(Log::Contains("unknown channel"));
        device->Stop(bad);
        EXPECT_FALSE(device->IsPlaying(bad));
    }
    // Volumes and pitches outside their ranges are clamped, not trusted.
    device->Play(channel, Sound("loop"), 7.0f, -3.0f, true);
    EXPECT_TRUE(device->IsPlaying(channel));
    // NaN and infinity can't be brought into range by simple comparisons, yet the loop still has
    // to start.
    device->Play(channel, Sound("loop"), std::numeric_limits<float>::quiet_NaN(),
                 std::numeric_limits<float>::infinity(), true);
    EXPECT_TRUE(device->IsPlaying(channel));
}

INSTANTIATE_TEST_SUITE_P(Audio, EveryDevice,
                         testing::Values(DeviceKind{"silent", AudioDevice::Silent},
                                         DeviceKind{"mixer", AudioDevice::OpenMixer}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, SilentDeviceCountsPlaysAndEndsOneShotsAtOnce) {
    SilentAudioDevice device;
    const int gun = device.CreateChannel();
    for (int shot = 0; shot < 20; ++shot)
        device.Play(gun, Sound("shot"), 1.0f, 1.0f, false);
    EXPECT_EQ(device.Plays(gun), 20u);
    // Compares addresses: the device remembers which clip it was given and not a copy of it.
    EXPECT_EQ(device.LastClip(gun), &Sound("shot"));
    EXPECT_FALSE(device.IsPlaying(gun));
    // This channel was never created. Asking about it gives 0 and null and doesn't fail.
    EXPECT_EQ(device.Plays(gun + 1), 0u);
    EXPECT_EQ(device.LastClip(gun + 1), nullptr);
    EXPECT_TRUE(device.Reopen());
}

TEST_F(AudioTest, MixerOpensOnTheDummyDriverAndOnlyOnce) {
    auto first = AudioDevice::OpenMixer();
    ASSERT_STREQ(first->Name(), "mixer");
    // The cast is only valid because the name was checked first; a fallback device is of another
    // type.
    auto* mixer = static_cast<MixerAudioDevice*>(first.get());
    EXPECT_TRUE(mixer->HasOutput());
    EXPECT_GT(mixer->OutputRate(), 0);
    EXPECT_GE(mixer->OutputChannels(), 1);

    // SDL2_mixer has a single output: a second device falls back to silence, with a reason.
    Log::Take();
    auto second = AudioDevice::OpenMixer();
    EXPECT_STREQ(second->Name(), "silent");
    EXPECT_TRUE(Log::Contains("already open"));
    second.reset();

    // Closing the first device frees the output, which is why the third gets a mixer where the
    // second did not.
    first.reset();
    auto third = AudioDevice::OpenMixer();
    EXPECT_STREQ(third->Name(), "mixer");
}

TEST_F(AudioTest, MixerFallsBackToSilenceWithoutADriver) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto device = AudioDevice::OpenMixer();
    // Put back before any check, so a failure can't leave the bad driver name set for later tests.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);

    EXPECT_STREQ(device->Name(), "silent");
    EXPECT_TRUE(Log::Contains("audio:"));
    // The fallback is a working device.
    const int channel = device->CreateChannel();
    device->Play(channel, Sound("loop"), 1.0f, 1.0f, true);
    EXPECT_TRUE(device->IsPlaying(channel));
}

TEST_F(AudioTest, MixerOneShotEndsByItself) {
    auto device = AudioDevice::OpenMixer();
    ASSERT_STREQ(device->Name(), "mixer");
    const int channel = device->CreateChannel();
    device->Play(channel, Sound("click"), 1.0f, 1.0f, false);
    EXPECT_TRUE(device->IsPlaying(channel));
    // A 50 ms click; the dummy driver plays it out in real time. The bound is only a safety net.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop ends when the click does or after 5 s, and the check below tells which it was.
    while (device->IsPlaying(channel) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(device->IsPlaying(channel));
}

TEST_F(AudioTest, MixerConvertsEachClipOncePerPitch) {
    // Open returns a mixer or null, with no silent fallback, so a null check replaces the check of
    // the name.
    auto opened = MixerAudioDevice::Open();
    ASSERT_NE(opened, nullptr);
    MixerAudioDevice& device = *opened;
    const int gun = device.CreateChannel();
    for (int shot = 0; shot < 30; ++shot)
        device.Play(gun, Sound("shot"), 0.8f, 1.0f, false);
    // Converted clips are kept by clip and pitch, so 30 shots need one. Pitch 1.5 makes it 2,
    // 1.5002 shares that entry, and another clip makes it 3.
    EXPECT_EQ(device.CachedChunks(), 1u);
    device.Play(gun, Sound("shot"), 0.8f, 1.5f, false);
    EXPECT_EQ(device.CachedChunks(), 2u);
    device.Play(gun, Sound("shot"), 0.8f, 1.5002f, false); // the same pitch to the ear
    EXPECT_EQ(device.CachedChunks(), 2u);
    device.Play(gun, Sound("ding"), 0.8f, 1.0f, false);
    EXPECT_EQ(device.CachedChunks(), 3u);
}

TEST_F(AudioTest, MixerManyChannelsSoundAtOnce) {
    auto device = AudioDevice::OpenMixer();
    ASSERT_STREQ(device->Name(), "mixer");
    std::vector<int> channels;
    // SDL_mixer starts with 8 channels, so 40 loops at once only work if the device asks it for
    // more.
    for (int i = 0; i < 40; ++i)
        channels.push_back(device->CreateChannel());
    for (int channel : channels)
        device->Play(channel, Sound("loop"), 0.1f, 1.0f, true);
    for (int channel : channels)
        EXPECT_TRUE(device->IsPlaying(channel)) << channel;
}

TEST_F(AudioTest, MixerReopenRestartsTheMusicAndDropsOneShots) {
    auto device = AudioDevice::OpenMixer();
    ASSERT_STREQ(device->Name(), "mixer");
    const int music = device->CreateChannel();
    const int bomb = device->CreateChannel();
    device->SetMasterVolume(0.3f);
    device->Play(music, Sound("loop"), 0.5f, 1.0f, true);
    device->Play(bomb, Sound("blast"), 1.0f, 1.0f, false);

    ASSERT_TRUE(device->Reopen());
    // Channel numbers and the master volume outlive the reopening. Only the loop comes back by
    // itself; a one-shot has to be played again, as the last lines do.
    EXPECT_TRUE(device->IsPlaying(music));
    EXPECT_FALSE(device->IsPlaying(bomb));
    EXPECT_FLOAT_EQ(device->MasterVolume(), 0.3f);
    device->Play(bomb, Sound("blast"), 1.0f, 1.0f, false);
    EXPECT_TRUE(device->IsPlaying(bomb));
}

// A clip still being made (as the music is on first play) is never read before it is done: the
// mixer starts it on the first Update after, and the silent device never reads it at all.
TEST_F(AudioTest, PlayWhenMadeWaitsForTheClipWithoutReadingIt) {
    auto device = AudioDevice::OpenMixer();
    ASSERT_STREQ(device->Name(), "mixer");
    auto* mixer = static_cast<MixerAudioDevice*>(device.get());
    Clip making; // stands for a clip another thread is filling
    // The device asks through the lambda, which holds this by reference, so setting it to true is
    // seen at the next Update.
    bool made = false;
    const int music = mixer->CreateChannel();
    const int dropped = mixer->CreateChannel();
    mixer->PlayWhenMade(
        music, making, [&] { return made; }, 1.0f, 1.0f, true);
    mixer->PlayWhenMade(
        dropped, making, [&] { return made; }, 1.0f, 1.0f, true);
    mixer->Stop(dropped);
    mixer->Update();
    EXPECT_TRUE(mixer->IsPlaying(music)) << "a waiting loop reads as playing";
    EXPECT_EQ(mixer->CachedChunks(), 0u) << "nothing converted before the clip is made";

    // The clip is filled before the flag is set. The other way round, a device could be told the
    // clip is made while it is still empty.
    making = Sound("loop");
    made = true;
    mixer->Update();
    EXPECT_EQ(mixer->CachedChunks(), 1u);
    EXPECT_TRUE(mixer->IsPlaying(music));
    EXPECT_FALSE(mixer->IsPlaying(dropped)) << "a stop drops the waiting play";

    // A clip that is made already plays at once.
    const int gun = mixer->CreateChannel();
    mixer->PlayWhenMade(
        gun, Sound("shot"), [] { return true; }, 1.0f, 1.0f, true);
    // One for the loop and one for the shot. The dropped play added none.
    EXPECT_EQ(mixer->CachedChunks(), 2u);

    SilentAudioDevice silent;
    const int channel = silent.CreateChannel();
    bool asked = false;
    // The lambda notes that it was asked and answers true in one expression, so any call to it
    // would show in the check below.
    silent.PlayWhenMade(
        channel, making, [&] { return asked = true; }, 1.0f, 1.0f, true);
    EXPECT_FALSE(asked);
    EXPECT_EQ(silent.Plays(channel), 1u);
    EXPECT_EQ(silent.LastClip(channel), &making);
    EXPECT_TRUE(silent.IsPlaying(channel));
    EXPECT_FALSE(silent.ReadsSamples());
}
