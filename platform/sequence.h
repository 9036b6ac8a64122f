#pragma once
// Timed sequences: coroutines that wait in scaled game time and end with their owner.
//
//   Sequence blink() {
//     show();
//     co_await wait_seconds(1.5);   // scaled game time
//     hide();
//   }
//   start_sequence(blink());       // from a component: the first step runs at once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace gb {

class Engine;
class SequenceScheduler;

// Who a sequence belongs to: the component's slot, generation and sequence epoch.
struct SequenceOwner {
  Engine* engine = nullptr;
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  std::uint32_t epoch = 0;
};

// True while the owning component lives, is not removed and its object was not deactivated
// since the sequence started.
bool sequence_owner_alive(const SequenceOwner& owner);

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };

  struct promise_type {
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    SequenceOwner owner;
    SequenceScheduler* scheduler = nullptr;  // where its waits are queued
    std::coroutine_handle<> continuation;    // the sequence awaiting this one
    std::coroutine_handle<> root;            // the outermost sequence, which the scheduler owns
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a sequence runs it as a step of the awaiting one, with the same owner.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      auto& p = child.promise();
      p.owner = parent.promise().owner;
      p.scheduler = parent.promise().scheduler;
      p.root = parent.promise().root;
      p.continuation = parent;
      return child;
    }
    void await_resume() noexcept {}
  };
  ChildAwaiter operator co_await() & { return {handle_}; }
  ChildAwaiter operator co_await() && { return {handle_}; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Keeps the waiting sequences of one engine and resumes them from the frame loop.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const double* scaled_now) : now_(scaled_now) {}
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;
  ~SequenceScheduler() { clear(); }

  // Runs a new sequence's first step for its owner.
  void start(Sequence sequence, const SequenceOwner& owner);
  // Inline: every resumed step that waits again comes through here.
  void wait_seconds(Sequence::Handle h, double seconds) {
    const double due = *now_ + seconds;
    waiting_.push_back({h, due});
    if (due < earliest_due_) earliest_due_ = due;
  }
  void wait_end_of_frame(Sequence::Handle h) { end_of_frame_.push_back({h, 0.0}); }

  // Resumes, in the order they began waiting, the sequences whose wait has run out. Inline:
  // a frame in which none is due costs one compare.
  void resume_due() {
    if (earliest_due_ <= *now_ + kDueMargin) resume_waits_run_out();
  }
  void resume_end_of_frame() {
    if (!end_of_frame_.empty()) resume_end_of_frame_waits();
  }
  // A component went or was deactivated: until end_orphaned() runs, resumes check their owner.
  void owner_lost() { owners_lost_ = true; }
  // Ends the sequences whose owner has gone, before the owner's memory does: their locals may
  // still refer to it. The engine calls it at the end of every frame in which an owner went.
  void end_orphaned();
  // Ends every waiting sequence.
  void clear();
  std::size_t waiting() const { return waiting_.size() + end_of_frame_.size(); }

 private:
  // The waiting step; its promise holds the owner and the root.
  struct Entry {
    Sequence::Handle resume;
    double due;
  };
  static constexpr double kNeverDue = std::numeric_limits<double>::infinity();
  // Frame times are sums of binary fractions; a wait that is due within this margin is due.
  static constexpr double kDueMargin = 1e-9;
  void resume_waits_run_out();
  void resume_end_of_frame_waits();
  void run(const Entry& e);
  static void end(const Entry& e) { e.resume.promise().root.destroy(); }

  const double* now_;
  bool owners_lost_ = false;
  std::vector<Entry> waiting_;
  // No entry of waiting_ is due before this: until then a frame's pass would find nothing.
  double earliest_due_ = kNeverDue;
  std::vector<Entry> due_;
  std::vector<Entry> end_of_frame_;
  std::vector<Entry> end_of_frame_due_;
};

SequenceScheduler& sequence_scheduler(Engine& engine);

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().scheduler->wait_seconds(h, seconds); }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { h.promise().scheduler->wait_end_of_frame(h); }
  void await_resume() const noexcept {}
};

// Waits the given seconds of scaled game time.
inline WaitSeconds wait_seconds(double seconds) {
  return {seconds};
}
inline WaitEndOfFrame wait_end_of_frame() {
  return {};
}

}  // namespace gb
