#pragma once
// What the console tells a tester: the commands of the grammar, the controls a finger could
// tap now, and every inspectable value.
#include <ostream>
#include <string_view>

#include "app/game_process.h"

namespace gb {

// Every command this build runs, one usage line each (the console's own commands last).
void print_commands(std::ostream& out);
// The usage of the commands named `topic` ("wait", "set stored", "expect"); false when the
// grammar has no such command.
bool print_usage(std::string_view topic, std::ostream& out);
// One `tap` command for every control that takes a press now, with the control's path.
void print_controls(Engine& engine, std::ostream& out);
// Every inspectable value of this build as `NAME = VALUE`, or why it cannot be read now.
void print_values(GameProcess& process, std::ostream& out);

}  // namespace gb
