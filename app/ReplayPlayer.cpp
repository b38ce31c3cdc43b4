/*
 * Replays a recorded run into a live world. Step takes one recorded frame, passes its events
 * through Carry, runs the world for the recorded time, then compares state hashes where a
 * checkpoint falls on that frame. The tape is shared with the advertising and games clients that
 * Enter installs, so Carry queues answers on the tape those clients were built with. The cursors
 * next_ and nextCheckpoint_ move forward and are never reset, so playing again takes a new player.
 * The calls go Enter, Load, Step until Done, then End.
 */
#include "app/ReplayPlayer.h"

#include "app/RunState.h"

#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/FieldJson.h"
#include "engine/core/StateHash.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Input.h"

#include <cmath>

// Carry turns an event type into an InputFeedKind with a bare cast, so a renumbered enum would
// feed the wrong kind of input with no error at run time. These checks stop the build instead.
static_assert(static_cast<int>(engine::InputFeedKind::ScreenSize) ==
                  static_cast<int>(engine::ReplayEventType::ScreenSize),
              "the input's feeding calls are the replay's first events, number for number");
static_assert(static_cast<int>(engine::InputFeedKind::ControlKey) ==
                      static_cast<int>(engine::ReplayEventType::ControlKey) &&
                  static_cast<int>(engine::InputFeedKind::ControlPad) ==
                      static_cast<int>(engine::ReplayEventType::ControlPad),
              "the mapped controls keep their numbers in replays");

ReplayPlayer::ReplayPlayer(engine::Replay replay)
    : replay_(std::make_shared<const engine::Replay>(std::move(replay))),
      tape_(std::make_shared<engine::ReplayTape>()) {}

// The shared pointer is built around an empty owner, so it points at the caller's replay but never
// deletes it. The other methods read replay_ the same way for both constructors.
ReplayPlayer::ReplayPlayer(const engine::Replay& replay, Borrowed)
    : replay_(std::shared_ptr<const engine::Replay>(), &replay),
      tape_(std::make_shared<engine::ReplayTape>()) {}

// folder_ stays empty until Enter is called, so a player that never entered removes nothing. The
// error code overload keeps a failed removal from throwing out of the destructor.
ReplayPlayer::~ReplayPlayer() {
    ads_.reset();
    games_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

engine::Outcome ReplayPlayer::Enter(const std::filesystem::path& folder) {
    // Kept before anything can fail, so the destructor also clears a folder that was left half
    // made.
    folder_ = folder;
    if (const engine::Outcome entered = RunState::Enter(*replay_, folder); !entered) {
        return entered;
    }
    ads_ = std::make_unique<engine::ReplayAdClient>(tape_, nullptr);
    games_ = std::make_unique<engine::ReplayGamesClient>(tape_, nullptr);
    engine::AdClient::Install(ads_.get());
    engine::GamesClient::Install(games_.get());
    return engine::Done{};
}

engine::Outcome ReplayPlayer::Load(engine::World& world) {
    auto& systems = world.systems();
    // The systems and the input each hold the screen size, so both are set here, and again in
    // Carry when the size changes during the run.
    systems.screenWidth = replay_->width;
    systems.screenHeight = replay_->height;
    systems.input().SetScreenSize(replay_->width, replay_->height);
    // The replay holds the controls as they were mapped when it was recorded.
    systems.input().SetKeyMapping(false);
    world.ForceOverlayInput(false);
    // The recorded run ended on the frame that asked for another scene.
    world.HoldSceneLoads(true);
    return world.LoadSceneNow(replay_->scene);
}

void ReplayPlayer::Carry(engine::World& world, const Events& events, size_t begin, size_t end) {
    using T = engine::ReplayEventType;
    auto& input = world.systems().input();
    // The services' answers first: a press before the frame may already ask them.
    for (size_t i = begin; i < end; ++i) {
        const engine::ReplayEvent& event = events[i];
        switch (event.type) {
        case T::ServiceHolds:
        case T::Answer:
        case T::AdResult:
        case T::GamesSuccess:
        case T::GamesScores:
            tape_->Queue(event);
            break;
        case T::OverlayInput:
            overlay_ = event.index != 0;
            world.ForceOverlayInput(overlay_);
            break;
        default:
            break;
        }
    }
    for (size_t i = begin; i < end; ++i) {
        const engine::ReplayEvent& event = events[i];
        switch (event.type) {
        case T::Press:
            // A press whose entity is not in the world, or has no Button, does nothing and is not
            // reported here.
            if (engine::Entity* e = world.FindByName(event.text)) {
                if (engine::Button* button = e->Get<engine::Button>()) {
                    button->Click();
                }
            }
            break;
        case T::AppPause:
            world.DeliverApplicationPause(true);
            break;
        case T::SetField:
            if (const auto* field = engine::ClassRegistry::Instance().FindStatic(event.text)) {
                // A value the field does not take leaves it as it was, as the script's line did.
                (void)engine::FieldJson::Read(field->field, nlohmann::json::parse(event.value));
            }
            break;
        case T::Dump:
            if (onDump_) {
                onDump_();
            }
            break;
        // These have their turn elsewhere: the first pass took the overlay and the answers,
        // AfterFrame is a marker that Step and End look for, and Step shows AdsOnScreen once the
        // frame has run.
        case T::OverlayInput:
        case T::ServiceHolds:
        case T::Answer:
        case T::AdResult:
        case T::GamesSuccess:
        case T::GamesScores:
        case T::AfterFrame:
        case T::AdsOnScreen:
            break;
        case T::ControlKey:
        case T::ControlPad:
            input.Feed({static_cast<engine::InputFeedKind>(event.type), event.id, event.index});
            break;
        default:
            // Numbers up to ScreenSize are shared with InputFeedKind, which is what makes the cast
            // below valid; a higher type without a case of its own is passed over.
            if (static_cast<uint8_t>(event.type) <= static_cast<uint8_t>(T::ScreenSize)) {
                if (event.type == T::ScreenSize) {
                    // For this event id carries the width and index the height.
                    world.systems().screenWidth = static_cast<int>(event.id);
                    world.systems().screenHeight = static_cast<int>(event.index);
                }
                input.Feed({static_cast<engine::InputFeedKind>(event.type), event.id, event.index,
                            event.x, event.y});
            }
            break;
        }
    }
}

namespace {
// Where the events that came after the frame's run begin: the marker's place, or the end.
size_t AfterFrameAt(const std::vector<engine::ReplayEvent>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].type == engine::ReplayEventType::AfterFrame) {
            return i;
        }
    }
    return events.size();
}
} // namespace

void ReplayPlayer::Step(engine::World& world) {
    if (Done()) {
        return;
    }
    const engine::ReplayFrame& frame = replay_->frames[next_];
    tape_->BeginFrame();
    const size_t after = AfterFrameAt(frame.events);
    // Stops at the marker; what lies behind it is left for End.
    Carry(world, frame.events, 0, after);
    world.systems().input().BeginFrame(frame.dt);
    world.Frame(static_cast<float>(frame.dt));
    // Summed in double from the recorded times, as RunRecorder sums its seconds, though the world
    // gets a float.
    now_ += frame.dt;
    // What the advertising service showed over this frame's picture.
    for (size_t i = 0; i < after; ++i) {
        if (frame.events[i].type == engine::ReplayEventType::AdsOnScreen) {
            ads_->ShowRecorded(frame.events[i]);
        }
    }
    // Relies on checkpoints being in frame order, and on next_ still being the index of the frame
    // just played, so next_ may be raised only after this loop.
    while (nextCheckpoint_ < replay_->checkpoints.size() &&
           replay_->checkpoints[nextCheckpoint_].frame == next_) {
        // The cheap tests come first, so no hash is worked out when comparing is off or a
        // difference was already found; the first one is kept.
        if (compareCheckpoints_ && !divergedAt_ &&
            engine::StateHash::Of(world) != replay_->checkpoints[nextCheckpoint_].hash) {
            // The small addition absorbs rounding in the sum: 2.9999999999 still counts as second
            // 3, not 2. RunRecorder uses the same tolerance to place checkpoints.
            divergedAt_ = std::floor(now_ + 1e-9);
        }
        ++nextCheckpoint_;
    }
    ++next_;
}

void ReplayPlayer::End(engine::World& world) {
    // A replay without frames is Done from the start, and back() must not be called on its empty
    // list.
    if (!Done() || ended_ || replay_->frames.empty()) {
        return;
    }
    ended_ = true;
    const Events& events = replay_->frames.back().events;
    const size_t after = AfterFrameAt(events);
    // With no marker, after equals the size and nothing is left to do. With five events and the
    // marker at 3, Step carried 0 to 2 and this carries 4.
    if (after < events.size()) {
        Carry(world, events, after + 1, events.size());
    }
}
