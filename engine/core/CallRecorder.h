#pragma once
// The notebook of a fake service client: each call it receives becomes one JSON record, an
// object with "op" (the operation's name) and its arguments, plus "answer" for a call that
// returns something. The headless runner takes the records since its last state line as the
// line's "ads" or "games" array; tests read them the same way.
//
// The notebook keeps at most a few thousand records; when nobody takes them the oldest are
// dropped first, so a long run without state lines does not grow without end.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>

namespace engine {

class CallRecorder {
public:
    static constexpr size_t kMaxRecords = 4096;

    void Record(nlohmann::json record);
    // The records since the last Take, oldest first, as a JSON array; the notebook is emptied.
    nlohmann::json Take();
    // The same records without emptying the notebook.
    nlohmann::json Peek() const;
    size_t Size() const { return records_.size(); }

private:
    std::deque<nlohmann::json> records_;
};

} // namespace engine
