#include "app/runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/commands.h"
#include "app/output_paths.h"
#include "app/session.h"
#include "app/stored_keys.h"
#include "content/json_reader.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/sqlite_store.h"

namespace gb {

namespace {

// A refused tap says why it did nothing rather than what it found.
std::string failure_line(const Script& script, const Command& c, const Outcome& o) {
  return script.name + ":" + std::to_string(c.line) + ": " + c.text + ": " +
         (o.refused ? "" : "got ") + o.got;
}

// A script as the run knows it: parsed, or the messages that kept it from running.
struct Entry {
  Script script;
  std::string problems;  // empty when it can run
};

// Parses every script, printing each problem as it is found; an empty or cut-off file must
// never pass.
std::vector<Entry> parse_all(const std::vector<ScriptSource>& sources, const GameContent& content,
                             std::ostream& err) {
  const std::vector<std::string> keys = progress_keys(content);
  std::vector<Entry> entries;
  for (const ScriptSource& s : sources) {
    std::vector<ParseError> errors;
    const std::string name = shown_script_name(s.name);
    Entry entry{{name, {}}, {}};
    if (s.unreadable) {
      entry.problems = name + ": cannot read the script: " + *s.unreadable;
    } else {
      entry.script = parse_script(name, s.text, errors, &keys);
      if (entry.script.commands.empty() && errors.empty())
        errors.push_back({name, 1, "the script has no command"});
      for (const ParseError& e : errors)
        entry.problems += (entry.problems.empty() ? "" : "\n") + e.str();
    }
    if (!entry.problems.empty()) err << entry.problems << '\n';
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool write_junit_file(const std::filesystem::path& file, const std::vector<ScriptResult>& results,
                      std::ostream& err) {
  std::ofstream out(file);
  if (out) write_junit(out, results);
  out.flush();
  if (!out) {
    err << "gearbots: cannot write " << file.string() << '\n';
    return false;
  }
  return true;
}

}  // namespace

std::string shown_script_name(std::string_view name) {
  const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (plain) return std::string(name);
  std::string out = "'";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '\\' || c == '\'') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "'";
}

ScriptResult run_script(const Script& script, Store& store, const GameContent& content,
                        const RunOptions& options, std::ostream& out) {
  ScriptResult result{script.name, true, 0, {}, 0};
  Session session(store, content, out, {options.seed, options.fps, options.trace});
  for (const Command& c : script.commands) {
    session.trace_command(script.name + ":" + std::to_string(c.line), c.text);
    const Outcome o = execute(session, c);
    if (!o.ok) {
      result.passed = false;
      result.failure = failure_line(script, c, o);
      break;
    }
    if (o.counted) ++result.checks;
  }
  result.game_seconds = session.game_seconds();
  if (result.passed) {
    out << "PASS " << script.name << " (" << result.checks << " checks)\n";
  } else {
    out << "FAIL " << result.failure << '\n';
  }
  return result;
}

namespace {

// Runs the scripts that can run, in order; those that cannot are failed results. Throws the
// content's and the store's errors.
void run_entries(const std::vector<ScriptSource>& sources, const RunOptions& options,
                 std::ostream& out, std::ostream& err, std::vector<ScriptResult>& results,
                 bool& malformed) {
  // The content names the stored keys that scripts may use.
  const GameContent content = load_game_content(content_dir());
  const std::vector<Entry> entries = parse_all(sources, content, err);
  for (const Entry& e : entries) malformed = malformed || !e.problems.empty();
  // Without a report to write, one malformed script stops the run before anything runs.
  if (malformed && !options.junit) return;
  std::unique_ptr<Store> shared_store;
  if (options.store) shared_store = std::make_unique<SqliteStore>(*options.store);
  for (const Entry& e : entries) {
    if (!e.problems.empty()) {
      results.push_back({e.script.name, false, 0, e.problems, 0});
      continue;
    }
    // Without a store file every script starts on an empty store of its own.
    MemoryStore fresh;
    Store& store = shared_store ? *shared_store : static_cast<Store&>(fresh);
    results.push_back(run_script(e.script, store, content, options, out));
  }
}

}  // namespace

int run_scripts(const std::vector<ScriptSource>& sources, const RunOptions& options,
                std::ostream& out, std::ostream& err) {
  std::vector<ScriptResult> results;
  bool malformed = false;
  std::optional<std::string> stopped;
  try {
    run_entries(sources, options, out, err, results, malformed);
  } catch (const ContentError& e) {
    stopped = std::string("gearbots: ") + e.what();
  } catch (const StoreError& e) {
    stopped = std::string("gearbots: ") + e.what();
  }
  if (stopped) {
    err << *stopped << '\n';
    // The report still has a case for every script: those that did not run failed.
    for (std::size_t i = results.size(); i < sources.size(); ++i)
      results.push_back({shown_script_name(sources[i].name), false, 0, *stopped, 0});
  } else if (!malformed || options.junit) {
    int failed = 0;
    for (const ScriptResult& r : results) failed += r.passed ? 0 : 1;
    out << "scenarios: " << results.size() - failed << " passed, " << failed << " failed\n";
  }
  if (options.junit && !write_junit_file(*options.junit, results, err)) return kCannotRun;
  if (stopped || malformed) return kCannotRun;
  for (const ScriptResult& r : results)
    if (!r.passed) return kSomeFailed;
  return kAllPassed;
}

std::optional<std::string> read_script(const std::filesystem::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::optional<std::string> problem;
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = "it is a directory";
  } else {
    // Endless files (/dev/zero, a pipe that never closes) stop at the limit.
    char buffer[65536];
    while (!problem) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) problem = std::strerror(errno);
      if (n <= 0) break;
      if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes)
        problem = "it is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
      else
        text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return problem;
}

int run_files(const std::vector<std::filesystem::path>& files, const RunOptions& options,
              std::ostream& out, std::ostream& err) {
  bool readable = true;
  if (options.store && !output_path_usable(*options.store, "--store", err)) readable = false;
  if (options.junit && !output_path_usable(*options.junit, "--junit", err)) readable = false;
  if (!readable) return kCannotRun;
  std::vector<ScriptSource> sources;
  for (const std::filesystem::path& f : files) {
    ScriptSource source{f.string(), {}, {}};
    source.unreadable = read_script(f, source.text);
    if (source.unreadable) source.text.clear();
    sources.push_back(std::move(source));
  }
  return run_scripts(sources, options, out, err);
}

}  // namespace gb
