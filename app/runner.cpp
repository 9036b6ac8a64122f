#include "app/runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/commands.h"
#include "app/output_paths.h"
#include "app/session.h"
#include "content/json_reader.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/sqlite_store.h"
#include "platform/wiring.h"

namespace gb {

namespace {

std::string failure_line(const Script& script, const Command& c, const std::string& got) {
  return script.name + ":" + std::to_string(c.line) + ": " + c.text + ": got " + got;
}

bool parse_all(const std::vector<ScriptSource>& sources, std::vector<Script>& scripts,
               std::ostream& err) {
  std::vector<ParseError> errors;
  for (const ScriptSource& s : sources) {
    const std::size_t before = errors.size();
    scripts.push_back(parse_script(s.name, s.text, errors));
    // An empty or cut-off file must never pass.
    if (scripts.back().commands.empty() && errors.size() == before)
      errors.push_back({s.name, 1, "the script has no command"});
  }
  for (const ParseError& e : errors) err << e.str() << '\n';
  return errors.empty();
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

ScriptResult run_script(const Script& script, Store& store, const GameContent& content,
                        const RunOptions& options, std::ostream& out) {
  ScriptResult result{script.name, true, 0, {}, 0};
  Session session(store, content, out, {options.seed, options.fps, options.trace});
  for (const Command& c : script.commands) {
    session.trace_command(script.name + ":" + std::to_string(c.line), c.text);
    const Outcome o = execute(session, c);
    if (!o.ok) {
      result.passed = false;
      result.failure = failure_line(script, c, o.got);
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

int run_scripts(const std::vector<ScriptSource>& sources, const RunOptions& options,
                std::ostream& out, std::ostream& err) {
  std::vector<Script> scripts;
  if (!parse_all(sources, scripts, err)) return kCannotRun;
  std::vector<ScriptResult> results;
  try {
    const GameContent content = load_game_content(content_dir());
    std::unique_ptr<Store> shared_store;
    if (options.store) shared_store = std::make_unique<SqliteStore>(*options.store);
    for (const Script& script : scripts) {
      // Without a store file every script starts on an empty store of its own.
      MemoryStore fresh;
      Store& store = shared_store ? *shared_store : static_cast<Store&>(fresh);
      results.push_back(run_script(script, store, content, options, out));
    }
  } catch (const ContentError& e) {
    err << "gearbots: " << e.what() << '\n';
    return kCannotRun;
  } catch (const WiringError& e) {
    err << "gearbots: " << e.what() << '\n';
    return kCannotRun;
  } catch (const StoreError& e) {
    err << "gearbots: " << e.what() << '\n';
    return kCannotRun;
  }
  int failed = 0;
  for (const ScriptResult& r : results) failed += r.passed ? 0 : 1;
  out << "scenarios: " << results.size() - failed << " passed, " << failed << " failed\n";
  if (options.junit && !write_junit_file(*options.junit, results, err)) return kCannotRun;
  return failed == 0 ? kAllPassed : kSomeFailed;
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
  std::vector<ScriptSource> sources;
  for (const std::filesystem::path& f : files) {
    std::string text;
    if (const std::optional<std::string> problem = read_script(f, text)) {
      err << f.string() << ": cannot read the script: " << *problem << '\n';
      readable = false;
      continue;
    }
    sources.push_back({f.string(), std::move(text)});
  }
  if (!readable) return kCannotRun;
  return run_scripts(sources, options, out, err);
}

}  // namespace gb
