#pragma once
// Mission selection: one icon per mission, unlocked by the completion flags.
#include "platform/object.h"

namespace gb {

class LevelManager : public Component {
 public:
  std::string_view type_name() const override { return "LevelManager"; }

  // The completion record: "Level" + "CurrentLevel" (read with default 0) = 1.
  static void LevelCompleted();
};

}  // namespace gb
