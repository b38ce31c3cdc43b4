// The Records panel's replay list, in the shipped main menu: the latest runs on the left, the
// best on the right, each row with its date, score and length; an empty shelf says so.

#include "menus/ReplaysPanel.h"
#include "engine/core/Button.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/replay/BuildId.h"
#include "engine/replay/ReplayShelf.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ReplaysPanelTest : public testsupport::GameFolders {
protected:
    ReplaysPanelTest() : GameFolders(CHROMA_SOURCE_DIR) {}
    void SetUp() override {
        GameFolders::SetUp();
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
        ASSERT_TRUE(world_->LoadSceneNow("MainMenu"));
        Frame();
    }
    void TearDown() override {
        world_.reset();
        GameFolders::TearDown();
    }
    void Frame() {
        world_->systems().input().BeginFrame(1.0 / 60);
        world_->Frame(1.0f / 60);
    }
    void Press(const std::string& name) {
        engine::Entity* e = world_->FindByName(name);
        ASSERT_NE(e, nullptr) << name;
        e->Get<engine::Button>()->Click();
        Frame();
    }
    bool Shown(const std::string& name) {
        engine::Entity* e = world_->FindByName(name);
        return e && e->ActiveInScene();
    }
    std::string Text(const std::string& row) {
        return world_->FindByName(row + " Text")->Get<engine::Label>()->text;
    }
    std::unique_ptr<engine::World> world_;
};

TEST_F(ReplaysPanelTest, AnEmptyShelfSaysSo) {
    Press("RecordsOn");
    Press("ReplaysOn");
    EXPECT_TRUE(Shown("ReplaysList"));
    EXPECT_TRUE(Shown("Replays Empty"));
    EXPECT_FALSE(Shown("Latest Replay 0"));
    EXPECT_FALSE(Shown("Best Replay 0"));
    Press("ReplaysOff");
    EXPECT_FALSE(Shown("ReplaysList"));
    EXPECT_TRUE(Shown("RecordsWindow"));
}

TEST_F(ReplaysPanelTest, ListsTheLatestAndTheBestWithDateScoreAndLength) {
    engine::Replay replay;
    replay.build = engine::BuildId::Get();
    replay.frames.assign(125 * 60, {1.0 / 60, {}});
    const std::time_t start = 1'800'000'000;
    // Twelve runs a minute apart whose scores rise to the sixth and fall after it.
    for (int i = 0; i < 12; ++i) {
        replay.score = 1000 - std::abs(i - 5) * 100;
        ASSERT_TRUE(engine::ReplayShelf::Keep(replay, start + 60 * i));
    }
    Press("RecordsOn");
    Press("ReplaysOn");
    EXPECT_FALSE(Shown("Replays Empty"));
    for (int n = 0; n < ReplaysPanel::kRows; ++n) {
        EXPECT_TRUE(Shown("Latest Replay " + std::to_string(n)));
        EXPECT_TRUE(Shown("Best Replay " + std::to_string(n)));
    }
    // The first run is neither among the ten latest nor the ten best (its 500 ties with a later
    // run's, and the later one stays).
    const auto entries = engine::ReplayShelf::List();
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(Text("Latest Replay 0"), ReplaysPanel::RowText(entries[0].date, 400, 125));
    EXPECT_NE(Text("Latest Replay 0").find("   400   2:05"), std::string::npos);
    EXPECT_NE(Text("Best Replay 0").find("   1000   "), std::string::npos);
    EXPECT_NE(Text("Best Replay 1").find("   900   "), std::string::npos);
    EXPECT_EQ(Text("Best Replay 1").find("old version"), std::string::npos);
}

TEST_F(ReplaysPanelTest, AReplayOfAnotherVersionSaysSo) {
    engine::Replay replay;
    replay.build = "0000000000000000";
    replay.frames.assign(60, {1.0 / 60, {}});
    ASSERT_TRUE(engine::ReplayShelf::Keep(replay, 1'800'000'000));
    Press("RecordsOn");
    Press("ReplaysOn");
    EXPECT_NE(Text("Latest Replay 0").find("(old version)"), std::string::npos);
}

// A games service that verifies runs and has refused one.
class VerifyingGames : public engine::FakeGamesClient {
public:
    bool VerifiesRuns() const override { return true; }
    bool RunNotVerified(const std::string& run) const override {
        return run.empty() || run == "refused-run";
    }
};

TEST_F(ReplaysPanelTest, RunsTheServiceNeverTookSayNotVerifiedWhereItVerifiesRuns) {
    engine::Replay replay;
    replay.build = engine::BuildId::Get();
    replay.frames.assign(60, {1.0 / 60, {}});
    // Newest first on the shelf: a refused run, a verified one, one played offline.
    const char* runs[] = {"", "verified-run", "refused-run"};
    for (int i = 0; i < 3; ++i) {
        replay.run = runs[i];
        replay.score = 100 * (i + 1);
        ASSERT_TRUE(engine::ReplayShelf::Keep(replay, 1'800'000'000 + 60 * i));
    }
    // A service that verifies nothing marks nothing.
    Press("RecordsOn");
    Press("ReplaysOn");
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Text("Latest Replay " + std::to_string(n)).find("not verified"),
                  std::string::npos);
    }
    VerifyingGames games;
    engine::GamesClient::Install(&games);
    Press("ReplaysOn");
    EXPECT_NE(Text("Latest Replay 0").find("   not verified"), std::string::npos);
    EXPECT_EQ(Text("Latest Replay 1").find("not verified"), std::string::npos);
    EXPECT_NE(Text("Latest Replay 2").find("   not verified"), std::string::npos);
    // The best column marks the same runs.
    EXPECT_NE(Text("Best Replay 0").find("   300   "), std::string::npos);
    EXPECT_NE(Text("Best Replay 0").find("not verified"), std::string::npos);
    EXPECT_EQ(Text("Best Replay 1").find("not verified"), std::string::npos);
    engine::GamesClient::Install(nullptr);
}

} // namespace
