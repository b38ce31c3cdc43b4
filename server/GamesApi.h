#pragma once
// The /v1/ protocol of the games server and its public leaderboard page, installed on an HTTPS
// server. Every handler is stateless: what a request needs is read from the database, so any
// number of server processes can answer for one database. See the README's protocol table.

#include "server/Catalogue.h"
#include "server/Database.h"
#include "server/RateLimiter.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace games {

struct ApiSettings {
    int requestsPerMinute = 600; // per address and per session token; 0 turns the limit off
    int signInFailures = 10;     // wrong passwords per name per quarter hour
    std::chrono::seconds sessionLife{std::chrono::hours(24 * 30)};
    std::vector<std::string> trustedProxies; // addresses whose X-Forwarded-For is believed
    size_t maxReplayBytes = 8u << 20;
    size_t maxJsonBytes = 16u << 10;
    int maxJsonDepth = 8;
    std::chrono::milliseconds submitWait{std::chrono::seconds(20)};
    // How long a process keeps the answer of a public read (the top of a board, the page) for
    // the next reader; 0 reads the database every time.
    std::chrono::milliseconds publicCacheFor{std::chrono::seconds(1)};
};

class GamesApi {
public:
    GamesApi(const Database& database, const Catalogue& catalogue, ApiSettings settings);

    void Install(httplib::Server& server);

    // The largest body any request may carry.
    size_t MaxBody() const { return settings_.maxReplayBytes + 1024; }

private:
    struct Player {
        long long id = 0;
        std::string name;
    };
    struct Refusal {
        int status;
        std::string code;
        std::string message;
    };

    std::string ClientAddress(const httplib::Request& req) const;
    std::optional<Refusal> Limit(const httplib::Request& req) const;
    // The signed-in player, or the refusal to send.
    std::optional<Player> Authenticate(const httplib::Request& req, httplib::Response& res) const;
    std::optional<nlohmann::json> JsonBody(const httplib::Request& req,
                                           httplib::Response& res) const;

    void CreateAccount(const httplib::Request& req, httplib::Response& res) const;
    void SignIn(const httplib::Request& req, httplib::Response& res) const;
    void SignOut(const httplib::Request& req, httplib::Response& res) const;
    void StartRun(const httplib::Request& req, httplib::Response& res) const;
    void SubmitReplay(const httplib::Request& req, httplib::Response& res) const;
    void ReadRun(const httplib::Request& req, httplib::Response& res) const;
    void ListBoards(const httplib::Request& req, httplib::Response& res) const;
    void ReadBoard(const httplib::Request& req, httplib::Response& res) const;
    void ReadAchievements(const httplib::Request& req, httplib::Response& res) const;
    void ReportAchievement(const httplib::Request& req, httplib::Response& res) const;
    void ReadProfile(const httplib::Request& req, httplib::Response& res) const;
    void Page(const httplib::Request& req, httplib::Response& res) const;

    // The run's answer as it stands: verified, refused or still queued.
    bool AnswerRun(const std::string& runId, httplib::Response& res) const;
    nlohmann::json BoardRows(pqxx::work& w, const Board& board, long long offset,
                             long long limit) const;
    nlohmann::json AchievementStates(pqxx::work& w, long long player) const;

    // The answer kept for `key` if it is fresh enough; else makes it and keeps it.
    std::string Public(const std::string& key, const std::function<std::string()>& make) const;

    const Database& database_;
    const Catalogue& catalogue_;
    ApiSettings settings_;
    RateLimiter limiter_;
    mutable std::mutex cacheMutex_;
    mutable std::map<std::string, std::pair<std::chrono::steady_clock::time_point, std::string>>
        cache_;
};

} // namespace games
