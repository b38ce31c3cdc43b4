// The launcher as a maintainer uses it: the headless runner's state lines, scripts, bad lines,
// screenshots and the command line itself.

#include "app/LaunchOptions.h"
#include "engine/games/GamesStore.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PictureLibrary.h"
#include "state/SaveSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    int status = -1;
    std::vector<std::string> lines;
    std::string errors;
};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "chroma-launcher-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // `environment` goes before the command (env -u NAME, NAME=VALUE); `headless` false opens
    // a window.
    Result Launch(const std::string& arguments, const std::string& environment = "",
                  bool headless = true) {
        const std::string command =
            environment + " " + std::string(CHROMA_BINARY) + (headless ? " --headless" : "") +
            " --data-dir " + (dir / "data").string() + " --config-dir " +
            (dir / "config").string() + " " + arguments + " 2>" + (dir / "stderr.txt").string();
        Result result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            return result;
        }
        std::string line;
        char buffer[65536];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            line += buffer;
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
                result.lines.push_back(line);
                line.clear();
            }
        }
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(dir / "stderr.txt");
        std::stringstream text;
        text << err.rdbuf();
        result.errors = text.str();
        return result;
    }
    fs::path dir;
};

TEST_F(LauncherTest, SandboxPrintsAStateLineEverySecondWithEveryKey) {
    const Result run = Launch("--scene Sandbox --seconds 5 --dump-every 1");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_GE(run.lines.size(), 5u);
    for (const std::string& text : run.lines) {
        const json line = json::parse(text);
        for (const char* key :
             {"t", "frame", "time", "timeScale", "scene", "fields", "tags", "entities", "texts",
              "buttons", "shown", "sounds", "log", "ads", "games"}) {
            EXPECT_TRUE(line.contains(key)) << key;
        }
        EXPECT_EQ(line["scene"], "Sandbox");
    }
    const json first = json::parse(run.lines.front());
    EXPECT_NEAR(first["t"].get<double>(), 1.0, 1e-3);
    EXPECT_EQ(first["frame"], 60);
    EXPECT_EQ(first["tags"]["Enemy"], 4);
    EXPECT_EQ(first["sounds"], json::array({"BG1"}));
    EXPECT_EQ(first["texts"]["PlayLabel"], "PLAY");
    EXPECT_EQ(first["buttons"]["PlayButton"], true);
    EXPECT_TRUE(first["fields"].contains("GameSaveLoad.CValue"));
}

TEST_F(LauncherTest, AScriptTypesSetsAndDumps) {
    const fs::path script =
        Write("play.jsonl", R"({"t":0.1,"do":"type","field":"NameField","text":"Ace"}
{"t":0.2,"do":"set","field":"GameSaveLoad.Gem","value":5}
{"t":0.3,"do":"touch","phase":"began","world":[0,0]}
{"t":0.5,"do":"touch","phase":"ended","world":[0,0]}
{"t":0.6,"do":"ads","ready":{"video":true}}
{"t":0.7,"do":"dump"}
{"t":0.8,"do":"quit"}
)");
    const Result run = Launch("--scene Sandbox --script " + script.string());
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 1u);
    const json line = json::parse(run.lines[0]);
    EXPECT_EQ(line["texts"]["NameField"], "Ace");
    EXPECT_EQ(line["fields"]["GameSaveLoad.Gem"], 5);
    EXPECT_NEAR(line["t"].get<double>(), 0.7, 0.02);
}

TEST_F(LauncherTest, KeyAndPadLinesFlyTheShipWhichFiresWhileTheyAreHeld) {
    const fs::path script = Write("keys.jsonl", R"({"t":0.5,"do":"key","key":"Right","down":true}
{"t":1.5,"do":"dump"}
{"t":1.6,"do":"key","key":"Right","down":false}
{"t":2.6,"do":"dump"}
{"t":2.7,"do":"pad","axis":"leftx","value":0.9}
{"t":3.7,"do":"dump"}
{"t":3.8,"do":"pad","axis":"leftx","value":0}
{"t":4.8,"do":"dump"}
{"t":4.9,"do":"pad","button":"A","down":true}
{"t":5.9,"do":"dump"}
)");
    const Result run = Launch("--scene Level01 --script " + script.string());
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 5u);
    std::vector<long> shots;
    for (const std::string& text : run.lines) {
        const json sounds = json::parse(text)["sounds"];
        shots.push_back(std::count(sounds.begin(), sounds.end(), "Gun"));
    }
    // Held, released (a shot or two before the release), the stick, the stick at rest, A.
    EXPECT_GT(shots[0], 5);
    EXPECT_LT(shots[1], 4);
    EXPECT_GT(shots[2], 5);
    EXPECT_LT(shots[3], 4);
    EXPECT_GT(shots[4], 5);
}

TEST_F(LauncherTest, EveryFixtureScriptRunsToItsEndWithoutAWarning) {
    // The scene a script starts in, where it is not the intro.
    const std::map<std::string, std::string> scenes = {{"showcase.jsonl", "ShipShowcase"}};
    size_t scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CHROMA_FIXTURES_DIR) / "script")) {
        if (entry.path().extension() != ".jsonl") {
            continue;
        }
        ++scripts;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const auto scene = scenes.find(name);
        fs::remove_all(dir / "data");
        fs::remove_all(dir / "config");
        const Result run = Launch((scene != scenes.end() ? "--scene " + scene->second : "") +
                                  " --seed 1 --seconds 60 --script " + entry.path().string());
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors.find("[warning]"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
    }
    EXPECT_GE(scripts, 2u);
}

TEST_F(LauncherTest, APressOnAHiddenOrInactiveButtonIsAWarningNamingItsLine) {
    const fs::path script = Write("press.jsonl", R"({"t":0.5,"do":"press","button":"Resume"}
{"t":0.6,"do":"press","button":"LevelUpButton"}
{"t":0.7,"do":"press","button":"Pause"}
{"t":0.8,"do":"dump"})");
    const Result run = Launch("--scene Level01 --seed 1 --seconds 1 --script " + script.string());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string where = script.string() + ":";
    EXPECT_NE(run.errors.find(where + "1: \"Resume\" is hidden; it is not pressed"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(where + "2: \"LevelUpButton\" is not interactable"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find(where + "3:"), std::string::npos) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(json::parse(run.lines.back())["fields"]["PauseMenu.GameIsPaused"], true);
}

TEST_F(LauncherTest, TheAutopilotPlaysTheWholeAppFromTheIntroAndAgainAfterEachRun) {
    auto scenes = [](const Result& run) {
        std::vector<std::string> seen;
        for (const std::string& text : run.lines) {
            const std::string scene = json::parse(text)["scene"];
            if (seen.empty() || seen.back() != scene) {
                seen.push_back(scene);
            }
        }
        return seen;
    };
    // From a normal start it waits out the intro and presses Play in the main menu.
    const Result start = Launch("--autopilot --seconds 8 --dump-every 0.5");
    ASSERT_EQ(start.status, 0) << start.errors;
    EXPECT_EQ(scenes(start), (std::vector<std::string>{"Intro", "MainMenu", "Level01"}));

    // Two runs end: the first plays again at once, the second by way of the main menu.
    const fs::path script =
        Write("end.jsonl", R"({"t":2,"do":"set","field":"PauseMenu.GameEnded","value":true}
{"t":4,"do":"set","field":"PauseMenu.GameEnded","value":true}
)");
    const Result runs = Launch("--autopilot --scene Level01 --seconds 8 --dump-every 1 --script " +
                               script.string());
    ASSERT_EQ(runs.status, 0) << runs.errors;
    EXPECT_EQ(scenes(runs), (std::vector<std::string>{"Level01", "MainMenu", "Level01"}));
    EXPECT_EQ(json::parse(runs.lines.back())["fields"]["PauseMenu.GameEnded"], false);
}

TEST_F(LauncherTest, BadScriptLinesStopTheRunNamingTheirLine) {
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"{\"t\":0,\"do\":\"dump\"}\n{\"t\":1,\"do\":\"fly\"}\n", ":2:"},
        {"{\"t\":0,\"do\":\"dump\"}\nnot json\n", ":2:"},
        {"{\"t\":0.5,\"do\":\"set\",\"field\":\"Nobody.field\",\"value\":1}\n",
         ":1: no process-wide field"},
        {"{\"t\":0.5,\"do\":\"set\",\"field\":\"GameSaveLoad.Gem\",\"value\":\"lots\"}\n",
         ":1: GameSaveLoad.Gem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path script = Write("bad.jsonl", c.script);
        const Result run = Launch("--scene Sandbox --seconds 2 --script " + script.string());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

TEST_F(LauncherTest, AScreenshotIsAPicture) {
    const fs::path png = dir / "shot.png";
    const Result run = Launch("--scene Sandbox --screenshot " + png.string() + " --at 0.5");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream file(png, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(LauncherTest, TheProfileGivesEveryPhaseOfEveryFrameAtExit) {
    const Result run = Launch("--scene Sandbox --seconds 0.5 --dump-every 0.25 --profile");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lines.size(), 2u) << "the profile goes to standard error, not among the lines";
    EXPECT_NE(run.errors.find("over 30 frames"), std::string::npos) << run.errors;
    for (const char* phase :
         {"ticks", "fixed ticks", "physics", "contact dispatch", "delayed calls and routines",
          "drawing", "present", "state dump", "whole frame", "first frame done"}) {
        EXPECT_NE(run.errors.find(phase), std::string::npos) << phase;
    }
}

TEST_F(LauncherTest, AMissingSceneIsAClearError) {
    const Result run = Launch("--scene Nowhere --seconds 1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("Cannot read scene \"Nowhere\""), std::string::npos) << run.errors;
}

TEST_F(LauncherTest, TheLocalAdvertServiceAnswersInTheStateLineAndTakesNoScript) {
    // The controller's first tick initialises the service with the configured id, and the
    // service reports it; the scriptable fake's lines have nothing to drive.
    const Result run = Launch("--scene MainMenu --services local --seconds 0.5 --dump-every 0.5");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    const json first = json::parse(run.lines.front());
    ASSERT_FALSE(first["ads"].empty());
    EXPECT_EQ(first["ads"][0]["op"], "initialize");
    EXPECT_EQ(first["ads"][0]["gameId"], "chroma-strike-local");

    const auto script = Write("ads.jsonl", R"({"t":0,"do":"ads","ready":{"video":true}})");
    const Result scripted = Launch("--scene MainMenu --services local --script " + script.string());
    EXPECT_EQ(scripted.status, 3);
    EXPECT_NE(scripted.errors.find("ads.jsonl:1: an \"ads\" line needs the scriptable services"),
              std::string::npos)
        << scripted.errors;
}

TEST_F(LauncherTest, TheLocalGamesServiceSignsInOnceAndRemembersThePlayerInItsDatabase) {
    auto ops = [](const Result& run) {
        std::vector<std::string> seen;
        for (const std::string& text : run.lines) {
            const json line = json::parse(text);
            for (const auto& call : line["games"]) {
                seen.push_back(call["op"].get<std::string>() +
                               (call.contains("answer") ? call["answer"].dump() : ""));
            }
        }
        return seen;
    };
    // The intro asks for a sign-in; the service's dialog comes up and the bot signs in. The store
    // answers from its own thread in real time while headless play runs far faster, so the runs
    // are long enough in play for its answers to arrive.
    // What the game reports once signed in, an achievement or a score, comes in the order the
    // store's answers and the play meet, which a faster build or a busier machine changes.
    const std::vector<std::string> signedIn = {"configure", "setDebugLogging", "activate",
                                               "isSignedIn" + json(false).dump(), "signIn"};
    auto signsInOnceThenReports = [&](const std::vector<std::string>& seen) {
        ASSERT_GT(seen.size(), signedIn.size());
        EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + signedIn.size()), signedIn);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "signIn"), 1);
        EXPECT_NE(std::find(seen.begin() + signedIn.size(), seen.end(), "reportProgress"),
                  seen.end());
    };
    const Result first = Launch("--services local --autopilot --seconds 30 --dump-every 1");
    ASSERT_EQ(first.status, 0) << first.errors;
    auto seen = ops(first);
    signsInOnceThenReports(seen);
    EXPECT_TRUE(fs::exists(dir / "data" / "games.db"));
    // The next start finds the player signed in, with no dialog (nobody is there to answer it):
    // signed in at the first question, or, when the store's answer comes after it, by the
    // sign-in the intro asks for.
    const Result second = Launch("--services local --seconds 30 --dump-every 1");
    ASSERT_EQ(second.status, 0) << second.errors;
    seen = ops(second);
    ASSERT_GE(seen.size(), 4u);
    if (seen[3] == "isSignedIn" + json(true).dump()) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "signIn"), 0);
    } else {
        signsInOnceThenReports(seen);
    }
    const auto store = engine::GamesStore::Open(dir / "data" / "games.db");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Top("cs_lb_high_scores", 10).size(), 1u) << "one player, signed in twice";
}

// The intro signs in before the main menu loads the save: the saved pilot's name is offered
// all the same, not the fallback.
TEST_F(LauncherTest, TheFirstSignInTakesTheSavedPilotName) {
    PlayerData record;
    record.playername = "Zoë the Ace";
    ASSERT_TRUE(SaveSystem::SaveTo(dir / "data" / "player.fun", record));
    // The store answers from its own thread, in real time, while headless play runs far faster:
    // the run is long enough in play for the dialog to come up and be answered.
    const Result run = Launch("--services local --autopilot --seconds 30", "env -u USER");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto store = engine::GamesStore::Open(dir / "data" / "games.db");
    ASSERT_NE(store, nullptr);
    const auto player = store->RememberedPlayer();
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->name, "Zoë the Ace");
}

// Inputs, options and missing devices that once aborted, hung or flooded the game: each ends
// with a message and the status chosen for it, or is handled and the run goes on.
TEST_F(LauncherTest, FaultyInputsAndMissingDevicesEndWithAMessageOrAreHandled) {
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string arguments;
        std::string environment;
        bool headless;
        int status;
        std::string message; // on standard error
        size_t lines;        // state lines on standard output
    };
    const std::string settings = (dir / "config" / "settings.json").string();
    auto settingsText = [&](const std::string& text) {
        return [&, text] {
            fs::create_directories(dir / "config");
            Write("config/settings.json", text);
        };
    };
    auto script = [&](const std::string& text) {
        return [&, text] { Write("probe.jsonl", text); };
    };
    const std::string scriptArg = "--script " + (dir / "probe.jsonl").string();
    // No window system at all: SDL is left to find one of its own.
    const std::string noDisplay = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY";
    const std::vector<Case> cases = {
        {"settings number overflow", settingsText("{\"Mute\": 1e400}"),
         "--scene MainMenu --seconds 0.1", "", true, 0,
         settings + " are broken (at 1:14: number overflow parsing '1e400')", 0},
        {"settings nested too deep", settingsText(std::string(5000, '[')),
         "--scene MainMenu --seconds 0.1", "", true, 0, "nested deeper than 128 levels", 0},
        {"settings far too large", settingsText("{}" + std::string(2 << 20, ' ')),
         "--scene MainMenu --seconds 0.1", "", true, 0,
         settings + " cannot be read (larger than 1048576 bytes, so not read)", 0},
        {"settings folder", [&] { fs::create_directories(settings); },
         "--scene MainMenu --seconds 0.1", "", true, 0,
         settings + " cannot be read (a folder, not a file)", 0},
        {"script folder", [&] { fs::create_directories(dir / "probe.jsonl"); }, scriptArg, "", true,
         2, "the script cannot be read (a folder, not a file)", 0},
        {"frame time too short", [] {}, "--dt 1e-300 --seconds 1", "", true, 2,
         "--dt needs a frame time in seconds, from 0.001 to 1", 0},
        {"dump period far below a frame", [] {},
         "--scene Sandbox --seconds 0.5 --dump-every 1e-300", "", true, 0, "", 30},
        {"dump period below a frame", [] {}, "--scene Sandbox --seconds 0.5 --dump-every 1e-7", "",
         true, 0, "", 30},
        {"set a float past its range",
         script(R"({"t":0,"do":"set","field":"Score.CantDie","value":1e39})"),
         "--scene Sandbox " + scriptArg, "", true, 3, "Score.CantDie: out of range", 0},
        {"set a whole number past its range",
         script(R"({"t":0,"do":"set","field":"GameSaveLoad.Gem","value":2147483648.0})"),
         "--scene Sandbox " + scriptArg, "", true, 3, "GameSaveLoad.Gem: out of range", 0},
        {"touch far off every screen",
         script(R"({"t":0,"do":"touch","phase":"began","screen":[1e300,0]})"),
         "--scene Sandbox " + scriptArg, "", true, 2, "from -1e9 to 1e9", 0},
        {"window with no display", [] {}, "--scene Sandbox --seconds 0.1", noDisplay, false, 2,
         "no display; use --headless", 0},
        {"no audio driver", [] {}, "--scene MainMenu --seconds 0.2",
         "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver", false, 0, "audio: no audio driver",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.prepare();
        const Result run = Launch(c.arguments, c.environment, c.headless);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.lines.size(), c.lines);
        // One warning for a missing device, not one per frame or per attempt.
        if (!c.message.empty()) {
            EXPECT_EQ(run.errors.find(c.message), run.errors.rfind(c.message)) << run.errors;
        }
    }
}

// SDL's dummy video driver has no vsync: the window's own cap keeps it near the display's rate
// (60 when unknown) instead of thousands of frames a second. Only an upper bound is checked, so
// a slow machine cannot fail it.
TEST_F(LauncherTest, AWindowWithoutVsyncStillCapsItsFrameRate) {
    const Result run =
        Launch("--scene Sandbox --seconds 1 --dump-every 1", "SDL_VIDEODRIVER=dummy", false);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_LE(json::parse(run.lines.back())["frame"].get<int>(), 80);
}

TEST_F(LauncherTest, StaleTemporariesBesideTheSaveAndSettingsGoAtStart) {
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::vector<fs::path> stale;
    for (const char* name : {"data/player.fun.tmp-Ab12Cd", "config/settings.json.tmp-Ef34Gh"}) {
        fs::create_directories((dir / name).parent_path());
        stale.push_back(Write(name, "cut short by a kill"));
        fs::last_write_time(stale.back(), hourAgo);
    }
    const fs::path kept = Write("data/player.fun.keep", "the player's own");
    fs::last_write_time(kept, hourAgo);
    const Result run = Launch("--scene MainMenu --seconds 0.5");
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const fs::path& path : stale) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(dir / "data" / "player.fun"));
}

// The terminal that started the game closes: the game ends as on Ctrl+C, and saves.
TEST_F(LauncherTest, AHangupEndsTheRunCleanlyAndTheGameSaves) {
    const fs::path script =
        Write("hangup.jsonl", R"({"t":0,"do":"set","field":"GameSaveLoad.timer","value":1e6}
{"t":2,"do":"set","field":"GameSaveLoad.CValue","value":4321}
{"t":2.1,"do":"dump"}
)");
    const std::string command = "sh -c 'echo $$; exec " + std::string(CHROMA_BINARY) +
                                " --headless --scene MainMenu --seconds 1e9 --data-dir " +
                                (dir / "data").string() + " --config-dir " +
                                (dir / "config").string() + " --script " + script.string() +
                                "' 2>" + (dir / "stderr.txt").string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[65536];
    ASSERT_NE(std::fgets(buffer, sizeof buffer, pipe), nullptr);
    const pid_t pid = static_cast<pid_t>(std::stol(buffer));
    // The state line comes after the signal handlers are in place.
    ASSERT_NE(std::fgets(buffer, sizeof buffer, pipe), nullptr);
    EXPECT_EQ(json::parse(buffer)["fields"]["GameSaveLoad.CValue"], 4321);
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    while (std::fgets(buffer, sizeof buffer, pipe)) {
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const SaveSystem::Examined saved = SaveSystem::Examine(dir / "data" / "player.fun");
    ASSERT_TRUE(saved.record) << saved.reason;
    EXPECT_EQ(saved.record->coins, 4321);
}

// Two copies on one data folder: the second, headless or in a window, is refused with a status of
// its own before it touches anything, and the first plays and saves on.
TEST_F(LauncherTest, ASecondCopyOnTheSameDataFolderIsRefusedAndChangesNothing) {
    const std::string command = "sh -c 'echo $$; exec " + std::string(CHROMA_BINARY) +
                                " --headless --autopilot --seconds 1e9 --dump-every 1 --data-dir " +
                                (dir / "data").string() + " --config-dir " +
                                (dir / "config").string() + "' 2>" + (dir / "first.txt").string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[65536];
    ASSERT_NE(std::fgets(buffer, sizeof buffer, pipe), nullptr);
    const pid_t first = static_cast<pid_t>(std::stol(buffer));
    ASSERT_NE(std::fgets(buffer, sizeof buffer, pipe), nullptr); // running: the folder is owned

    // The window's refusal shows a message box; SDL's dummy driver has none, so only the text
    // on standard error is seen here.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        const Result second =
            Launch("--autopilot --seconds 2 --dump-every 1", "SDL_VIDEODRIVER=dummy", headless);
        EXPECT_EQ(second.status, 5) << second.errors;
        EXPECT_TRUE(second.lines.empty());
        EXPECT_NE(
            second.errors.find((dir / "data").string() + " is in use by another copy of the game"),
            std::string::npos)
            << second.errors;
        EXPECT_FALSE(fs::exists(dir / "config")) << "the second copy touched the settings";
    }
    ASSERT_EQ(::kill(first, SIGHUP), 0);
    while (std::fgets(buffer, sizeof buffer, pipe)) {
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Once the first copy is gone the folder is free again.
    EXPECT_EQ(Launch("--scene MainMenu --seconds 0.2").status, 0);
}

// A picture cache that cannot be this game's is not trusted: a huge one is refused unread (a
// sparse 100 GB file once ended in bad_alloc), and one with the right key that lacks the
// pictures the game asks for (once accepted at every start, drawing nothing) is made again. Both
// are written afresh, so the next start reads a good one.
TEST_F(LauncherTest, AHugePictureCacheOrOneLackingPicturesIsMadeAgain) {
    const fs::path cache = dir / "cache" / "chroma-strike" / "pictures.bin";
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string note;
    };
    const Case cases[] = {
        {"sparse 100 GB",
         [&] {
             std::ofstream{cache};
             fs::resize_file(cache, uint64_t(100) << 30);
         },
         "larger than 67108864 bytes, so not read"},
        {"right key, one stray picture",
         [&] {
             engine::PictureLibrary stray;
             stray.Add("Stray", engine::Image(1, 1));
             ASSERT_TRUE(
                 engine::PictureCache::Write(cache, stray, engine::PictureCache::CodeKey()));
         },
         "the cache lacks the picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "cache");
        fs::create_directories(cache.parent_path());
        c.prepare();
        const Result run =
            Launch("--scene MainMenu --seconds 0.5",
                   "SDL_VIDEODRIVER=dummy XDG_CACHE_HOME=" + (dir / "cache").string(), false);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.errors.find(c.note), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("picture not found"), std::string::npos) << run.errors;
        const auto rewritten = engine::PictureCache::Read(cache, engine::PictureCache::CodeKey());
        ASSERT_TRUE(rewritten) << rewritten.error().Message();
        EXPECT_GT(rewritten->Size(), 10u);
    }
}

TEST(LaunchOptionsTest, ReadsEveryOptionAndRefusesBadOnes) {
    auto options =
        LaunchOptions::Parse({"--headless", "--scene", "Level01", "--seed", "7", "--dt", "0.02",
                              "--seconds", "3", "--size", "1280x720", "--dump-every", "0.5",
                              "--autopilot", "--screenshot", "a.png", "--at", "2"});
    ASSERT_TRUE(options) << options.error().Message();
    EXPECT_TRUE(options->headless && options->autopilot);
    EXPECT_EQ(options->scene, "Level01");
    EXPECT_EQ(options->seed, 7u);
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 720);
    EXPECT_EQ(options->screenshotAt, 2.0);

    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--dt", "0"},
                                               {"--dt", "1e-300"},
                                               {"--dt", "0.0009"},
                                               {"--dt", "1.5"},
                                               {"--dt", "abc"},
                                               {"--size", "12x"},
                                               {"--seed", "-1"},
                                               {"--scene"},
                                               {"--at", "1"},
                                               {"--services"},
                                               {"--services", "remote"},
                                               {"--frobnicate"}}) {
        const auto refused = LaunchOptions::Parse(bad);
        ASSERT_FALSE(refused) << bad[0];
        EXPECT_FALSE(refused.error().reason.empty());
    }
    // A window meets the local services and a headless run the fakes, unless asked otherwise.
    struct ServicesCase {
        std::vector<std::string> args;
        ServiceKind expected;
    };
    for (const auto& [args, expected] :
         std::vector<ServicesCase>{{{}, ServiceKind::Local},
                                   {{"--headless"}, ServiceKind::Fake},
                                   {{"--headless", "--services", "local"}, ServiceKind::Local},
                                   {{"--services", "fake"}, ServiceKind::Fake}}) {
        options = LaunchOptions::Parse(args);
        ASSERT_TRUE(options) << options.error().Message();
        EXPECT_EQ(options->Services(), expected) << ::testing::PrintToString(args);
    }

    options = LaunchOptions::Parse({"save", "show", "player.fun"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->saveCommand, (std::vector<std::string>{"show", "player.fun"}));
}

TEST(LaunchOptionsTest, HelpNamesEveryOptionAndEachOneIsReadOrSaysWhatItNeeds) {
    const std::string usage = LaunchOptions::Usage();
    std::vector<std::string> listed;
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        const size_t end = usage.find_first_of(" \n", at);
        listed.push_back(usage.substr(at, end - at));
    }
    for (const char* option :
         {"--headless", "--scene", "--seed", "--dt", "--seconds", "--size", "--data-dir",
          "--config-dir", "--script", "--dump-every", "--autopilot", "--screenshot", "--at",
          "--services", "--profile", "--help"}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), option), listed.end()) << option;
    }
    // Whatever the help lists is an option: alone it is read, or refused with a message that
    // names it, never as unknown.
    for (const std::string& option : listed) {
        const auto read = LaunchOptions::Parse({option});
        if (!read) {
            const std::string& error = read.error().reason;
            EXPECT_NE(error.find(option + " needs"), std::string::npos) << error;
        }
    }
}

TEST_F(LauncherTest, HelpExitsCleanlyAndAWrongOptionOrMissingValueSaysWhatIsWrong) {
    const Result help = Launch("--help");
    EXPECT_EQ(help.status, 0);
    std::string printed;
    for (const std::string& line : help.lines) {
        printed += line + "\n";
    }
    EXPECT_EQ(printed, LaunchOptions::Usage());

    struct Case {
        std::string arguments;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{{"--frobnicate", "unknown option --frobnicate"},
                                           {"--seconds 1 --seed", "--seed needs"},
                                           {"--size big", "--size needs"}}) {
        SCOPED_TRACE(c.arguments);
        const Result run = Launch(c.arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

} // namespace
