#include "menus/level_manager.h"

#include <charconv>

#include "ads/AdsManager.h"
#include "core/keys.h"
#include "platform/animation.h"
#include "platform/engine.h"

namespace gb {

void LevelManager::LevelCompleted() {
  Settings& settings = Engine::current().settings();
  const int mission = settings.get_int(keys::kCurrentLevel, 0);
  settings.set_int(keys::level(mission), 1);
}

bool LevelManager::invoke(std::string_view operation, std::string_view argument) {
  if (operation == "MadClick") {
    int mission = 0;
    const char* end = argument.data() + argument.size();
    const auto [at, error] = std::from_chars(argument.data(), end, mission);
    if (error != std::errc{} || at != end) {
      engine().log().error("LevelManager.MadClick: '" + std::string(argument) +
                           "' is not a mission number");
      return true;
    }
    MadClick(mission);
    return true;
  }
  return dispatch(*this, operation,
                  {{"Reset", &LevelManager::Reset}, {"Back", &LevelManager::Back}});
}

void LevelManager::start() {
  engine().set_time_scale(1.0f);
  TotalNumberOfLevels = static_cast<int>(MadIcons.size());
  unlock_pass();
}

// Every completed mission opens, and so does the one after the highest completed one.
void LevelManager::unlock_pass() {
  Settings& settings = engine().settings();
  for (int a = 1; a <= TotalNumberOfLevels; ++a) {
    if (settings.get_int(keys::level(a), 0) != 1) continue;
    unlock(a);
    NextLevel = a;
  }
  if (NextLevel < 0 || NextLevel >= TotalNumberOfLevels) return;
  const Object* next = MadIcons[static_cast<std::size_t>(NextLevel)].get();
  if (next != nullptr)
    if (Animation* animation = next->get<Animation>()) animation->set_enabled(true);
  unlock(NextLevel + 1);
  ++NextLevel;
}

Object* LevelManager::lock_of(int mission) {
  if (mission < 1 || mission > static_cast<int>(MadIcons.size())) {
    engine().log().error("LevelManager: there is no icon for mission " + std::to_string(mission));
    return nullptr;
  }
  const Object* icon = MadIcons[static_cast<std::size_t>(mission - 1)].get();
  Object* lock = icon ? icon->child(kLockChild) : nullptr;
  if (lock == nullptr)
    engine().log().error("LevelManager: the icon of mission " + std::to_string(mission) +
                         " has no lock overlay");
  return lock;
}

void LevelManager::unlock(int mission) {
  if (Object* lock = lock_of(mission)) lock->set_active(false);
}

void LevelManager::MadClick(int mission) {
  const Object* lock = lock_of(mission);
  if (lock == nullptr || lock->active_self()) return;
  engine().settings().set_int(keys::kCurrentLevel, mission);
  if (robotsound) robotsound->play();
  start_sequence(click_then_leave());
}

Sequence LevelManager::click_then_leave() {
  co_await wait_seconds(kClickSeconds);
  engine().load_scene(SceneToNavigate);
}

void LevelManager::Reset() {
  Settings& settings = engine().settings();
  for (int a = 1; a <= TotalNumberOfLevels; ++a) settings.set_int(keys::level(a), 0);
  engine().load_scene(scenes::kLevelManager);
}

void LevelManager::Back() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowInterstitialAd();
  engine().load_scene(scenes::kLoadingChar);
}

}  // namespace gb
