#pragma once
// Plays a replay in this process, frame by frame, as the recorded run played: it puts the
// process into the run's starting state (RunState, in a folder of its own, so nothing of the
// player's is read or written), installs the advertising and games services that answer from
// the recording, and before each frame hands the game what reached it in that frame. The
// hash after each frame that has a checkpoint is compared with the recorded one.
//
// The caller owns the world: Enter, then make a world and Load it, then Step it until Done.
// Another replay may follow in the same process; it starts from its own state just the same.

#include "engine/replay/ReplayAdClient.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayGamesClient.h"
#include "engine/replay/ReplayTape.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class World;
}

class ReplayPlayer {
public:
    explicit ReplayPlayer(engine::Replay replay);
    // Plays a replay the caller keeps, unchanged, for as long as the player lives, without a
    // copy of its frames.
    struct Borrowed {};
    ReplayPlayer(const engine::Replay& replay, Borrowed);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // The process state and the services; the folder is made afresh and removed at the end.
    engine::Outcome Enter(const std::filesystem::path& folder);
    // The run's scene and screen into a fresh world made after Enter.
    engine::Outcome Load(engine::World& world);

    bool Done() const { return next_ >= replay_->frames.size(); }
    // Plays the next frame: its input, then the frame itself.
    void Step(engine::World& world);
    // Once Done: carries out what reached the game after its last frame (the lines a script ran
    // at its very end); the recording's final hash was taken after them. Once only.
    void End(engine::World& world);
    // Called where the recorded run printed a state line (a script's dump line).
    void SetOnDump(std::function<void()> onDump) { onDump_ = std::move(onDump); }

    const engine::Replay& replay() const { return *replay_; }
    // Frames played, and their unscaled seconds.
    size_t frame() const { return next_; }
    double now() const { return now_; }
    // Whether each checkpoint's hash is compared with the recorded one (by default it is).
    void CompareCheckpoints(bool compare) { compareCheckpoints_ = compare; }
    // The seconds into the run of the first checkpoint whose hash differed, if one did.
    std::optional<double> DivergedAt() const { return divergedAt_; }

private:
    using Events = std::vector<engine::ReplayEvent>;
    // Carries out events [begin, end) of a frame: the services' answers first, then the rest.
    void Carry(engine::World& world, const Events& events, size_t begin, size_t end);

    std::shared_ptr<const engine::Replay> replay_;
    std::shared_ptr<engine::ReplayTape> tape_;
    std::unique_ptr<engine::ReplayAdClient> ads_;
    std::unique_ptr<engine::ReplayGamesClient> games_;
    std::filesystem::path folder_;
    size_t next_ = 0;
    size_t nextCheckpoint_ = 0;
    double now_ = 0;
    bool overlay_ = false;
    bool ended_ = false;
    bool compareCheckpoints_ = true;
    std::function<void()> onDump_;
    std::optional<double> divergedAt_;
};
