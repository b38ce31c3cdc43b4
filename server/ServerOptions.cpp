/*
 * Turns the argument list into a ServerOptions value that starts from the defaults in its
 * declaration. Parse walks the list once from left to right, pairs each option with the argument
 * after it, and stops at the first bad one with a message. Numbers go through WholeNumber, which
 * checks the range before they are narrowed. Required options are checked after the loop, so they
 * may come in any order. Paths and addresses are stored as given; nothing is opened here.
 */
#include "server/ServerOptions.h"

#include <charconv>

namespace games {

namespace {

// Reads the whole text as a decimal number from low to high, both included. An empty text, "+5", "
// 5" and a number too large for long long all give nullopt.
std::optional<long long> WholeNumber(const std::string& text, long long low, long long high) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so without
    // the test of end "30s" would pass as 30.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The defaults in this text are typed by hand, apart from the initial values in ServerOptions, so
// a change to one needs the other. The 30 days here are the 30 * 24 * 3600 = 2592000 seconds
// there.
std::string ServerOptions::Usage() {
    return R"(Usage: chroma-games-server --database-file FILE --cert FILE --key FILE [options]

The Chroma Strike games server: accounts, leaderboards and achievements over HTTPS, scores
verified by replaying each run with the game's own code. State lives in PostgreSQL only, so
any number of servers can share one database.

  --database-file FILE   libpq connection settings (host, port, dbname, user, password), in
                         a file only its owner may read
  --listen HOST:PORT     the address to serve on (default 127.0.0.1:8443; port 0 picks one)
  --cert FILE --key FILE the TLS certificate chain and private key (PEM); plain HTTP is refused
  --workers N            request threads (default 16)
  --role api|verifier|both
                         answer requests, verify replays from the job queue, or both (default)
  --verifiers N          replays played at once by this process (default: one per core)
  --game FILE            the game binary that verifies replays (default: chroma-strike beside
                         this program, else the installed ../games/chroma-strike)
  --games-config FILE    the game's config/games.json (default: the installed one)
  --trusted-proxy ADDR   believe X-Forwarded-For from this address (repeatable)
  --rate-limit N         requests per minute per address and per session (default 600; 0 off)
  --sign-in-failures N   wrong passwords per name per quarter hour (default 10)
  --session-seconds N    the life of a session token (default 30 days)
  --verify-seconds N     the time limit of one verification (default 120)
  --lease-seconds N      how long a claimed job stays with its verifier (default: the time
                         limit and 30 s)
  --idle-poll-seconds N  how often an idle verifier looks for jobs no announcement named, such
                         as those whose lease ran out (default 1)
  --submit-wait N        how long a submission waits for its verdict before answering 202
                         (default 20 s)
  --help                 this text
)";
}

// Expects the arguments without the program's name, as the first entry is already read as an
// option. A repeated option replaces its earlier value, except --trusted-proxy, which adds to a
// list.
std::variant<ServerOptions, std::string>
ServerOptions::Parse(const std::vector<std::string>& args) {
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested before a value is looked for, because help takes none. Returning here skips the
        // checks for required options, so --help works alone.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        // The options handled below all take a value, so none can be the last argument. Here an
        // unknown name with two dashes is also told that it needs a value; with an argument after
        // it, it is reported as unknown at the end of the chain.
        if (i + 1 >= args.size()) {
            return arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument: " + arg;
        }
        // Moves i onto the value, so that the loop's own step lands on the next option.
        const std::string& value = args[++i];
        auto number = [&](long long low, long long high) -> std::optional<long long> {
            return WholeNumber(value, low, high);
        };
        if (arg == "--database-file") {
            options.databaseFile = value;
        } else if (arg == "--listen") {
            // Splitting at the last colon leaves those of an IPv6 address alone: [::1]:8443 gives
            // [::1] and 8443.
            const auto colon = value.rfind(':');
            const auto port = colon == std::string::npos
                                  ? std::nullopt
                                  : WholeNumber(value.substr(colon + 1), 0, 65535);
            // A colon at 0 means an empty host, as in ":8443". Without a colon port is empty, so
            // the substr below is reached only with a real position.
            if (!port || colon == 0) {
                return "--listen takes HOST:PORT, not " + value;
            }
            options.host = value.substr(0, colon);
            // Takes the brackets off an IPv6 host, so [::1] is stored as ::1. The size test leaves
            // a bare [] as it is.
            if (options.host.size() > 2 && options.host.front() == '[' &&
                options.host.back() == ']') {
                options.host = options.host.substr(1, options.host.size() - 2);
            }
            options.port = static_cast<int>(*port);
        } else if (arg == "--cert") {
            options.cert = value;
        } else if (arg == "--key") {
            options.key = value;
        } else if (arg == "--workers") {
            const auto n = number(1, 1024);
            if (!n) {
                return "--workers takes 1 to 1024";
            }
            options.workers = static_cast<int>(*n);
        } else if (arg == "--role") {
            if (value == "api") {
                options.role = Role::Api;
            } else if (value == "verifier") {
                options.role = Role::Verifier;
            } else if (value == "both") {
                options.role = Role::Both;
            } else {
                return "--role takes api, verifier or both, not " + value;
            }
        } else if (arg == "--verifiers") {
            // The 0 that stands for one per core cannot be given here; it remains only when the
            // option is left out. The same holds for the 0 of leaseSeconds.
            const auto n = number(1, 1024);
            if (!n) {
                return "--verifiers takes 1 to 1024";
            }
            options.verifiers = static_cast<int>(*n);
        } else if (arg == "--game") {
            options.game = value;
        } else if (arg == "--games-config") {
            options.gamesConfig = value;
        } else if (arg == "--trusted-proxy") {
            options.trustedProxies.push_back(value);
        } else if (arg == "--rate-limit") {
            // The upper bound keeps the number within an int.
            const auto n = number(0, 1000000000);
            if (!n) {
                return "--rate-limit takes a whole number from 0";
            }
            options.requestsPerMinute = static_cast<int>(*n);
        } else if (arg == "--sign-in-failures") {
            const auto n = number(1, 1000000);
            if (!n) {
                return "--sign-in-failures takes a whole number from 1";
            }
            options.signInFailures = static_cast<int>(*n);
        } else if (arg == "--session-seconds") {
            // The top is ten years of 365 days, 315360000 seconds.
            const auto n = number(1, 10LL * 365 * 24 * 3600);
            if (!n) {
                return "--session-seconds takes a whole number from 1";
            }
            options.sessionSeconds = *n;
        } else if (arg == "--verify-seconds") {
            const auto n = number(1, 3600);
            if (!n) {
                return "--verify-seconds takes 1 to 3600";
            }
            options.verifySeconds = static_cast<int>(*n);
        } else if (arg == "--lease-seconds") {
            const auto n = number(1, 86400);
            if (!n) {
                return "--lease-seconds takes 1 to 86400";
            }
            options.leaseSeconds = static_cast<int>(*n);
        } else if (arg == "--idle-poll-seconds") {
            const auto n = number(1, 86400);
            if (!n) {
                return "--idle-poll-seconds takes 1 to 86400";
            }
            options.idlePollSeconds = static_cast<int>(*n);
        } else if (arg == "--submit-wait") {
            // Zero is in range here, while the session, verification, lease and poll times start
            // at 1.
            const auto n = number(0, 60);
            if (!n) {
                return "--submit-wait takes 0 to 60";
            }
            options.submitWaitSeconds = static_cast<int>(*n);
        } else {
            return "unknown argument: " + arg;
        }
    }
    // Needed in every role, since a verifier takes its jobs from the database too.
    if (options.databaseFile.empty()) {
        return "--database-file is required";
    }
    // A process that only verifies answers no requests, so it may start without a certificate.
    if (options.role != Role::Verifier && (options.cert.empty() || options.key.empty())) {
        return "--cert and --key are required: the server speaks HTTPS only";
    }
    return options;
}

} // namespace games
