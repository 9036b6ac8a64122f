#include "app/console.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/checked_output.h"
#include "app/commands.h"
#include "app/help.h"
#include "app/output_paths.h"
#include "app/recorder.h"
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
         n == "print" || n == "print text" || n == "print stored" || n == "print position" ||
         n == "tap" || n == "expect refused" || n == "load";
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
    print_values(session, out);
  }
  return true;
}

bool is_quit(const SplitLine& split) {
  return split.words.size() == 1 && !split.words[0].quoted && split.words[0].text == "quit";
}

bool loaded_a_scene_last_frame(Session& session) {
  const std::uint64_t frame = session.engine().frame_count();
  for (auto it = session.lines().rbegin(); it != session.lines().rend() && it->frame == frame; ++it)
    if (it->kind == TraceKind::SceneLoad) return true;
  return false;
}

// Runs one typed command and records what it did to the world.
void run_typed(Session& session, const Command& c, std::ostream& out, Recorder* record) {
  const std::uint64_t before = session.frames_run();
  const Outcome o = execute(session, c);
  const std::uint64_t ran = session.frames_run() - before;
  if (record != nullptr) record->command(c, o, ran);
  if (o.refused) {
    out << "refused: " << o.got << '\n';
  } else if (!o.ok) {
    out << "FAIL: got " << o.got << '\n';
    return;
  } else if (o.counted) {
    out << "ok\n";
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
  if (record != nullptr) record->settle(settle);
}

}  // namespace

void play_session(LineReader& lines, std::ostream& out, Store& store, const GameContent& content,
                  const PlayOptions& options, std::ostream* record) {
  std::optional<Recorder> recorder;
  if (record != nullptr) recorder.emplace(*record, store, content);
  Recorder* recording = recorder ? &*recorder : nullptr;
  Session session(store, content, out, {options.seed, options.fps, false, kPlayKeptLines});
  const std::vector<std::string> keys = progress_keys(content);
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
      if (command)
        if (std::optional<std::string> e = unknown_key_in(*command, keys)) throw SyntaxError(*e);
    } catch (const SyntaxError& e) {
      out << "error: " << e.what() << '\n';
      continue;
    }
    if (!command) continue;
    run_typed(session, *command, out, recording);
    print_screen_state(session, out);
  }
  if (recording != nullptr) recording->end_state(session);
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
  } catch (const OutputLost& e) {
    // Play stops: a recording with a hole in it would not replay the session.
    err << "gearbots: cannot write the recording " << options.record->string() << ": " << e.what()
        << "; play stopped\n";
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
