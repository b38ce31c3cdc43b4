#pragma once
// The games service as a replay sees it, as ReplayAdClient is for the advertising service:
// recording, every call goes through to the real client and the answers and results that reach
// the game are written to the tape; playing, they come from the tape and the calls go to a
// notebook of its own, as the scriptable fake writes them.

#include "engine/games/GamesCallNotes.h"
#include "engine/games/GamesClient.h"
#include "engine/replay/ReplayTape.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace engine {

class ReplayGamesClient : public GamesClient {
public:
    // Recording in front of `target` (kept by the caller), or playing when it is nullptr.
    ReplayGamesClient(std::shared_ptr<ReplayTape> tape, GamesClient* target);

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
    // What the service behind says of runs; nothing is verified while a replay plays.
    bool VerifiesRuns() const override { return target_ && target_->VerifiesRuns(); }
    bool RunNotVerified(const std::string& run) const override {
        return target_ ? target_->RunNotVerified(run) : run.empty();
    }
    void Deliver() override;
    bool HoldsScreen() const override;
    void Update(double realSeconds, const Input& input) override;
    void DrawOver(Canvas& canvas) override;
    CallRecorder* Notebook() override;

    // A page of scores to and from the tape's JSON.
    static nlohmann::json PageJson(const ScorePage& page);
    static ScorePage PageFrom(const nlohmann::json& json);

private:
    // Numbers the call; recording, wraps the handler so its outcome is written down.
    SuccessHandler Wrap(SuccessHandler onResult);

    std::shared_ptr<ReplayTape> tape_;
    GamesClient* target_;
    int64_t signedInCalls_ = 0;
    int signedIn_ = 0;
    int64_t handlers_ = 0;
    std::map<int64_t, SuccessHandler> waitingSuccess_;
    std::map<int64_t, ScoresHandler> waitingScores_;
    GamesCallNotes notes_;
};

} // namespace engine
