/*
 * Paces a game session against the steady clock and turns what happens in it into JSON updates for
 * the tabs. Each pass takes the queued requests, applies controls at once, lines commands up in
 * pending_, runs the frames granted and, when an update is due, publishes the difference from the
 * last snapshot sent. Commands run between frames; one that plays time sits in timed_ and holds
 * back those behind it until its frames are done. The session is used without a lock, so apart
 * from stop() and recording() the work belongs to one thread.
 */
#include "app/view_game.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "app/arguments.h"
#include "app/expectations.h"
#include "app/view_ad_slots.h"
#include "app/view_diff.h"
#include "app/world.h"

namespace gb {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Frames run between two looks at the queue, so a click is taken soon even at x100.
constexpr std::uint64_t kFramesPerPass = 120;
// Behind by more than this much play, the loop gives up catching up: a game that cannot keep
// the pace runs as fast as it can instead of in ever longer bursts.
constexpr double kMostBehindSeconds = 0.25;

std::string_view log_kind(TraceKind kind) {
  switch (kind) {
    case TraceKind::Analytics:
      return "event";
    case TraceKind::Ad:
      return "ad";
    case TraceKind::SceneLoad:
      return "scene";
    default:
      return "log";
  }
}

// These three are spread over the loop's frames by start_timed; other commands run to their end
// inside execute.
bool plays_time(const Command& c) {
  const std::string_view n = c.name();
  return n == "wait" || n == "frames" || n == "wait until";
}

}  // namespace

ViewGame::ViewGame(Session& session, ViewCommandQueue& queue, ViewBroadcast& broadcast,
                   ViewGameOptions options)
    : session_(session),
      queue_(queue),
      broadcast_(broadcast),
      options_(options),
      speed_(options.speed) {
  // Starts at the end, so lines traced before this object existed are not sent as news.
  trace_position_ = session_.lines().end_position();
}

void ViewGame::stop() {
  // Set before the wake, so the woken loop finds it when it tests its condition.
  stopping_ = true;
  queue_.wake();
}

std::string ViewGame::recording() const {
  std::lock_guard lock(recording_mutex_);
  return recording_;
}

// --- Requests ---

void ViewGame::take_requests() {
  for (ViewRequest& r : queue_.take_all()) {
    // Controls overtake commands: a pause takes effect even while a long `wait` plays and others
    // queue behind it.
    if (r.kind == ViewRequest::Kind::Command)
      pending_.push_back(std::move(r));
    else
      handle_control(r);
  }
}

void ViewGame::handle_control(const ViewRequest& r) {
  changed_ = true;
  switch (r.kind) {
    case ViewRequest::Kind::Pause:
      paused_ = true;
      break;
    case ViewRequest::Kind::Resume:
      paused_ = false;
      break;
    case ViewRequest::Kind::Step:
      paused_ = true;
      // Steps add up when several arrive before a pass. A number below 1 still gives one frame,
      // and the upper bound keeps the cast in range.
      step_credit_ += static_cast<std::uint64_t>(std::clamp(r.number, 1.0, 1e6));
      break;
    case ViewRequest::Kind::Speed:
      speed_ = std::clamp(r.number, 0.01, 1000.0);
      break;
    case ViewRequest::Kind::RecordStart:
      start_recording();
      break;
    case ViewRequest::Kind::RecordStop:
      stop_recording();
      break;
    case ViewRequest::Kind::Command:
      break;
  }
  // Frames due are computed from one speed since `base`, so a new speed must not be applied to
  // time already past.
  restart_clock_ = true;
}

void ViewGame::run_ready_commands() {
  while (!timed_ && next_pending_ < pending_.size()) {
    // An index moves instead of erasing the front each time; the vector is emptied once the index
    // reaches its end.
    const ViewRequest r = std::move(pending_[next_pending_++]);
    queue_.release(1);
    run_command(r);
  }
  if (next_pending_ == pending_.size()) {
    pending_.clear();
    next_pending_ = 0;
  }
}

void ViewGame::run_command(const ViewRequest& r) {
  const Command& c = r.command;
  if (recorder_) {
    // Idle frames since the last command go into the recording first, so the command replays at
    // the same point.
    recorder_->settle(unrecorded_frames_);
    unrecorded_frames_ = 0;
  }
  try {
    if (plays_time(c) && start_timed(r)) return;
    const std::uint64_t before = session_.frames_run();
    const Outcome o = execute(session_, c);
    finish(c, r.id, o, session_.frames_run() - before);
  } catch (const Unmet& e) {
    finish(c, r.id, Outcome{false, false, e.what()}, 0);
  }
  if (c.name() == "relaunch" || c.form->prepare) stored_changed_ = true;
}

// `wait`, `frames` and `wait until` as `run` does them, spread over the frames of the loop.
bool ViewGame::start_timed(const ViewRequest& r) {
  // Returns true on each path: the command is either finished here or left in timed_. Bad
  // arguments that throw Unmet are reported by run_command.
  const Command& c = r.command;
  Engine& engine = session_.engine();
  Timed t{c, r.id};
  if (c.name() == "frames") {
    t.left = count_arg(engine, c.args.at("N"));
  } else {
    t.seconds = duration_arg(engine, c.args.at("D"));
    t.left = session_.frames_for(t.seconds);
    t.until = c.name() == "wait until";
    // A condition that already holds ends the wait without running a frame.
    if (t.until && evaluate(session_, *c.expectation).held) {
      finish(c, r.id, Outcome{true, true, {}}, 0);
      return true;
    }
  }
  if (t.left == 0) {
    finish(c, r.id, Outcome{true, t.until, {}}, 0);
    return true;
  }
  timed_ = std::move(t);
  return true;
}

void ViewGame::step_timed() {
  Timed& t = *timed_;
  session_.run_frames(1);
  ++t.ran;
  --t.left;
  if (t.until) {
    // Checked before the time limit, so a condition that comes true on the last frame still counts
    // as met.
    const Check check = evaluate(session_, *t.command.expectation);
    if (check.held) {
      // `t` refers into timed_ and is dead after the reset, so finish works on the moved copy.
      Timed done = std::move(*timed_);
      timed_.reset();
      finish(done.command, done.id, Outcome{true, true, {}}, done.ran);
      return;
    }
    if (t.left == 0 || session_.has_quit()) {
      Timed done = std::move(*timed_);
      timed_.reset();
      finish(done.command, done.id,
             Outcome{false, true, check.got + " after " + format_number(done.seconds) + " s"},
             done.ran);
    }
    return;
  }
  if (t.left == 0) {
    Timed done = std::move(*timed_);
    timed_.reset();
    finish(done.command, done.id, Outcome{}, done.ran);
  }
}

void ViewGame::finish(const Command& c, std::uint64_t id, const Outcome& o,
                      std::uint64_t frames_ran) {
  if (recorder_) recorder_->command(c, o, frames_ran);
  std::string detail = o.got;
  // What a `print` wrote belongs with its command.
  if (auto* printed = dynamic_cast<std::ostringstream*>(&session_.out())) {
    detail += printed->str();
    // Emptied, or the next command's detail would repeat this output.
    printed->str({});
  }
  // A refused press is told as refused, whether or not the command counts it as failed.
  if (o.refused)
    log_result(c, id, "refused", detail.empty() ? "no control bound to it took the press" : detail);
  else if (!o.ok)
    log_result(c, id, "failed", detail);
  else
    log_result(c, id, "ok", detail);
}

void ViewGame::log_result(const Command& c, std::uint64_t id, const std::string& status,
                          const std::string& detail) {
  // Before the session has started its engine is not asked; frame and time are given as 0.
  const bool started = session_.started();
  log_.push_back(json_text({{"k", "cmd"},
                            {"f", started ? session_.engine().frame_count() : 0},
                            {"t", started ? session_.engine().unscaled_time() : 0.0},
                            {"x", c.text},
                            {"id", id},
                            {"status", status},
                            {"detail", detail}}));
}

// --- Recording ---

void ViewGame::start_recording() {
  if (recorder_) return;
  // A recording replays from a fresh process, so it starts with one.
  record_text_ = std::make_unique<std::ostringstream>();
  recorder_ = std::make_unique<Recorder>(*record_text_, session_.store(), session_.content());
  session_.relaunch();
  unrecorded_frames_ = 0;
  stored_changed_ = true;
  log_.push_back(json_text({{"k", "cmd"}, {"x", "recording started (the game relaunched)"}}));
}

void ViewGame::stop_recording() {
  if (!recorder_) return;
  // Frames played after the last command must be in the script before its end state is written.
  recorder_->settle(unrecorded_frames_);
  unrecorded_frames_ = 0;
  recorder_->end_state(session_);
  {
    // Server threads read recording_, so the finished text is swapped in under the lock; the
    // recorder itself stays with the game thread.
    std::lock_guard lock(recording_mutex_);
    recording_ = record_text_->str();
  }
  // The recorder was given this stream to write to, so it goes first.
  recorder_.reset();
  record_text_.reset();
  log_.push_back(json_text({{"k", "cmd"}, {"x", "recording stopped"}}));
}

// --- Frames and updates ---

void ViewGame::run_frames(std::uint64_t count) {
  if (count > 0 || next_pending_ < pending_.size()) changed_ = true;
  // Commands are tried before each frame, so one waiting behind a timed command starts on the very
  // next frame. Granted 3 frames with `frames 2` pending, two go to step_timed and the third is
  // free for what follows.
  for (std::uint64_t i = 0; i < count && !stopping_; ++i) {
    run_ready_commands();
    if (timed_) {
      step_timed();
    } else {
      session_.run_frames(1);
      ++unrecorded_frames_;
    }
  }
  // Runs what a timed command ending on the last frame held back. With a count of 0 it also lets
  // commands that play no time run while the game is paused.
  run_ready_commands();
}

void ViewGame::collect_trace() {
  const TraceLines& lines = session_.lines();
  // Lines the session no longer holds are gone for the tabs too.
  std::uint64_t from = std::max(trace_position_, lines.end_position() - lines.size());
  // With a position of 100, an end of 1000 and 500 lines held, reading starts at 500.
  for (const TraceLine& line : lines.since(from)) {
    if (line.kind == TraceKind::StoredWrite) stored_changed_ = true;
    log_.push_back(json_text({{"k", log_kind(line.kind)},
                              {"kind", trace_kind_name(line.kind)},
                              {"f", line.frame},
                              {"t", line.unscaled_time},
                              {"x", line.text}}));
  }
  trace_position_ = lines.end_position();
}

void ViewGame::publish() {
  collect_trace();
  const std::size_t tabs = broadcast_.tabs();
  if (tabs == 0) {
    // Nobody watches: keep the log for the next tab, read nothing else of the game.
    broadcast_.keep_log(log_);
    log_.clear();
    // Back to 0, so the next tab to open counts as new and gets an update even from an unchanged
    // game.
    tabs_seen_ = 0;
    return;
  }
  // A paused game with nothing to tell costs nothing; a tab that just came needs the state
  // as it is now.
  if (!changed_ && log_.empty() && tabs <= tabs_seen_ && shown_) return;
  changed_ = false;
  tabs_seen_ = tabs;
  auto sections = std::make_shared<ViewSections>(take_snapshot(session_));
  // The stored section is kept between updates and read again only after a stored write, a
  // relaunch or a command with a prepare step.
  if (stored_changed_) {
    stored_ = stored_section(session_);
    stored_changed_ = false;
  }
  (*sections)["stored"] = stored_;
  (*sections)["adslots"] = view_ad_slots(session_);
  (*sections)["clock"] =
      json_text({{"frame", session_.started() ? session_.engine().frame_count() : 0},
                 {"seconds", session_.game_seconds()},
                 {"paused", paused_},
                 {"speed", speed_},
                 {"busy", timed_ ? timed_->command.text : ""},
                 {"queued", pending_.size() - next_pending_},
                 {"recording", recorder_ != nullptr},
                 {"recorded", !recording().empty()}});
  // The first update is compared with an empty map, so it sets every section and removes none.
  const SectionsDiff diff = diff_sections(shown_ ? *shown_ : ViewSections{}, *sections);
  std::string update = R"({"set":)" + diff.set + R"(,"del":)" + diff.removed + R"(,"log":[)";
  for (std::size_t i = 0; i < log_.size(); ++i) update += (i > 0 ? "," : "") + log_[i];
  update += "]}";
  // The broadcast gets this same snapshot, so a tab that starts from its whole state can apply the
  // next difference correctly.
  shown_ = sections;
  broadcast_.publish(std::move(update), std::move(sections), log_);
  log_.clear();
}

void ViewGame::advance(std::uint64_t frames) {
  take_requests();
  // Steps and granted frames run here whether or not the game is paused.
  while (step_credit_ > 0) {
    --step_credit_;
    run_frames(1);
  }
  run_frames(frames);
  publish();
}

void ViewGame::run() {
  const double fps = 1.0 / session_.frame_seconds();
  const auto update_every = std::chrono::duration<double>(1.0 / options_.updates_per_second);
  Clock::time_point base = Clock::now();
  std::uint64_t granted = 0;  // frames of play granted since `base`
  Clock::time_point next_update = base;
  while (!stopping_) {
    take_requests();
    const Clock::time_point now = Clock::now();
    // While paused the base moves along with the clock, so resuming does not owe the paused time.
    if (restart_clock_ || paused_) {
      base = now;
      granted = 0;
      restart_clock_ = false;
    }
    std::uint64_t frames = step_credit_;
    step_credit_ = 0;
    if (!paused_) {
      const double due = std::chrono::duration<double>(now - base).count() * fps * speed_;
      // At 60 frames a second and speed 1 the bound is 15 frames; past it the backlog is dropped
      // and counting starts over from now.
      if (due - static_cast<double>(granted) > kMostBehindSeconds * fps * speed_) {
        base = now;
        granted = 0;
      } else if (due > static_cast<double>(granted)) {
        const auto owed = static_cast<std::uint64_t>(due) - granted;
        // Only what is run is counted as granted: with 200 due and 50 granted, 150 are owed, 120
        // run now and 30 stay owed for the next pass.
        frames += std::min(owed, kFramesPerPass);
        granted += std::min(owed, kFramesPerPass);
      }
    }
    run_frames(frames);
    if (Clock::now() >= next_update) {
      publish();
      next_update = Clock::now() + std::chrono::duration_cast<Clock::duration>(update_every);
    }
    // Sleep until the next frame is due, the next update, or a request.
    Clock::time_point wake = next_update;
    if (!paused_) {
      // With 5 frames granted at 60 a second and speed 1, the sixth is due 0.1 s after `base`. A
      // time already past makes the wait return at once.
      const auto next_frame =
          base + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                     static_cast<double>(granted + 1) / (fps * speed_)));
      wake = std::min(wake, next_frame);
    }
    queue_.wait_until(wake);
  }
  // A recording still open at the stop is completed, so recording() can return it; the publish
  // after it sends the last log entries.
  if (recorder_) stop_recording();
  publish();
}

}  // namespace gb
