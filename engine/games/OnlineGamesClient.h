#pragma once
// The games service of a player on the online games server. Everything the local service keeps
// stays as it is (the player's records in games.db, the dialog, the notices), and on top of it:
//
// - The account. Signing in shows the account dialog (sign in, or create an account and sign
//   in to it; the game's player name is the suggested name) and says what went wrong: a name
//   taken, a wrong password, no connection. The server's session token is kept in the data
//   folder (games-session.json, readable by its owner only, written atomically), never the
//   password, which goes to the server once and is forgotten; the account is the one signed in
//   whenever that file names this server. The player counts as signed in only with an account
//   (and the local records of that name on this machine). Signing out forgets the token; so
//   does a server that no longer takes it (expired, revoked), and then what waits in the
//   outbox waits for the next sign-in.
// - Runs by replay. While an account is signed in, the network thread keeps a fresh run ticket
//   (the server's run id and seed; older than kTicketSeconds it is fetched again). A run that
//   starts with one (TakeTicket) is recorded under that id and seed and handed back at its end
//   with its replay (SubmitRun); a run without one stays on this machine and is never posted.
// - The outbox. Every submission and achievement report is first kept in games.db's outbox
//   table, in the order the game made them (through the store's own thread, after the local
//   records), and the network thread sends them from there, oldest first, each with its own
//   request id so a resend is counted once. An answer removes the entry; only a failed
//   connection or a server error (5xx) keeps it, and it is sent again after a pause that
//   doubles from kFirstRetry to kLastRetry. A refusal (4xx) drops it with one log line; a
//   refused run is kept in games.db as refused, and the player is told once, by a notice, for
//   each reason. A run the server queues for its verifier is kept in games.db as queued and
//   asked about again (GET /v1/runs/RUN) after pauses that double, a bounded number of times
//   each start, until the server says verified or refused (or no longer knows it: refused);
//   the next start asks on about a run still queued. Bodies
//   past kOutboxLimitBytes drop the oldest replays first, logged. What is still in the outbox
//   when the game ends is sent by the next start.
// - The shared boards. The leaderboard and achievement screens show what the server answers
//   (top ten, and below them the rows around the player's own), with the time of that answer;
//   offline they show the last answer with an "offline" line, or the local records when there was
//   none.
//
// Network work runs on a thread of its own, never the frame's; its answers reach the game in
// Deliver(), like the store's.

#include "engine/games/LocalGamesClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HttpsConnection;

class OnlineGamesClient : public LocalGamesClient {
public:
    struct Server {
        std::string url; // https://HOST:PORT
        std::filesystem::path ca;
    };
    // The saved sign-in of an account.
    struct Session {
        std::string server;
        std::string name;
        std::string token;
    };
    struct Ticket {
        std::string run;
        uint64_t seed = 0;
    };

    static constexpr int64_t kOutboxLimitBytes = 64ll << 20;
    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::milliseconds kLastRetry{30000};
    static constexpr int kTicketSeconds = 300;
    // How many times one start asks the server about a run it queued, the pause doubling from
    // kFirstRetry to kLastRetry between them.
    static constexpr int kFollowUpsPerStart = 60;
    // The leaderboards screen shows this many rows above and below the player's own.
    static constexpr int kAroundSpan = 1;
    // How long the exit waits for the outbox to be sent.
    static constexpr std::chrono::milliseconds kExitWait{3000};
    static constexpr const char* kSessionFile = "games-session.json";

    OnlineGamesClient(const std::filesystem::path& dataFolder, GamesCatalog catalog, Server server);
    ~OnlineGamesClient() override;

    // The session file: read (none when absent or unreadable) and written owner-only.
    static std::optional<Session> ReadSession(const std::filesystem::path& file);
    static bool WriteSession(const std::filesystem::path& file, const Session& session);

    // The account signed in, empty when none (frame's thread).
    std::string AccountName() const;
    // The run ticket fetched for the next run, if it is fresh; taken once.
    std::optional<Ticket> TakeTicket();
    // Whether a run starting now would be verified, or could not be anyway (no account, or the
    // server out of reach).
    bool TicketReady() const;
    // Queues a finished run's replay for the server.
    void SubmitRun(const std::string& run, std::vector<uint8_t> replay);
    // Whether the last attempt to reach the server failed.
    bool Offline() const { return offline_; }
    // What the server answered about the runs sent to it, by run id ("verified", "refused", or
    // "queued" while its verifier has not answered), as far as this start knows: read from
    // games.db at start, then kept up.
    std::map<std::string, std::string> RunStandings() const;
    bool VerifiesRuns() const override { return true; }
    bool RunNotVerified(const std::string& run) const override;

    void ReportProgress(const std::string& achievementId, double progress,
                        SuccessHandler onResult = nullptr) override;
    void IncrementAchievement(const std::string& achievementId, int32_t steps,
                              SuccessHandler onResult = nullptr) override;
    void ShowLeaderboards() override;
    void ShowAchievements() override;
    void Deliver() override;

    // The dialog's messages for the server's answers to a sign-in or a new account.
    static std::string AccountMessage(int status, const std::string& body,
                                      const std::string& error);

    // Tests and tools: waits until the outbox is empty and nothing is being sent, at most
    // `limit`; whether it is.
    bool WaitSent(std::chrono::milliseconds limit);

private:
    struct Reply {
        int status = 0; // 0: no connection
        std::string body;
        std::string error;
    };
    void Run();
    Reply Send(const std::string& method, const std::string& path, const std::string& body,
               const std::string& type, const std::string& requestId);
    void Queue(const std::string& kind, const std::string& path, std::string body);
    // A result for the frame's thread, run in Deliver().
    void Later(std::function<void()> result);
    // A line for the log, written by the frame's thread in Deliver(); one that no frame came
    // to write before the game ended is written as the client closes.
    void LaterLog(LogLevel level, std::string text);
    bool SendOldest(GamesStore& store, bool* sentAny);
    // The server's word on a run (network thread): kept in games.db for the next start, then in
    // the standings the game reads.
    void Stand(GamesStore& store, const std::string& run, const std::string& standing,
               const std::string& reason);
    // A refusal of a report or a run (network thread): the run is kept refused, and the player
    // is told once for each reason.
    void Refused(GamesStore& store, const std::string& run, bool replay, const std::string& path,
                 const Reply& reply);
    // Asks the server about the queued runs whose pause is over (network thread).
    void FollowQueued(GamesStore& store);
    bool FetchTicket();
    void SignOutOnline();
    bool AccountReady() const override;
    void AskForSignIn() override;
    // The account dialog's request, on the network thread.
    void RequestAccount(GamesScreens::AccountRequest request);
    // The server no longer takes the token (network thread): the account is signed out.
    void TokenRefused(const std::string& code);

    const std::filesystem::path sessionFile_;
    const std::filesystem::path databaseFile_;
    const Server server_;
    std::string host_;
    int port_ = 443;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Session> session_;
    std::optional<Ticket> ticket_;
    std::chrono::steady_clock::time_point ticketAt_;
    std::deque<std::function<void()>> requests_; // run on the network thread
    struct Result {
        std::function<void()> run;
        bool log = false; // only writes a log line, so it can still be run at exit
    };
    std::vector<Result> results_; // run on the frame's thread
    bool stopping_ = false;
    bool sending_ = false;
    int64_t waitingEntries_ = 0;
    bool entriesRead_ = false; // the outbox was read since the exit began
    HttpsConnection* inFlight_ = nullptr;
    std::unique_ptr<HttpsConnection> client_;
    std::atomic<bool> offline_{false};
    std::set<std::string> refusalsSaid_;
    std::map<std::string, std::string> standings_;
    struct FollowUp {
        std::chrono::steady_clock::time_point next;
        std::chrono::milliseconds pause;
        int asked = 0;
    };
    std::map<std::string, FollowUp> followUps_; // network thread only

    std::vector<GamesScreens::BoardView> lastBoards_;
    std::string lastBoardsAt_;
    std::vector<GamesScreens::AchievementView> lastAchievements_;
    std::string lastAchievementsAt_;
    std::thread thread_; // last: started once everything above is ready
};

} // namespace engine
