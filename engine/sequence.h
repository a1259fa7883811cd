// Timed sequences: C++20 coroutines owned by a component. Game code writes them with
// co_await Wait(s) / NextFrame(); the engine resumes each due sequence once per frame.
#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/coroutine_compat.h"

namespace engine {

enum class WaitKind { None, Frame, ScaledTime, UnscaledTime };

// A sequence not yet started. Start it with Component::StartSequence; until then it does nothing.
class Sequence {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    double waitUntil = 0;  // seconds of scaled or unscaled time
    int64_t waitFrame = 0;
    std::exception_ptr error;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  // True while this holds a coroutine that was not handed to the engine.
  bool valid() const { return bool(handle_); }
  // Gives up ownership of the coroutine (to the engine).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Suspends for `seconds` of scaled time; 0 or less resumes at once without costing a frame.
struct Wait {
  double seconds;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends for `seconds` of real time, whatever the time scale.
struct WaitUnscaled {
  double seconds;
  explicit WaitUnscaled(double s) : seconds(s) {}
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends until the next frame's sequence step: always exactly one frame, at any time scale.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Identifies a started sequence; 0 is none.
using SequenceId = uint64_t;

}  // namespace engine
