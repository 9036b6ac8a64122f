#pragma once
// A mission scene in a fresh process, driven the way a player and the world would: frames of
// 1/60 s, contacts reported on the hero, enemies killed by setting their health to 0.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "app/game_process.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "core/shared_values.h"
#include "platform/headless/memory_store.h"
#include "platform/kits/enemy_character.h"
#include "platform/kits/hero_controller.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace gb {

inline const GameContent& shipped_content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

class MissionScene : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void start(int number, int robot = 0) {
    store.set_int(keys::kCurrentLevel, number);
    store.set_int(keys::kCurrentItemInPlay, robot);
    process = std::make_unique<GameProcess>(store, content, ProcessOptions{});
    engine().load_scene(scenes::kMainScene);
    frames(2);
  }
  Engine& engine() { return process->engine(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) process->frame(kFrame);
  }
  // Runs frames for `s` seconds of game time at the normal time scale.
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  // Runs frames until `done` holds; false if `limit` seconds pass first.
  template <class Fn>
  bool run_until(Fn done, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  Object& at(std::string_view path) {
    Object* o = engine().find_path(path);
    if (o == nullptr) ADD_FAILURE() << "no object at " << path;
    return *o;
  }
  bool shown(std::string_view path) {
    Object* o = engine().find_path(path);
    return o != nullptr && o->active_in_hierarchy();
  }
  Object& hero() { return *engine().find_with_tag(tags::kPlayer); }
  HeroController& hero_controller() { return *hero().get<HeroController>(); }

  // Contacts are delivered in the next physics step.
  void enter(std::string_view trigger, Object* other = nullptr) {
    engine().physics().enter(at(trigger), other ? *other : hero());
  }
  void leave(std::string_view trigger, Object* other = nullptr) {
    engine().physics().leave(at(trigger), other ? *other : hero());
  }
  void collide(std::string_view body, Object* other = nullptr) {
    engine().physics().collide(at(body), other ? *other : hero());
  }
  Object& tagged(std::string_view name, std::string_view tag) {
    Object& o = engine().create(std::string(name));
    o.set_tag(tag);
    return o;
  }
  // Presses the control at `path` as a finger would.
  bool press(std::string_view path) { return at(path).get<Button>()->press(); }

  // Sets the health of the first `n` living, active enemies to 0; returns how many it found.
  int kill(int n) {
    int killed = 0;
    for (EnemyCharacter* e : engine().find_components<EnemyCharacter>()) {
      if (killed == n) break;
      if (!e->object().active_in_hierarchy() || e->current_health <= 0) continue;
      e->current_health = 0;
      ++killed;
    }
    return killed;
  }
  int living_enemies() {
    int n = 0;
    for (EnemyCharacter* e : engine().find_components<EnemyCharacter>())
      if (e->object().active_in_hierarchy() && e->current_health > 0) ++n;
    return n;
  }

  // Waits for the briefing's play control and presses it.
  void begin_play() {
    ASSERT_TRUE(run_until([&] { return shown("Instruction_Pannel/Play_Btn"); }, 20));
    ASSERT_TRUE(press("Instruction_Pannel/Play_Btn"));
  }

  // The player closes the full-screen ad on screen, if any: it covers every control.
  void close_ad() {
    if (process->ad_sdk().close()) frames(1);
  }

  static std::string level(int mission) { return "level[" + std::to_string(mission - 1) + "]"; }

  // Mission N's level object: tests may replace `mission(N)` before `start(N)`.
  MissionContent& mission(int n) {
    return content.missions.missions[static_cast<std::size_t>(n - 1)];
  }

  GameContent content = shipped_content();
  MemoryStore store;
  std::unique_ptr<GameProcess> process;
};

}  // namespace gb
