// The sound manager: one per process across scene loads, a channel per table entry, playback by
// exact name, and the button behaviour that plays the click.

#include "feedback/AudioManager.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "feedback/ClickSound.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Two Gun entries share a name (the earlier one plays); Music has no clip of its own.
constexpr const char* kScene = R"({"entities": [
    {"name": "Sounds", "components": [{"type": "AudioManager", "sounds": [
        {"name": "Gun", "clip": "Gun", "volume": 0.4, "pitch": 1.2},
        {"name": "Gun", "clip": "Bomb"},
        {"name": "BG1", "clip": "BG1", "volume": 0.6, "loop": true},
        {"name": "Button", "clip": "Button"}]}]},
    {"name": "Play", "components": [{"type": "ClickSound"}]}]})";

// Gives each test a fresh world and two scenes on disk with the same contents, so that loading the
// second brings in a second sound manager.
class AudioManagerTest : public testsupport::GameFolders {
protected:
    // The base class sets up first because the scene files are written through it, and they are in
    // place before a test asks the world to load them.
    void SetUp() override {
        GameFolders::SetUp();
        for (const char* scene : {"First", "Second"}) {
            WriteGameFile("scenes/" + std::string(scene) + ".json", kScene);
        }
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }
    void TearDown() override {
        // The world goes before the base class clears up, so nothing in it outlives the setup it
        // was made in.
        world_.reset();
        GameFolders::TearDown();
    }

    // Gives access to the silent device's records, a count of plays and the last clip for each
    // channel number, which the general audio interface is cast down to reach.
    engine::SilentAudioDevice& Device() {
        auto* device = dynamic_cast<engine::SilentAudioDevice*>(&world_->systems().audio());
        EXPECT_NE(device, nullptr);
        return *device;
    }
    // Hands over the list and leaves an empty one in its place, so each call gives only what was
    // played since the last. Tests call it once just before the action they check, to drop earlier
    // sounds.
    std::vector<std::string> TakeSounds() {
        return std::exchange(world_->systems().soundsPlayed, {});
    }

    std::unique_ptr<engine::World> world_;
};

TEST_F(AudioManagerTest, EachEntryGetsItsOwnChannelSetFromTheEntry) {
    ASSERT_TRUE(world_->LoadSceneNow("First"));
    auto* audio = world_->FindByType<AudioManager>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(AudioManager::instance.Get(), audio);
    ASSERT_EQ(audio->sounds.size(), 4u);
    std::vector<engine::PlaybackChannel*> channels;
    // Channels are gathered in the order of the entity's components, which must be the order of
    // the table: the loop below pairs entry i with channel i.
    for (const auto& component : audio->entity().Components()) {
        if (auto* channel = dynamic_cast<engine::PlaybackChannel*>(component.get())) {
            channels.push_back(channel);
        }
    }
    ASSERT_EQ(channels.size(), 4u);
    for (size_t i = 0; i < channels.size(); ++i) {
        SCOPED_TRACE(i);
        const Sound& sound = audio->sounds[i];
        // Each entry must point at its own channel. Two "Gun" entries sharing one would fail here,
        // although their names are the same.
        EXPECT_EQ(sound.source.Get(), channels[i]);
        EXPECT_EQ(channels[i]->clip, sound.clip);
        EXPECT_EQ(channels[i]->volume, sound.volume);
        EXPECT_EQ(channels[i]->pitch, sound.pitch);
        EXPECT_EQ(channels[i]->loop, sound.loop);
    }
    // Comparing a channel with its entry would also pass if both held defaults, so these two
    // values are checked against the scene's text.
    EXPECT_FLOAT_EQ(channels[0]->pitch, 1.2f);
    EXPECT_TRUE(channels[2]->loop);
}

// A window run that prints no state lines keeps no list of what it played; the sounds still play.
TEST_F(AudioManagerTest, NoListOfPlayedSoundsIsKeptWhenNoStateLineTakesIt) {
    ASSERT_TRUE(world_->LoadSceneNow("First"));
    auto* audio = world_->FindByType<AudioManager>();
    ASSERT_NE(audio, nullptr);
    TakeSounds();
    // The switch affects only the record: the list stays empty below while the device still counts
    // all 100 plays.
    world_->systems().keepSoundsPlayed = false;
    for (int shot = 0; shot < 100; ++shot) {
        audio->Play("Gun");
    }
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(Device().Plays(0), 100u);
}

TEST_F(AudioManagerTest, PlayStartsTheFirstEntryWithTheExactName) {
    ASSERT_TRUE(world_->LoadSceneNow("First"));
    auto* audio = world_->FindByType<AudioManager>();
    ASSERT_NE(audio, nullptr);
    TakeSounds();

    // Every shot restarts the one Gun channel: no second voice, never the later "Gun" entry.
    for (int shot = 0; shot < 5; ++shot) {
        audio->Play("Gun");
        // Each frame is only 0.05 s, and the next shot follows without a check that the last has
        // ended.
        world_->Frame(0.05f);
    }
    EXPECT_EQ(TakeSounds(), std::vector<std::string>(5, "Gun"));
    EXPECT_EQ(Device().Plays(0), 5u);
    // Channel 0 must have played the clip "Gun". The later entry of that name has the clip "Bomb"
    // and channel 1, whose last clip stays null because it was never started.
    EXPECT_EQ(Device().LastClip(0), engine::Synth::Builtin().Find("Gun"));
    EXPECT_EQ(Device().LastClip(1), nullptr);

    // Drops lines logged earlier, so that exactly the two from the failed lookups are counted.
    engine::Log::Take();
    // Differs from the entry "Button" only in its first letter, so a lookup that ignored case
    // would play a sound here.
    audio->Play("button");
    audio->Play("");
    EXPECT_TRUE(TakeSounds().empty());
    const auto lines = engine::Log::Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[0].text, "button  not found");
    EXPECT_EQ(lines[1].text, "  not found");
}

TEST_F(AudioManagerTest, ALaterSceneCopyRemovesItselfAndTheFirstKeepsPlaying) {
    ASSERT_TRUE(world_->LoadSceneNow("First"));
    auto* first = world_->FindByType<AudioManager>();
    ASSERT_NE(first, nullptr);
    first->Play("BG1");
    // The id is noted before the second load, to show afterwards that the manager left over sits
    // on the same entity as before.
    const engine::EntityId firstEntity = first->entityId();

    ASSERT_TRUE(world_->LoadSceneNow("Second"));
    // Even before the copy has gone, callers that look it up reach the first manager.
    EXPECT_EQ(world_->FindByType<AudioManager>(), first);
    // The copy needs a frame to go; only after it is a single manager expected.
    world_->Frame(1.0f / 60);
    ASSERT_EQ(world_->FindAllByType<AudioManager>().size(), 1u);
    EXPECT_EQ(world_->FindByType<AudioManager>()->entityId(), firstEntity);
    EXPECT_EQ(AudioManager::instance.Get(), first);
    // Entry 2 is BG1, which loops. It was started before the second load, so it also shows that
    // changing scenes does not stop the music.
    EXPECT_TRUE(first->sounds[2].source->IsPlaying());
    // The scene's other entities did load.
    EXPECT_NE(world_->FindByType<ClickSound>(), nullptr);

    TakeSounds();
    first->Play("Button");
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Button"});
}

TEST_F(AudioManagerTest, MusicStillStartsWithTheMasterVolumeAtZero) {
    ASSERT_TRUE(world_->LoadSceneNow("First"));
    // Silence must not be taken for a reason to skip the start: the channel has to be playing so
    // that the music is there once the volume is raised.
    Device().SetMasterVolume(0);
    auto* audio = world_->FindByType<AudioManager>();
    audio->Play("BG1");
    EXPECT_TRUE(audio->sounds[2].source->IsPlaying());
}

TEST_F(AudioManagerTest, ClickPlaysTheButtonSoundAndWithoutAManagerDoesNothing) {
    ASSERT_TRUE(world_->LoadSceneNow("First"));
    auto* click = world_->FindByType<ClickSound>();
    ASSERT_NE(click, nullptr);
    TakeSounds();
    click->Click();
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Button"});

    // The entity is gone only after the next frame, which is why the checks wait for it. By then
    // the shared instance must read as null as well, not as a pointer to the destroyed manager.
    world_->Destroy(world_->FindByType<AudioManager>()->entity());
    world_->Frame(1.0f / 60);
    ASSERT_EQ(world_->FindByType<AudioManager>(), nullptr);
    EXPECT_EQ(AudioManager::instance.Get(), nullptr);
    click->Click();
    EXPECT_TRUE(TakeSounds().empty());
}

// Builds the manager in code instead of loading a scene, with an entry that has a name and no
// clip.
TEST_F(AudioManagerTest, AnEntryWithoutAClipPlaysTheClipOfItsName) {
    engine::Entity& entity = world_->CreateEntity("Sounds");
    AudioManager manager;
    Sound coin;
    coin.name = "CoinPick";
    manager.sounds.push_back(coin);
    // The entity receives a clone, so the test goes on with the returned pointer and not with the
    // local manager, which was only the pattern. The entry is added before cloning so that the
    // clone has it from the start.
    auto* audio = static_cast<AudioManager*>(entity.AddComponent(manager.Clone()));
    TakeSounds();
    audio->Play("CoinPick");
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"CoinPick"});
}

} // namespace
