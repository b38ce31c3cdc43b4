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
// The database is read and written on the store's own thread (GamesWriter), one transaction per
// change, in the order of the calls; a database held by another program makes the records wait
// there, never the frame. Results come back to the frame's thread and reach the game in one
// place only: Deliver(), which the engine calls in the delayed-call phase. That is where the
// handlers run, where the sign-in state that IsSignedIn() reports changes (besides the player's
// own sign-out on a screen), and where the screens and notices that a result opens appear, so
// everything that reaches the game between two frames reaches it at a frame: a recorder in front
// of this client (wrapping the handlers and IsSignedIn) notes each result on the frame it
// arrived, and a replay needs nothing of the thread's timing. Every call is noted as the
// scriptable fake notes it, for the state line.

#include "engine/games/GamesCallNotes.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/GamesClient.h"
#include "engine/games/GamesScreens.h"
#include "engine/games/GamesStore.h"
#include "engine/games/GamesWriter.h"

#include <chrono>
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
    // Whether a usable database was opened; false until the store's thread says so.
    bool HasStore() const { return hasStore_; }
    // Waits until the store's thread has done everything asked of it so far, at most `limit`
    // (tests and tools; the frame never waits). The results are delivered by the next Deliver().
    bool Settle(std::chrono::milliseconds limit) { return writer_->WaitIdle(limit); }
    // The name the dialog offers now.
    std::string LocalName() const;

protected:
    // Work on the store's thread, then `completion` on the frame's in Deliver().
    void Post(GamesWriter::Work work, GamesWriter::Completion completion);
    // The player signed in on this machine, if any.
    const std::optional<GamesStore::Player>& Player() const { return player_; }
    const GamesCatalog& Catalog() const { return catalog_; }
    // Whether a player signed in on this machine is signed in to the service as well; a
    // service with accounts of its own says no until one is.
    virtual bool AccountReady() const { return true; }
    // Asks the player to sign in (the dialog), when a sign-in found nobody to sign in.
    virtual void AskForSignIn();
    // The answer to the dialog: signs in the local player (LocalName()) or not, then answers
    // every sign-in waiting for it.
    void DialogAnswered(bool signIn);
    bool DebugLogging() const { return debugLogging_; }

private:
    // Answers a handler in Deliver(), in its turn among the store's results.
    void Answer(SuccessHandler onResult, bool success);
    void SignOut();
    const GamesAchievement* Achievement(const std::string& id);
    // The frame's side of an achievement write: the unlock notice, then the handler's answer.
    GamesWriter::Completion Stored(std::shared_ptr<GamesStore::Change> change,
                                   std::string achievementId, SuccessHandler onResult);

    GamesCatalog catalog_;
    GamesScreens screens_;
    GamesCallNotes calls_;
    std::function<std::string()> nameSource_;
    std::optional<GamesStore::Player> player_;
    std::vector<SuccessHandler> waitingForDialog_;
    std::set<std::string> unknownLogged_;
    bool debugLogging_ = false;
    bool hasStore_ = false;
    // Last: its thread ends (finishing what is posted) before the rest is gone.
    std::unique_ptr<GamesWriter> writer_;
};

} // namespace engine
