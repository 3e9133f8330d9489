// Timed routines: C++20 coroutines started on a component with start_routine(). They resume on the
// main thread at fixed points of the frame and stop when their object is destroyed or deactivated.
//
//   engine::Routine Door::open() {
//       co_await engine::wait_seconds(0.5f);   // scaled time: a pause holds it
//       co_await engine::next_frame();
//       co_await engine::end_of_frame();
//   }
// A routine is never cancelled by hand: guard it with a boolean. An exception ends that routine only.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Engine;

struct WaitRequest {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, PhysicsStep, Routine, Until, Child };
    Kind kind = Kind::None;
    double seconds = 0;
    uint64_t routine = 0;
    std::function<bool()> until;
    void* child = nullptr;  // a routine awaited directly: started on the same component
};

class Routine {
public:
    struct promise_type {
        WaitRequest request;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // `co_await child_routine();` runs the child on the same component and waits for its end.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent) {
        parent.promise().request = WaitRequest{WaitRequest::Kind::Child, 0, 0, {}, release().address()};
    }
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// A started routine. Awaiting it waits for its end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(Engine* engine, uint64_t id) : engine_(engine), id_(id) {}
    bool running() const;
    uint64_t id() const { return id_; }

    bool await_ready() const { return !running(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().request = WaitRequest{WaitRequest::Kind::Routine, 0, id_, {}, nullptr};
    }
    void await_resume() const noexcept {}

private:
    Engine* engine_ = nullptr;
    uint64_t id_ = 0;
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().request = std::move(request); }
    void await_resume() const noexcept {}
};

// Seconds of scaled time (held while the time scale is 0). Resumes in frame step 6, never the same frame.
inline WaitAwaiter wait_seconds(double seconds) {
    return {{WaitRequest::Kind::Seconds, seconds, 0, {}, nullptr}};
}
// Seconds of unscaled time (runs on while the game is paused).
inline WaitAwaiter wait_seconds_realtime(double seconds) {
    return {{WaitRequest::Kind::RealSeconds, seconds, 0, {}, nullptr}};
}
inline WaitAwaiter next_frame() {
    return {{WaitRequest::Kind::NextFrame, 0, 0, {}, nullptr}};
}
inline WaitAwaiter end_of_frame() {
    return {{WaitRequest::Kind::EndOfFrame, 0, 0, {}, nullptr}};
}
// After the next physics step's contacts.
inline WaitAwaiter next_physics_step() {
    return {{WaitRequest::Kind::PhysicsStep, 0, 0, {}, nullptr}};
}
// Checked once a frame in step 6, from the next frame on.
inline WaitAwaiter wait_until(std::function<bool()> done) {
    return {{WaitRequest::Kind::Until, 0, 0, std::move(done), nullptr}};
}

}  // namespace engine
