/*
 * A bounded first-in, first-out list of JSON records.
 */
#include "engine/core/CallRecorder.h"

namespace engine {

void CallRecorder::Record(nlohmann::json record) {
    // Dropping before adding keeps the size within kMaxRecords.
    if (records_.size() >= kMaxRecords) records_.pop_front();
    records_.push_back(std::move(record));
}

nlohmann::json CallRecorder::Take() {
    nlohmann::json out = Peek();
    records_.clear();
    return out;
}

nlohmann::json CallRecorder::Peek() const {
    // Starting from an array makes an empty notebook give [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : records_)
        out.push_back(r);
    return out;
}

} // namespace engine
