#include "app/console.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/help.h"
#include "app/output_paths.h"
#include "app/runner.h"
#include "app/screen_state.h"
#include "app/stored_keys.h"
#include "content/json_reader.h"
#include "platform/headless/sqlite_store.h"
#include "platform/wiring.h"

namespace gb {

namespace {

// A typed line may be as long as a whole script file, so that every line a script holds can be
// typed or piped in too; memory stays bounded on input without line ends.
constexpr std::size_t kMaxLineBytes = kMaxScriptBytes;

// Commands that change nothing by themselves: time passes only when they say so. A tap runs
// the frame that sees it.
bool runs_its_own_frames(const Command& c) {
  const std::string_view n = c.name();
  return n == "wait" || n == "frames" || n == "wait until" || n == "expect" || n == "mark" ||
         n == "print" || n == "print text" || n == "print position" || n == "tap";
}

// The console's own commands, which neither touch the world nor go into the recording.
bool run_console_command(const SplitLine& split, Session& session, std::ostream& out) {
  const std::vector<Word>& w = split.words;
  if (w.empty() || w[0].quoted) return false;
  if (w[0].text == "help") {
    if (w.size() == 1) {
      print_commands(out);
    } else {
      std::string topic;
      for (std::size_t i = 1; i < w.size(); ++i) topic += (i > 1 ? " " : "") + w[i].text;
      if (!print_usage(topic, out))
        out << "error: no command named '" << topic << "'; help lists them\n";
      else if (topic == "call" && session.started())
        print_operations(session.engine(), out);
    }
    return true;
  }
  if (w.size() != 1 || (w[0].text != "controls" && w[0].text != "values")) return false;
  if (!session.started()) {
    out << "not started: the game starts with the first command that is not a stored-settings "
           "change\n";
  } else if (w[0].text == "controls") {
    print_controls(session.engine(), out);
  } else {
    print_values(session.engine(), out);
  }
  return true;
}

bool is_quit(const SplitLine& split) {
  return split.words.size() == 1 && !split.words[0].quoted && split.words[0].text == "quit";
}

// The replay starts from the store as this session found it.
void record_store(std::ostream& record, Store& store, const GameContent& content) {
  record << "wipe stored\n";
  for (const std::string& key : progress_keys(content))
    if (std::optional<std::int32_t> v = store.find(key))
      record << "set stored " << script_word(key) << ' ' << *v << '\n';
}

// The checks of the state the session reached: a recording is a regression test.
void record_end_state(std::ostream& record, Session& session, const GameContent& content) {
  record << "# The state the session reached.\n";
  if (session.started()) {
    Engine& e = session.engine();
    record << "expect scene " << script_word(e.active_scene()) << '\n';
    for (const Object* o : e.objects())
      if (!o->removed() && o->active_in_hierarchy() && is_screen_or_panel(*o))
        record << "expect shown " << script_word(o->path()) << '\n';
    if (session.has_quit()) record << "expect quit\n";
  }
  for (const std::string& key : progress_keys(content))
    if (std::optional<std::int32_t> v = session.store().find(key))
      record << "expect stored " << script_word(key) << ' ' << *v << '\n';
}

void write_record(std::ostream* record, const std::string& line) {
  if (record == nullptr) return;
  *record << line << '\n';
  record->flush();
}

void record_frames(std::ostream* record, std::uint64_t frames) {
  if (frames > 0) write_record(record, "frames " + std::to_string(frames));
}

bool loaded_a_scene_last_frame(Session& session) {
  const std::uint64_t frame = session.engine().frame_count();
  for (auto it = session.lines().rbegin(); it != session.lines().rend() && it->frame == frame; ++it)
    if (it->kind == TraceKind::SceneLoad) return true;
  return false;
}

// Runs one typed command and records what it did to the world.
void run_typed(Session& session, const Command& c, std::ostream& out, std::ostream* record) {
  const std::uint64_t before = session.frames_run();
  const Outcome o = execute(session, c);
  const std::uint64_t ran = session.frames_run() - before;
  if (!o.ok) {
    out << "FAIL: got " << o.got << '\n';
    // The frames it ran stay in the replay: a `wait until` that ran out still took its time.
    write_record(record, "# failed: " + c.text);
    record_frames(record, ran);
    return;
  }
  if (o.refused) {
    out << "refused: no control bound to it took the press\n";
    write_record(record, "# refused: " + c.text);
    record_frames(record, ran);
  } else {
    if (o.counted) out << "ok\n";
    write_record(record, c.text);
  }
  if (!session.started()) return;
  std::uint64_t settle = 0;
  if (!runs_its_own_frames(c)) {
    session.run_frames(1);
    ++settle;
  }
  // After a scene load the state shows the new scene once its components have started.
  if ((settle > 0 || c.name() == "tap") && loaded_a_scene_last_frame(session)) {
    session.run_frames(1);
    ++settle;
  }
  record_frames(record, settle);
}

}  // namespace

void play_session(LineReader& lines, std::ostream& out, Store& store, const GameContent& content,
                  const PlayOptions& options, std::ostream* record) {
  if (record != nullptr) {
    *record << "# Recorded by gearbots play; replay with: gearbots run FILE\n";
    record_store(*record, store, content);
  }
  Session session(store, content, out, {options.seed, options.fps, false, kPlayKeptLines});
  int number = 0;
  for (;;) {
    std::optional<std::string> line;
    try {
      line = lines.next();
    } catch (const LineReadError& e) {
      // The rest of the input is not read: play ends as at the end of input.
      out << "error: cannot read line " << number + 1 << ": " << e.what() << "; play stops here\n";
      break;
    }
    if (!line) break;
    ++number;
    std::optional<Command> command;
    try {
      const SplitLine split = split_words(*line);
      if (is_quit(split)) break;
      if (run_console_command(split, session, out)) continue;
      command = parse_line(*line, number);
    } catch (const SyntaxError& e) {
      out << "error: " << e.what() << '\n';
      continue;
    }
    if (!command) continue;
    run_typed(session, *command, out, record);
    print_screen_state(session, out);
  }
  if (record != nullptr) {
    record_end_state(*record, session, content);
    record->flush();
  }
}

void play_session(std::istream& in, std::ostream& out, Store& store, const GameContent& content,
                  const PlayOptions& options, std::ostream* record) {
  StreamLineReader lines(in, out, options.prompt, kMaxLineBytes);
  play_session(lines, out, store, content, options, record);
}

namespace {

// Opens the store and the record file, then plays the lines typed at the terminal, or else those
// of the reader that `make_lines` gives; returns the exit status.
int play_lines(const std::function<std::unique_ptr<LineReader>()>& make_lines, std::ostream& out,
               std::ostream& err, const PlayOptions& options) {
  // Paths are checked before anything is opened or played.
  if (options.store && !output_path_usable(*options.store, "--store", err)) return 2;
  if (options.record && !output_path_usable(*options.record, "--record", err)) return 2;
  try {
    const GameContent content = load_game_content(content_dir());
    SqliteStore store(options.store ? *options.store : default_store_path());
    std::unique_ptr<std::ofstream> record;
    if (options.record) {
      record = std::make_unique<std::ofstream>(*options.record);
      if (!*record) {
        err << "gearbots: cannot write " << options.record->string() << '\n';
        return 2;
      }
    }
    const std::unique_ptr<LineReader> lines =
        options.terminal ? make_terminal_reader(kMaxLineBytes) : make_lines();
    play_session(*lines, out, store, content, options, record.get());
  } catch (const ContentError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  } catch (const WiringError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  } catch (const StoreError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace

int play(std::istream& in, std::ostream& out, std::ostream& err, const PlayOptions& options) {
  return play_lines(
      [&] { return std::make_unique<StreamLineReader>(in, out, options.prompt, kMaxLineBytes); },
      out, err, options);
}

int play_standard_input(std::ostream& out, std::ostream& err, const PlayOptions& options) {
  return play_lines(
      [&] {
        return std::make_unique<FileLineReader>(STDIN_FILENO, out, options.prompt, kMaxLineBytes);
      },
      out, err, options);
}

}  // namespace gb
