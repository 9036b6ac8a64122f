#pragma once
// Tables of the testers' guides that no registry holds: the game is run headless and the tables
// say what it did. The failover texts live in the ad managers' code paths, the dialog timings
// in the scene's reveal, so a run is the one honest source for them.
#include <string>

#include "content/game_content.h"

namespace gb {

// Each full-screen kind with every primary unit answering no ad: the reload, each unit's
// answer, the show that finds nothing ready, and what follows it; the lines each step writes.
std::string fallback_table(const GameContent& content);

// The moments at which a line, or two lines that differ only in case, are written twice.
std::string twice_table(const GameContent& content);

// The main menu's leave dialogs: when each part shows after its dialog opens, and the tap
// that each of their controls takes.
std::string dialogs_table(const GameContent& content);

}  // namespace gb
