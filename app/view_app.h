#pragma once
// `gearbots view`: one game at real time (or a multiple of it) behind a local page that shows
// it live and takes a person's clicks and keys as script commands.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/view_server.h"

namespace gb {

struct ViewOptions {
  ViewServerOptions server;
  std::optional<std::filesystem::path> store;   // the player's settings file when empty
  std::optional<std::filesystem::path> script;  // played visibly first
  int fps = 60;
  double speed = 1.0;
  std::uint32_t seed = 0;
};

// Serves until SIGINT or SIGTERM; returns the exit status (2 for a bad option, script, store
// or address).
int run_view(const ViewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gb
