#pragma once
// The running state of one script (or one console): the store, the game process once it has
// started, the trace of everything it did, and the stand-in objects that scripts made.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_process.h"

namespace gb {

struct SessionOptions {
  std::uint32_t seed = 0;
  int fps = 60;
  bool trace = false;  // print every trace line as it happens
  // Trace lines held for the expectations, the newest ones (0: every line of the session).
  std::size_t kept_lines = 0;
};

// "[frame 42 t=0.700] scene MainScene": frame number, unscaled seconds, kind, text.
std::string format_trace_line(const TraceLine& line);

class Session {
 public:
  // `store`, `content` and `out` must outlive the session.
  Session(Store& store, const GameContent& content, std::ostream& out, SessionOptions options);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  bool started() const { return process_ != nullptr; }
  // Starts the process unless it runs already.
  void start();
  // Ends the process and starts a new one on the same store.
  void relaunch();
  GameProcess& process();  // starts it when needed
  Engine& engine() { return process().engine(); }
  Store& store() { return store_; }
  const GameContent& content() const { return content_; }
  // What the networks and the device answer; it outlives every process of the session.
  SimulatedNetwork& network() { return network_; }
  std::ostream& out() { return out_; }

  // Stored settings changed by a script: through the running game, so the trace sees them,
  // or straight into the store before the process starts.
  void set_stored(std::string_view key, std::int32_t value);
  void delete_stored(std::string_view key);
  void wipe_stored();

  // --- Time ---
  double frame_seconds() const { return 1.0 / options_.fps; }
  // Frames that make up `seconds` of real time; exact for whole frames (4.5 s at 60 fps: 270).
  std::uint64_t frames_for(double seconds) const;
  // Runs frames; once the application has quit they do nothing.
  void run_frames(std::uint64_t count);
  bool has_quit() const;
  // The active scene's first frame has run since it loaded: its components have started.
  bool scene_started() const;
  // Scene loads of every process so far, the first scene of each included.
  std::uint64_t scene_loads() const { return scene_loads_; }
  // Real seconds of every frame run so far, over every process.
  double game_seconds() const { return static_cast<double>(frames_run_) * frame_seconds(); }
  std::uint64_t frames_run() const { return frames_run_; }

  // With tracing on, prints "[frame F t=T] cmd SCRIPT:LINE text" before a command runs, so
  // the trace lines that follow read against the script.
  void trace_command(std::string_view where, std::string_view text);

  // --- What happened ---
  // Every trace line of every process of this session, in order (the newest `kept_lines`).
  const TraceLines& lines() const { return lines_; }
  void mark() { mark_ = lines_.end_position(); }
  TraceLines::Range since_mark() const { return lines_.since(mark_); }

  // The object carrying `tag` that scripts touch `at` with (`enter OBJECT by TAG`): a `fresh`
  // one is made at the object's position each time; otherwise the newest one made for `at`
  // that still lives (a new one when there is none).
  Object& stand_in(Object& at, std::string_view tag, bool fresh);

 private:
  void print(const TraceLine& line);
  void record_before_start(TraceKind kind, std::string text);

  struct StandIn {
    ObjectRef at;
    std::string tag;
    ObjectRef object;
  };

  Store& store_;
  const GameContent& content_;
  std::ostream& out_;
  SessionOptions options_;
  TraceLines lines_;  // the processes' logs keep their lines here, so it outlives them
  SimulatedNetwork network_;
  std::unique_ptr<GameProcess> process_;
  std::uint64_t mark_ = 0;
  std::uint64_t frames_run_ = 0;
  std::uint64_t scene_loaded_at_ = 0;  // the engine's frame count when the active scene loaded
  std::uint64_t scene_loads_ = 0;
  std::vector<StandIn> stand_ins_;
};

}  // namespace gb
