#include <gtest/gtest.h>

#include "app/game_process.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "core/shared_values.h"
#include "platform/enemy_character.h"
#include "platform/headless/memory_store.h"
#include "platform/hero_controller.h"
#include "platform/ui.h"

namespace gb {
namespace {

const GameContent& content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

class Mission : public ::testing::Test {
 protected:
  void start(int mission, int robot = 0) {
    store.set_int(keys::kCurrentLevel, mission);
    store.set_int(keys::kCurrentItemInPlay, robot);
    process = std::make_unique<GameProcess>(store, content(), ProcessOptions{});
    engine().load_scene(scenes::kMainScene);
    frames(2);  // the load happens at the end of the first frame, the start in the second
  }
  Engine& engine() { return process->engine(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) process->frame(1.0 / 60);
  }
  bool shown(std::string_view path) {
    Object* o = engine().find_path(path);
    return o != nullptr && o->active_in_hierarchy();
  }
  MemoryStore store;
  std::unique_ptr<GameProcess> process;
};

TEST_F(Mission, StartsOnTheBriefing) {
  start(3, 1);
  EXPECT_EQ(engine().active_scene(), "MainScene");
  EXPECT_TRUE(shown("Players[1]"));
  EXPECT_FALSE(shown("Players[0]"));
  EXPECT_TRUE(shown("level[2]"));
  EXPECT_TRUE(shown("Instruction_Pannel"));
  EXPECT_FALSE(shown("mobile_control"));
  EXPECT_FALSE(engine().find_path("joy1")->get<Image>()->enabled());
  EXPECT_EQ(shared().enemies_count, content().missions.missions[2].kill_target);
}

TEST_F(Mission, KillsPayAndCompleteTheMission) {
  start(1);
  const int target = content().missions.missions[0].kill_target;
  auto enemies = engine().find_components<EnemyCharacter>();
  int killed = 0;
  for (EnemyCharacter* e : enemies) {
    if (!e->active_and_enabled() || killed == target) continue;
    e->current_health = 0;
    ++killed;
  }
  // Kills are counted in the next physics step; the goal check fires in that frame.
  for (int i = 0; i < 3 && store.get_int(keys::level(1), 0) == 0; ++i) frames(1);
  EXPECT_EQ(store.get_int(keys::kScore, 0), target * 100 + 500);
  EXPECT_EQ(store.get_int(keys::level(1), 0), 1);
  EXPECT_EQ(shared().kill, 0);
  frames(269);
  EXPECT_FALSE(shown("canvas_MC"));
  frames(1);
  EXPECT_TRUE(shown("canvas_MC"));
}

}  // namespace
}  // namespace gb
