/*
 * Opens mission icons according to stored completion flags and starts the mission that is clicked.
 * On start, unlock_pass hides the lock overlays of open missions; afterwards the overlay itself is
 * the record of what is locked, and MadClick asks it. The chosen number goes into the settings as
 * the current level, which LevelCompleted later reads to set that mission's flag. Missions count
 * from 1, while MadIcons is indexed from 0.
 */
#include "menus/level_manager.h"

#include <charconv>

#include "ads/AdsManager.h"
#include "core/keys.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

void LevelManager::LevelCompleted() {
  // Being static, this has no component to ask for its engine and uses the current one.
  Settings& settings = Engine::current().settings();
  const int mission = settings.get_int(keys::kCurrentLevel, 0);
  settings.set_int(keys::level(mission), 1);
}

const Wiring& LevelManager::wiring() const {
  using C = LevelManager;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::MadClick>("MadClick"),
      operation<&C::Reset>("Reset"),
      operation<&C::Back>("Back"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::MadIcons>("MadIcons"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

void LevelManager::start() {
  // The pause after a click runs in game time, so a slowed scale left by an earlier scene would
  // hold it up.
  engine().set_time_scale(1.0f);
  // Replaces any preset count, and must come before unlock_pass, which loops up to it.
  TotalNumberOfLevels = static_cast<int>(MadIcons.size());
  unlock_pass();
}

// Every completed mission opens, and so does the one after the highest completed one.
void LevelManager::unlock_pass() {
  Settings& settings = engine().settings();
  for (int a = 1; a <= TotalNumberOfLevels; ++a) {
    if (settings.get_int(keys::level(a), 0) != 1) continue;
    unlock(a);
    // Ends as the highest completed mission. With 1 and 3 completed out of 5 it is 3: missions 1,
    // 3 and 4 open, and 2 stays locked.
    NextLevel = a;
  }
  // As a zero-based index, the highest completed number already points at the following mission's
  // icon. When the last mission is done it equals the count, and there is nothing more to open.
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
  // An icon without a lock overlay cannot be started, just like one whose lock still shows.
  if (lock == nullptr || lock->active_self()) return;
  // Stored before the scene changes, because the mission learns its number only from this setting.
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
  // Clears only the flags of the listed missions; coins, robots and the current level stay.
  for (int a = 1; a <= TotalNumberOfLevels; ++a) settings.set_int(keys::level(a), 0);
  // The reload brings the hidden locks back, as unlocking only ever hides them.
  engine().load_scene(scenes::kLevelManager);
}

void LevelManager::Back() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowInterstitialAd();
  engine().load_scene(scenes::kLoadingChar);
}

}  // namespace gb
