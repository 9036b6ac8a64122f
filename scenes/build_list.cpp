/*
 * Pairs each scene name with its builder and wraps the builder so that the wiring check follows
 * it, once the objects exist. A wiring error therefore shows when a scene is built, not when the
 * list is made.
 */
#include "scenes/build_list.h"

#include "core/keys.h"
#include "platform/wiring.h"

namespace gb {

SceneEntry checked_scene(std::string_view name, std::function<void(Engine&)> build) {
  return SceneEntry{std::string(name),
                    [name = std::string(name), build = std::move(build)](Engine& e) {
                      build(e);
                      check_wiring(e, name);
                    }};
}

std::vector<SceneEntry> build_list(const GameContent& content) {
  // The entries keep this pointer, not a copy, and read the content at each scene build, hence the
  // lifetime rule.
  const GameContent* c = &content;
  auto entry = [c](std::string_view name, void (*build)(Engine&, const GameContent&)) {
    return checked_scene(name, [c, build](Engine& e) { build(e, *c); });
  };
  return {
      entry(scenes::kMainMenu, build_main_menu),
      entry(scenes::kLoadingChar, build_loading_char),
      entry(scenes::kInappScene, build_inapp_scene),
      entry(scenes::kLoadingLvl, build_loading_lvl),
      entry(scenes::kLevelManager, build_level_manager),
      entry(scenes::kLoading, build_loading),
      entry(scenes::kMainScene, build_main_scene),
      entry(scenes::kLoadingMenu, build_loading_menu),
      // Not on the game's road: reached only by loading it by name.
      entry(scenes::kAdTest, build_ad_test),
  };
}

}  // namespace gb
