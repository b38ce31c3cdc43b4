/*
 * Turns calls of the games interface into JSON records, with the operation's name under "op" and
 * the arguments beside it, and hands them to Record of the base class. The methods hold no state
 * and check no argument, so a bad id or a negative count is noted as the caller gave it. The key
 * names are the format that readers of the records match on.
 */
#include "engine/games/GamesCallNotes.h"

namespace engine {

void GamesCallNotes::Configure(const GamesConfiguration& configuration) {
    Record({{"op", "configure"}, {"features", configuration.features}});
}

void GamesCallNotes::SetDebugLogging(bool on) {
    Record({{"op", "setDebugLogging"}, {"on", on}});
}

void GamesCallNotes::Activate() {
    Record({{"op", "activate"}});
}

void GamesCallNotes::IsSignedIn(bool answer) {
    Record({{"op", "isSignedIn"}, {"answer", answer}});
}

void GamesCallNotes::SignIn() {
    Record({{"op", "signIn"}});
}

// A handler cannot be written as JSON, so the record says just whether there was one.
void GamesCallNotes::ReportScore(int64_t score, const std::string& leaderboardId, bool handler) {
    Record({{"op", "reportScore"},
            {"leaderboard", leaderboardId},
            {"score", score},
            {"handler", handler}});
}

void GamesCallNotes::ReportProgress(const std::string& achievementId, double progress) {
    Record({{"op", "reportProgress"}, {"achievement", achievementId}, {"progress", progress}});
}

void GamesCallNotes::IncrementAchievement(const std::string& achievementId, int32_t steps) {
    Record({{"op", "incrementAchievement"}, {"achievement", achievementId}, {"steps", steps}});
}

void GamesCallNotes::LoadScores(const std::string& leaderboardId, ScoreStart start,
                                int32_t rowCount, ScoreCollection collection,
                                ScoreTimeSpan timeSpan) {
    // The enumerations go in as their names, so reordering the enumerators leaves old and new
    // records alike.
    Record({{"op", "loadScores"},
            {"leaderboard", leaderboardId},
            {"start", GamesClient::StartName(start)},
            {"rows", rowCount},
            {"collection", GamesClient::CollectionName(collection)},
            {"timeSpan", GamesClient::TimeSpanName(timeSpan)}});
}

void GamesCallNotes::ShowLeaderboards() {
    Record({{"op", "showLeaderboards"}});
}

void GamesCallNotes::ShowAchievements() {
    Record({{"op", "showAchievements"}});
}

} // namespace engine
