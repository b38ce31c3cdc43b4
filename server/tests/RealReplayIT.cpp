// The whole path with the real game: runs recorded by chroma-strike (headless, the autopilot
// playing) with the seed and run id the server issued, verified by the server with the game's
// own replay check.

#include "ServerHarness.h"

#include "engine/replay/ReplayFile.h"
#include "server/RunJudge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace games::test {

namespace {

// The id and seed that a recording must carry to be accepted for this run; an empty id means that
// starting it failed.
struct IssuedRun {
    std::string id;
    long long seed = 0;
};

// Plays one player's copy of the game from a temporary folder that holds its save, configuration
// and recordings. The order of calls matters: each recording starts from the save that the
// previous one, or EditSave, left behind.
class RealGame {
public:
    RealGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "chroma-real-XXXXXX");
        // mkdtemp writes the chosen suffix into pattern itself, so the string has to be modifiable
        // and is read only after the call.
        folder_ = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~RealGame() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Records `seconds` of the autopilot playing Level01 for `run` (seed and id as given) and
    // returns the replay's bytes. Runs of one RealGame share its save, as one player's would.
    std::string Record(const std::string& runId, long long seed, int seconds = 15) {
        // A new file name for each recording means that a failed one cannot hand back the bytes of
        // the one before.
        const auto file = folder_ / ("run-" + std::to_string(++count_) + ".csrp");
        // The dummy SDL drivers let the game run without a display or sound device, and timeout
        // stops one that hangs. An empty run id leaves the --run-id option out altogether, as for
        // a run played offline.
        const std::string command =
            "XDG_DATA_HOME=" + (folder_ / "xdg").string() +
            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + CHROMA_GAME_BINARY +
            " --headless --scene Level01 --autopilot" + " --seed " + std::to_string(seed) +
            (runId.empty() ? std::string() : " --run-id " + runId) + " --seconds " +
            std::to_string(seconds) + " --record " + file.string() + " --data-dir " +
            (folder_ / "data").string() + " --config-dir " + (folder_ / "config").string() +
            " >/dev/null 2>&1";
        // EXPECT is used because ASSERT cannot return from a function that has a result. After a
        // failure the caller still gets whatever was written, perhaps an empty string.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The replay's header, as `replay show` prints it.
    static nlohmann::json Show(const std::string& replay, const std::filesystem::path& scratch) {
        const auto file = scratch / "show.csrp";
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the game opens it.
        std::ofstream(file, std::ios::binary) << replay;
        std::string out;
        FILE* pipe = ::popen(
            (std::string(CHROMA_GAME_BINARY) + " replay show " + file.string() + " 2>/dev/null")
                .c_str(),
            "r");
        char buffer[4096];
        size_t got = 0;
        while (pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, got);
        }
        if (pipe != nullptr) {
            ::pclose(pipe);
        }
        // With exceptions turned off, bad or empty output gives a discarded value rather than a
        // throw; callers can tell by is_object().
        return nlohmann::json::parse(out, nullptr, false);
    }

    // Edits the shared save as a cheat would: `change` is merged into its record.
    void EditSave(const nlohmann::json& change) {
        // The same data folder that Record passes to the game, so the next recording starts from
        // the edited save.
        const auto save = folder_ / "data" / "player.fun";
        const std::string game = CHROMA_GAME_BINARY;
        std::string record;
        FILE* pipe = ::popen((game + " save show " + save.string() + " 2>/dev/null").c_str(), "r");
        char buffer[4096];
        size_t got = 0;
        while (pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            record.append(buffer, got);
        }
        if (pipe != nullptr) {
            ::pclose(pipe);
        }
        auto edited = nlohmann::json::parse(record, nullptr, false);
        // Leaves only this method on failure; the calling test carries on with the save unedited.
        ASSERT_TRUE(edited.is_object()) << record;
        // A merge patch replaces just the keys it names: {"coins": 999999} changes the purse and
        // keeps the rest of the record.
        edited.merge_patch(change);
        // The game builds the save file itself from the JSON on its standard input. pclose flushes
        // that input and waits for the game to exit, so the save is finished before the next
        // Record reads it.
        pipe = ::popen((game + " save write " + save.string() + " >/dev/null 2>&1").c_str(), "w");
        ASSERT_NE(pipe, nullptr);
        const std::string text = edited.dump();
        std::fwrite(text.data(), 1, text.size(), pipe);
        EXPECT_EQ(::pclose(pipe), 0);
    }

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    int count_ = 0;
};

// Asks the server for a new run. A refusal is recorded as a failure and gives an empty IssuedRun
// instead of reading fields the answer may lack.
IssuedRun Start(const ServerProcess& server, const std::string& token) {
    const auto answer = server.Post("/v1/runs", nlohmann::json::object(), token);
    EXPECT_EQ(answer.status, 201) << answer.text;
    return answer.status == 201 ? IssuedRun{answer.body["run"], answer.body["seed"]} : IssuedRun{};
}

// The run in the address and the run named inside the replay are independent here, which is what
// lets the tests submit mismatched pairs.
Answer Submit(const ServerProcess& server, const std::string& token, const IssuedRun& run,
              const std::string& replay) {
    return server.PostRaw("/v1/runs/" + run.id + "/replay", replay, "application/octet-stream",
                          token);
}

} // namespace

TEST(RealReplay, RecordedRunsAreVerifiedAndForgeriesRefused) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Autopilot");
    RealGame game;

    // A run recorded for the run the server issued is verified and reaches the boards.
    const IssuedRun first = Start(server, token);
    const std::string firstReplay = game.Record(first.id, first.seed);
    ASSERT_FALSE(firstReplay.empty());
    const auto header = RealGame::Show(firstReplay, game.Folder());
    ASSERT_TRUE(header.is_object());
    const auto verified = Submit(server, token, first, firstReplay);
    ASSERT_EQ(verified.status, 200) << verified.text;
    // The score the server reports must equal the one the game itself prints for the same replay.
    EXPECT_EQ(verified.body["score"], header["score"]);
    EXPECT_EQ(server.Get("/v1/me", token).body["highScore"], header["score"]);

    // The next run starts from the save the first one left, which the server saw it end with.
    const IssuedRun second = Start(server, token);
    const auto again = Submit(server, token, second, game.Record(second.id, second.seed));
    EXPECT_EQ(again.status, 200) << again.text;

    // Forgeries, each refused with its own answer.
    const IssuedRun target = Start(server, token);
    const IssuedRun elsewhere = Start(server, token);
    // The replay has the target's seed but another run's id, so the id is the only thing that does
    // not match.
    const auto otherRun = Submit(server, token, target, game.Record(elsewhere.id, target.seed));
    EXPECT_EQ(otherRun.status, 409) << otherRun.text;
    EXPECT_EQ(otherRun.body.value("error", ""), "other-run");

    const IssuedRun seeded = Start(server, token);
    // Here the id is right and the seed is one too high, so only the seed check can refuse it.
    const auto otherSeed = Submit(server, token, seeded, game.Record(seeded.id, seeded.seed + 1));
    EXPECT_EQ(otherSeed.status, 409) << otherSeed.text;
    EXPECT_EQ(otherSeed.body.value("error", ""), "other-seed");

    const IssuedRun edited = Start(server, token);
    std::string bytes = game.Record(edited.id, edited.seed);
    ASSERT_GT(bytes.size(), 64u);
    // Flips the lowest bit of the middle byte and leaves the length alone. The size check above
    // puts that byte at offset 32 or later.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
    const auto damaged = Submit(server, token, edited, bytes);
    EXPECT_EQ(damaged.status, 422) << damaged.text;
    EXPECT_EQ(damaged.body.value("error", ""), "damaged");

    const IssuedRun twice = Start(server, token);
    // These bytes also carry the first run's id, yet the expected answer is already-submitted and
    // not other-run, so the server has to recognise a used replay before it compares ids.
    const auto replayedAgain = Submit(server, token, twice, firstReplay);
    EXPECT_EQ(replayedAgain.status, 409);
    EXPECT_EQ(replayedAgain.body.value("error", ""), "already-submitted");

    // A save edited to hold a purse no coin video gave.
    game.EditSave({{"coins", 999999}});
    const IssuedRun rich = Start(server, token);
    const auto unearned = Submit(server, token, rich, game.Record(rich.id, rich.seed));
    EXPECT_EQ(unearned.status, 403) << unearned.text;
    EXPECT_EQ(unearned.body.value("error", ""), "unearned-start");

    // The first two submissions count and the five refused ones add nothing. The test signs in one
    // player, so the query gives a single row.
    EXPECT_EQ(db.Query("SELECT verified_runs FROM players"), "2");
    EXPECT_EQ(db.Query("SELECT count(*) FROM runs WHERE state = 'verified'"), "2");
}

TEST(RealReplay, RunsPlayedOfflineBetweenVerifiedOnesLeaveTheNextOneVerifiable) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Traveller");
    RealGame game;
    const IssuedRun first = Start(server, token);
    ASSERT_EQ(Submit(server, token, first, game.Record(first.id, first.seed)).status, 200);
    // Two runs the server never sees: their kills, coins and records are in the save.
    game.Record("", 11, 20);
    game.Record("", 12, 20);
    const IssuedRun next = Start(server, token);
    const std::string replay = game.Record(next.id, next.seed);
    const auto header = RealGame::Show(replay, game.Folder());
    // Makes sure the new run really starts from a save with a record in it; from a blank one the
    // check below would prove little.
    ASSERT_GT(header["start"].value("GameSaveLoad.highScoreL", 0LL), 0) << header.dump();
    const auto answer = Submit(server, token, next, replay);
    EXPECT_EQ(answer.status, 200) << answer.text;
    // The first and the last run count; the two offline ones do not.
    EXPECT_EQ(db.Query("SELECT verified_runs FROM players"), "2");
}

TEST(RealReplay, FieldsTheRunsSceneSetsPlayTheSameRunFromAnyValue) {
    // The judge lets a run start with any value in these: a real run started from odd ones
    // must play to the same end.
    RealGame game;
    // No server takes part: the id is made up, and the recording is edited and then checked by the
    // game alone.
    const auto file = game.Folder() / "odd.csrp";
    { std::ofstream(file, std::ios::binary) << game.Record("0123456789abcdef0123456789abcdef", 5); }
    auto replay = engine::Replay::Read(file);
    ASSERT_TRUE(replay) << replay.error().Message();
    int changed = 0;
    // value refers into the replay's own start record, so assigning to it edits the replay in
    // place.
    for (auto& [field, value] : replay->start.items()) {
        if (!RunJudge::SetByTheRunsScene(field)) {
            continue;
        }
        ++changed;
        // A boolean is flipped and a number raised by 7, so 3 becomes 10.0. A field of another
        // type, such as a string, would throw here, so those accepted by SetByTheRunsScene have to
        // be booleans or numbers.
        value = value.is_boolean() ? nlohmann::json(!value.get<bool>())
                                   : nlohmann::json(value.get<double>() + 7);
    }
    // Guards against an idle pass: if the field names stopped matching, nothing would be changed
    // and the verification would succeed anyway.
    EXPECT_GE(changed, 30);
    ASSERT_TRUE(replay->Write(file));
    const std::string command =
        std::string(CHROMA_GAME_BINARY) + " replay verify " + file.string() + " >/dev/null 2>&1";
    // The game plays the edited file again, and exit status 0 means that it reached the recorded
    // end despite the altered start.
    EXPECT_EQ(std::system(command.c_str()), 0) << "the run went its own way from " << file;
}

TEST(RealReplay, AReplayOfAnotherBuildIsRefusedWithUpdateTheGame) {
    // Recorded by an earlier build of the game, whose sources no later build has.
    const std::filesystem::path fixture =
        std::filesystem::path(CHROMA_SOURCE_DIR) / "server/tests/fixtures/other-build.csrp";
    RealGame game;
    std::ifstream in(fixture, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto header = RealGame::Show(bytes.str(), game.Folder());
    // The current game must still be able to read the old file's header, or its build could not be
    // compared below.
    ASSERT_TRUE(header.is_object()) << fixture;
    std::string build;
    if (FILE* pipe = ::popen((std::string(CHROMA_GAME_BINARY) + " --build-id").c_str(), "r")) {
        char text[64] = {};
        if (std::fgets(text, sizeof text, pipe) != nullptr) {
            build = text;
        }
        ::pclose(pipe);
    }
    // fgets keeps the newline, so 16 characters of build id make 17; substr drops it again before
    // the comparison.
    ASSERT_EQ(build.size(), 17u) << build;
    // The test only means something while the fixture's build differs from the one under test.
    EXPECT_NE(header.value("build", ""), build.substr(0, 16));

    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Outdated");
    const IssuedRun run = Start(server, token);
    const auto answer = Submit(server, token, run, bytes.str());
    // 426 is HTTP's Upgrade Required, which sets an outdated game apart from the 409 and 422 given
    // to mismatched or damaged replays.
    EXPECT_EQ(answer.status, 426) << answer.text;
    EXPECT_EQ(answer.body.value("error", ""), "other-build");
    EXPECT_NE(answer.body.value("message", "").find("update the game"), std::string::npos)
        << answer.text;
    // The refused replay must leave the player's count untouched.
    EXPECT_EQ(db.Query("SELECT verified_runs FROM players"), "0");
}

} // namespace games::test
