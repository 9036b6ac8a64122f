// What the browser view adds to the game: a frame's cost with no tab, one tab reading, and one
// tab that has stalled, against the bare frame; and the whole process's CPU while the game
// idles behind a served page with a tab watching.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "app/view_game.h"
#include "app/view_server.h"
#include "content/json_reader.h"
#include "platform/headless/memory_store.h"

namespace gb {
namespace {

const GameContent& content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

// Mission 1 in play, so the frames carry a world, a HUD and enemies.
struct MissionView {
  MemoryStore store;
  std::ostringstream printed;
  Session session{store, content(), printed, {0, 60, false, 100'000}};
  ViewCommandQueue queue;
  ViewBroadcast broadcast;
  ViewGame game{session, queue, broadcast, {}};

  MissionView() {
    for (const char* line : {"set stored CurrentLevel 1", "set stored Tutorial 1", "load MainScene",
                             "wait until shown Instruction_Pannel/Play_Btn within 10",
                             "tap vGameController.Continue", "stick 0 1"}) {
      ViewRequest r;
      r.command = *parse_line(line, 1);
      queue.push(std::move(r));
    }
    game.advance(0);
    game.advance(700);
  }
};

enum class Tab { None, Reading, Stalled };

// Two frames and one update per iteration: 60 frames a second, 30 updates.
void view_frames(benchmark::State& state, Tab tab) {
  MissionView view;
  std::optional<std::uint64_t> id;
  if (tab != Tab::None) id = view.broadcast.subscribe();
  std::size_t bytes = 0;
  for (auto _ : state) {
    view.game.advance(2);
    if (tab == Tab::Reading)
      while (auto update = view.broadcast.next(*id, std::chrono::milliseconds(0)))
        bytes += update->size();
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["update_bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_MissionFrames_Bare(benchmark::State& state) {
  MissionView view;
  for (auto _ : state) view.session.run_frames(2);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MissionFrames_Bare)->Unit(benchmark::kMicrosecond);

void BM_MissionFrames_ViewNoTab(benchmark::State& s) {
  view_frames(s, Tab::None);
}
BENCHMARK(BM_MissionFrames_ViewNoTab)->Unit(benchmark::kMicrosecond);
void BM_MissionFrames_ViewOneTab(benchmark::State& s) {
  view_frames(s, Tab::Reading);
}
BENCHMARK(BM_MissionFrames_ViewOneTab)->Unit(benchmark::kMicrosecond);
void BM_MissionFrames_ViewStalledTab(benchmark::State& s) {
  view_frames(s, Tab::Stalled);
}
BENCHMARK(BM_MissionFrames_ViewStalledTab)->Unit(benchmark::kMicrosecond);

double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The game paced by the wall clock behind a real server with one tab reading its stream, for
// two seconds: the process's CPU share. range(0) = 1: paused; 0: running at the main menu.
void BM_ViewIdleCpu(benchmark::State& state) {
  for (auto _ : state) {
    MemoryStore store;
    std::ostringstream printed;
    Session session(store, content(), printed, {0, 60, false, 100'000});
    ViewCommandQueue queue;
    ViewBroadcast broadcast;
    ViewGame game(session, queue, broadcast, {});
    ViewServer server({"127.0.0.1", 0}, queue, broadcast, game);
    server.start();
    if (state.range(0) == 1) {
      ViewRequest pause;
      pause.kind = ViewRequest::Kind::Pause;
      queue.push(std::move(pause));
    }
    std::thread loop([&] { game.run(); });
    httplib::Client client("127.0.0.1", server.port());
    std::atomic<std::size_t> bytes = 0;
    std::thread tab([&] {
      client.Get("/events", [&](const char*, std::size_t size) {
        bytes += size;
        return true;
      });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // settle: tab connected
    const double cpu_before = process_cpu_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    const std::size_t bytes_before = bytes;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    state.counters["cpu_percent"] = 100 * (process_cpu_seconds() - cpu_before) / wall;
    state.counters["stream_bytes_per_s"] = static_cast<double>(bytes - bytes_before) / wall;
    game.stop();
    loop.join();
    server.stop();
    client.stop();
    tab.join();
  }
}
BENCHMARK(BM_ViewIdleCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gb
