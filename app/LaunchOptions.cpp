/*
 * Turns the command line into a LaunchOptions value, or into an error with a message for the user.
 * Parse first splits off the save and replay commands, then walks the options from left to right
 * and checks each value as it is read. Rules about combinations wait until the loop is over, when
 * all the options are known. The first problem ends the parse, and a repeated option with a value
 * replaces the earlier one.
 */
#include "app/LaunchOptions.h"

#include <charconv>
#include <cmath>

namespace {

// Accepts the text only if all of it is one finite number: "0.5" passes, "0.5s" stops at the s and
// fails. from_chars also reads "inf" and "nan", hence the last test; a NaN would otherwise slip
// through the callers' range checks, as its comparisons with < and > are false. `out` may be
// written even when the result is false.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Decimal digits only: a minus sign is refused, not wrapped round to a huge value, and so is a
// number too big for 64 bits. "0x10" stops at the x and fails.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

// Written by hand: the option names and limits repeat what Parse checks, so a change there has to
// be made here too.
const char* LaunchOptions::Usage() {
    return "Usage: chroma-strike [options]\n"
           "       chroma-strike save show FILE\n"
           "       chroma-strike replay show FILE\n"
           "       chroma-strike replay verify FILE\n"
           "       chroma-strike replay serve   (verifies jobs for the games server)\n"
           "       chroma-strike --build-id\n"
           "       chroma-strike save write FILE   (reads the record as JSON on standard input)\n"
           "\n"
           "Options:\n"
           "  --headless          no window and no audio device\n"
           "  --scene NAME        start in this scene instead of the intro\n"
           "  --seed N            seed the random source\n"
           "  --dt SECONDS        headless frame time, 0.001 to 1 (default 1/60)\n"
           "  --seconds S         headless: stop after S seconds of unscaled time\n"
           "  --size WxH          screen size (1920x1080 in headless)\n"
           "  --data-dir DIR      where the save file and the local games-service store live\n"
           "  --config-dir DIR    where the stored settings live\n"
           "  --script FILE       run a JSON Lines script of touches, presses and dumps\n"
           "  --dump-every S      print a state line every S seconds (at most one a frame)\n"
           "  --autopilot         let a bot play\n"
           "  --profile           print the frame cost by phase at exit (mean, p50, p99, max)\n"
           "  --screenshot FILE   save a PNG of the screen at the time given by --at\n"
           "  --at S              when to take the screenshot, in unscaled seconds\n"
           "  --services KIND     local (the window's default), online (the window's default\n"
           "                      when config/games.json names a server) or fake (headless\n"
           "                      default): the advertising and games services the game meets\n"
           "  --games-server URL  the online games server (https://HOST:PORT)\n"
           "  --games-ca FILE     the CA that signs the games server's certificate\n"
           "  --record FILE       record the run of Level01 as a replay (later runs of the\n"
           "                      session beside it, as FILE-2, FILE-3 ...)\n"
           "  --run-id ID         the games server's id of the run, kept in the replay\n"
           "  --replay FILE       play a replay (writes none of the player's files)\n"
           "  --build-id          print this build's id and exit\n"
           "  --help              show this text\n";
}

engine::Result<LaunchOptions> LaunchOptions::Parse(const std::vector<std::string>& args) {
    LaunchOptions options;
    auto fail = [](std::string reason) -> engine::Result<LaunchOptions> {
        return engine::Error{"", "", std::move(reason)};
    };
    if (!args.empty() && args[0] == "save") {
        // What follows the command is passed on unchecked: "save show FILE" leaves "show" and
        // "FILE". The word counts only in first place; where an option is expected later on, it is
        // an unknown one.
        options.saveCommand.assign(args.begin() + 1, args.end());
        return options;
    }
    if (!args.empty() && args[0] == "replay") {
        options.replayCommand.assign(args.begin() + 1, args.end());
        return options;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value, so the loop does not read it as an option. The next word is
        // taken whatever it looks like: "--seed --headless" fails on the number and does not turn
        // headless on. With no word left `out` stays as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        // Numbers and choices land here first and reach options only once checked. File names are
        // written straight into options, which a failure drops as a whole.
        std::string text;
        double number = 0;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only sets the flag; a bad option elsewhere on the line still makes the result an
            // error.
            options.help = true;
        } else if (arg == "--autopilot") {
            options.autopilot = true;
        } else if (arg == "--build-id") {
            options.buildId = true;
        } else if (arg == "--record") {
            // An empty name is refused because the checks after the loop take an empty string to
            // mean that the option was not given.
            if (!value(options.record) || options.record.empty()) {
                return fail("--record needs a file");
            }
        } else if (arg == "--run-id") {
            if (!value(options.runId) || options.runId.empty() || options.runId.size() > 128) {
                return fail("--run-id needs an id of 1 to 128 characters");
            }
        } else if (arg == "--replay") {
            if (!value(options.replay) || options.replay.empty()) {
                return fail("--replay needs a file");
            }
        } else if (arg == "--profile") {
            options.profile = true;
        } else if (arg == "--scene") {
            if (!value(options.scene) || options.scene.empty()) {
                return fail("--scene needs a scene name");
            }
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            if (!value(text) || !ParseUnsigned(text, seed)) {
                return fail("--seed needs a whole number of 0 or more");
            }
            options.seed = seed;
        } else if (arg == "--dt") {
            // A thousand frames a second at the most, one at the least.
            if (!value(text) || !ParseNumber(text, number) || number < 0.001 || number > 1) {
                return fail("--dt needs a frame time in seconds, from 0.001 to 1");
            }
            options.dt = number;
        } else if (arg == "--seconds") {
            if (!value(text) || !ParseNumber(text, number) || number < 0) {
                return fail("--seconds needs a number of seconds, 0 or more");
            }
            options.seconds = number;
        } else if (arg == "--dump-every") {
            if (!value(text) || !ParseNumber(text, number) || number <= 0) {
                return fail("--dump-every needs a number of seconds above 0");
            }
            options.dumpEvery = number;
        } else if (arg == "--at") {
            if (!value(text) || !ParseNumber(text, number) || number < 0) {
                return fail("--at needs a number of seconds, 0 or more");
            }
            options.screenshotAt = number;
        } else if (arg == "--size") {
            // A missing value and a missing x both give npos, which is tested first below.
            // "1280x720" has its x at 4 and splits into "1280" and "720"; "1280x720x2" fails,
            // since "720x2" is not a whole number.
            const auto x = (value(text) ? text.find('x') : std::string::npos);
            uint64_t w = 0, h = 0;
            if (x == std::string::npos || !ParseUnsigned(text.substr(0, x), w) ||
                !ParseUnsigned(text.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 ||
                h > 16384) {
                return fail("--size needs WIDTHxHEIGHT in pixels, for example 1280x720");
            }
            // The limits just checked keep both values within int.
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
            options.sizeGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir) || options.dataDir.empty()) {
                return fail("--data-dir needs a folder");
            }
        } else if (arg == "--config-dir") {
            if (!value(options.configDir) || options.configDir.empty()) {
                return fail("--config-dir needs a folder");
            }
        } else if (arg == "--script") {
            if (!value(options.script) || options.script.empty()) {
                return fail("--script needs a file");
            }
        } else if (arg == "--services") {
            if (!value(text) || (text != "local" && text != "fake" && text != "online")) {
                return fail("--services needs local, fake or online");
            }
            options.services = text == "local"    ? ServiceKind::Local
                               : text == "online" ? ServiceKind::Online
                                                  : ServiceKind::Fake;
        } else if (arg == "--games-server") {
            // rfind from position 0 matches only at the very start, so this tests the prefix and
            // nothing after it.
            if (!value(options.gamesServer) || options.gamesServer.rfind("https://", 0) != 0) {
                return fail("--games-server needs an https:// address");
            }
        } else if (arg == "--games-ca") {
            if (!value(options.gamesCa) || options.gamesCa.empty()) {
                return fail("--games-ca needs a file");
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot) || options.screenshot.empty()) {
                return fail("--screenshot needs a file");
            }
        } else {
            // Names are matched whole, so "--size=1280x720" and a stray word end here too.
            return fail("unknown option " + arg + " (see --help)");
        }
    }
    // A screenshot without --at is taken at 0 s. Waiting until the loop is over lets --at come
    // before or after --screenshot.
    if (!options.screenshot.empty() && !options.screenshotAt) {
        options.screenshotAt = 0;
    }
    // Other options, such as --seed and --dt, may stand beside --replay.
    if (!options.replay.empty() && (!options.record.empty() || !options.script.empty() ||
                                    options.autopilot || !options.scene.empty())) {
        return fail("--replay plays the recorded run alone: no --record, --script, --autopilot "
                    "or --scene");
    }
    // The id is kept in the replay file, so without a recording it would have nowhere to go.
    if (!options.runId.empty() && options.record.empty()) {
        return fail("--run-id needs --record FILE");
    }
    // The default above needs a screenshot name, so this catches only an --at that was given
    // alone.
    if (options.screenshotAt && options.screenshot.empty()) {
        return fail("--at needs --screenshot FILE");
    }
    return options;
}
