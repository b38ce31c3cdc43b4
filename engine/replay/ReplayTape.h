#pragma once
// The events of the frame being recorded or played, shared by everything that takes part: the
// input's tap, the launcher's presses and script lines, and the advertising and games-service
// stand-ins. Recording, each writes what it heard (Record) and the launcher takes the frame's
// list once the frame is done. Playing, the launcher hands the frame's service events over
// before the frame runs (Queue), and the stand-ins answer from them.

#include "engine/replay/ReplayFile.h"

#include <array>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ReplayTape {
public:
    // --- Recording ---
    void Record(ReplayEvent event) { recorded_.push_back(std::move(event)); }
    std::vector<ReplayEvent> TakeRecorded() { return std::exchange(recorded_, {}); }

    // --- Playing ---
    // Starts a frame: results the frame before left undelivered are dropped.
    void BeginFrame() { results_.clear(); }
    // A service event of this frame (answers, results, whether a service holds the frame).
    void Queue(const ReplayEvent& event);
    // The answer to call number `call` of a question about `key`: the answer recorded last for
    // that key up to that call (0 before any).
    int Answer(ReplayQuestion question, int64_t call, const std::string& key);
    // This frame's results of these types, in the order they came; they are taken.
    std::vector<ReplayEvent> TakeResults(std::initializer_list<ReplayEventType> types);
    bool ServiceHolds() const { return serviceHolds_; }

private:
    std::vector<ReplayEvent> recorded_;
    static constexpr size_t kQuestions = static_cast<size_t>(ReplayQuestion::Count);
    std::array<std::deque<ReplayEvent>, kQuestions> answers_;
    std::map<std::pair<size_t, std::string>, int> current_;
    std::vector<ReplayEvent> results_;
    bool serviceHolds_ = false;
};

} // namespace engine
