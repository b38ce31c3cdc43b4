#pragma once
// The games service of a desktop player, kept on this machine: players, best scores,
// achievement steps and unlocks live in games.db in the data folder (GamesStore), the
// leaderboards and achievements are those of the deployment's catalog (config/games.json), and
// the sign-in dialog, the "Achievement unlocked" notice and the two screens are drawn over the
// game (GamesScreens). Nothing leaves the machine.
//
// A player remembered from an earlier sign-in is signed in from the start. Otherwise sign-in
// shows the dialog with the local player's name (the game's player name when it has
// one, else the login name); "Sign in" signs in and is remembered, so later sign-ins succeed
// without the dialog until the player signs out from a screen; "Cancel" is a failed sign-in.
// Reports need a signed-in player and fail otherwise. A score report keeps the player's best;
// an increment adds steps up to the total and unlocks there; progress 100 unlocks; an unlock is
// reported once, with the notice, and repeating it changes nothing. A score load gives the top
// rows and the player's own entry with its rank and the score with thousands separators.
//
// Changes reach the database at the call, one transaction each; results reach their handlers
// in Deliver(), the engine's delayed-call phase. Every call is noted as the scriptable fake
// notes it, for the state line.

#include "engine/games/GamesCallNotes.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/GamesClient.h"
#include "engine/games/GamesScreens.h"
#include "engine/games/GamesStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class LocalGamesClient : public GamesClient {
public:
    // Opens (or starts) the database at `file`; without a usable one every sign-in fails.
    LocalGamesClient(const std::filesystem::path& file, GamesCatalog catalog);
    ~LocalGamesClient() override;

    // Where the local player's name comes from (the game's player name); an empty answer falls
    // back to the login name.
    void SetNameSource(std::function<std::string()> source) { nameSource_ = std::move(source); }

    void Configure(const GamesConfiguration& configuration) override;
    void SetDebugLogging(bool on) override;
    void Activate() override;
    bool IsSignedIn() override;
    void SignIn(SuccessHandler onResult) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     SuccessHandler onResult = nullptr) override;
    void ReportProgress(const std::string& achievementId, double progress,
                        SuccessHandler onResult = nullptr) override;
    void IncrementAchievement(const std::string& achievementId, int32_t steps,
                              SuccessHandler onResult = nullptr) override;
    void LoadScores(const std::string& leaderboardId, ScoreStart start, int32_t rowCount,
                    ScoreCollection collection, ScoreTimeSpan timeSpan,
                    ScoresHandler onResult) override;
    void ShowLeaderboards() override;
    void ShowAchievements() override;
    void Deliver() override;
    CallRecorder* Notebook() override { return &calls_; }

    GamesScreens& Screens() { return screens_; }
    bool HasStore() const { return store_ != nullptr; }
    // The name the dialog offers now.
    std::string LocalName() const;

private:
    void Queue(std::function<void()> delivery) { queue_.push_back(std::move(delivery)); }
    void Answer(SuccessHandler onResult, bool success);
    void SignInAs(const std::string& name);
    void DialogAnswered(bool signIn);
    void SignOut();
    const GamesAchievement* Achievement(const std::string& id);
    void Unlocked(const GamesAchievement& achievement);

    GamesCatalog catalog_;
    std::unique_ptr<GamesStore> store_;
    GamesScreens screens_;
    GamesCallNotes calls_;
    std::function<std::string()> nameSource_;
    std::optional<GamesStore::Player> player_;
    std::vector<SuccessHandler> waitingForDialog_;
    std::vector<std::function<void()>> queue_;
    std::set<std::string> unknownLogged_;
    bool debugLogging_ = false;
};

} // namespace engine
