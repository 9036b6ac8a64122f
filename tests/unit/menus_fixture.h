#pragma once
// A game process on an in-memory store, driven the way a player would drive the menus.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/game_process.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "platform/headless/memory_store.h"
#include "platform/ui.h"

namespace gb::menus_test {

inline const GameContent& content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

class MenuGame : public ::testing::Test {
 protected:
  void SetUp() override { launch(); }

  // A new process on the same store; it starts on "MainMenu".
  void launch() {
    process.reset();
    process = std::make_unique<GameProcess>(store, content(), ProcessOptions{});
  }
  Engine& engine() { return process->engine(); }
  HeadlessApplication& app() { return process->application(); }
  const std::string& scene() { return engine().active_scene(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) process->frame(kFrame);
  }
  // Frames of 1/60 s until `seconds` of real time have passed.
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
  // Loads a scene as the game would and runs until its components have started.
  void go_to(std::string_view name) {
    engine().load_scene(name);
    frames(2);
  }

  Object* find(std::string_view path) { return engine().find_path(path); }
  bool shown(std::string_view path) {
    Object* o = find(path);
    return o != nullptr && o->active_in_hierarchy();
  }
  std::string text(std::string_view path) {
    Object* o = find(path);
    Text* t = o ? o->get<Text>() : nullptr;
    return t ? t->text : "<no text at " + std::string(path) + ">";
  }
  std::optional<int> stored(std::string_view key) { return store.find(key); }

  // Presses the control bound to "Component.operation" with `argument` as a finger would;
  // false when it does not take the press. A missing control fails the test.
  bool tap(std::string_view binding, std::string_view argument = {}) {
    Button* hidden = nullptr;
    for (Button* b : engine().find_components<Button>()) {
      if (b->binding() != binding || b->argument() != argument) continue;
      if (b->takes_press()) return b->press();
      hidden = b;
    }
    if (hidden == nullptr) ADD_FAILURE() << "no control is bound to " << binding << " " << argument;
    return false;
  }

  // The player closes the full-screen ad on screen, if any: it covers every control.
  void close_ad() {
    if (process->ad_sdk().close()) frames(1);
  }

  static constexpr double kFrame = 1.0 / 60;
  MemoryStore store;
  std::unique_ptr<GameProcess> process;
};

}  // namespace gb::menus_test
