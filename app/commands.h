#pragma once
// Running the commands of a script against a session.
#include <string>
#include <string_view>

#include "app/script.h"
#include "app/session.h"

namespace gb {

struct Outcome {
  bool ok = true;
  bool counted = false;  // an expectation was checked (held or not)
  std::string got;       // what was found, when not ok
  // A tap that no control took: it ran its frame and changed nothing; `got` says why.
  bool refused = false;
};

// Runs one command; the process starts first unless the command only prepares the world.
// Anything the game throws fails the command, but a store error ends the run.
Outcome execute(Session& session, const Command& command);

// Whether this build can run the command form of that name.
bool can_execute(std::string_view name);

}  // namespace gb
