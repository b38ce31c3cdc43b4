#pragma once
// The games client's notebook with one entry per call of the interface, so the scriptable fake
// and the local service write the same records: the state line's "games" list and the tests
// read alike whichever service the game meets.

#include "engine/core/CallRecorder.h"
#include "engine/games/GamesClient.h"

#include <cstdint>
#include <string>

namespace engine {

class GamesCallNotes : public CallRecorder {
public:
    void Configure(const GamesConfiguration& configuration);
    void SetDebugLogging(bool on);
    void Activate();
    void IsSignedIn(bool answer);
    void SignIn();
    void ReportScore(int64_t score, const std::string& leaderboardId, bool handler);
    void ReportProgress(const std::string& achievementId, double progress);
    void IncrementAchievement(const std::string& achievementId, int32_t steps);
    void LoadScores(const std::string& leaderboardId, ScoreStart start, int32_t rowCount,
                    ScoreCollection collection, ScoreTimeSpan timeSpan);
    void ShowLeaderboards();
    void ShowAchievements();
};

} // namespace engine
