#pragma once
// `gearbots run`: parses every script, then runs each in a fresh process of the game.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/junit.h"
#include "app/script.h"
#include "content/game_content.h"
#include "platform/headless/store.h"

namespace gb {

struct RunOptions {
  bool trace = false;
  std::optional<std::filesystem::path> junit;
  std::optional<std::filesystem::path> store;  // a store file shared by the scripts
  std::uint32_t seed = 0;
  int fps = 60;
};

struct ScriptSource {
  ScriptSource(std::string n, std::string t, std::optional<std::string> u = std::nullopt)
      : name(std::move(n)), text(std::move(t)), unreadable(std::move(u)) {}
  std::string name;
  std::string text;
  std::optional<std::string> unreadable;  // why the file could not be read
};

// A script's name as the run's lines show it: as it is, or, when it holds control bytes
// (a file name may), in single quotes with those bytes (and quotes, backslashes) as \xNN.
std::string shown_script_name(std::string_view name);

// Exit statuses of a run.
inline constexpr int kAllPassed = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kCannotRun = 2;  // a malformed script, bad content, a store error

// Script files larger than this are refused rather than read.
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;
// Reads a script file whole; on failure the reason (the system's, or the limit) and `text` is
// to be ignored.
std::optional<std::string> read_script(const std::filesystem::path& file, std::string& text);

// Runs every script and prints a PASS or FAIL line for each, then the summary line
// "scenarios: P passed, F failed". Problems that stop the run go to `err`: a malformed or
// unreadable script stops it before anything runs, unless a JUnit report is asked for; then
// it is a failed case of the report and the other scripts run. The report is written
// whatever happens.
int run_scripts(const std::vector<ScriptSource>& scripts, const RunOptions& options,
                std::ostream& out, std::ostream& err);
// The same for script files; one that cannot be read is malformed.
int run_files(const std::vector<std::filesystem::path>& files, const RunOptions& options,
              std::ostream& out, std::ostream& err);

// Runs one parsed script on `store`, printing its PASS or FAIL line (and its output).
ScriptResult run_script(const Script& script, Store& store, const GameContent& content,
                        const RunOptions& options, std::ostream& out);

}  // namespace gb
