/*
 * Stands between the game and an advertising client, with target_ choosing the mode for good: set,
 * calls are forwarded and recorded; null, they are answered from the tape and noted. Ask numbers
 * the questions and Show numbers the handlers, so a playing game must make the same calls in the
 * same order for the numbers to meet. Results written by Show's wrapper come back through Deliver.
 * screen_ is filled by NoteScreen when recording and by ShowRecorded when playing.
 */
#include "engine/replay/ReplayAdClient.h"

#include "engine/ads/AdCard.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {
// How a placement's content is written on the tape.
constexpr int kNoContent = 0;
// These travel as Answer events, and the replay file's RangeFault accepts only 0, 1 and 2, so a
// further code needs a wider check there.
constexpr int kShowable = 1;
constexpr int kNotShowable = 2;
} // namespace

ReplayAdClient::ReplayAdClient(std::shared_ptr<ReplayTape> tape, AdClient* target)
    : tape_(std::move(tape)), target_(target) {}

int ReplayAdClient::Ask(ReplayQuestion question, const std::string& key, int live) {
    // Counted per question, not per placement, and in both modes: IsReady for one placement and
    // then another are calls 0 and 1.
    const int64_t call = calls_[static_cast<size_t>(question)]++;
    if (!target_) {
        return tape_->Answer(question, call, key);
    }
    // A question and key not met before start at 0, so a first answer of 0 writes nothing. For
    // live answers 0, 0, 1, 1, 0 only the third and fifth calls are recorded.
    int& last = lastAnswer_[{static_cast<int>(question), key}];
    if (last != live) {
        last = live;
        tape_->Record(ReplayEvent::Of(ReplayEventType::Answer, static_cast<int64_t>(question), call,
                                      static_cast<float>(live), 0, key, {}));
    }
    return live;
}

void ReplayAdClient::Initialize(const std::string& gameId, bool testMode) {
    if (target_) {
        target_->Initialize(gameId, testMode);
    } else {
        notes_.Initialize(gameId, testMode);
    }
}

bool ReplayAdClient::IsInitialized() {
    const bool answer =
        Ask(ReplayQuestion::AdsInitialized, {}, target_ && target_->IsInitialized()) != 0;
    if (!target_) notes_.IsInitialized(answer);
    return answer;
}

bool ReplayAdClient::IsReady(const std::string& placementId) {
    const bool answer =
        Ask(ReplayQuestion::AdsReady, placementId, target_ && target_->IsReady(placementId)) != 0;
    if (!target_) notes_.IsReady(placementId, answer);
    return answer;
}

std::optional<AdPlacementContent> ReplayAdClient::PlacementContent(const std::string& placementId) {
    int live = kNoContent;
    std::optional<AdPlacementContent> content;
    if (target_) {
        content = target_->PlacementContent(placementId);
        live = !content ? kNoContent : content->showable ? kShowable : kNotShowable;
    }
    const int answer = Ask(ReplayQuestion::AdsContent, placementId, live);
    if (!target_) {
        if (answer != kNoContent) {
            // The tape holds just the code, so the content is rebuilt from the placement asked
            // about.
            content = AdPlacementContent{placementId, answer == kShowable};
        }
        notes_.PlacementContent(placementId, content);
    }
    return content;
}

void ReplayAdClient::Show(const AdPlacementContent& content, ResultHandler onResult) {
    // Taken even when there is no handler, so the numbers agree in both modes: a Show without one
    // uses 0 and the next Show gets 1.
    const int64_t handler = handlers_++;
    if (!target_) {
        // Noted before the move below, after which onResult could no longer tell whether a handler
        // was given.
        notes_.Show(content, bool(onResult));
        if (onResult) {
            waiting_[handler] = std::move(onResult);
        }
        return;
    }
    if (!onResult) {
        target_->Show(content, nullptr);
        return;
    }
    // The wrapper holds the tape itself and not this object, so it can still record if the result
    // comes after this client is gone. It records before calling the handler, so whatever the
    // handler causes lands later on the tape.
    target_->Show(content,
                  [tape = tape_, handler, onResult = std::move(onResult)](AdResult result) {
                      tape->Record(ReplayEvent::Of(ReplayEventType::AdResult, handler,
                                                   static_cast<int64_t>(result)));
                      onResult(result);
                  });
}

void ReplayAdClient::ShowBanner(const std::string& placementId) {
    if (target_) {
        target_->ShowBanner(placementId);
    } else {
        notes_.ShowBanner(placementId);
    }
}

void ReplayAdClient::SetBannerPosition(BannerPosition position) {
    if (target_) {
        target_->SetBannerPosition(position);
    } else {
        notes_.SetBannerPosition(position);
    }
}

void ReplayAdClient::HideBanner(bool keepBanner) {
    if (target_) {
        target_->HideBanner(keepBanner);
    } else {
        notes_.HideBanner(keepBanner);
    }
}

void ReplayAdClient::Deliver() {
    if (target_) {
        target_->Deliver();
        return;
    }
    for (const ReplayEvent& result : tape_->TakeResults({ReplayEventType::AdResult})) {
        const auto found = waiting_.find(result.id);
        if (found == waiting_.end()) {
            continue;
        }
        // Moved out and erased before the call, because the handler may call Show again and change
        // waiting_. It also means one handler runs at most once.
        ResultHandler handler = std::move(found->second);
        waiting_.erase(found);
        handler(static_cast<AdResult>(result.index));
    }
}

bool ReplayAdClient::HoldsScreen() const {
    // Playing, the advertising stand-in holds the frame whenever the recorded run was held.
    return target_ ? target_->HoldsScreen() : tape_->ServiceHolds();
}

void ReplayAdClient::Update(double realSeconds, const Input& input) {
    if (target_) {
        target_->Update(realSeconds, input);
        return;
    }
    // As the local service counts them: every frame, held or not.
    const double seconds = std::max(0.0, realSeconds);
    // The card stops at its length while the banner's clock runs on: with a length of 5 and 4.9
    // elapsed, a frame of 0.2 seconds gives 5.
    if (screen_.card) {
        screen_.card->elapsed = std::min(screen_.card->length, screen_.card->elapsed + seconds);
    }
    if (screen_.banner) {
        screen_.banner->clock += seconds;
    }
}

void ReplayAdClient::DrawOver(Canvas& canvas) {
    if (target_) {
        target_->DrawOver(canvas);
    } else {
        AdCard::DrawScreen(canvas, screen_);
    }
}

AdScreen ReplayAdClient::OnScreen() const {
    return target_ ? target_->OnScreen() : screen_;
}

void ReplayAdClient::NoteScreen() {
    if (!target_) {
        return;
    }
    AdScreen now = target_->OnScreen();
    if (!now.SameShow(screen_)) {
        tape_->Record(
            ReplayEvent::Of(ReplayEventType::AdsOnScreen, 0, 0, 0, 0, {}, now.ToJson().dump()));
    }
    // Taken over whether or not an event was written, so the next comparison is with the frame
    // just before.
    screen_ = std::move(now);
}

void ReplayAdClient::ShowRecorded(const ReplayEvent& event) {
    if (target_ || event.type != ReplayEventType::AdsOnScreen) {
        return;
    }
    // The file's reader has checked it.
    if (auto screen = AdScreen::FromJson(nlohmann::json::parse(event.value, nullptr, false))) {
        // A value that FromJson refuses leaves the screen as it was.
        screen_ = std::move(*screen);
    }
}

bool ReplayAdClient::CoversScreen() const {
    return target_ && target_->CoversScreen();
}

CallRecorder* ReplayAdClient::Notebook() {
    return target_ ? target_->Notebook() : &notes_;
}

} // namespace engine
