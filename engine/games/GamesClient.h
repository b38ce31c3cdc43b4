#pragma once
// The games service as the game sees it: configure and activate the client, ask whether the
// local player is signed in, sign in, report scores to leaderboards, report and increment
// achievement progress, load a page of scores, and open the service's leaderboard and
// achievement screens. The local SQLite-backed service and the scriptable FakeGamesClient both
// sit behind it.
//
// Results are never delivered from inside a call. An implementation queues them and hands them
// to their handlers in Deliver(), which the engine calls once per frame in its delayed-call
// phase, on the main thread. A handler may make further calls; what they queue is delivered on
// a later Deliver(). Handlers should hold handles rather than raw pointers to behaviours.
//
// One client is installed for the process (Install); behaviours reach it through Installed().
// The installer keeps ownership, and a client uninstalls itself when it is destroyed. The
// client takes part in the frame as the engine's games service (FrameService).

#include "engine/core/FrameService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Optional features of the client; the game asks for none of them.
struct GamesConfiguration {
    std::vector<std::string> features;
};

enum class ScoreStart { TopScores, PlayerCentered };
enum class ScoreCollection { Public, Social };
enum class ScoreTimeSpan { Daily, Weekly, AllTime };

struct ScoreEntry {
    int32_t rank = 0;
    std::string userId;
    int64_t value = 0;
    // The score as the service formats it for display.
    std::string formattedValue;
};

// One page of a leaderboard. `valid` is false when the service could not load it (for example
// with nobody signed in); `player` is the local player's own entry, when there is one.
struct ScorePage {
    bool valid = false;
    std::string leaderboardId;
    std::vector<ScoreEntry> rows;
    std::optional<ScoreEntry> player;
};

class GamesClient : public FrameService {
public:
    using SuccessHandler = std::function<void(bool success)>;
    using ScoresHandler = std::function<void(const ScorePage& page)>;

    GamesClient();
    virtual ~GamesClient();

    virtual void Configure(const GamesConfiguration& configuration) = 0;
    virtual void SetDebugLogging(bool on) = 0;
    // Makes this client the game's games service.
    virtual void Activate() = 0;
    virtual bool IsSignedIn() = 0;
    // May show the service's own sign-in screens; the handler gets the outcome.
    virtual void SignIn(SuccessHandler onResult) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             SuccessHandler onResult = nullptr) = 0;
    // Progress in percent; 100 unlocks the achievement.
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                SuccessHandler onResult = nullptr) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, int32_t steps,
                                      SuccessHandler onResult = nullptr) = 0;
    virtual void LoadScores(const std::string& leaderboardId, ScoreStart start, int32_t rowCount,
                            ScoreCollection collection, ScoreTimeSpan timeSpan,
                            ScoresHandler onResult) = 0;
    virtual void ShowLeaderboards() = 0;
    virtual void ShowAchievements() = 0;

    // Whether this service verifies runs (the online service replays them on its server), so a
    // run it has not taken is worth marking "not verified" where the player sees it. A service
    // that verifies nothing says false, and marks nothing.
    virtual bool VerifiesRuns() const { return false; }
    // Whether a run, by the id the service gave it when it started (empty: it gave none), stays
    // not verified: it had no id, or the service refused it.
    virtual bool RunNotVerified(const std::string& run) const { return run.empty(); }

    // A number no other client of this process has, so a handle can tell a replaced client.
    uint64_t Serial() const { return serial_; }

    // The process's client, or nullptr when none is installed.
    static GamesClient* Installed();
    static void Install(GamesClient* client);

    static const char* StartName(ScoreStart start);
    static const char* CollectionName(ScoreCollection collection);
    static const char* TimeSpanName(ScoreTimeSpan timeSpan);

private:
    uint64_t serial_;
};

// A handle to a client that reads empty once that client is gone or no longer installed.
class GamesClientRef {
public:
    GamesClientRef() = default;
    explicit GamesClientRef(const GamesClient* client) : serial_(client ? client->Serial() : 0) {}
    GamesClient* Get() const {
        GamesClient* installed = GamesClient::Installed();
        return installed && serial_ != 0 && installed->Serial() == serial_ ? installed : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    uint64_t serial_ = 0;
};

} // namespace engine
