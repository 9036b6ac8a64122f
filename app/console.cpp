#include "app/console.h"

#include <fstream>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/screen_state.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "platform/headless/sqlite_store.h"

namespace gb {

namespace {

// Commands that change nothing by themselves: time passes only when they say so.
bool leaves_world_alone(const Command& c) {
  const std::string_view n = c.name();
  return n == "wait" || n == "frames" || n == "wait until" || n == "expect" || n == "mark" ||
         n == "print" || n == "print text";
}

bool is_quit(const std::string& line) {
  const SplitLine split = split_words(line);
  return split.words.size() == 1 && !split.words[0].quoted && split.words[0].text == "quit";
}

// Every key of the progress store.
std::vector<std::string> progress_keys(const GameContent& content) {
  std::vector<std::string> out = {std::string(keys::kScore), std::string(keys::kCurrentLevel),
                                  std::string(keys::kCurrentItemInPlay),
                                  std::string(keys::kTutorial)};
  for (int m = 1; m <= keys::kMissionCount; ++m) out.push_back(keys::level(m));
  for (const RobotContent& r : content.robots.robots) out.push_back(keys::item(r.name));
  return out;
}

// The replay starts from the store as this session found it.
void record_store(std::ostream& record, Store& store, const GameContent& content) {
  record << "wipe stored\n";
  for (const std::string& key : progress_keys(content))
    if (std::optional<std::int32_t> v = store.find(key))
      record << "set stored " << script_word(key) << ' ' << *v << '\n';
}

void write_record(std::ostream* record, const std::string& line) {
  if (record == nullptr) return;
  *record << line << '\n';
  record->flush();
}

// Runs one typed command; false when it did not take effect.
bool run_typed(Session& session, const Command& c, std::ostream& out) {
  const Outcome o = execute(session, c);
  if (!o.ok) {
    out << "FAIL: got " << o.got << '\n';
  } else if (o.counted) {
    out << "ok\n";
  }
  return o.ok;
}

}  // namespace

void play_session(std::istream& in, std::ostream& out, Store& store, const GameContent& content,
                  const PlayOptions& options, std::ostream* record) {
  if (record != nullptr) {
    *record << "# Recorded by gearbots play; replay with: gearbots run FILE\n";
    record_store(*record, store, content);
  }
  Session session(store, content, out, {options.seed, options.fps, false, kPlayKeptLines});
  std::string line;
  int number = 0;
  while (true) {
    if (options.prompt) out << "> " << std::flush;
    if (!std::getline(in, line)) break;
    ++number;
    std::optional<Command> command;
    try {
      if (is_quit(line)) break;
      command = parse_line(line, number);
    } catch (const SyntaxError& e) {
      out << "error: " << e.what() << '\n';
      continue;
    }
    if (!command) continue;
    if (!run_typed(session, *command, out)) {
      // A failed command changed nothing; the replay skips it too.
      write_record(record, "# failed: " + command->text);
    } else {
      write_record(record, command->text);
      if (session.started() && !leaves_world_alone(*command)) {
        session.run_frames(1);
        write_record(record, "frames 1");
      }
    }
    print_screen_state(session, out);
  }
}

int play(std::istream& in, std::ostream& out, std::ostream& err, const PlayOptions& options) {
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
    play_session(in, out, store, content, options, record.get());
  } catch (const ContentError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  } catch (const StoreError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace gb
