#pragma once
// Routines that wait and go on, as C++20 coroutines started on a behaviour:
//
//   Routine Fade() {
//       overlay.FadeTo(0.7f, 0.3f);
//       co_await WaitForSeconds{0.3f};   // game time: frozen at time scale 0
//       overlay.FadeTo(0.0f, 0.4f);
//   }
//   StartCoroutine(Fade());
//
// A routine stops when its behaviour's object is destroyed or deactivated, or when stopped by hand.

#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

// Waits this many seconds of game time (scaled; never ends at time scale 0).
struct WaitForSeconds {
    float seconds; // game-time seconds
};
// Waits this many seconds of unscaled time (goes on while the game is paused).
struct WaitForSecondsRealtime {
    float seconds; // unscaled seconds
};
// Waits until the next frame's update.
struct WaitForNextFrame {};
// Waits until the end of this frame, after drawing.
struct WaitForEndOfFrame {};
// Waits until after the next physics step.
struct WaitForFixedUpdate {};

// Names a running routine: to stop it, or to wait for it to end.
struct RoutineHandle {
    uint32_t id = 0; // 0 names no routine
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedUpdate, Routine, Child };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None; // what the routine waits for after its last suspension
        float seconds = 0;              // for Seconds and Realtime
        uint32_t waitFor = 0;           // for Routine: the id waited for
        Handle child;                   // for Child: a nested routine to run first

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = WaitKind::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = WaitKind::Realtime;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForNextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(WaitForEndOfFrame) {
            wait = WaitKind::EndOfFrame;
            return {};
        }
        std::suspend_always await_transform(WaitForFixedUpdate) {
            wait = WaitKind::FixedUpdate;
            return {};
        }
        std::suspend_always await_transform(RoutineHandle h) {
            wait = WaitKind::Routine;
            waitFor = h.id;
            return {};
        }
        std::suspend_always await_transform(Routine&& nested) {
            wait = WaitKind::Child;
            child = nested.Release();
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) {
                h_.destroy();
            }
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) {
            h_.destroy();
        }
    }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

} // namespace engine
