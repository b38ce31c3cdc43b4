// The launcher as a maintainer uses it: the headless runner's state lines, scripts, bad lines,
// screenshots and the command line itself.

#include "app/LaunchOptions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
    Result Launch(const std::string& arguments) {
        const std::string command = std::string(CHROMA_BINARY) + " --headless --data-dir " +
                                    (dir / "data").string() + " --config-dir " +
                                    (dir / "config").string() + " " + arguments + " 2>" +
                                    (dir / "stderr.txt").string();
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

TEST_F(LauncherTest, AMissingSceneIsAClearError) {
    const Result run = Launch("--scene Nowhere --seconds 1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("Cannot read scene \"Nowhere\""), std::string::npos) << run.errors;
}

TEST(LaunchOptionsTest, ReadsEveryOptionAndRefusesBadOnes) {
    std::string error;
    auto options =
        LaunchOptions::Parse({"--headless", "--scene", "Level01", "--seed", "7", "--dt", "0.02",
                              "--seconds", "3", "--size", "1280x720", "--dump-every", "0.5",
                              "--autopilot", "--screenshot", "a.png", "--at", "2"},
                             &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless && options->autopilot);
    EXPECT_EQ(options->scene, "Level01");
    EXPECT_EQ(options->seed, 7u);
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 720);
    EXPECT_EQ(options->screenshotAt, 2.0);

    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--dt", "0"},
                                               {"--dt", "abc"},
                                               {"--size", "12x"},
                                               {"--seed", "-1"},
                                               {"--scene"},
                                               {"--at", "1"},
                                               {"--services"},
                                               {"--services", "remote"},
                                               {"--frobnicate"}}) {
        EXPECT_FALSE(LaunchOptions::Parse(bad, &error)) << bad[0];
        EXPECT_FALSE(error.empty());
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
        options = LaunchOptions::Parse(args, &error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->Services(), expected) << ::testing::PrintToString(args);
    }

    options = LaunchOptions::Parse({"save", "show", "player.fun"}, &error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->saveCommand, (std::vector<std::string>{"show", "player.fun"}));
}

} // namespace
