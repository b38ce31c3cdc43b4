#pragma once
// A scriptable games service for tests and the headless runner. It records every call (see
// CallRecorder) and answers as it is told: whether the player is signed in, how a sign-in
// request ends, and which score page a load returns. Nothing is delivered inside a call: a
// sign-in takes effect and every result reaches its handler on the next Deliver().
//
// Script object (the headless runner passes its {"do":"games",...} line; "do" and "t" are
// ignored, every other key is optional, and an unknown key or a wrong type is an error that
// changes nothing):
//   "reset":    true puts everything back to the defaults below before the other keys apply
//   "signedIn": bool, whether the local player is signed in right now (default false)
//   "signIn":   bool, how later sign-in requests end (default true, a success)
//   "scores":   [row, ...], the rows a score load returns, best first (default none)
//   "player":   row or null, the local player's own entry in loaded pages (default null)
//   where a row is {"rank": int, "user": text, "value": int, "formatted": text}; "formatted"
//   may be left out and is then the value in plain digits.
// Example: {"do":"games","signIn":true,"player":{"rank":3,"user":"ace","value":1200}}
//
// Reports (scores, progress, increments) succeed when the player is signed in at the moment of
// the call and fail otherwise. A score load made while nobody is signed in returns a page
// that is not valid and holds no rows and no player entry; otherwise the first rowCount rows
// and the player entry.
//
// Recorded operations: configure {features}; setDebugLogging {on}; activate; isSignedIn
// {answer}; signIn; reportScore {leaderboard, score, handler}; reportProgress {achievement,
// progress}; incrementAchievement {achievement, steps}; loadScores {leaderboard, start, rows,
// collection, timeSpan}; showLeaderboards; showAchievements.

#include "engine/base/Result.h"
#include "engine/games/GamesCallNotes.h"
#include "engine/games/GamesClient.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class FakeGamesClient : public GamesClient {
public:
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

    // Applies a script object. A bad one is an error with the reason, and the fake is left
    // exactly as it was.
    Outcome ApplyScript(const nlohmann::json& script);

    // The calls since the last TakeCalls, as a JSON array of records.
    nlohmann::json TakeCalls() { return calls_.Take(); }
    const CallRecorder& Calls() const { return calls_; }
    CallRecorder* Notebook() override { return &calls_; }
    // Results waiting for the next Deliver().
    size_t Pending() const { return queue_.size(); }
    bool IsActivated() const { return activated_; }

private:
    struct Answers {
        bool signedIn = false;
        bool signInSucceeds = true;
        std::vector<ScoreEntry> scores;
        std::optional<ScoreEntry> player;
    };

    void Queue(std::function<void()> delivery) { queue_.push_back(std::move(delivery)); }
    void QueueSuccess(SuccessHandler onResult);

    Answers answers_;
    GamesCallNotes calls_;
    std::vector<std::function<void()>> queue_;
    bool activated_ = false;
};

} // namespace engine
