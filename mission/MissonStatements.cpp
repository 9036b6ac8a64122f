/*
 * Picks the briefing for the stored current level and has it typed out letter by letter into a
 * child text. A level without a briefing is logged and nothing is typed.
 */
#include "mission/MissonStatements.h"

#include "core/keys.h"
#include "mission/typewriter.h"
#include "platform/engine.h"
#include "platform/list_entry.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& MissonStatements::wiring() const {
  using C = MissonStatements;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::tik>("tik"),
      reference<&C::Play_Btn>("Play_Btn"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void MissonStatements::start() {
  currentLevel = engine().settings().get_int(keys::kCurrentLevel, 1);
  textcomp = object().get_in_children<Text>();
  // Levels count from 1 and the list from 0, so level 3 reads entry 2. Subtracting as long long
  // keeps even the smallest int from overflowing.
  const std::string* briefing = list_entry(missionStatements, currentLevel - 1LL);
  if (briefing == nullptr) {
    engine().log().error("CurrentLevel " + std::to_string(currentLevel) +
                         " has no briefing; the briefing is not typed");
    return;
  }
  start_sequence(type_text({.text = *briefing,
                            .display = textcomp,
                            .tick = tik,
                            .silent = {},
                            .letter_pause = letterPause,
                            .final_control = Play_Btn}));
}

}  // namespace gb
