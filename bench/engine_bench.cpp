// Engine costs the game leans on every frame: finding an object by tag, and resuming timed
// sequences.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"

namespace gb {
namespace {

// The engine is given pointers to the store and the application, so both are built before it and
// destroyed after it.
struct World {
  MemoryStore store;
  HeadlessApplication app{nullptr, "bench", 0};
  Engine engine{{&store, &app}};
};

enum class Others { Untagged, OtherTags, SameTagInactive };

// `count` objects in all; the one sought is made last, so a scan would pay for every other.
void find_with_tag(benchmark::State& state, Others others) {
  World w;
  const auto count = static_cast<int>(state.range(0));
  // Stops one short to leave room for the target: an Arg of 10 makes nine others, then it.
  for (int i = 0; i + 1 < count; ++i) {
    Object& o = w.engine.create("o" + std::to_string(i));
    // Spreads the others over 64 tags: with 999 of them, each tag gets 15 or 16.
    if (others == Others::OtherTags) o.set_tag("Tag" + std::to_string(i % 64));
    if (others == Others::SameTagInactive) {
      o.set_tag("Target");
      o.set_active(false);
    }
  }
  w.engine.create("target").set_tag("Target");
  // A frame runs before the timing, so the first frame's work on new objects stays out of the
  // figures.
  w.engine.frame(1.0 / 60);
  for (auto _ : state) benchmark::DoNotOptimize(w.engine.find_with_tag("Target"));
  // Checked outside the timed loop: returning an inactive namesake such as o0 would fail the run.
  if (w.engine.find_with_tag("Target")->name() != "target") state.SkipWithError("wrong object");
}

void BM_FindWithTag_OthersUntagged(benchmark::State& state) {
  find_with_tag(state, Others::Untagged);
}
void BM_FindWithTag_OthersOtherTags(benchmark::State& state) {
  find_with_tag(state, Others::OtherTags);
}
void BM_FindWithTag_OthersSameTagInactive(benchmark::State& state) {
  find_with_tag(state, Others::SameTagInactive);
}
BENCHMARK(BM_FindWithTag_OthersUntagged)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_FindWithTag_OthersOtherTags)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_FindWithTag_OthersSameTagInactive)->Arg(10)->Arg(1000)->Arg(100000);

// Its sequence never finishes; `resumes` lives in the component, where report_resumes can read it
// after the loop.
struct Waiter : Component {
  std::string_view type_name() const override { return "Waiter"; }
  std::uint64_t resumes = 0;
  Sequence every_frame() {
    for (;;) {
      co_await wait_seconds(0);
      ++resumes;
    }
  }
};

// The pointers refer to components on the engine's objects, so the engine must outlive their use.
std::vector<Waiter*> make_waiters(Engine& engine, int count) {
  std::vector<Waiter*> waiters;
  for (int i = 0; i < count; ++i) {
    Waiter& w = engine.create("w" + std::to_string(i)).add<Waiter>();
    w.start_sequence(w.every_frame());
    waiters.push_back(&w);
  }
  return waiters;
}

void report_resumes(benchmark::State& state, const std::vector<Waiter*>& waiters,
                    std::uint64_t allocations, std::uint64_t expected_each) {
  std::uint64_t resumes = 0;
  for (const Waiter* w : waiters) resumes += w->resumes;
  // The sum must reach one resume per waiter and round: 100 waiters over 50 rounds need 5000 or
  // more.
  if (resumes < expected_each * waiters.size()) state.SkipWithError("a sequence did not resume");
  state.SetItemsProcessed(static_cast<std::int64_t>(resumes));
  state.counters["allocs_per_resume"] =
      resumes ? static_cast<double>(allocations) / static_cast<double>(resumes) : 0.0;
  // A rate divides the resumes by the elapsed time and kInvert flips it, giving seconds per
  // resume: 1000000 resumes in 0.02 s come to 2e-8, or 20 ns.
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The resume step alone: every sequence waited one frame and is due.
void BM_ResumeWaitingSequence(benchmark::State& state) {
  World w;
  const auto waiters = make_waiters(w.engine, static_cast<int>(state.range(0)));
  w.engine.sequences().resume_due();  // warm the scheduler's lists to their working size
  // Warm-up resumes are dropped, so the totals cover the timed rounds alone.
  for (Waiter* x : waiters) x->resumes = 0;
  const std::uint64_t before = bench::allocations();
  std::uint64_t rounds = 0;
  for (auto _ : state) {
    w.engine.sequences().resume_due();
    ++rounds;
  }
  // The difference is taken before the call, so allocations made while reporting are not counted.
  report_resumes(state, waiters, bench::allocations() - before, rounds);
}
BENCHMARK(BM_ResumeWaitingSequence)->Arg(100)->Arg(10000);

// The same inside whole frames: the frame's own steps are spread over the resumes.
void BM_ResumeWaitingSequenceInFrames(benchmark::State& state) {
  World w;
  const auto waiters = make_waiters(w.engine, static_cast<int>(state.range(0)));
  // These frames run before the allocation count is taken, so start-up allocations stay out of it.
  for (int i = 0; i < 3; ++i) w.engine.frame(1.0 / 60);
  for (Waiter* x : waiters) x->resumes = 0;
  const std::uint64_t before = bench::allocations();
  std::uint64_t rounds = 0;
  for (auto _ : state) {
    w.engine.frame(1.0 / 60);
    ++rounds;
  }
  report_resumes(state, waiters, bench::allocations() - before, rounds);
}
BENCHMARK(BM_ResumeWaitingSequenceInFrames)->Arg(100)->Arg(10000);

}  // namespace
}  // namespace gb
