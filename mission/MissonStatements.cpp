#include "mission/MissonStatements.h"

#include "core/keys.h"
#include "mission/typewriter.h"
#include "platform/engine.h"

namespace gb {

void MissonStatements::start() {
  currentLevel = engine().settings().get_int(keys::kCurrentLevel, 1);
  textcomp = object().get_in_children<Text>();
  if (currentLevel < 1 || static_cast<std::size_t>(currentLevel) > missionStatements.size()) {
    engine().log().error("CurrentLevel " + std::to_string(currentLevel) +
                         " has no briefing; the briefing is not typed");
    return;
  }
  start_sequence(type_text({.text = missionStatements[static_cast<std::size_t>(currentLevel - 1)],
                            .display = textcomp,
                            .tick = tik,
                            .silent = {},
                            .letter_pause = letterPause,
                            .final_control = Play_Btn}));
}

}  // namespace gb
