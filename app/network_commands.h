#pragma once
// The commands that play the network, the services and the device: `ads`, `ad`, `remote`,
// `consent`, `second-network`, `background`, `foreground`, `clock`.
#include <string_view>

#include "app/commands.h"

namespace gb {

using CommandHandler = Outcome (*)(Session&, const Command&);

// The handler of a network command, or nullptr for a name that is not one.
CommandHandler network_command(std::string_view name);

}  // namespace gb
