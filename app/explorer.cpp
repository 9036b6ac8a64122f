/*
 * Plays random script steps against fresh game sessions, checks invariants after each one, and
 * reduces the first violation to a short script. explore draws steps by weight and hands them to a
 * Run, which executes them and compares the snapshots before and after. On a violation, shrink
 * drops steps, then merge_waits and shorten_waits cut the waiting time; a candidate is tested by
 * replaying it from the start in a new Run. This works because steps are plain script lines that
 * depend on nothing but the game's state. run_explore wraps this with loading, a coverage summary,
 * the failure file and an exit code.
 */
#include "app/explorer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "app/runner.h"
#include "app/world.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "platform/headless/memory_store.h"
#include "platform/input.h"
#include "platform/kits/enemy_character.h"
#include "platform/ui.h"
#include "platform/wiring.h"

namespace gb {

namespace {

// Uniform enough for choosing steps, and the same on every standard library.
std::uint32_t draw(std::mt19937& random, std::uint32_t below) {
  // Gives 0 to below - 1. With limits this small against the generator's 32 bits, the bias of the
  // remainder does not matter. A limit of 0 returns without using up a number.
  return below == 0 ? 0 : random() % below;
}

// --- Steps ---

std::optional<std::string> tap_step(Session& s, std::mt19937& random) {
  // The step names the control by binding and argument, not by path, so in a replay it can reach
  // whichever control then carries them. No tappable control means no step, and choose_step draws
  // again.
  const std::vector<const Button*> tappable = tappable_controls(s);
  if (tappable.empty()) return std::nullopt;
  const Button& b = *tappable[draw(random, static_cast<std::uint32_t>(tappable.size()))];
  std::string line = "tap " + b.binding();
  if (!b.argument().empty()) line += " " + script_word(b.argument());
  return line;
}

std::optional<std::string> frames_step(Session&, std::mt19937& random) {
  return "frames " + std::to_string(1 + draw(random, 30));
}

std::optional<std::string> wait_step(Session&, std::mt19937& random) {
  // Waits run from 100 ms to 5000 ms in steps of 100 ms, which is 6 frames at 60 a second;
  // frames_of relies on that to convert them without a remainder.
  return "wait " + std::to_string(100 * (1 + draw(random, 50))) + "ms";
}

std::optional<std::string> stick_step(Session&, std::mt19937& random) {
  static constexpr const char* kPositions[] = {"-1", "-0.5", "0", "0.5", "1"};
  return std::string("stick ") + kPositions[draw(random, 5)] + " " + kPositions[draw(random, 5)];
}

std::optional<std::string> push_step(Session&, std::mt19937& random) {
  static constexpr const char* kInputs[] = {"flyInput", "flyUpInput", "flyDownInput", "jump",
                                            "crouch",   "roll",       "attack"};
  return std::string("push ") + kInputs[draw(random, std::size(kInputs))];
}

std::vector<EnemyCharacter*> living_enemies(Session& s) {
  std::vector<EnemyCharacter*> living;
  // Enemies under an inactive parent are left out along with dead ones.
  for (EnemyCharacter* e : s.engine().find_components<EnemyCharacter>())
    if (e->object().active_in_hierarchy() && e->current_health > 0) living.push_back(e);
  return living;
}

std::optional<std::string> kill_step(Session& s, std::mt19937& random) {
  const auto n = static_cast<std::uint32_t>(living_enemies(s).size());
  if (n == 0) return std::nullopt;
  // Enemies are numbered from 1, so the number stays within those alive now. After shrinking,
  // fewer may be alive when the step runs.
  return "kill " + std::to_string(1 + draw(random, n));
}

std::optional<std::string> damage_hero_step(Session& s, std::mt19937& random) {
  if (active_hero(s.engine()) == nullptr) return std::nullopt;
  return "damage hero " + std::to_string(1 + draw(random, 40));
}

std::optional<std::string> damage_enemy_step(Session& s, std::mt19937& random) {
  const std::vector<EnemyCharacter*> living = living_enemies(s);
  if (living.empty()) return std::nullopt;
  // Holds a reference, so the check below compares identity: two enemies may share a path, and the
  // path finds one of them.
  Object& enemy = living[draw(random, static_cast<std::uint32_t>(living.size()))]->object();
  const std::string path = enemy.path();
  // Only a path that finds this very enemy replays the same step.
  if (s.engine().find_path(path) != &enemy) return std::nullopt;
  return "damage " + script_word(path) + " " + std::to_string(1 + draw(random, 60));
}

std::optional<std::string> relaunch_step(Session&, std::mt19937&) {
  return "relaunch";
}

// The device and the network take part once this build has their commands.
std::optional<std::string> app_state_step(Session&, std::mt19937& random) {
  const char* line = draw(random, 2) == 0 ? "background" : "foreground";
  if (!can_execute(line)) return std::nullopt;
  return line;
}

std::optional<std::string> network_step(Session&, std::mt19937& random) {
  if (!can_execute("ads")) return std::nullopt;
  static constexpr const char* kAnswers[] = {"fill", "nofill", "error \"no connection\"",
                                             "latency 2s"};
  return std::string("ads all ") + kAnswers[draw(random, std::size(kAnswers))];
}

std::optional<std::string> remote_step(Session&, std::mt19937& random) {
  if (!can_execute("remote")) return std::nullopt;
  return draw(random, 2) == 0 ? "remote fail" : "remote pending";
}

// Weights are relative and add up to 101, so a tap is drawn about 40 times in 101. Changing a
// weight or the order changes which steps a given seed produces.
constexpr StepKind kStepKinds[] = {
    {"tap", 40, tap_step},
    {"frames", 20, frames_step},
    {"wait", 8, wait_step},
    {"stick", 6, stick_step},
    {"push", 6, push_step},
    {"kill", 5, kill_step},
    {"damage hero", 4, damage_hero_step},
    {"damage enemy", 4, damage_enemy_step},
    {"relaunch", 1, relaunch_step},
    {"background or foreground", 3, app_state_step},
    {"network answers", 3, network_step},
    {"remote configuration", 1, remote_step},
};

struct Chosen {
  std::string_view kind;
  std::string line;
};

// Draws a kind by weight and asks it for a line, up to eight times, since a kind may have nothing
// to offer in this state. For example, a pick of 65 loses 40 for tap and 20 for frames, and the
// remaining 5 is below 8, so it lands on wait. If no attempt succeeds, one frame passes, which can
// be done in any state.
Chosen choose_step(Session& s, std::mt19937& random, std::span<const StepKind> kinds) {
  int total = 0;
  for (const StepKind& k : kinds) total += k.weight;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int pick = static_cast<int>(draw(random, static_cast<std::uint32_t>(total)));
    for (const StepKind& k : kinds) {
      if (pick < k.weight) {
        if (std::optional<std::string> line = k.make(s, random)) return {k.name, *line};
        // Leaves the loop over the kinds only; the next attempt draws a new number.
        break;
      }
      pick -= k.weight;
    }
  }
  return {"frames", "frames 1"};
}

// --- Running steps ---

struct Found {
  std::string invariant;
  std::string message;
  std::string expectation;
};

// A fresh process on a fresh store, as `gearbots run` gives a script.
class Run {
 public:
  // The content and the invariants are held by reference and must outlive the run. The snapshot
  // taken after the start is the "before" state of the first step.
  Run(const GameContent& content, const std::vector<Invariant>& invariants)
      : content_(content),
        invariants_(invariants),
        sink_(nullptr),
        session_(store_, content, sink_, {}) {
    session_.start();
    before_ = take_snapshot(session_, content_);
  }

  // Runs one step. A tap that the frame refused (the control went while the finger landed) is
  // a step like any other; `line` then becomes the check that it is refused, which is what a
  // replay must run.
  std::optional<Found> step(std::string& line) {
    std::optional<Command> command;
    try {
      command = parse_line(line);
    } catch (const SyntaxError& e) {
      // A line that does not parse, or below a step that does not run, is reported under an
      // invariant name of its own, so shrinking treats it like other failures.
      return Found{"steps are script lines", "'" + line + "': " + e.what(), ""};
    }
    // A line without a command changes nothing, so no invariant is checked.
    if (!command) return std::nullopt;
    // Taken before the step executes, so that the lines read back below belong to this step alone.
    const std::uint64_t from = session_.lines().end_position();
    const Outcome outcome = execute(session_, *command);
    if (outcome.refused) {
      // Swaps the command's name for the check and keeps the rest: "tap Play" loses its first 3
      // characters and becomes "expect refused Play".
      line = "expect refused" + line.substr(command->name().size());
    } else if (!outcome.ok) {
      return Found{"every step runs", line + ": got " + outcome.got, ""};
    }
    const Snapshot after = take_snapshot(session_, content_);
    // The session keeps its lines in blocks; the invariants read this step's as one run.
    step_lines_.clear();
    for (const TraceLine& l : session_.lines().since(from)) step_lines_.push_back(l);
    const StepRecord record{line, before_, after, step_lines_, content_};
    for (const Invariant& invariant : invariants_) {
      ++checks_;
      if (std::optional<Violation> v = invariant.check(record))
        return Found{invariant.name, v->message, v->expectation};
    }
    // Moves on only when the invariants held. After a violation the old snapshot stays, so scene()
    // and mission() still describe the state before the failing step.
    before_ = after;
    return std::nullopt;
  }

  Session& session() { return session_; }
  const std::string& scene() const { return before_.scene; }
  std::uint64_t checks() const { return checks_; }
  // The mission being played, when a step ended in one.
  std::optional<int> mission() {
    if (before_.scene != scenes::kMainScene) return std::nullopt;
    return session_.store().find(keys::kCurrentLevel);
  }

 private:
  const GameContent& content_;
  const std::vector<Invariant>& invariants_;
  // The store and the sink are declared before the session because it is built on them: members
  // are initialised in this order and destroyed in reverse, so the session goes first.
  MemoryStore store_;
  std::ostream sink_;  // nothing is traced or printed
  Session session_;
  Snapshot before_;
  std::vector<TraceLine> step_lines_;
  std::uint64_t checks_ = 0;
};

// Replays the steps; each refused tap among them becomes the check that it is refused.
std::optional<Found> replay(const GameContent& content, const std::vector<Invariant>& invariants,
                            std::vector<std::string>& lines) {
  Run run(content, invariants);
  for (std::string& line : lines)
    if (std::optional<Found> found = run.step(line)) return found;
  return std::nullopt;
}

// Takes the lines by copy, because replay rewrites refused taps and the caller needs them as taps
// for later candidates. Only the invariant's name is compared: dropping steps may make another
// step fail to run, which is a different failure and rejects the candidate.
bool fails_the_same(const GameContent& content, const std::vector<Invariant>& invariants,
                    std::vector<std::string> lines, const std::string& invariant) {
  const std::optional<Found> found = replay(content, invariants, lines);
  return found && found->invariant == invariant;
}

// Delta debugging: drops ever smaller chunks of steps while the same invariant still fails.
std::vector<std::string> shrink(const GameContent& content,
                                const std::vector<Invariant>& invariants,
                                std::vector<std::string> lines, const std::string& invariant) {
  // Bounds the work, since a replay starts a whole new session. When the budget runs out, the
  // shortest list so far is returned, which might still be reducible.
  constexpr int kMaxReplays = 4000;
  int replays = 0;
  auto still_fails = [&](const std::vector<std::string>& candidate) {
    ++replays;
    return fails_the_same(content, invariants, candidate, invariant);
  };
  std::size_t parts = 2;
  while (lines.size() >= 2 && replays < kMaxReplays) {
    // Rounded up so that a chunk has at least one line; a chunk of 0 would test the same list over
    // and over.
    const std::size_t chunk = (lines.size() + parts - 1) / parts;
    bool reduced = false;
    for (std::size_t start = 0; start < lines.size() && replays < kMaxReplays; start += chunk) {
      std::vector<std::string> candidate(lines.begin(), lines.begin() + start);
      // The last chunk may be shorter: 5 lines in 2 parts give chunks of 3 and 2. The minimum
      // keeps the iterator from passing the end.
      candidate.insert(candidate.end(), lines.begin() + std::min(lines.size(), start + chunk),
                       lines.end());
      if (still_fails(candidate)) {
        lines = std::move(candidate);
        // One part is gone, so one part fewer keeps the chunk size about the same: 8 lines in 4
        // parts become 6 lines in 3, still 2 each.
        parts = std::max<std::size_t>(parts - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      // The chunks were single lines already and none could go, so finer parts would not help.
      if (parts >= lines.size()) break;
      parts = std::min(lines.size(), parts * 2);
    }
  }
  return lines;
}

// Frames a time step runs at the default 60 frames a second, or nullopt for any other step.
std::optional<std::uint64_t> frames_of(const std::string& line) {
  if (line.starts_with("frames ")) return std::stoull(line.substr(7));
  if (line.starts_with("wait ") && line.ends_with("ms"))
    return std::stoull(line.substr(5, line.size() - 7)) * 60 / 1000;
  return std::nullopt;
}

// Runs of time steps become one: the same frames, fewer lines.
std::vector<std::string> merge_waits(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::optional<std::uint64_t> pending;
  for (const std::string& line : lines) {
    if (const std::optional<std::uint64_t> n = frames_of(line)) {
      pending = pending.value_or(0) + *n;
      continue;
    }
    // The collected frames go out before the next other step, so the order of time and actions is
    // kept.
    if (pending) out.push_back("frames " + std::to_string(*pending));
    pending.reset();
    out.push_back(line);
  }
  if (pending) out.push_back("frames " + std::to_string(*pending));
  return out;
}

// Each `frames N` cut to the fewest frames that still fail, by bisection.
void shorten_waits(const GameContent& content, const std::vector<Invariant>& invariants,
                   std::vector<std::string>& lines, const std::string& invariant) {
  for (std::string& line : lines) {
    if (!line.starts_with("frames ")) continue;
    const std::string kept = line;
    std::uint64_t low = 1;
    std::uint64_t high = std::stoull(line.substr(7));
    while (low < high) {
      const std::uint64_t middle = low + (high - low) / 2;
      line = "frames " + std::to_string(middle);
      if (fails_the_same(content, invariants, lines, invariant)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    // The line still holds the last middle tried, which may have passed, so the count found is put
    // back. One more replay confirms it, or the original wait returns.
    line = "frames " + std::to_string(high);
    if (!fails_the_same(content, invariants, lines, invariant)) line = kept;
  }
}

// Runs the finished text as a script is run, with its comments, its added first line and its
// closing expectation, none of which replay covers. Text that does not parse counts as failing.
bool script_fails(const GameContent& content, const std::string& text) {
  std::vector<ParseError> errors;
  const Script script = parse_script("explore.play", text, errors);
  if (!errors.empty()) return true;
  MemoryStore store;
  std::ostream sink(nullptr);
  return !run_script(script, store, content, {}, sink).passed;
}

}  // namespace

std::vector<const Button*> tappable_controls(Session& session) {
  std::vector<const Button*> tappable;
  // A control must both accept a press and have something it can run. The pointers refer to the
  // engine's own components, so use them before the next step changes the scene.
  for (const Button* b : session.engine().find_components<Button>())
    if (b->takes_press() && b->can_run()) tappable.push_back(b);
  return tappable;
}

std::span<const StepKind> step_kinds() {
  return kStepKinds;
}

std::string ExploreFailure::script(std::uint32_t seed) const {
  std::string text = "# Found by `gearbots explore --seed " + std::to_string(seed) + "` in run " +
                     std::to_string(run) + " after " + std::to_string(original_steps) +
                     " steps, shrunk to " + std::to_string(steps.size()) + ".\n";
  text += "# Invariant \"" + invariant + "\": " + message + "\n";
  // The explorer's process runs before its first step; a leading command that could act before
  // the process starts must not.
  if (!steps.empty())
    if (const std::optional<Command> first = parse_line(steps.front()); first && first->prepare())
      text += "frames 0  # the process starts first, as it did while exploring\n";
  for (const std::string& line : steps) text += line + "\n";
  // Comes last, because it describes the state that the steps lead to. Findings without an
  // expectation end with their last step.
  if (!expectation.empty()) text += expectation + "\n";
  return text;
}

namespace {

// One line, rewritten in place.
void show_progress(const ExploreReport& report, const ExploreOptions& options) {
  *options.progress << "\rexploring: " << report.steps << " of " << options.steps << " steps, run "
                    << report.runs << ", " << report.scenes.size() << " scenes" << std::flush;
}

}  // namespace

ExploreReport explore(const GameContent& content, const ExploreOptions& options,
                      const std::vector<Invariant>& invariants) {
  ExploreReport report;
  // One generator serves all runs, so the steps of a later run depend on those drawn before it; a
  // run cannot be repeated from its number alone.
  std::mt19937 random(options.seed);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double, std::ratio<60>>(options.minutes));
  // At least one step per run, or the outer loop would start runs forever without its step count
  // growing.
  const int per_run = std::max(1, options.steps_per_run);
  while (report.steps < options.steps) {
    // Looked at between runs only, so a run under way is finished and shrinking is not cut short.
    // Zero or negative minutes mean no time limit.
    if (options.minutes > 0 && std::chrono::steady_clock::now() >= deadline) break;
    ++report.runs;
    Run run(content, invariants);
    std::vector<std::string> lines;
    for (int i = 0; i < per_run && report.steps < options.steps; ++i) {
      // A game that has quit takes no more steps; the next run begins with a new process and an
      // empty store.
      if (run.session().has_quit()) break;
      Chosen chosen = choose_step(run.session(), random, kStepKinds);
      ++report.kinds[std::string(chosen.kind)];
      // Stored before the step runs, because step may rewrite its argument into a refusal check.
      lines.push_back(chosen.line);
      ++report.steps;
      const double time_before = run.session().game_seconds();
      // The lines keep the taps as chosen: shrinking replays them in other states.
      std::optional<Found> found = run.step(chosen.line);
      report.game_seconds += run.session().game_seconds() - time_before;
      report.scenes.insert(run.scene());
      if (const std::optional<int> mission = run.mission()) report.missions.insert(*mission);
      if (options.progress && report.steps % 100 == 0) show_progress(report, options);
      if (!found) continue;
      // Added here as well as after the loop, since this path returns from inside it.
      report.checks += run.checks();
      ExploreFailure failure;
      failure.invariant = found->invariant;
      failure.message = found->message;
      failure.run = report.runs;
      failure.original_steps = lines.size();
      // The order matters: steps are dropped first, so the replays of the later stages are short.
      failure.steps = shrink(content, invariants, lines, found->invariant);
      // Fewer, longer waits, kept only when the failure stays; then shrunk once more.
      if (std::vector<std::string> merged = merge_waits(failure.steps);
          merged.size() < failure.steps.size() &&
          fails_the_same(content, invariants, merged, found->invariant))
        failure.steps = shrink(content, invariants, std::move(merged), found->invariant);
      shorten_waits(content, invariants, failure.steps, found->invariant);
      // The message and the expectation of the shortest sequence: its state may differ.
      if (std::optional<Found> shrunk = replay(content, invariants, failure.steps)) {
        failure.message = shrunk->message;
        failure.expectation = shrunk->expectation;
      }
      // Must follow the assignments above, as the script text is built from the run, the counts,
      // the steps, the message and the expectation.
      failure.replay_fails = script_fails(content, failure.script(options.seed));
      report.failure = std::move(failure);
      return report;
    }
    report.checks += run.checks();
  }
  return report;
}

// Content or wiring errors and an unwritable failure file give kCannotRun, a violation gives
// kSomeFailed, and a clean exploration gives kAllPassed. The coverage summary is printed in the
// last two cases alike, before the failure is reported.
int run_explore(const ExploreOptions& options, const std::filesystem::path& failure_file,
                std::ostream& out, std::ostream& err) {
  ExploreReport report;
  try {
    const GameContent content = load_game_content(content_dir());
    report = explore(content, options, standard_invariants());
  } catch (const ContentError& e) {
    err << "gearbots: " << e.what() << '\n';
    return kCannotRun;
  } catch (const WiringError& e) {
    err << "gearbots: " << e.what() << '\n';
    return kCannotRun;
  }
  std::string scenes;
  for (const std::string& s : report.scenes) scenes += (scenes.empty() ? "" : ", ") + s;
  // The progress line goes; what was covered stays.
  if (options.progress) out << "\r\x1b[K";
  out << "explored " << report.steps << " steps in " << report.runs << " runs ("
      << static_cast<long long>(report.game_seconds) << " s of game time); scenes: " << scenes
      << '\n';
  std::string missions;
  for (const int m : report.missions)
    missions += (missions.empty() ? "" : ", ") + std::to_string(m);
  out << "missions reached: " << (missions.empty() ? "none" : missions) << '\n';
  std::string kinds;
  for (const auto& [kind, count] : report.kinds)
    kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  out << "steps: " << kinds << '\n';
  out << "invariant checks: " << report.checks << '\n';
  if (!report.failure) return kAllPassed;
  const ExploreFailure& f = *report.failure;
  out << "FAIL " << f.invariant << ": " << f.message << '\n';
  std::ofstream file(failure_file);
  file << f.script(options.seed);
  // Buffered output may fail only when it reaches the disk, so it is flushed before the stream is
  // tested; otherwise the message below could announce a file that was not fully written.
  file.flush();
  if (!file) {
    err << "gearbots: cannot write " << failure_file.string() << '\n';
    return kCannotRun;
  }
  // The note at the end appears when the script passed on its own run, so the reader knows that
  // the file alone does not show the failure.
  out << "wrote " << failure_file.string() << " (" << f.steps.size() << " steps of "
      << f.original_steps << "): `gearbots run " << failure_file.string() << "` replays it"
      << (f.replay_fails ? "" : " (but it passes there: the failure did not replay)") << '\n';
  return kSomeFailed;
}

}  // namespace gb
