#pragma once
// Records one run as a replay while it plays: the launcher starts it as the run's scene loads,
// hands it each frame's time once the frame is done (the events of the frame come from the
// tape that the input, the presses and the services write to), and finishes it when the run
// ends. A hash of the simulation is kept after the frame that completes each second of play.

#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayTape.h"

#include <memory>

namespace engine {
class World;
}

class RunRecorder {
public:
    RunRecorder(engine::Replay header, std::shared_ptr<engine::ReplayTape> tape);

    // After a frame of the run.
    void EndFrame(double dt, const engine::World& world);
    // The whole replay, with the final score and hash; what the tape heard since the last frame
    // is kept as coming after it.
    engine::Replay Finish(const engine::World& world, int64_t score);

    std::shared_ptr<engine::ReplayTape> tape() const { return tape_; }
    double seconds() const { return seconds_; }

private:
    engine::Replay replay_;
    std::shared_ptr<engine::ReplayTape> tape_;
    double seconds_ = 0;
};
