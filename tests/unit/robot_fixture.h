#pragma once
// Fixtures of the robot tests: a bare world for one component at a time, and the mission
// scene in a fresh process with a chosen robot and mission, both run in frames of 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/game_process.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "robot/robot_hero.h"

namespace gb {

inline constexpr double kRobotFrame = 1.0 / 60;

// Frames for `s` seconds of game time at the normal time scale.
inline int frames_for(double s) {
  return static_cast<int>(s * 60 + 0.5);
}

// A world without scenes: tests make the objects they need.
class BareWorld : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kRobotFrame);
  }
  void seconds(double s) { frames(frames_for(s)); }
  Input& input() { return engine.input(); }

  // A hero like the mission scene's, standing at `at`.
  RobotHero& make_hero(Vec3 at = {}) {
    Object& o = engine.create("hero");
    o.set_position(at);
    o.add<Rigidbody>();
    o.add<CapsuleCollider>();
    o.add<Animator>();
    return o.add<RobotHero>();
  }
  // A hero hovering in flight at `height`, started and settled.
  RobotHero& flying_hero(float height = 20) {
    RobotHero& hero = make_hero({0, height, 0});
    frames(1);
    hero.is_grounded = false;
    hero.Fly();
    frames(1);
    hero.rigidbody()->velocity = {};
    return hero;
  }

  MemoryStore store;
  HeadlessApplication app{nullptr, "gearbots", 0};
  Engine engine{{&store, &app}};
};

// "MainScene" with a chosen robot and mission, played past the briefing.
class RobotMission : public ::testing::Test {
 protected:
  static const GameContent& shipped() {
    static const GameContent c = load_game_content(content_dir());
    return c;
  }

  // Mission 0: the store holds none yet, as a fresh one.
  void start(int mission, int robot, bool play = true) {
    if (mission > 0) {
      store.set_int(keys::kCurrentLevel, mission);
    } else {
      store.remove(keys::kCurrentLevel);
    }
    store.set_int(keys::kCurrentItemInPlay, robot);
    process = std::make_unique<GameProcess>(store, shipped(), ProcessOptions{});
    engine().load_scene(scenes::kMainScene);
    frames(2);
    if (play) call("vGameController", "Continue");
    frames(2);
  }
  Engine& engine() { return process->engine(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) process->frame(kRobotFrame);
  }
  void seconds(double s) { frames(frames_for(s)); }

  Object& at(std::string_view path) {
    Object* o = engine().find_path(path);
    if (o == nullptr) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }
  bool shown(std::string_view path) {
    Object* o = engine().find_path(path);
    return o != nullptr && o->active_in_hierarchy();
  }
  // Presses the control at `path` as a finger would.
  bool press(std::string_view path) { return at(path).get<Button>()->press(); }
  void call(std::string_view type, std::string_view operation) {
    for (Component* c : engine().find_components<Component>())
      if (c->type_name() == type && c->invoke(operation, {})) return;
    ADD_FAILURE() << "no " << type << "." << operation;
  }
  int named(std::string_view name) {
    int n = 0;
    for (Object* o : engine().objects())
      if (o->name() == name && o->active_in_hierarchy()) ++n;
    return n;
  }
  bool logged_error(std::string_view text) {
    for (const TraceLine& line : engine().log().lines())
      if (line.kind == TraceKind::Error && line.text == text) return true;
    return false;
  }

  MemoryStore store;
  std::unique_ptr<GameProcess> process;
};

}  // namespace gb
