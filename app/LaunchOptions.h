#pragma once
// The desktop launcher's command line (the game itself has none):
//
//   chroma-strike [--headless] [--scene NAME] [--seed N] [--dt SECONDS] [--seconds S]
//                 [--size WxH] [--data-dir DIR] [--config-dir DIR] [--script FILE]
//                 [--dump-every S] [--autopilot] [--screenshot FILE --at S]
//                 [--services local|fake|online] [--games-server URL] [--games-ca FILE]
//                 [--record FILE [--run-id ID]] [--replay FILE]
//                 [--build-id] [--help]
//   chroma-strike save show FILE
//   chroma-strike save write FILE
//   chroma-strike replay show FILE
//   chroma-strike replay verify FILE

#include "engine/base/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which advertising and games services the game meets: the local ones a desktop player uses,
// the local ones with the games service on an online games server, or the scriptable fakes of
// the tests.
enum class ServiceKind { Local, Fake, Online };

struct LaunchOptions {
    bool headless = false;
    bool help = false;
    std::string scene; // empty: the intro scene
    std::optional<uint64_t> seed;
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    int width = 1920;
    int height = 1080;
    bool sizeGiven = false;
    std::string dataDir;
    std::string configDir;
    std::string script;
    std::optional<double> dumpEvery;
    bool autopilot = false;
    bool profile = false; // print the frame cost by phase at exit
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::optional<ServiceKind> services; // none: local with a window, the fakes headless
    // "save show FILE" / "save write FILE": everything after "save".
    std::vector<std::string> saveCommand;
    // "replay show FILE" / "replay verify FILE": everything after "replay".
    std::vector<std::string> replayCommand;
    std::string record; // --record: the replay file of this session's run
    std::string runId;
    std::string gamesServer; // --games-server: https://HOST:PORT, over config/games.json's
    std::string gamesCa;     // --games-ca: the CA the server's certificate is checked against
    std::string replay;      // --replay: the replay to play
    bool buildId = false;

    // Reads the arguments (without the program name). On a bad one, an error with a one-line
    // reason.
    static engine::Result<LaunchOptions> Parse(const std::vector<std::string>& args);
    static const char* Usage();

    // The services this run uses: as asked, else local with a window and the fakes headless.
    ServiceKind Services() const {
        return services.value_or(headless ? ServiceKind::Fake : ServiceKind::Local);
    }
};
