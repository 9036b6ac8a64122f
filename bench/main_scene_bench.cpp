// One frame of "MainScene" while a mission plays: its level object, robot and enemies active.
#include <benchmark/benchmark.h>

#include "app/game_process.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "platform/headless/memory_store.h"

namespace gb {
namespace {

void BM_MainSceneFrame(benchmark::State& state) {
  static const GameContent content = load_game_content(content_dir());
  MemoryStore store;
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
BENCHMARK(BM_MainSceneFrame);

}  // namespace
}  // namespace gb
