#pragma once
// What the console tells a tester: the commands of the grammar, the controls a finger could
// tap now, and every inspectable value.
#include <ostream>
#include <string_view>

#include "app/session.h"

namespace gb {

// Every command this build runs, one usage line each (the console's own commands last).
void print_commands(std::ostream& out);
// The usage of the commands named `topic` ("wait", "set stored", "expect"); false when the
// grammar has no such command.
bool print_usage(std::string_view topic, std::ostream& out);
// One `call` line for every operation that the active components declare, with the kind of
// its argument.
void print_operations(Engine& engine, std::ostream& out);
// One `tap` command for every control that takes a press now, with the control's path.
void print_controls(Engine& engine, std::ostream& out);
// Every inspectable value of this build as `NAME = VALUE`, or why it cannot be read now, then
// the services' state and each full-screen ad slot's, in the words of their checks.
void print_values(Session& session, std::ostream& out);

}  // namespace gb
