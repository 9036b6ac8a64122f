#pragma once
// `gearbots play`: the script commands typed at a prompt, each run at once.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

#include "app/line_reader.h"
#include "app/session.h"
#include "content/game_content.h"
#include "platform/headless/store.h"

namespace gb {

struct PlayOptions {
  std::optional<std::filesystem::path> store;   // the default store file when empty
  std::optional<std::filesystem::path> record;  // a script that replays the session
  std::uint32_t seed = 0;
  int fps = 60;
  bool prompt = false;    // print "> " before each line (at a terminal)
  bool terminal = false;  // standard input is a terminal: lines are edited there, with history
};

// A console session runs for as long as someone plays: it keeps the newest trace lines only,
// enough for the expectations typed in it (docs/scenarios.md).
inline constexpr std::size_t kPlayKeptLines = 100'000;

// Opens the store and the record file, then plays; returns the exit status.
int play(std::istream& in, std::ostream& out, std::ostream& err, const PlayOptions& options);
// The same on standard input, where a read that fails is reported as such.
int play_standard_input(std::ostream& out, std::ostream& err, const PlayOptions& options);

// Plays on an open store until `quit` or the end of input. Commands that change the world are
// followed by one frame (and one more after a scene load, so the new scene has started), so
// their effect shows in the state. `record` (if any) receives what every command did, as a
// script that replays to the same state and ends with the checks of that state; a write to it
// that fails throws OutputLost.
void play_session(LineReader& lines, std::ostream& out, Store& store, const GameContent& content,
                  const PlayOptions& options, std::ostream* record);
// The same, reading lines from a stream.
void play_session(std::istream& in, std::ostream& out, Store& store, const GameContent& content,
                  const PlayOptions& options, std::ostream* record);

}  // namespace gb
