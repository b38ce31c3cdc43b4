/*
 * Stands in for a games service by replying from scripted answers rather than a network. Requests
 * are first recorded in calls_, and those that report back queue a handler with its result already
 * chosen. Deliver later runs the queue, so a handler is not called from inside the request that
 * took it. ApplyScript replaces the answers from a JSON object, which affects later requests but
 * not results already queued.
 */
#include "engine/games/FakeGamesClient.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine {

using nlohmann::json;

namespace {

// Marks a mistake in the script's content, so ApplyScript can turn it into an Error while other
// exceptions pass through.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool ReadBool(const json& value, const std::string& where) {
    if (!value.is_boolean()) throw ScriptError(where + " must be true or false");
    return value.get<bool>();
}

// Accepts whole numbers only: 3.0 is stored as a float and is refused. The unsigned branch
// compares with high alone, so callers must pass a low of zero or less and a high that is not
// negative.
int64_t ReadInteger(const json& value, const std::string& where, int64_t low, int64_t high) {
    bool fits = false;
    // The unsigned test has to come first, because is_number_integer is also true for unsigned
    // values. Read as int64_t, 9223372036854775808 would wrap to a negative number and could pass
    // the range check.
    if (value.is_number_unsigned())
        fits = value.get<uint64_t>() <= uint64_t(high);
    else if (value.is_number_integer())
        fits = value.get<int64_t>() >= low && value.get<int64_t>() <= high;
    if (!fits)
        throw ScriptError(where + " must be a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    return value.get<int64_t>();
}

ScoreEntry ReadRow(const json& row, const std::string& where) {
    if (!row.is_object())
        throw ScriptError(where + " must be an object with \"rank\", \"user\" and \"value\"");
    // Checked before the loop, which sees only the keys that are present and could not notice a
    // missing one.
    for (const char* required : {"rank", "user", "value"})
        if (!row.contains(required)) throw ScriptError(where + " has no \"" + required + "\"");
    ScoreEntry entry;
    for (const auto& [key, value] : row.items()) {
        std::string at = where + " \"" + key + "\"";
        if (key == "rank") {
            entry.rank = int32_t(ReadInteger(value, at, 0, std::numeric_limits<int32_t>::max()));
        } else if (key == "user") {
            if (!value.is_string()) throw ScriptError(at + " must be text");
            entry.userId = value.get<std::string>();
        } else if (key == "value") {
            entry.value = ReadInteger(value, at, std::numeric_limits<int64_t>::min(),
                                      std::numeric_limits<int64_t>::max());
        } else if (key == "formatted") {
            if (!value.is_string()) throw ScriptError(at + " must be text");
            entry.formattedValue = value.get<std::string>();
        } else {
            throw ScriptError(where + " has an unknown key \"" + key +
                              "\" (known: rank, user, value, formatted)");
        }
    }
    // Waits until the loop is over, since it needs the value that was read: a row with value 1500
    // and no "formatted" shows "1500".
    if (!row.contains("formatted")) entry.formattedValue = std::to_string(entry.value);
    return entry;
}

} // namespace

// The result is fixed when the request is made: signing in before delivery does not turn a queued
// false into true. An empty handler queues nothing.
void FakeGamesClient::QueueSuccess(SuccessHandler onResult) {
    if (!onResult) return;
    bool success = answers_.signedIn;
    Queue([onResult = std::move(onResult), success] { onResult(success); });
}

void FakeGamesClient::Configure(const GamesConfiguration& configuration) {
    calls_.Configure(configuration);
}

void FakeGamesClient::SetDebugLogging(bool on) {
    calls_.SetDebugLogging(on);
}

void FakeGamesClient::Activate() {
    calls_.Activate();
    activated_ = true;
}

bool FakeGamesClient::IsSignedIn() {
    calls_.IsSignedIn(answers_.signedIn);
    return answers_.signedIn;
}

void FakeGamesClient::SignIn(SuccessHandler onResult) {
    calls_.SignIn();
    bool success = answers_.signInSucceeds;
    // Queued even without a handler, because delivery is what changes signedIn; until then
    // IsSignedIn gives the old answer. A failed sign-in leaves an existing session as it was.
    Queue([this, onResult = std::move(onResult), success] {
        if (success) answers_.signedIn = true;
        if (onResult) onResult(success);
    });
}

void FakeGamesClient::ReportScore(int64_t score, const std::string& leaderboardId,
                                  SuccessHandler onResult) {
    // The handler's presence is noted before the next line moves it away.
    calls_.ReportScore(score, leaderboardId, bool(onResult));
    QueueSuccess(std::move(onResult));
}

void FakeGamesClient::ReportProgress(const std::string& achievementId, double progress,
                                     SuccessHandler onResult) {
    calls_.ReportProgress(achievementId, progress);
    QueueSuccess(std::move(onResult));
}

void FakeGamesClient::IncrementAchievement(const std::string& achievementId, int32_t steps,
                                           SuccessHandler onResult) {
    calls_.IncrementAchievement(achievementId, steps);
    QueueSuccess(std::move(onResult));
}

void FakeGamesClient::LoadScores(const std::string& leaderboardId, ScoreStart start,
                                 int32_t rowCount, ScoreCollection collection,
                                 ScoreTimeSpan timeSpan, ScoresHandler onResult) {
    calls_.LoadScores(leaderboardId, start, rowCount, collection, timeSpan);
    if (!onResult) return;
    ScorePage page;
    page.leaderboardId = leaderboardId;
    if (answers_.signedIn) {
        page.valid = true;
        // Clamping at zero comes before the cast, which would turn -1 into a huge count. With
        // three scripted rows, a rowCount of 10 gives three and -1 gives none.
        size_t count = std::min(answers_.scores.size(), size_t(std::max(rowCount, 0)));
        page.rows.assign(answers_.scores.begin(), answers_.scores.begin() + count);
        page.player = answers_.player;
    }
    Queue([onResult = std::move(onResult), page = std::move(page)] { onResult(page); });
}

void FakeGamesClient::ShowLeaderboards() {
    calls_.ShowLeaderboards();
}

void FakeGamesClient::ShowAchievements() {
    calls_.ShowAchievements();
}

void FakeGamesClient::Deliver() {
    // Take the queue first: what a handler asks for is delivered on the next frame.
    std::vector<std::function<void()>> due;
    due.swap(queue_);
    for (auto& delivery : due)
        delivery();
}

Outcome FakeGamesClient::ApplyScript(const json& script) {
    try {
        if (!script.is_object()) throw ScriptError("the games line must be a JSON object");
        // Edits go to a copy that is stored only after the whole script has been read, so a
        // mistake in the last key leaves the current answers untouched.
        Answers next = answers_;
        // Applied ahead of the other keys, whatever their order: json objects iterate sorted by
        // default, so "player" would otherwise be read first and then wiped by "reset".
        if (auto reset = script.find("reset");
            reset != script.end() && ReadBool(*reset, "\"reset\""))
            next = Answers{};
        for (const auto& [key, value] : script.items()) {
            if (key == "do" || key == "t" || key == "reset") continue;
            if (key == "signedIn") {
                next.signedIn = ReadBool(value, "\"signedIn\"");
            } else if (key == "signIn") {
                next.signInSucceeds = ReadBool(value, "\"signIn\"");
            } else if (key == "scores") {
                if (!value.is_array()) throw ScriptError("\"scores\" must be an array of rows");
                next.scores.clear();
                for (size_t i = 0; i < value.size(); ++i)
                    next.scores.push_back(
                        ReadRow(value[i], "\"scores\" row " + std::to_string(i + 1)));
            } else if (key == "player") {
                if (value.is_null())
                    next.player.reset();
                else
                    next.player = ReadRow(value, "\"player\"");
            } else {
                throw ScriptError("unknown key \"" + key +
                                  "\" (known: reset, signedIn, signIn, scores, player)");
            }
        }
        answers_ = std::move(next);
        return Done{};
    } catch (const ScriptError& e) {
        return Error{"", "", std::string("games: ") + e.what()};
    }
}

} // namespace engine
