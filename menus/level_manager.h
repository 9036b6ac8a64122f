#pragma once
// Mission selection: one icon per mission, unlocked by the completion flags.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"

namespace gb {

class LevelManager : public Component {
 public:
  static constexpr double kClickSeconds = 0.5;
  // Child of a mission icon that covers it while the mission is locked.
  static constexpr std::size_t kLockChild = 1;

  std::string_view type_name() const override { return "LevelManager"; }
  const Wiring& wiring() const override;
  void start() override;

  // The completion record: "Level" + "CurrentLevel" (read with default 0) = 1.
  static void LevelCompleted();

  // Bound to the icon of mission `mission` (from 1); starts it when its icon is unlocked.
  void MadClick(int mission);
  void Reset();
  void Back();

  int TotalNumberOfLevels = 0;
  std::string SceneToNavigate;
  std::vector<ObjectRef> MadIcons;  // entry N - 1 belongs to mission N
  int NextLevel = 0;
  Ref<AudioSource> robotsound;

 private:
  void unlock_pass();
  Object* lock_of(int mission);
  void unlock(int mission);
  Sequence click_then_leave();
};

}  // namespace gb
