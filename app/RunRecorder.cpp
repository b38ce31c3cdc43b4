#include "app/RunRecorder.h"

#include "engine/core/StateHash.h"

#include <cmath>
#include <iterator>

RunRecorder::RunRecorder(engine::Replay header, std::shared_ptr<engine::ReplayTape> tape)
    : replay_(std::move(header)), tape_(std::move(tape)) {
    replay_.frames.clear();
    replay_.checkpoints.clear();
}

void RunRecorder::EndFrame(double dt, const engine::World& world) {
    const double before = seconds_;
    seconds_ += dt;
    replay_.frames.push_back({dt, tape_->TakeRecorded()});
    if (std::floor(seconds_ + 1e-9) > std::floor(before + 1e-9)) {
        replay_.checkpoints.push_back(
            {static_cast<uint32_t>(replay_.frames.size() - 1), engine::StateHash::Of(world)});
    }
}

engine::Replay RunRecorder::Finish(const engine::World& world, int64_t score) {
    // What reached the game after its last frame (a script's lines at the very end, the events
    // of a frame that never ran) goes after that frame's run: the final hash is taken after it.
    std::vector<engine::ReplayEvent> after = tape_->TakeRecorded();
    if (!after.empty() && !replay_.frames.empty()) {
        auto& events = replay_.frames.back().events;
        events.push_back(engine::ReplayEvent::Of(engine::ReplayEventType::AfterFrame));
        events.insert(events.end(), std::make_move_iterator(after.begin()),
                      std::make_move_iterator(after.end()));
    }
    replay_.score = score;
    replay_.finalHash = engine::StateHash::Of(world);
    return replay_;
}
