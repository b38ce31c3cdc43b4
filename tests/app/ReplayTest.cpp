// Replays end to end: a scripted headless run recorded and played back to the same state lines,
// `replay verify` and `replay show` on it, a changed input caught at the next checkpoint, files
// that cannot be played refused, nothing written by a replay, and replays played one after
// another (and after a menu visit) in one process alike.

#include "app/ReplayCommand.h"

#include "engine/ads/FakeAdClient.h"
#include "engine/base/Files.h"
#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/platform/Input.h"
#include "engine/platform/Settings.h"
#include "engine/replay/ReplayFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A status of -1 means the process could not be started or did not exit normally, so it never
// passes for an exit code. The lines are standard output without their newlines.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
};

// The command goes through the shell, which is why arguments may hold a redirection, as the serve
// test does, and why a path with a space in it would split in two. Standard error is thrown away,
// so only standard output reaches the lines.
Outcome Launch(const std::string& arguments) {
    const std::string command = std::string(CHROMA_BINARY) + " " + arguments + " 2>/dev/null";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::string line;
    char buffer[1 << 16];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        // One fgets call returns at most 65535 characters, so a longer state line arrives in
        // pieces and is joined here until its newline comes. Output after the last newline is
        // dropped.
        line += buffer;
        if (line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code: exit code 2 has to be unpacked by WEXITSTATUS,
    // and an end by signal has no exit code at all.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A missing folder counts as empty, since a run that writes nothing need not create the folder it
// was given.
bool Empty(const fs::path& folder) {
    return !fs::exists(folder) || fs::is_empty(folder);
}

// One scripted run of Level01, recorded once for every test here.
class ReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder has to exist before the launch, because Path reads it to build the arguments.
        // The launch's status is not checked here; the first test asserts it.
        folder = new testsupport::TempFolder();
        recorded = new Outcome(Launch(
            "--headless --scene Level01 --seed 11 --seconds 16 --dump-every 1"
            " --data-dir " +
            Path("data") + " --config-dir " + Path("config") + " --script " + CHROMA_FIXTURES_DIR +
            "/replay/run.jsonl --record " + Path("run.csrp") + " --run-id server-run-7"));
    }
    static void TearDownTestSuite() {
        delete recorded;
        delete folder;
    }
    // All tests share this one folder, so each must pick file names that no other test uses.
    static std::string Path(const std::string& name) { return (folder->Path() / name).string(); }
    // Each call reads the file again and returns its own copy, so a test may alter the replay
    // without touching the shared recording. The check is an EXPECT because gtest's ASSERT macros
    // work only in functions returning void; on a failed read the test goes on with an empty
    // replay.
    static engine::Replay Recorded() {
        auto replay = engine::Replay::Read(Path("run.csrp"));
        EXPECT_TRUE(replay) << (replay ? "" : replay.error().Message());
        return replay ? *replay : engine::Replay{};
    }

    // gtest builds a new fixture object for each test, so what the suite shares must be static,
    // and pointers let it be created and deleted at the suite's start and end.
    static testsupport::TempFolder* folder;
    static Outcome* recorded;
};

testsupport::TempFolder* ReplayTest::folder = nullptr;
Outcome* ReplayTest::recorded = nullptr;

TEST_F(ReplayTest, ARecordedRunPlaysBackToTheSameStateLinesAndWritesNothing) {
    ASSERT_EQ(recorded->status, 0);
    // One line per second over 16 seconds gives 16 lines. The assertion also guards the front and
    // back calls below, which need a line to be there.
    ASSERT_EQ(recorded->lines.size(), 16u);
    // No scene, seed or length is passed, so those must come from the recording itself.
    const Outcome played =
        Launch("--headless --replay " + Path("run.csrp") + " --dump-every 1 --data-dir " +
               Path("replay-data") + " --config-dir " + Path("replay-config"));
    ASSERT_EQ(played.status, 0);
    EXPECT_EQ(played.lines, recorded->lines);
    // Every line carries the state hash, and it moves as the run goes on.
    const json first = json::parse(recorded->lines.front());
    const json last = json::parse(recorded->lines.back());
    ASSERT_TRUE(first.contains("hash"));
    // Sixteen hex digits spell one 64-bit hash.
    EXPECT_EQ(first["hash"].get<std::string>().size(), 16u);
    EXPECT_NE(first["hash"], last["hash"]);
    EXPECT_TRUE(Empty(Path("replay-data")));
    EXPECT_TRUE(Empty(Path("replay-config")));
}

TEST_F(ReplayTest, VerifyMatchesTheRecordingAndShowPrintsItsHeader) {
    const Outcome shown = Launch("replay show " + Path("run.csrp"));
    ASSERT_EQ(shown.status, 0);
    ASSERT_EQ(shown.lines.size(), 1u);
    const json header = json::parse(shown.lines[0]);
    EXPECT_EQ(header["scene"], "Level01");
    EXPECT_EQ(header["seed"], 11);
    EXPECT_EQ(header["run"], "server-run-7");
    // 16 seconds at 60 frames a second make 960 frames.
    EXPECT_EQ(header["frames"], 960);
    EXPECT_NEAR(header["seconds"].get<double>(), 16, 1e-6);
    // The last dump falls on the run's last frame, so its hash must be the one the header gives
    // for the whole run.
    EXPECT_EQ(header["hash"], json::parse(recorded->lines.back())["hash"]);
    EXPECT_TRUE(header["start"].contains("GameSaveLoad.CValue"));
    EXPECT_FALSE(header["start"].contains("GameSaveLoad.PlayerName"));

    const Outcome verified = Launch("replay verify " + Path("run.csrp"));
    ASSERT_EQ(verified.lines.size(), 1u);
    const json line = json::parse(verified.lines[0]);
    EXPECT_EQ(verified.status, 0) << line.dump();
    EXPECT_EQ(line["result"], "match");
    EXPECT_EQ(line["score"], header["score"]);
    EXPECT_EQ(line["hash"], header["hash"]);
    // If the build query printed nothing, at(0) throws and gtest reports a failure, where an index
    // would read past the end.
    EXPECT_EQ(line["build"], Launch("--build-id").lines.at(0));
    EXPECT_EQ(line["final"]["GameSaveLoad.scoreValue"], header["score"]);
    EXPECT_FALSE(line.contains("divergedAt"));
}

TEST_F(ReplayTest, ARunFlownWithOtherBindingsPlaysAndVerifiesAlike) {
    // The same run with K as the key for flying right (and the arrow no longer bound).
    fs::create_directories(Path("remapped-config"));
    // The stream is a temporary, so it is closed and the file complete at the end of this
    // statement, before any launch reads it.
    std::ofstream(Path("remapped-config") + "/settings.json")
        << R"({"Controls": {"Right": {"keys": ["K"], "pad": ["dpright"]}}})";
    std::ifstream fixture(std::string(CHROMA_FIXTURES_DIR) + "/replay/run.jsonl");
    std::stringstream script;
    script << fixture.rdbuf();
    std::string text = script.str();
    size_t keys = 0;
    // The search resumes at the place just replaced. That ends, because the new text no longer
    // matches. The pattern is 13 characters long: 5 for the quoted key, 1 for the colon and 7 for
    // the quoted Right.
    for (size_t at = text.find(R"("key":"Right")"); at != std::string::npos;
         at = text.find(R"("key":"Right")", at), ++keys) {
        text.replace(at, 13, R"("key":"K")");
    }
    // Without this count, a fixture written with other spacing would go through unreplaced, and
    // the run would press an arrow that is no longer bound.
    ASSERT_EQ(keys, 2u);
    std::ofstream(Path("remapped.jsonl")) << text;
    const Outcome remapped = Launch(
        "--headless --scene Level01 --seed 11 --seconds 16 --dump-every 1 --data-dir " +
        Path("remapped-data") + " --config-dir " + Path("remapped-config") + " --script " +
        Path("remapped.jsonl") + " --record " + Path("remapped.csrp") + " --run-id server-run-7");
    ASSERT_EQ(remapped.status, 0);
    ASSERT_EQ(remapped.lines.size(), recorded->lines.size());
    for (size_t i = 0; i < remapped.lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(json::parse(remapped.lines[i])["hash"], json::parse(recorded->lines[i])["hash"]);
    }
    const Outcome verified = Launch("replay verify " + Path("remapped.csrp"));
    EXPECT_EQ(verified.status, 0) << (verified.lines.empty() ? "" : verified.lines[0]);
    // A player with other bindings plays the run recorded with the defaults alike too.
    const Outcome played = Launch("--headless --replay " + Path("run.csrp") +
                                  " --dump-every 1 --config-dir " + Path("remapped-config"));
    EXPECT_EQ(played.lines, recorded->lines);
}

// The games server's warm verifier: a line it cannot read is answered and the jobs after it,
// all arriving at once, are verified in turn, each answer in its job's folder.
TEST_F(ReplayTest, ServeAnswersEveryJobOfOneWriteInTurn) {
    // The unreadable line comes first, so the two good jobs also show that an error does not end
    // the server.
    std::string jobs = "nonsense\n";
    for (const std::string job : {"job-a", "job-b"}) {
        fs::create_directories(Path(job));
        fs::copy_file(Path("run.csrp"), Path(job + "/run.csrp"));
        jobs += "verify " + Path(job) + "\n";
    }
    std::ofstream(Path("jobs.txt")) << jobs;
    // The shell feeds the whole file as standard input, and its end is what lets the server finish
    // with status 0.
    const Outcome served = Launch("replay serve < " + Path("jobs.txt"));
    EXPECT_EQ(served.status, 0);
    EXPECT_EQ(served.lines,
              (std::vector<std::string>{"error expected: verify FOLDER", "exit 0", "exit 0"}));
    for (const std::string job : {"job-a", "job-b"}) {
        // Standard output carries only the exit code of each job; the JSON that a plain verify
        // would print is in the job's out file.
        std::ifstream out(Path(job + "/out"));
        std::string line;
        ASSERT_TRUE(std::getline(out, line)) << job;
        EXPECT_EQ(json::parse(line)["result"], "match") << line;
    }
}

TEST_F(ReplayTest, OneChangedInputDivergesAtTheCheckpointAfterIt) {
    engine::Replay replay = Recorded();
    // The control held from 5 s to 6 s is Left instead of Right: the ship goes the other way.
    // (The replay plays by the controls the keys were mapped to, not by the keys.)
    bool changed = false;
    // Five seconds is frame 300, and the window from 295 to 304 leaves some room for the exact
    // frame the event landed on. The search stops after the first frame with a match.
    for (size_t f = 295; f < 305 && !changed; ++f) {
        for (auto& event : replay.frames[f].events) {
            if (event.type == engine::ReplayEventType::ControlKey && event.index == 1) {
                event.id = static_cast<int64_t>(engine::Control::Left);
                changed = true;
            }
        }
    }
    ASSERT_TRUE(changed);
    // Only the input was altered. The hashes read from the recording go back into the file as they
    // were, which is what makes the replayed state disagree with them.
    ASSERT_TRUE(replay.Write(Path("changed.csrp")));
    const Outcome verified = Launch("replay verify " + Path("changed.csrp"));
    EXPECT_EQ(verified.status, 1);
    ASSERT_EQ(verified.lines.size(), 1u);
    const json line = json::parse(verified.lines[0]);
    EXPECT_EQ(line["result"], "diverged");
    // The input changes at about 5 s, and the first checkpoint that can show its effect is the one
    // at 6 s.
    EXPECT_EQ(line["divergedAt"], 6.0);
    EXPECT_NE(line["message"].get<std::string>().find("changed.csrp"), std::string::npos);
}

TEST_F(ReplayTest, AScriptsStateLinesAndItsLastLinesAreReplayed) {
    // Dump lines mid-run and at the very end, where they run after the last frame together with
    // a line that sets the score the recording ends on.
    {
        // The enclosing block closes the stream, so the script is fully on disk before the launch.
        std::ofstream script(Path("dumps.jsonl"));
        script << R"({"t":1,"do":"touch","phase":"began","world":[-6,0]})"
                  "\n"
               << R"({"t":2,"do":"dump"})"
                  "\n"
               << R"({"t":2.5,"do":"touch","phase":"moved","world":[2,1]})"
                  "\n"
               << R"({"t":3,"do":"dump"})"
                  "\n"
               << R"({"t":4,"do":"set","field":"GameSaveLoad.scoreValue","value":12345})"
                  "\n"
               << R"({"t":4,"do":"dump"})"
                  "\n";
    }
    // This local hides the suite's shared recording of the same name. No length is passed, so the
    // script decides how long the run lasts.
    const Outcome recorded =
        Launch("--headless --scene Level01 --seed 5 --data-dir " + Path("dumps-data") +
               " --config-dir " + Path("dumps-config") + " --script " + Path("dumps.jsonl") +
               " --record " + Path("dumps.csrp"));
    ASSERT_EQ(recorded.status, 0);
    ASSERT_EQ(recorded.lines.size(), 3u);
    // The set and the last dump both stand at 4 s, so this value also depends on lines of equal
    // time running in file order.
    EXPECT_EQ(json::parse(recorded.lines[2])["fields"]["GameSaveLoad.scoreValue"], 12345);

    // There is no dump option here: the three state lines must come from dump points kept in the
    // recording.
    const Outcome played = Launch("--headless --replay " + Path("dumps.csrp"));
    ASSERT_EQ(played.status, 0);
    EXPECT_EQ(played.lines, recorded.lines);
    const Outcome verified = Launch("replay verify " + Path("dumps.csrp"));
    ASSERT_EQ(verified.lines.size(), 1u);
    EXPECT_EQ(verified.status, 0) << verified.lines[0];
    EXPECT_EQ(json::parse(verified.lines[0])["score"], 12345);
}

TEST_F(ReplayTest, AReplayShowsTheAdvertThePlayerSawWithoutWritingAFile) {
    // On the local services the pause's coin video holds the screen from 4 s to its close.
    {
        std::ofstream script(Path("advert.jsonl"));
        script << R"({"t":3,"do":"press","button":"Pause"})"
                  "\n"
               << R"({"t":4,"do":"press","button":"ShowCoinAd"})"
                  "\n"
               << R"({"t":20.5,"do":"touch","phase":"began","screen":[1774,78]})"
                  "\n"
               << R"({"t":20.6,"do":"touch","phase":"ended","screen":[1774,78]})"
                  "\n"
               << R"({"t":22,"do":"press","button":"Resume"})"
                  "\n";
    }
    // The picture is taken at 10 s, between the press at 4 s that opens the video and the touch at
    // 20.5 s, so the advert is on screen.
    const Outcome recorded = Launch(
        "--headless --scene Level01 --seed 3 --services local --data-dir " + Path("advert-data") +
        " --config-dir " + Path("advert-config") + " --script " + Path("advert.jsonl") +
        " --record " + Path("advert.csrp") + " --screenshot " + Path("recorded.png") + " --at 10");
    ASSERT_EQ(recorded.status, 0);
    // The local services are not asked for again, so the replay has to show the advert from what
    // the recording holds.
    const Outcome played =
        Launch("--headless --replay " + Path("advert.csrp") + " --data-dir " +
               Path("advert-replay-data") + " --screenshot " + Path("replayed.png") + " --at 10");
    ASSERT_EQ(played.status, 0);
    const auto shown = engine::Files::Read(Path("recorded.png"));
    const auto replayed = engine::Files::Read(Path("replayed.png"));
    ASSERT_TRUE(shown && replayed);
    // The files are compared byte for byte. EXPECT_TRUE on the comparison keeps gtest from
    // printing two whole images on a mismatch.
    EXPECT_TRUE(*shown == *replayed) << "the replay's picture at 10 s is not the recorded one";
    EXPECT_TRUE(Empty(Path("advert-replay-data")));
    // The card's result (finished) reached the game as it did in the run.
    const Outcome verified = Launch("replay verify " + Path("advert.csrp"));
    ASSERT_EQ(verified.lines.size(), 1u);
    EXPECT_EQ(verified.status, 0) << verified.lines[0];
    EXPECT_EQ(json::parse(verified.lines[0])["final"]["GameSaveLoad.CValue"], 500);
}

TEST_F(ReplayTest, FilesThatCannotBePlayedAreRefused) {
    std::vector<uint8_t> bytes = Recorded().Encode();
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(engine::Files::WriteAtomically(Path("cut.csrp"), bytes));
    engine::Replay other = Recorded();
    // The file stays well formed and differs only in its build, so the refusal must name that and
    // not damage.
    other.build = "00000000deadbeef";
    ASSERT_TRUE(other.Write(Path("other.csrp")));
    engine::Replay badField = Recorded();
    // This file can still be read; the unknown field matters only once the start values are
    // applied.
    badField.start["NoSuchClass.field"] = 1;
    ASSERT_TRUE(badField.Write(Path("field.csrp")));
    struct Case {
        std::string file;
        std::string result;
    };
    for (const Case& c : {Case{"cut.csrp", "damaged"}, Case{"other.csrp", "other-build"},
                          Case{"field.csrp", "damaged"}, Case{"missing.csrp", "damaged"}}) {
        SCOPED_TRACE(c.file);
        for (const char* command : {"verify", "show"}) {
            const Outcome run = Launch(std::string("replay ") + command + " " + Path(c.file));
            // For show, only the cut and the missing file are checked. The other two can be read,
            // and show does not play them, so no refusal is expected.
            if (std::string(command) == "show" && c.result != "damaged") {
                continue;
            }
            if (std::string(command) == "show" && c.file == "field.csrp") {
                continue;
            }
            // Status 2 means the replay could not be played, as distinct from 0 for a match and 1
            // for a divergence.
            EXPECT_EQ(run.status, 2);
            ASSERT_EQ(run.lines.size(), 1u);
            EXPECT_EQ(json::parse(run.lines[0])["result"], c.result);
        }
        const Outcome played = Launch("--headless --replay " + Path(c.file));
        EXPECT_EQ(played.status, 2);
    }
}

TEST_F(ReplayTest, ReplaysInOneProcessMatchAfterAnotherReplayAndAMenuVisit) {
    const engine::Replay replay = Recorded();
    int status = -1;
    // Verify is called directly instead of launched, because a new process would start with fresh
    // statics and could not show state left over from an earlier run.
    EXPECT_EQ(ReplayCommand::Verify(replay, &status)["result"], "match");
    EXPECT_EQ(status, 0);
    {
        // A visit to the main menu changes process-wide fields and draws random numbers.
        testsupport::TempFolder visit;
        engine::Files::SetDataDirectory(visit.Path() / "data");
        engine::Files::SetConfigDirectory(visit.Path() / "config");
        // The settings are reloaded after the folders are set, so they come from the visit's own
        // config folder.
        engine::Settings::Reload();
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Random::Seed(99);
        // Both clients are declared before the world, so they outlive it: locals are destroyed in
        // reverse order.
        engine::FakeAdClient ads;
        engine::FakeGamesClient games;
        engine::AdClient::Install(&ads);
        engine::GamesClient::Install(&games);
        engine::World world(engine::SceneLoader::Files());
        ASSERT_TRUE(world.LoadSceneNow("MainMenu"));
        // 300 frames of a sixtieth of a second are 5 seconds in the menu.
        for (int i = 0; i < 300; ++i) {
            world.systems().input().BeginFrame(1.0 / 60);
            world.Frame(1.0f / 60);
        }
    }
    // Reset so that the 0 left by the first call cannot pass for the second one's result.
    status = -1;
    const json again = ReplayCommand::Verify(replay, &status);
    EXPECT_EQ(again["result"], "match") << again["message"];
    EXPECT_EQ(status, 0);
    // The hash is held against the one in the recording, so two replays that went wrong in the
    // same way would still fail.
    EXPECT_EQ(again["hash"], engine::HashHex(replay.finalHash));
}

} // namespace
