// One frame of "MainScene" while a mission plays: its level object, robot and enemies active.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "app/game_process.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/sqlite_store.h"

namespace gb {
namespace {

void play_mission_frames(benchmark::State& state, Store& store) {
  static const GameContent content = load_game_content(content_dir());
  store.set_int(keys::kCurrentLevel, 1);
  store.set_int(keys::kTutorial, 1);
  GameProcess process(store, content, {});
  process.engine().load_scene(scenes::kMainScene);
  for (int i = 0; i < 2; ++i) process.frame(1.0 / 60);
  process.engine().find_path("GameController")->send_message("Continue");
  for (int i = 0; i < 60; ++i) process.frame(1.0 / 60);
  for (auto _ : state) process.frame(1.0 / 60);
  state.counters["objects"] = static_cast<double>(process.engine().objects().size());
}

// The store of tests and scenario runs.
void BM_MainSceneFrame(benchmark::State& state) {
  MemoryStore store;
  play_mission_frames(state, store);
}
BENCHMARK(BM_MainSceneFrame);

// The file store of `gearbots play`: the mission reads stored keys every frame.
void BM_MainSceneFrameFileStore(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("gearbots-bench-frame-" + std::to_string(::getpid()));
  {
    SqliteStore store(dir / "settings.db");
    play_mission_frames(state, store);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MainSceneFrameFileStore);

}  // namespace
}  // namespace gb
