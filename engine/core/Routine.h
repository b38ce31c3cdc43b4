#pragma once
// Timed routines: C++20 coroutines owned by a behaviour. A routine runs from its start to its
// first wait at once, then resumes in the world's delayed-call phase when its wait is over:
//
//     engine::Routine Blink() {
//         for (int i = 0; i < 3; ++i) {
//             sprite->enabled = !sprite->enabled;
//             co_await engine::Wait(0.2f);          // scaled seconds: stands still at time scale 0
//         }
//     }
//     ...  StartRoutine(Blink());
//
// A routine ends with its entity: the world drops it without resuming when the entity is
// destroyed. Do not capture references to locals of the starting function.

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, Scaled, Unscaled, NextFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Runs the routine to its next wait; returns false when it has ended.
    bool Resume() {
        if (Done()) {
            return false;
        }
        handle_.promise().wait = WaitKind::None;
        handle_.resume();
        return !handle_.done();
    }
    WaitKind PendingWait() const { return handle_ ? handle_.promise().wait : WaitKind::None; }
    float PendingSeconds() const { return handle_ ? handle_.promise().seconds : 0; }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct RoutineWait {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait = kind;
        handle.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits the given seconds of game time (scaled; stands still at time scale 0).
inline detail::RoutineWait Wait(float seconds) {
    return {WaitKind::Scaled, seconds};
}
// Waits the given seconds of real time, whatever the time scale.
inline detail::RoutineWait WaitUnscaled(float seconds) {
    return {WaitKind::Unscaled, seconds};
}
// Waits until the next frame's delayed-call phase.
inline detail::RoutineWait NextFrame() {
    return {WaitKind::NextFrame, 0};
}

} // namespace engine
