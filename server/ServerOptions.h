#pragma once
// The command line of chroma-games-server. Parse never exits: it returns the options or the
// message to print, so the rules are testable.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace games {

struct ServerOptions {
    enum class Role { Api, Verifier, Both };

    std::filesystem::path databaseFile;
    std::string host = "127.0.0.1";
    int port = 8443;
    std::filesystem::path cert;
    std::filesystem::path key;
    int workers = 16;
    Role role = Role::Both;
    int verifiers = 0; // 0: one per core
    std::filesystem::path game;
    std::filesystem::path gamesConfig;
    std::vector<std::string> trustedProxies;
    int requestsPerMinute = 600;
    int signInFailures = 10;
    long long sessionSeconds = 30LL * 24 * 3600;
    int verifySeconds = 120;
    int leaseSeconds = 0; // 0: the verification limit and a margin
    int idlePollSeconds = 1;
    int submitWaitSeconds = 20;
    bool help = false;

    static std::string Usage();
    // The options, or an error message naming the bad argument.
    static std::variant<ServerOptions, std::string> Parse(const std::vector<std::string>& args);
};

} // namespace games
