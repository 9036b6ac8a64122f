#pragma once
// The game thread of the browser view: runs the session's frames at real time (or a multiple
// of it), runs the commands the tabs sent through the same code as `run` and `play`, and
// publishes what changed at most 30 times a second. Only this thread touches the session.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/recorder.h"
#include "app/view_broadcast.h"
#include "app/view_commands.h"

namespace gb {

struct ViewGameOptions {
  double speed = 1.0;              // times real time
  double updates_per_second = 30;  // at most, to the tabs
};

class ViewGame {
 public:
  // The session, queue and broadcast must outlive the game.
  ViewGame(Session& session, ViewCommandQueue& queue, ViewBroadcast& broadcast,
           ViewGameOptions options);

  // Runs, paced by the wall clock, until stop(). A store error ends it by throwing.
  void run();
  // Any thread: ends run() after the frame it is in.
  void stop();

  // One pass of the loop with `frames` frames of play granted and no clock: takes the queued
  // requests, runs commands and frames, and publishes an update. For tests and benchmarks.
  void advance(std::uint64_t frames);
  // Sends an update now (the loop otherwise sends one at most every 1/30 s).
  void publish();

  bool paused() const { return paused_; }
  double speed() const { return speed_; }
  // Any thread: the last recording made, as a script; empty while none was stopped.
  std::string recording() const;

 private:
  // A command that plays time (`wait`, `frames`, `wait until`), run a frame at a time so the
  // tabs see it happen.
  struct Timed {
    Command command;
    std::uint64_t id = 0;
    std::uint64_t left = 0;  // frames
    std::uint64_t ran = 0;
    bool until = false;
    double seconds = 0;
  };

  void take_requests();
  void handle_control(const ViewRequest& r);
  // Runs queued commands until one plays time or none is left.
  void run_ready_commands();
  void run_command(const ViewRequest& r);
  bool start_timed(const ViewRequest& r);
  void step_timed();
  void finish(const Command& c, std::uint64_t id, const Outcome& o, std::uint64_t frames_ran);
  void run_frames(std::uint64_t count);
  void start_recording();
  void stop_recording();
  void log_result(const Command& c, std::uint64_t id, const std::string& status,
                  const std::string& detail);
  // The trace lines written since the last update, as log entries.
  void collect_trace();

  Session& session_;
  ViewCommandQueue& queue_;
  ViewBroadcast& broadcast_;
  ViewGameOptions options_;
  std::atomic<bool> stopping_ = false;
  bool paused_ = false;
  double speed_;
  std::uint64_t step_credit_ = 0;
  bool restart_clock_ = false;  // the pace changed: count due frames from now

  std::vector<ViewRequest> pending_;  // oldest first
  std::size_t next_pending_ = 0;
  std::optional<Timed> timed_;

  std::shared_ptr<const ViewSections> shown_;  // what the tabs were last sent
  bool changed_ = true;                        // frames or commands ran since then
  std::size_t tabs_seen_ = 0;
  std::vector<std::string> log_;  // entries for the next update
  std::uint64_t trace_position_ = 0;
  bool stored_changed_ = true;
  std::string stored_;

  std::unique_ptr<std::ostringstream> record_text_;
  std::unique_ptr<Recorder> recorder_;
  std::uint64_t unrecorded_frames_ = 0;
  mutable std::mutex recording_mutex_;
  std::string recording_;
};

}  // namespace gb
