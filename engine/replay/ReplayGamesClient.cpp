/*
 * Sits between the game and the games service, in a mode fixed at construction by whether target_
 * is null. With a target, calls pass through to it, and changes of the sign-in answer and the
 * results meant for the game's handlers are recorded on the tape. Without one, calls are noted in
 * notes_, handlers wait in maps under their number, and Deliver runs them once the tape holds a
 * result for that number. Both modes count sign-in queries and handlers alike, so a played run has
 * to make its calls in the recorded order to meet its own answers.
 */
#include "engine/replay/ReplayGamesClient.h"

namespace engine {

ReplayGamesClient::ReplayGamesClient(std::shared_ptr<ReplayTape> tape, GamesClient* target)
    : tape_(std::move(tape)), target_(target) {}

// A number is used up even when no handler is passed, and LoadScores draws from the same counter,
// so the numbering depends on the order of calls alone. SignIn, LoadScores and ReportScore called
// in that order on a new client get 0, 1 and 2 in either mode.
GamesClient::SuccessHandler ReplayGamesClient::Wrap(SuccessHandler onResult) {
    const int64_t handler = handlers_++;
    if (!target_) {
        if (onResult) {
            waitingSuccess_[handler] = std::move(onResult);
        }
        return nullptr;
    }
    if (!onResult) {
        return nullptr;
    }
    // The lambda shares ownership of the tape, so it can still record if it outlives this client.
    // It records before calling onResult, so whatever the handler itself causes to be recorded
    // comes later on the tape.
    return [tape = tape_, handler, onResult = std::move(onResult)](bool success) {
        tape->Record(ReplayEvent::Of(ReplayEventType::GamesSuccess, handler, success ? 1 : 0));
        onResult(success);
    };
}

void ReplayGamesClient::Configure(const GamesConfiguration& configuration) {
    target_ ? target_->Configure(configuration) : notes_.Configure(configuration);
}

void ReplayGamesClient::SetDebugLogging(bool on) {
    target_ ? target_->SetDebugLogging(on) : notes_.SetDebugLogging(on);
}

void ReplayGamesClient::Activate() {
    target_ ? target_->Activate() : notes_.Activate();
}

bool ReplayGamesClient::IsSignedIn() {
    const int64_t call = signedInCalls_++;
    if (!target_) {
        const bool answer = tape_->Answer(ReplayQuestion::GamesSignedIn, call, {}) != 0;
        notes_.IsSignedIn(answer);
        return answer;
    }
    const int live = target_->IsSignedIn() ? 1 : 0;
    // Only a change is written. signedIn_ starts at 0, which is also what the tape answers before
    // any event. Live answers no, no, yes, yes, no for calls 0 to 4 leave two events, 1 at call 2
    // and 0 at call 4, and call 3 plays back as 1.
    if (live != signedIn_) {
        signedIn_ = live;
        tape_->Record(ReplayEvent::Of(ReplayEventType::Answer,
                                      static_cast<int64_t>(ReplayQuestion::GamesSignedIn), call,
                                      static_cast<float>(live)));
    }
    return live != 0;
}

void ReplayGamesClient::SignIn(SuccessHandler onResult) {
    auto wrapped = Wrap(std::move(onResult));
    target_ ? target_->SignIn(std::move(wrapped)) : notes_.SignIn();
}

void ReplayGamesClient::ReportScore(int64_t score, const std::string& leaderboardId,
                                    SuccessHandler onResult) {
    // Read before the move, because afterwards onResult no longer tells whether a handler was
    // passed.
    const bool handler = bool(onResult);
    auto wrapped = Wrap(std::move(onResult));
    target_ ? target_->ReportScore(score, leaderboardId, std::move(wrapped))
            : notes_.ReportScore(score, leaderboardId, handler);
}

void ReplayGamesClient::ReportProgress(const std::string& achievementId, double progress,
                                       SuccessHandler onResult) {
    auto wrapped = Wrap(std::move(onResult));
    target_ ? target_->ReportProgress(achievementId, progress, std::move(wrapped))
            : notes_.ReportProgress(achievementId, progress);
}

void ReplayGamesClient::IncrementAchievement(const std::string& achievementId, int32_t steps,
                                             SuccessHandler onResult) {
    auto wrapped = Wrap(std::move(onResult));
    target_ ? target_->IncrementAchievement(achievementId, steps, std::move(wrapped))
            : notes_.IncrementAchievement(achievementId, steps);
}

void ReplayGamesClient::LoadScores(const std::string& leaderboardId, ScoreStart start,
                                   int32_t rowCount, ScoreCollection collection,
                                   ScoreTimeSpan timeSpan, ScoresHandler onResult) {
    const int64_t handler = handlers_++;
    if (!target_) {
        notes_.LoadScores(leaderboardId, start, rowCount, collection, timeSpan);
        if (onResult) {
            waitingScores_[handler] = std::move(onResult);
        }
        return;
    }
    // Stays empty when the caller gave no handler, so the target sees the same absence and no page
    // is recorded.
    ScoresHandler wrapped;
    if (onResult) {
        wrapped = [tape = tape_, handler, onResult = std::move(onResult)](const ScorePage& page) {
            tape->Record(ReplayEvent::Of(ReplayEventType::GamesScores, handler, 0, 0, 0, {},
                                         PageJson(page).dump()));
            onResult(page);
        };
    }
    target_->LoadScores(leaderboardId, start, rowCount, collection, timeSpan, std::move(wrapped));
}

void ReplayGamesClient::ShowLeaderboards() {
    target_ ? target_->ShowLeaderboards() : notes_.ShowLeaderboards();
}

void ReplayGamesClient::ShowAchievements() {
    target_ ? target_->ShowAchievements() : notes_.ShowAchievements();
}

void ReplayGamesClient::Deliver() {
    if (target_) {
        target_->Deliver();
        return;
    }
    // Both types are taken in one call, which keeps the recorded order between them. A result
    // whose number has no waiting handler is dropped.
    for (const ReplayEvent& result :
         tape_->TakeResults({ReplayEventType::GamesSuccess, ReplayEventType::GamesScores})) {
        if (result.type == ReplayEventType::GamesSuccess) {
            if (const auto found = waitingSuccess_.find(result.id);
                found != waitingSuccess_.end()) {
                // Moved out and erased before it runs, so a handler fires at most once and may
                // itself make service calls that add to the map.
                SuccessHandler handler = std::move(found->second);
                waitingSuccess_.erase(found);
                handler(result.index != 0);
            }
        } else if (const auto found = waitingScores_.find(result.id);
                   found != waitingScores_.end()) {
            ScoresHandler handler = std::move(found->second);
            waitingScores_.erase(found);
            // Text that does not parse becomes a discarded value instead of an exception. PageFrom
            // turns that into a default page, and the handler still runs.
            handler(PageFrom(nlohmann::json::parse(result.value, nullptr, false)));
        }
    }
}

bool ReplayGamesClient::HoldsScreen() const {
    // Playing, whether the frame is held at all is the advertising stand-in's to say.
    return target_ && target_->HoldsScreen();
}

void ReplayGamesClient::Update(double realSeconds, const Input& input) {
    if (target_) {
        target_->Update(realSeconds, input);
    }
}

void ReplayGamesClient::DrawOver(Canvas& canvas) {
    if (target_) {
        target_->DrawOver(canvas);
    }
}

CallRecorder* ReplayGamesClient::Notebook() {
    return target_ ? target_->Notebook() : &notes_;
}

namespace {
nlohmann::json EntryJson(const ScoreEntry& entry) {
    return {{"rank", entry.rank},
            {"user", entry.userId},
            {"value", entry.value},
            {"text", entry.formattedValue}};
}

// A missing key takes the default given here, while a value of the wrong kind throws and is caught
// in PageFrom.
ScoreEntry EntryFrom(const nlohmann::json& json) {
    ScoreEntry entry;
    if (!json.is_object()) {
        return entry;
    }
    entry.rank = json.value("rank", 0);
    entry.userId = json.value("user", "");
    entry.value = json.value("value", int64_t{0});
    entry.formattedValue = json.value("text", "");
    return entry;
}
} // namespace

nlohmann::json ReplayGamesClient::PageJson(const ScorePage& page) {
    nlohmann::json rows = nlohmann::json::array();
    for (const ScoreEntry& row : page.rows) {
        rows.push_back(EntryJson(row));
    }
    nlohmann::json json = {{"valid", page.valid}, {"board", page.leaderboardId}, {"rows", rows}};
    // The key is written only when there is a player entry, since PageFrom sets page.player
    // whenever it finds the key.
    if (page.player) {
        json["player"] = EntryJson(*page.player);
    }
    return json;
}

ScorePage ReplayGamesClient::PageFrom(const nlohmann::json& json) {
    ScorePage page;
    if (!json.is_object()) {
        return page;
    }
    // Rows already read stay when a later value throws: if the second row's rank is a text, the
    // page keeps the first row and gets no player.
    try {
        page.valid = json.value("valid", false);
        page.leaderboardId = json.value("board", "");
        if (const auto rows = json.find("rows"); rows != json.end() && rows->is_array()) {
            for (const auto& row : *rows) {
                page.rows.push_back(EntryFrom(row));
            }
        }
        if (const auto player = json.find("player"); player != json.end()) {
            page.player = EntryFrom(*player);
        }
    } catch (const nlohmann::json::exception&) {
        // A value of the wrong kind leaves the rest of the page empty.
    }
    return page;
}

} // namespace engine
