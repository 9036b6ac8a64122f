#pragma once
// `gearbots play`: the script commands typed at a prompt, each run at once.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

#include "app/session.h"
#include "content/game_content.h"
#include "platform/headless/store.h"

namespace gb {

struct PlayOptions {
  std::optional<std::filesystem::path> store;   // the default store file when empty
  std::optional<std::filesystem::path> record;  // a script that replays the session
  std::uint32_t seed = 0;
  int fps = 60;
  bool prompt = false;  // print "> " before each line (at a terminal)
};

// A console session runs for as long as someone plays: it keeps the newest trace lines only,
// enough for the expectations typed in it (docs/scenarios.md).
inline constexpr std::size_t kPlayKeptLines = 100'000;

// Opens the store and the record file, then plays; returns the exit status.
int play(std::istream& in, std::ostream& out, std::ostream& err, const PlayOptions& options);

// Plays on an open store until `quit` or the end of input. Commands that change the world are
// followed by one frame, so their effect shows in the state; `record` (if any) receives every
// command that ran, those frames included, as a script that replays to the same state.
void play_session(std::istream& in, std::ostream& out, Store& store, const GameContent& content,
                  const PlayOptions& options, std::ostream* record);

}  // namespace gb
