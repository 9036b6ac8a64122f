/*
 * Finds objects and the hero in the engine; object_at and require_hero throw Unmet when there is
 * none, while active_hero returns null for the caller to test.
 */
#include "app/world.h"

#include "core/keys.h"
#include "platform/kits/hero_controller.h"

namespace gb {

Object& object_at(Engine& engine, std::string_view path) {
  Object* object = engine.find_path(path);
  if (object == nullptr) throw Unmet("no object named " + std::string(path));
  return *object;
}

HeroController* active_hero(Engine& engine) {
  for (Object* player : engine.find_all_with_tag(tags::kPlayer))
    if (auto* hero = player->get<HeroController>()) return hero;
  // Reached when no tagged player has a HeroController; inactive heroes are passed over here.
  for (HeroController* hero : engine.find_components<HeroController>())
    if (hero->object().active_in_hierarchy()) return hero;
  return nullptr;
}

HeroController& require_hero(Engine& engine) {
  HeroController* hero = active_hero(engine);
  if (hero == nullptr) throw Unmet("no active hero");
  return *hero;
}

}  // namespace gb
