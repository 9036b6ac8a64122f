#pragma once
// Progress operations for the mission list: wipe everything, or open the next mission.
#include "platform/object.h"

namespace gb {

class LevelManagerFunctions : public Component {
 public:
  std::string_view type_name() const override { return "LevelManagerFunctions"; }
  const Wiring& wiring() const override;

  // Deletes every stored setting (a fresh install) and reloads the mission list.
  void ResetLevel();
  // "CurrentLevel" + 1, marks that mission completed, reloads the mission list.
  void NextLevelOpen();
};

}  // namespace gb
