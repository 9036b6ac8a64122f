#pragma once
// The briefing panel: types the mission's briefing, then offers the play control.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/ui.h"

namespace gb {

class MissonStatements : public Component {
 public:
  std::string_view type_name() const override { return "MissonStatements"; }
  const Wiring& wiring() const override;
  void start() override;

  int currentLevel = 1;
  std::vector<std::string> missionStatements;  // entry N - 1 belongs to mission N
  float letterPause = 0.1f;
  Ref<Text> textcomp;  // found when the component starts
  Ref<AudioSource> tik;
  ObjectRef Play_Btn;
};

}  // namespace gb
