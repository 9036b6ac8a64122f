/*
 * Sets up and runs the browser view until it is told to stop. Arguments and script are checked
 * first, then content and store are opened, and serve ties session, queue, game and server
 * together. The game runs on the calling thread, while the server and a signal thread reach it
 * from theirs. The exit code is 0 after a normal run and 2 when a handled error keeps the game
 * from starting.
 */
#include "app/view_app.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "app/console.h"
#include "app/output_paths.h"
#include "app/runner.h"
#include "app/view_game.h"
#include "content/json_reader.h"
#include "platform/headless/sqlite_store.h"

namespace gb {

namespace {

// Both classes below take their set from here, so the signals that are blocked and those waited
// for stay the same.
sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// SIGINT and SIGTERM are blocked in every thread (so before any starts: the store has one)
// and taken by one thread that ends the game, so no handler runs in the middle of a frame.
class BlockStopSignals {
 public:
  BlockStopSignals() : signals_(stop_signals()) { pthread_sigmask(SIG_BLOCK, &signals_, nullptr); }
  // A copy's destructor would unblock the signals while the original still counts on the block.
  BlockStopSignals(const BlockStopSignals&) = delete;
  BlockStopSignals& operator=(const BlockStopSignals&) = delete;
  ~BlockStopSignals() { pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr); }

 private:
  sigset_t signals_;
};

// The thread uses both this object and the game, so the game must outlive it and the object cannot
// be copied.
class StopOnSignal {
 public:
  explicit StopOnSignal(ViewGame& game) : signals_(stop_signals()) {
    // Started in the body, when signals_ and done_ already have their values.
    thread_ = std::thread([this, &game] {
      // 200 million nanoseconds is 0.2 s. It bounds how long the destructor waits for the thread
      // to notice done_.
      const timespec tick{0, 200'000'000};
      while (!done_) {
        // A timeout gives -1, so the loop looks at done_ again; a signal gives its positive
        // number.
        if (sigtimedwait(&signals_, nullptr, &tick) > 0) {
          game.stop();
          return;
        }
      }
    });
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;
  ~StopOnSignal() {
    // Must come before join, which would otherwise wait for a signal that may never arrive. If a
    // signal has already ended the loop, the thread still has to be joined.
    done_ = true;
    thread_.join();
  }

 private:
  sigset_t signals_{};
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

std::optional<Script> read_view_script(const std::filesystem::path& file, std::ostream& err) {
  std::string text;
  if (std::optional<std::string> why = read_script(file, text)) {
    err << "gearbots: cannot read " << file.string() << ": " << *why << '\n';
    return std::nullopt;
  }
  std::vector<ParseError> errors;
  Script script = parse_script(file.string(), text, errors);
  // All the errors are printed before giving up, so one try shows each malformed line.
  for (const ParseError& e : errors) err << e.str() << '\n';
  if (!errors.empty()) return std::nullopt;
  if (script.commands.empty()) {
    err << file.string() << ": the script has no command\n";
    return std::nullopt;
  }
  return script;
}

int serve(const ViewOptions& options, const GameContent& content, Store& store,
          std::optional<Script> script, std::ostream& out, std::ostream& err) {
  std::ostringstream printed;  // what `print` commands write goes to the page's log
  Session session(store, content, printed, {options.seed, options.fps, false, kPlayKeptLines});
  ViewCommandQueue queue;
  ViewBroadcast broadcast;
  ViewGame game(session, queue, broadcast, {options.speed});
  // An optional lets the constructor run inside the try while the server lives on after it. It is
  // declared after the queue, broadcast and game it is given, so it is destroyed before them.
  std::optional<ViewServer> server;
  try {
    server.emplace(options.server, queue, broadcast, game);
  } catch (const ViewServerError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  }
  if (!is_loopback(options.server.host))
    err << "gearbots: warning: serving on " << options.server.host
        << ", not on loopback: anyone who can reach this address can drive the game\n";
  // Queued before the server starts, so the script's commands are in place ahead of any the page
  // posts.
  if (script) {
    std::vector<ViewRequest> requests;
    for (Command& c : script->commands)
      requests.push_back({ViewRequest::Kind::Command, std::move(c)});
    const std::size_t count = requests.size();
    if (!queue.push_all(std::move(requests))) {
      err << "gearbots: the script has " << count << " commands; the view holds at most "
          << queue.limit() << " at once\n";
      return 2;
    }
  }
  // Declared last, so its thread is joined while the game still exists.
  StopOnSignal stop_on_signal(game);
  server->start();
  out << "gearbots view: serving " << server->address() << " (Ctrl-C ends it)" << std::endl;
  // Holds this thread until the game ends; only then is the server stopped and the frame count
  // read.
  game.run();
  server->stop();
  out << "gearbots view: stopped after " << session.frames_run() << " frames" << std::endl;
  return 0;
}

}  // namespace

int run_view(const ViewOptions& options, std::ostream& out, std::ostream& err) {
  if (options.store && !output_path_usable(*options.store, "--store", err)) return 2;
  std::optional<Script> script;
  if (options.script) {
    script = read_view_script(*options.script, err);
    if (!script) return 2;
  }
  // Stands outside the try, so the store is gone before the signals are unblocked.
  const BlockStopSignals blocked;
  try {
    const GameContent content = load_game_content(content_dir());
    SqliteStore store(options.store ? *options.store : default_store_path());
    return serve(options, content, store, std::move(script), out, err);
  } catch (const ContentError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  } catch (const StoreError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  }
}

}  // namespace gb
