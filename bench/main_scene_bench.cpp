// One frame of "MainScene" while a mission plays: its level object, robot and enemies active.
// Every mission benchmark runs on both stores: the in-memory one of tests and scenario runs and
// the file store of `gearbots play`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/game_process.h"
#include "app/runner.h"
#include "app/script.h"
#include "bench/alloc_counter.h"
#include "bench/bench_folder.h"
#include "bench/frame_spread.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "mission/enemy_ai.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/sqlite_store.h"
#include "platform/kits/navigation.h"
#include "platform/physics.h"

namespace gb {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

const GameContent& shipped_content() {
  static const GameContent content = load_game_content(content_dir());
  return content;
}

// A store of either kind; a file store lives in a folder of its own that goes with it.
class BenchStore {
 public:
  explicit BenchStore(bool file) {
    if (!file) {
      store_ = std::make_unique<MemoryStore>();
      return;
    }
    folder_.emplace();
    store_ = std::make_unique<SqliteStore>(folder_->path() / "settings.db");
  }
  Store& get() { return *store_; }
  // Times the file store started its journal afresh; 0 for the memory store.
  std::uint64_t journal_restarts() const {
    const auto* file = dynamic_cast<const SqliteStore*>(store_.get());
    return file != nullptr ? file->journal_restarts() : 0;
  }

 private:
  std::optional<bench::BenchFolder> folder_;  // made before the store, removed after it
  std::unique_ptr<Store> store_;
};

// Mission 1 from its briefing to a second into play; the trace kept in `lines` if given.
std::unique_ptr<GameProcess> start_mission(Store& store, const GameContent& content,
                                           TraceLines* lines = nullptr) {
  store.set_int(keys::kCurrentLevel, 1);
  store.set_int(keys::kTutorial, 1);
  ProcessOptions options;
  options.lines = lines;
  auto process = std::make_unique<GameProcess>(store, content, options);
  process->engine().load_scene(scenes::kMainScene);
  for (int i = 0; i < 2; ++i) process->frame(kFrame);
  process->engine().find_path("GameController")->send_message("Continue");
  for (int i = 0; i < 60; ++i) process->frame(kFrame);
  return process;
}

// The enemies' per-frame data as plain values, moved and healed by a bare loop: what a frame
// would cost if it did nothing but the enemies' own arithmetic.
struct BareEnemy {
  Vec3 position, destination;
  float speed, health, max_health, recovery, delay;
  bool walking, dead;
};

std::vector<BareEnemy> bare_copy(Engine& engine) {
  std::vector<BareEnemy> out;
  for (EnemyAI* e : engine.find_components<EnemyAI>()) {
    if (!e->object().active_in_hierarchy()) continue;
    const NavigationAgent* agent = e->object().get<NavigationAgent>();
    const bool walking = agent != nullptr && agent->has_destination() && !agent->is_stopped();
    out.push_back({e->object().position(), walking ? agent->destination() : Vec3{},
                   agent ? agent->speed : 0.0f, e->current_health, e->max_health,
                   e->health_recovery, e->current_recovery_delay, walking, e->is_dead});
  }
  return out;
}

void bare_step(std::vector<BareEnemy>& enemies, float dt) {
  for (BareEnemy& e : enemies) {
    if (e.walking) {
      const Vec3 to_go = e.destination - e.position;
      const float distance = to_go.length();
      const float step = e.speed * dt;
      e.position = distance <= step ? e.destination : e.position + to_go * (step / distance);
    }
    if (e.health <= 0) {
      e.dead = true;
    } else if (e.delay > 0) {
      e.delay -= dt;
    } else if (e.health < e.max_health) {
      e.health += (e.max_health - e.health) * e.recovery * dt;
    }
  }
  benchmark::ClobberMemory();
}

// Nanoseconds per bare step, timed in the same run as the frames it is compared with.
double bare_ns(std::vector<BareEnemy> enemies) {
  constexpr int kSteps = 1 << 22;
  const auto begin = Clock::now();
  for (int i = 0; i < kSteps; ++i) bare_step(enemies, static_cast<float>(kFrame));
  const auto end = Clock::now();
  benchmark::DoNotOptimize(enemies.data());
  return std::chrono::duration<double, std::nano>(end - begin).count() / kSteps;
}

// Nanoseconds per call of `step`, called in batches until a few milliseconds have passed. A
// batch grows until it takes long enough that reading the clock after it costs nothing
// against it, cheap calls and dear ones alike.
template <class Step>
double ns_per(Step step) {
  constexpr auto kBudget = std::chrono::milliseconds(4);
  constexpr auto kLongEnough = std::chrono::microseconds(100);
  std::uint64_t calls = 0;
  std::uint64_t batch = 1;
  const auto begin = Clock::now();
  auto now = begin;
  do {
    const auto batch_begin = now;
    for (std::uint64_t i = 0; i < batch; ++i) step();
    calls += batch;
    now = Clock::now();
    if (now - batch_begin < kLongEnough) batch *= 2;
  } while (now - begin < kBudget);
  return std::chrono::duration<double, std::nano>(now - begin).count() / double(calls);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t mid = v.size() / 2;
  return v.size() % 2 != 0 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// The median of the rounds and their range, as `NAME`, `NAME_min` and `NAME_max`.
void report_rounds(benchmark::State& state, const std::string& name,
                   const std::vector<double>& rounds) {
  state.counters[name] = median(rounds);
  state.counters[name + "_min"] =
      rounds.empty() ? 0 : *std::min_element(rounds.begin(), rounds.end());
  state.counters[name + "_max"] =
      rounds.empty() ? 0 : *std::max_element(rounds.begin(), rounds.end());
}

constexpr int kRounds = 16;

void mission_frames(benchmark::State& state, bool file) {
  BenchStore store(file);
  auto process = start_mission(store.get(), shipped_content());
  const std::uint64_t before = bench::allocations();
  std::uint64_t frames = 0;
  const auto begin = Clock::now();
  for (auto _ : state) {
    process->frame(kFrame);
    ++frames;
  }
  const auto end = Clock::now();
  const std::uint64_t allocations = bench::allocations() - before;
  const auto bare = bare_copy(process->engine());
  const double bare_step_ns = bare_ns(bare);
  const double frame_ns =
      frames ? std::chrono::duration<double, std::nano>(end - begin).count() / double(frames) : 0;
  state.counters["objects"] = static_cast<double>(process->engine().objects().size());
  state.counters["enemies"] = static_cast<double>(bare.size());
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  state.counters["bare_loop_ns"] = bare_step_ns;
  state.counters["ratio_to_bare"] = bare_step_ns > 0 ? frame_ns / bare_step_ns : 0.0;
}

void BM_MainSceneFrame(benchmark::State& state) {
  mission_frames(state, false);
}
void BM_MainSceneFrameFileStore(benchmark::State& state) {
  mission_frames(state, true);
}
BENCHMARK(BM_MainSceneFrame);
BENCHMARK(BM_MainSceneFrameFileStore);

// The bare loop alone, over the enemies of the same mission frame.
void BM_BareEnemyLoop(benchmark::State& state) {
  MemoryStore store;
  auto process = start_mission(store, shipped_content());
  auto enemies = bare_copy(process->engine());
  for (auto _ : state) bare_step(enemies, static_cast<float>(kFrame));
  state.counters["enemies"] = static_cast<double>(enemies.size());
}
BENCHMARK(BM_BareEnemyLoop);

// The mission frame over the bare loop on both stores, in rounds taken in turns: each round
// times frames and the bare loop of one store, then of the other, so that a slower moment of
// the machine lands on both. `ratio` is the median round, with its range.
void BM_MainSceneFrameInTurns(benchmark::State& state) {
  BenchStore memory(false);
  BenchStore file(true);
  BenchStore* stores[] = {&memory, &file};
  const char* names[] = {"memory", "file"};
  std::unique_ptr<GameProcess> processes[2];
  std::vector<BareEnemy> bare[2];
  for (int k = 0; k < 2; ++k) {
    processes[k] = start_mission(stores[k]->get(), shipped_content());
    bare[k] = bare_copy(processes[k]->engine());
  }
  std::vector<double> ratios[2], frames[2], bares[2];
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (int k = 0; k < 2; ++k) {
        GameProcess& process = *processes[k];
        const std::uint64_t before = bench::allocations();
        const double frame = ns_per([&] { process.frame(kFrame); });
        allocations += bench::allocations() - before;
        const double loop = ns_per([&] { bare_step(bare[k], static_cast<float>(kFrame)); });
        frames[k].push_back(frame);
        bares[k].push_back(loop);
        ratios[k].push_back(frame / loop);
      }
    }
  }
  for (int k = 0; k < 2; ++k) {
    const std::string name = names[k];
    report_rounds(state, name + "_ratio", ratios[k]);
    state.counters[name + "_frame_ns"] = median(frames[k]);
    state.counters[name + "_bare_ns"] = median(bares[k]);
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["enemies"] = static_cast<double>(bare[0].size());
}
BENCHMARK(BM_MainSceneFrameInTurns)->Iterations(1)->Unit(benchmark::kMillisecond);

// Mission 1 with `count` enemies in its level, copies of one of its own: enemy[0] walks a
// patrol route, enemy[1] stands. They are spread along the yard, each on a route of its own.
GameContent with_enemies(int count, bool patrolling) {
  GameContent content = shipped_content();
  MissionContent& m = content.missions.missions.front();
  const EnemyContent model = m.enemies.at(patrolling ? 0 : 1);
  m.enemies.clear();
  for (int i = 0; i < count; ++i) {
    EnemyContent e = model;
    e.name = "enemy[" + std::to_string(i) + "]";
    const Vec3 shift{static_cast<float>(i % 40) * 3.0f, 0, static_cast<float>(i / 40) * 3.0f};
    e.position = e.position + shift;
    if (e.patrol)
      for (Vec3& w : e.patrol->waypoints) w = w + shift;
    m.enemies.push_back(e);
  }
  m.kill_target = count;
  return content;
}

// Frame cost against the number of active enemies; the slope is the cost of one enemy.
void enemy_frames(benchmark::State& state, bool file) {
  const GameContent content = with_enemies(static_cast<int>(state.range(0)), state.range(1) != 0);
  BenchStore store(file);
  auto process = start_mission(store.get(), content);
  const std::uint64_t before = bench::allocations();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    process->frame(kFrame);
    ++frames;
  }
  const std::uint64_t allocations = bench::allocations() - before;
  state.counters["enemies"] = static_cast<double>(bare_copy(process->engine()).size());
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
void BM_MainSceneFrameEnemies(benchmark::State& state) {
  enemy_frames(state, false);
}
void BM_MainSceneFrameEnemiesFileStore(benchmark::State& state) {
  enemy_frames(state, true);
}
// Second argument: 0 standing enemies, 1 patrolling ones.
BENCHMARK(BM_MainSceneFrameEnemies)
    ->ArgNames({"enemies", "patrol"})
    ->ArgsProduct({{3, 10, 30, 100, 300, 1000}, {0, 1}});
BENCHMARK(BM_MainSceneFrameEnemiesFileStore)
    ->ArgNames({"enemies", "patrol"})
    ->ArgsProduct({{3, 1000}, {0, 1}});

// The cost of one more enemy, standing (patrol:0) or patrolling (patrol:1), against the bare
// loop's over the same enemies: missions of 3 to 1 000 enemies timed in rounds taken in turns,
// each count's frames and then its bare loop. `ratio` is the frame's slope from 3 to 1 000
// enemies over the bare loop's (median round, with its range); `slope_ns_A_B` the frame's slope
// between A and B enemies, flat when one more enemy costs the same at any count.
void BM_EnemySlopeInTurns(benchmark::State& state) {
  const bool patrolling = state.range(0) != 0;
  constexpr int kCounts[] = {3, 30, 300, 1000};
  constexpr std::size_t kN = std::size(kCounts);
  std::vector<GameContent> contents;
  std::vector<std::unique_ptr<MemoryStore>> stores;
  std::vector<std::unique_ptr<GameProcess>> processes;
  std::vector<std::vector<BareEnemy>> bare;
  contents.reserve(kN);
  for (int count : kCounts) {
    contents.push_back(with_enemies(count, patrolling));
    stores.push_back(std::make_unique<MemoryStore>());
    processes.push_back(start_mission(*stores.back(), contents.back()));
    bare.push_back(bare_copy(processes.back()->engine()));
  }
  std::vector<double> ratios, bare_slopes, frame_slopes;
  std::vector<double> segments[kN - 1], bare_segments[kN - 1];
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      double frame[kN], loop[kN];
      for (std::size_t i = 0; i < kN; ++i) {
        GameProcess& process = *processes[i];
        const std::uint64_t before = bench::allocations();
        frame[i] = ns_per([&] { process.frame(kFrame); });
        allocations += bench::allocations() - before;
        loop[i] = ns_per([&] { bare_step(bare[i], static_cast<float>(kFrame)); });
      }
      const double span = kCounts[kN - 1] - kCounts[0];
      const double frame_slope = (frame[kN - 1] - frame[0]) / span;
      const double bare_slope = (loop[kN - 1] - loop[0]) / span;
      frame_slopes.push_back(frame_slope);
      bare_slopes.push_back(bare_slope);
      ratios.push_back(frame_slope / bare_slope);
      for (std::size_t i = 0; i + 1 < kN; ++i) {
        const double between = kCounts[i + 1] - kCounts[i];
        segments[i].push_back((frame[i + 1] - frame[i]) / between);
        bare_segments[i].push_back((loop[i + 1] - loop[i]) / between);
      }
    }
  }
  report_rounds(state, "ratio", ratios);
  state.counters["slope_ns"] = median(frame_slopes);
  state.counters["bare_slope_ns"] = median(bare_slopes);
  for (std::size_t i = 0; i + 1 < kN; ++i) {
    const std::string between = std::to_string(kCounts[i]) + "_" + std::to_string(kCounts[i + 1]);
    state.counters["slope_ns_" + between] = median(segments[i]);
    state.counters["bare_slope_ns_" + between] = median(bare_segments[i]);
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  std::size_t walking = 0;
  for (const BareEnemy& e : bare.back()) walking += e.walking ? 1 : 0;
  state.counters["walking"] = static_cast<double>(walking);
}
BENCHMARK(BM_EnemySlopeInTurns)
    ->ArgName("patrol")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Each frame is timed on its own, with one stored write in it, as a mission's coins or progress
// would be written; the counters show the spread and the worst frame. The trace is kept as a
// `play` session keeps it, the newest lines only: a million frames is hours of play. While the
// kept lines fill, the heap grows and new memory is touched for the first time, which a
// virtual machine may take long over; `full_...` counts only the frames after that.
long minor_page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void written_frames(benchmark::State& state, bool file) {
  BenchStore store(file);
  TraceLines lines;
  lines.set_limit(kPlayKeptLines);
  auto process = start_mission(store.get(), shipped_content(), &lines);
  Settings& settings = process->engine().settings();
  // The table of times is touched first, so that the page faults counted while the frames run
  // (the whole process's, the file store's checkpointer included) are not its own.
  std::vector<double> ns(static_cast<std::size_t>(state.max_iterations));
  ns.clear();
  std::int32_t value = 0;
  std::size_t full_from = ns.capacity();
  const long faults_before = minor_page_faults();
  for (auto _ : state) {
    if (full_from == ns.capacity() && lines.size() >= kPlayKeptLines) full_from = ns.size();
    const auto begin = Clock::now();
    settings.set_int("BenchCounter", ++value);
    process->frame(kFrame);
    const auto end = Clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
  }
  state.counters["page_faults"] = static_cast<double>(minor_page_faults() - faults_before);
  state.counters["full_from"] = static_cast<double>(full_from);
  state.counters["journal_restarts"] = static_cast<double>(store.journal_restarts());
  bench::report_worst_since(state, ns, full_from, "full");
  bench::report_frame_spread(state, ns);
}
void BM_MainSceneFrameWithWrite(benchmark::State& state) {
  written_frames(state, false);
}
void BM_MainSceneFrameWithWriteFileStore(benchmark::State& state) {
  written_frames(state, true);
}
BENCHMARK(BM_MainSceneFrameWithWrite)->Iterations(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSceneFrameWithWriteFileStore)
    ->Iterations(1'000'000)
    ->Unit(benchmark::kMicrosecond);

// A frame that removes one object among many passive ones (scenery with a collider each).
// Every timed frame removes one and makes one, so the count stays put.
void BM_FrameRemovingOneObject(benchmark::State& state) {
  MemoryStore store;
  HeadlessApplication app{nullptr, "bench", 0};
  Engine engine{{&store, &app}};
  const auto count = static_cast<int>(state.range(0));
  std::vector<ObjectRef> objects;
  {
    Engine::Construction construction(engine);
    for (int i = 0; i < count; ++i) {
      Object& o = engine.create("scenery");
      o.add<BoxCollider>();
      objects.emplace_back(&o);
    }
  }
  for (int i = 0; i < 3; ++i) engine.frame(kFrame);
  std::vector<double> ns;
  ns.reserve(static_cast<std::size_t>(state.max_iterations));
  std::size_t next = 0;
  for (auto _ : state) {
    // The oldest goes: the one the most objects were made after.
    Object* o = objects[next].get();
    const auto begin = Clock::now();
    engine.remove(*o);
    engine.frame(kFrame);
    const auto end = Clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
    state.PauseTiming();
    Object& fresh = engine.create("scenery");
    fresh.add<BoxCollider>();
    objects[next] = &fresh;
    next = (next + 1) % objects.size();
    state.ResumeTiming();
  }
  if (engine.objects().size() != static_cast<std::size_t>(count))
    state.SkipWithError("objects were lost");
  bench::report_frame_spread(state, ns);
}
BENCHMARK(BM_FrameRemovingOneObject)
    ->Arg(30'000)
    ->Iterations(20'000)
    ->Unit(benchmark::kMicrosecond);

// Five minutes of mission 1 as a scenario on the file store, from the menu's hand-over to the
// completion screen; `x_real_time` is game time over the wall-clock time the run took.
constexpr const char* kFiveMinuteMission = R"(set stored CurrentLevel 1
set stored Tutorial 1
load MainScene
wait until shown Instruction_Pannel/Play_Btn within 6
tap vGameController.Continue
expect shown mobile_control
stick 0 1
wait 60
stick 0 0
wait 120
kill 1
wait 60
kill 1
wait until stored Level1 1 within 1
wait 50
expect shown canvas_MC
)";

// CPU time of the whole process, every thread's (the file store's checkpointer included).
double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// `playthroughs_per_core_second`: how many such playthroughs, each from a fresh process on a
// fresh store, one core's second of CPU time pays for.
void five_minute_mission(benchmark::State& state, bool file) {
  std::vector<ParseError> errors;
  const Script script = parse_script("five_minutes.play", kFiveMinuteMission, errors);
  if (!errors.empty()) {
    state.SkipWithError(errors.front().str().c_str());
    return;
  }
  double game_seconds = 0, wall_seconds = 0, cpu_seconds = 0;
  for (auto _ : state) {
    BenchStore store(file);
    std::ostringstream out;
    const double cpu_begin = process_cpu_seconds();
    const auto begin = Clock::now();
    const ScriptResult r = run_script(script, store.get(), shipped_content(), {}, out);
    const auto end = Clock::now();
    cpu_seconds += process_cpu_seconds() - cpu_begin;
    if (!r.passed) {
      state.SkipWithError(r.failure.c_str());
      return;
    }
    const double wall = std::chrono::duration<double>(end - begin).count();
    state.SetIterationTime(wall);
    game_seconds += r.game_seconds;
    wall_seconds += wall;
  }
  state.counters["game_seconds"] = game_seconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall_seconds > 0 ? game_seconds / wall_seconds : 0.0;
  state.counters["playthroughs_per_core_second"] =
      cpu_seconds > 0 ? static_cast<double>(state.iterations()) / cpu_seconds : 0.0;
}
void BM_FiveMinuteMission(benchmark::State& state) {
  five_minute_mission(state, false);
}
void BM_FiveMinuteMissionFileStore(benchmark::State& state) {
  five_minute_mission(state, true);
}
BENCHMARK(BM_FiveMinuteMission)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveMinuteMissionFileStore)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gb
