/*
 * Drives one game process at a time and keeps what must survive a relaunch: trace lines, network
 * state, and the counts of frames and scene loads. process(), and through it engine(), starts the
 * game on first use, so code that must not start it checks started() first. Settings changed
 * before the start go straight into the store, with a trace line made by hand.
 */
#include "app/session.h"

#include <cmath>
#include <cstdio>

#include "platform/physics.h"

namespace gb {

namespace {
std::string stamp(std::uint64_t frame, double unscaled_time) {
  char out[64];
  std::snprintf(out, sizeof out, "[frame %llu t=%.3f] ", static_cast<unsigned long long>(frame),
                unscaled_time);
  return out;
}
}  // namespace

std::string format_trace_line(const TraceLine& line) {
  std::string_view text = line.text;
  // The address is the whole news of an "open" line.
  constexpr std::string_view kOpen = "Open address: ";
  if (line.kind == TraceKind::Address && text.starts_with(kOpen)) text.remove_prefix(kOpen.size());
  return stamp(line.frame, line.unscaled_time) + std::string(trace_kind_name(line.kind)) + " " +
         std::string(text);
}

Session::Session(Store& store, const GameContent& content, std::ostream& out,
                 SessionOptions options)
    : store_(store), content_(content), out_(out), options_(options) {
  // frame_seconds divides by fps, so zero and negative rates fall back to 60.
  if (options_.fps <= 0) options_.fps = 60;
  lines_.set_limit(options_.kept_lines);
}

Session::~Session() = default;

void Session::start() {
  if (process_) return;
  if (options_.trace) out_ << "[frame 0 t=0.000] process start\n";
  ProcessOptions p;
  p.seed = options_.seed;
  p.network = &network_;
  p.lines = &lines_;
  if (options_.trace) p.trace = [this](const TraceLine& line) { print(line); };
  process_ = std::make_unique<GameProcess>(store_, content_, std::move(p));
  // The first scene loaded as the process started, before any frame.
  Engine& engine = process_->engine();
  // The subscription below comes too late for that first load, so it is recorded by hand.
  scene_loaded_at_ = engine.frame_count();
  ++scene_loads_;
  engine.scene_loaded().subscribe([this, &engine](const std::string&) {
    scene_loaded_at_ = engine.frame_count();
    ++scene_loads_;
  });
}

bool Session::scene_started() const {
  // Strictly greater: a scene loaded at frame count 10 has not started while the count is 10, and
  // has at 11.
  return process_ != nullptr && process_->engine().frame_count() > scene_loaded_at_;
}

void Session::relaunch() {
  // The device's clock runs on while the app restarts.
  if (process_) network_.clock_offset += process_->engine().unscaled_time();
  // The old engine goes first: only one runs at a time.
  process_.reset();
  // These refer to objects of the engine just destroyed, so the new process begins with none.
  stand_ins_.clear();
  start();
}

GameProcess& Session::process() {
  start();
  return *process_;
}

void Session::print(const TraceLine& line) {
  out_ << format_trace_line(line) << '\n';
}

void Session::trace_command(std::string_view where, std::string_view text) {
  if (!options_.trace) return;
  // Reads the engine only when one runs, so tracing a command never starts the game; until then
  // the stamp is frame 0, time 0.
  const bool running = started();
  out_ << stamp(running ? process_->engine().frame_count() : 0,
                running ? process_->engine().unscaled_time() : 0.0)
       << "cmd " << where << ' ' << text << '\n';
}

void Session::record_before_start(TraceKind kind, std::string text) {
  TraceLine line{0, 0.0, kind, std::move(text)};
  // Printed first, because the push moves the line away.
  if (options_.trace) print(line);
  lines_.push(std::move(line));
}

void Session::set_stored(std::string_view key, std::int32_t value) {
  if (started()) {
    process_->engine().settings().set_int(key, value);
    return;
  }
  store_.set_int(key, value);
  record_before_start(TraceKind::StoredWrite, std::string(key) + " = " + std::to_string(value));
}

void Session::delete_stored(std::string_view key) {
  // The key leaves the store directly in both states; only the way its trace line is recorded
  // differs.
  store_.remove(key);
  const std::string text = std::string(key) + " deleted";
  if (started()) {
    process_->engine().log().write(TraceKind::StoredWrite, text);
  } else {
    record_before_start(TraceKind::StoredWrite, text);
  }
}

void Session::wipe_stored() {
  if (started()) {
    process_->engine().settings().delete_all();
    return;
  }
  store_.delete_all();
  record_before_start(TraceKind::StoredWrite, "every key deleted");
}

std::uint64_t Session::frames_for(double seconds) const {
  // Written as a negation so that NaN also gives 0 frames.
  if (!(seconds > 0)) return 0;
  // A hair below the product absorbs the error of decimal fractions (0.1 s x 60 = 6.000...01).
  const double frames = std::ceil(seconds * options_.fps - 1e-6);
  // Part of a frame rounds up: 4.51 s at 60 fps is 270.6, so 271 frames. A product under the 1e-6
  // allowance ends here as 0.
  if (frames <= 0) return 0;
  // The cap keeps the conversion in range, since casting a double too large for the integer type
  // is undefined.
  return frames >= 1e18 ? std::uint64_t{1'000'000'000'000'000'000}
                        : static_cast<std::uint64_t>(frames);
}

void Session::run_frames(std::uint64_t count) {
  GameProcess& p = process();
  // The quit check comes before each frame, so frames_run_ counts only frames that were really
  // run.
  for (std::uint64_t i = 0; i < count && !p.application().has_quit(); ++i) {
    p.frame(frame_seconds());
    ++frames_run_;
  }
}

bool Session::has_quit() const {
  return process_ && process_->application().has_quit();
}

Object& Session::stand_in(Object& at, std::string_view tag, bool fresh) {
  const ObjectRef at_ref(&at);
  if (!fresh)
    for (auto it = stand_ins_.rbegin(); it != stand_ins_.rend(); ++it)
      if (it->at == at_ref && it->tag == tag && it->object) return *it->object.get();
  Engine& e = engine();
  Object& o = e.create(std::string(tag));
  o.set_tag(tag);
  o.set_position(at.position());
  o.add<BoxCollider>();
  // Recorded for a fresh one too, so a later call without `fresh` can reuse it.
  stand_ins_.push_back({at_ref, std::string(tag), ObjectRef(&o)});
  return o;
}

}  // namespace gb
