#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine;
// it runs until its first co_await when started, then the scheduler resumes it once per
// frame when its wait is over, in the order routines were started.
//
//   sky::Routine Splash::startUp() {
//       co_await sky::waitSeconds(4);
//       ...
//   }
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace sky {

using RoutineId = uint64_t;  // 0 is "no routine"

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Routine };

struct Wait {
    WaitKind kind = WaitKind::None;
    double amount = 0;      // seconds for the timed waits
    RoutineId routine = 0;  // for WaitKind::Routine
};

class Routine {
  public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    HandleType release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return bool(handle_); }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    HandleType handle_;
};

// The awaitables. Each records what the routine waits for; the scheduler decides when.
struct WaitAwaitable {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Waits `s` seconds of game time (follows the global time scale).
inline WaitAwaitable waitSeconds(double s) {
    return {Wait{WaitKind::GameSeconds, s}};
}
// Waits `s` seconds of real time (ignores the time scale).
inline WaitAwaitable waitRealSeconds(double s) {
    return {Wait{WaitKind::RealSeconds, s}};
}
// Resumes in the next frame's routine pass.
inline WaitAwaitable nextFrame() {
    return {Wait{WaitKind::NextFrame}};
}
// Waits until another routine (started with startRoutine) has ended.
inline WaitAwaitable waitFor(RoutineId id) {
    return {Wait{WaitKind::Routine, 0, id}};
}

}  // namespace sky
