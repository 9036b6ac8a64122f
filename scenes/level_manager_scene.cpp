// "LevelManager": one icon per mission, each locked until the unlock pass opens it.
#include "core/keys.h"
#include "menus/LevelManagerFunctions.h"
#include "menus/level_manager.h"
#include "platform/animation.h"
#include "scenes/build_list.h"
#include "scenes/scene_kit.h"

namespace gb {

namespace {

// Child 0 is the number, child 1 the lock overlay; the animation waits for the unlock pass.
void build_icon(Engine& engine, Object& canvas, LevelManager& list, int mission) {
  const std::string number = std::to_string(mission);
  Button& icon = make_control(engine, "MadIcons[" + std::to_string(mission - 1) + "]", &canvas,
                              list, "MadClick", number);
  icon.object().add<Animation>().set_enabled(false);
  make_text(engine, "number", &icon.object(), number);
  make_image(engine, "lock", &icon.object());
  list.MadIcons.emplace_back(&icon.object());
}

}  // namespace

void build_level_manager(Engine& engine, const GameContent& content) {
  LevelManager& list = make_object(engine, "LevelManager", nullptr).add<LevelManager>();
  list.SceneToNavigate = std::string(scenes::kLoading);
  list.robotsound = &make_object(engine, "robotsound", nullptr).add<AudioSource>();
  // No control of the list calls these; tools and tests do.
  make_object(engine, "LevelManagerFunctions", nullptr).add<LevelManagerFunctions>();

  Object& canvas = make_object(engine, "Canvas", nullptr);
  for (const MissionContent& m : content.missions.missions)
    build_icon(engine, canvas, list, m.number);
  make_control(engine, "Back", &canvas, list, "Back");
}

}  // namespace gb
