/*
 * Holds what is recorded until it is taken, and sorts played events into answers, results and the
 * hold flag. Answers stay queued across frames until their call number is reached, whereas results
 * last until taken or until BeginFrame.
 */
#include "engine/replay/ReplayTape.h"

#include <algorithm>

namespace engine {

void ReplayTape::Queue(const ReplayEvent& event) {
    switch (event.type) {
    case ReplayEventType::Answer:
        if (event.id >= 0 && static_cast<size_t>(event.id) < kQuestions) {
            answers_[static_cast<size_t>(event.id)].push_back(event);
        }
        break;
    case ReplayEventType::AdResult:
    case ReplayEventType::GamesSuccess:
    case ReplayEventType::GamesScores:
        results_.push_back(event);
        break;
    case ReplayEventType::ServiceHolds:
        // BeginFrame does not reset this, so it holds until the next such event.
        serviceHolds_ = event.index != 0;
        break;
    default:
        break;
    }
}

int ReplayTape::Answer(ReplayQuestion question, int64_t call, const std::string& key) {
    const size_t q = static_cast<size_t>(question);
    auto& queue = answers_[q];
    // Consumed answers are gone, so call numbers must not go backwards. With 1 recorded at call 3
    // and 0 at call 7, call 5 gets 1.
    while (!queue.empty() && queue.front().index <= call) {
        current_[{q, queue.front().text}] = static_cast<int>(queue.front().x);
        queue.pop_front();
    }
    const auto found = current_.find({q, key});
    return found == current_.end() ? 0 : found->second;
}

std::vector<ReplayEvent> ReplayTape::TakeResults(std::initializer_list<ReplayEventType> types) {
    std::vector<ReplayEvent> taken;
    // Results of other types stay for another caller.
    std::erase_if(results_, [&](const ReplayEvent& e) {
        if (std::find(types.begin(), types.end(), e.type) == types.end()) {
            return false;
        }
        taken.push_back(e);
        return true;
    });
    return taken;
}

} // namespace engine
