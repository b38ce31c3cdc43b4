// chroma-strike: the game, its headless runner, and its save-file and replay tools.

#include "app/LaunchOptions.h"
#include "app/Launcher.h"
#include "app/ReplayCommand.h"
#include "engine/replay/BuildId.h"
#include "state/SaveCommand.h"

#include <iostream>

// A command line that cannot be parsed ends with status 2; otherwise the status comes from the
// tool or the launcher that ran.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = LaunchOptions::Parse(args);
    if (!options) {
        std::cerr << "chroma-strike: " << options.error().Message() << "\n";
        return 2;
    }
    // Help and the build id are answered before the tools are looked at, so they win even when the
    // first argument is replay or save.
    if (options->help) {
        std::cout << LaunchOptions::Usage();
        return 0;
    }
    if (options->buildId) {
        std::cout << engine::BuildId::Get() << "\n";
        return 0;
    }
    if (!args.empty() && args[0] == "replay") {
        return ReplayCommand::Run(options->replayCommand, std::cout, std::cerr);
    }
    if (!args.empty() && args[0] == "save") {
        return SaveCommand::Run(options->saveCommand, std::cin, std::cout, std::cerr);
    }
    // The options are moved from here, so they must not be read afterwards.
    Launcher launcher(std::move(*options));
    return launcher.Run();
}
