// The enemy, coin-trail and power-up spawners: each spawn's draws replayed in order from the
// same seed (with the fixed ticks' own interval draws in between), where and how often things
// come, what a wait does when the interval changes or the game stands still, and the stop
// conditions.

#include "enemies/CoinSpawner.h"
#include "enemies/EnemySpawner.h"
#include "enemies/PowerupsSpawner.h"
#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "gameplay/Score.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using engine::Entity;
using engine::Random;
using engine::Vec3;

namespace {

struct Sent {
    std::string name;
    Vec3 at;
    float rotation;
    double time;
    uint64_t frame;
};
std::vector<Sent>& SentLog() {
    static std::vector<Sent> log;
    return log;
}

// Sits on every template and notes its spawns.
class SentProbe : public engine::Behaviour {
    CHROMA_COMPONENT(SentProbe)
public:
    void Created() override {
        SentLog().push_back({entity().name, entity().Position(), entity().Rotation(),
                             world().time().time, world().time().frameCount});
        world().Destroy(entity()); // noted; the world stays small over long runs
    }
};
CHROMA_REGISTER(SentProbe)

class SpawnerTest : public testing::Test {
protected:
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        SentLog().clear();
        Step(1.0f / 64); // exact in binary, so waits of whole seconds end on a frame
    }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }

    void Step(float seconds) {
        step = seconds;
        world.time().fixedDeltaTime = seconds;
        world.time().maximumDeltaTime = seconds;
    }
    std::vector<engine::TemplateRef> Templates(const std::string& prefix, int count) {
        std::vector<engine::TemplateRef> list;
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            world.CreateTemplate(name).Add<SentProbe>();
            list.emplace_back(name);
        }
        return list;
    }
    template <class S> S& Spawner(float rotation = 0) {
        Entity& e = world.CreateEntity("Spawner");
        e.SetRotation(rotation);
        return *e.Add<S>();
    }
    void RunUntil(double gameTime) {
        while (world.time().time < gameTime) {
            world.Frame(step);
        }
    }
    static int Index(const Sent& s) { return std::stoi(s.name.substr(1)); }

    engine::World world{engine::SceneLoader::Files()};
    float step = 1.0f / 64;
};

TEST_F(SpawnerTest, EnemyDrawsComeInOrderAndPlaceSinglesAndFormations) {
    Score::EnemyTime = 0.1f;
    auto& spawner = Spawner<EnemySpawner>(0);
    spawner.enemies = Templates("E", 9);
    Random::Seed(5);
    RunUntil(90);
    const auto& sent = SentLog();
    ASSERT_GT(sent.size(), 800u);

    Random::Seed(5);
    std::array<int, 9> counts{};
    float lowest = 10, highest = -10;
    for (const Sent& s : sent) {
        const int entry = Random::Range(0, 8);
        float y = Random::Range(-2 - 2.4f, 2.4f);
        if (entry > 3) {
            y = Random::Range(0, 1) == 1 ? -2.0f : 0.0f;
        } else {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        ASSERT_EQ(s.name, "E" + std::to_string(entry));
        ASSERT_EQ(s.at.x, 12);
        ASSERT_EQ(s.at.y, y);
        ++counts[entry];
    }
    // Every entry about one time in nine; single enemies over the whole height range.
    for (int entry = 0; entry < 9; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_NEAR(counts[entry], static_cast<double>(sent.size()) / 9, sent.size() / 30.0);
    }
    EXPECT_LT(lowest, -4.2f);
    EXPECT_GT(highest, 2.2f);
}

TEST_F(SpawnerTest, EnemyWaitsAreTakenWhenTheyBeginAndStandStillAtTimeScaleZero) {
    Score::EnemyTime = 4;
    auto& spawner = Spawner<EnemySpawner>(15);
    spawner.enemies = Templates("E", 9);
    spawner.startWait = 2;
    RunUntil(3);
    ASSERT_EQ(SentLog().size(), 1u);
    EXPECT_FLOAT_EQ(SentLog()[0].rotation, 15) << "sent with the spawner's own rotation";
    Score::EnemyTime = 1; // a level-up mid-wait does not cut that wait short
    RunUntil(8.5);
    world.time().timeScale = 0;
    for (int frame = 0; frame < 300; ++frame) {
        world.Frame(step);
    }
    world.time().timeScale = 1;
    RunUntil(9.5);

    std::vector<double> times;
    for (const Sent& s : SentLog()) {
        times.push_back(s.time);
    }
    // The routine starts on the spawner's first tick, one frame into the game clock.
    const std::vector<double> expected = {2, 6, 7, 8, 9};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_DOUBLE_EQ(times[i], step + expected[i]) << i;
    }
    EXPECT_GT(SentLog()[4].frame, SentLog()[3].frame + 300) << "nothing came while paused";
}

TEST_F(SpawnerTest, EnemySpawnerStopsForGoodWithTwoHundredChildren) {
    Score::EnemyTime = 0.5f;
    for (int children : {199, 200}) {
        SCOPED_TRACE(children);
        SentLog().clear();
        auto& spawner = Spawner<EnemySpawner>();
        spawner.enemies = Templates("C" + std::to_string(children) + "_", 9);
        for (int i = 0; i < children; ++i) {
            world.CreateEntity("Child", &spawner.entity());
        }
        RunUntil(world.time().time + 2);
        EXPECT_EQ(SentLog().empty(), children == 200);
        world.Destroy(spawner.entity());
    }
}

TEST_F(SpawnerTest, PowerupsComeEveryThirtyToSeventySecondsByTheirOdds) {
    Step(1);
    auto& spawner = Spawner<PowerupsSpawner>();
    spawner.powerups = Templates("P", 4);
    Random::Seed(21);
    RunUntil(50000);
    const auto& sent = SentLog();
    ASSERT_GT(sent.size(), 900u);

    // Replay: every fixed tick draws the next interval; a spawn draws the odds, then the height.
    Random::Seed(21);
    std::array<int, 4> counts{};
    size_t next = 0;
    float wait = 0;
    for (uint64_t frame = 1; frame <= sent.back().frame; ++frame) {
        const float drawn = Random::Range(30.0f, 70.0f);
        if (sent[next].frame != frame) {
            continue;
        }
        if (next > 0) {
            const double gap = sent[next].time - sent[next - 1].time;
            ASSERT_GE(gap, wait - 1e-3);
            ASSERT_LT(gap, wait + step + 1e-3);
        }
        const int ran = Random::Range(0, 99);
        const int entry = ran <= 40 ? 0 : ran <= 70 ? 1 : ran <= 97 ? 2 : 3;
        ASSERT_EQ(Index(sent[next]), entry) << "draw " << ran;
        ASSERT_EQ(sent[next].at.y, Random::Range(-4.4f, 2.4f));
        ASSERT_EQ(sent[next].at.x, 12);
        ++counts[entry];
        wait = drawn;
        ++next;
    }
    EXPECT_EQ(next, sent.size());
    const double n = static_cast<double>(sent.size());
    EXPECT_NEAR(counts[0] / n, 0.41, 0.05);
    EXPECT_NEAR(counts[1] / n, 0.30, 0.05);
    EXPECT_NEAR(counts[2] / n, 0.27, 0.05);
    EXPECT_NEAR(counts[3] / n, 0.02, 0.015);
    EXPECT_GT(counts[3], 0);
}

TEST_F(SpawnerTest, CoinTrailsComeEveryFiveSecondsUntilStoppedForGood) {
    auto& spawner = Spawner<CoinSpawner>();
    spawner.CoinTrails = Templates("T", 4);
    spawner.startWait = 1;
    Random::Seed(8);
    RunUntil(200);
    const std::vector<Sent> sent = SentLog();
    ASSERT_EQ(sent.size(), 40u); // at 1, 6, ..., 196

    Random::Seed(8);
    size_t next = 0;
    std::array<int, 4> counts{};
    for (uint64_t frame = 1; next < sent.size(); ++frame) {
        Random::Range(5.0f, 5.0f); // the fixed tick's interval draw
        if (sent[next].frame != frame) {
            continue;
        }
        EXPECT_DOUBLE_EQ(sent[next].time, step + 1 + 5.0 * static_cast<double>(next));
        const int entry = Random::Range(0, 3);
        ASSERT_EQ(Index(sent[next]), entry);
        ASSERT_EQ(sent[next].at.y, Random::Range(-3.0f, 2.0f));
        ASSERT_EQ(sent[next].at.x, 15);
        ++counts[entry];
        ++next;
    }
    for (int c : counts) {
        EXPECT_GT(c, 0);
    }

    // Stopped in the middle of a wait: nothing more, even once the flag is cleared again.
    RunUntil(203);
    spawner.stop = true;
    RunUntil(230);
    spawner.stop = false;
    RunUntil(260);
    EXPECT_EQ(SentLog().size(), 41u);
}

} // namespace
