#pragma once
// Opens an outside address (the privacy policy, the social pages, the store page) in the
// player's browser. Only http and https addresses made of the characters an address may hold
// are opened; anything else is refused with a warning in the engine log, so a bad entry in the
// configuration can never start another program or pass options to one.
//
// The browser is started through `xdg-open`, spawned directly (no shell) in its own session,
// with standard input from /dev/null and standard output sent to standard error so nothing it
// prints mixes with the state lines. The game does not wait for it: a background thread reaps
// the process when it ends. Tests replace the launcher so no browser starts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Browser {
public:
    // Starts a program with the given arguments (argv[0] is the program, looked up in PATH);
    // true when it was started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // Opens the address, or refuses it with a warning. True when the browser was started.
    static bool Open(std::string_view address);
    // Empty when the address may be opened; otherwise why not.
    static std::string Refusal(std::string_view address);

    // Replaces the launcher; an empty one restores the real xdg-open spawner.
    static void SetLauncher(Launcher launcher);
    // The real spawner: posix_spawnp, detached, reaped in the background.
    static bool Spawn(const std::vector<std::string>& argv);
};

} // namespace engine
