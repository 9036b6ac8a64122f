#pragma once
// `gearbots explore`: plays the game at random, a step at a time, as a player, the clock and
// the world could, checking the invariants after every step. A failure is shrunk to the
// shortest sequence of steps that still fails and written as a scenario script.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/invariants.h"

namespace gb {

struct ExploreOptions {
  std::uint32_t seed = 0;
  std::uint64_t steps = 10'000;      // in all runs together
  double minutes = 0;                // of real time; 0 for no limit
  int steps_per_run = 200;           // then a fresh process on a fresh store
  std::ostream* progress = nullptr;  // where a progress line is kept up to date (a terminal)
};

// One kind of step: writes the script line of a random step that makes sense now, or nullopt
// when there is nothing to act on. New kinds go in the table of step_kinds().
struct StepKind {
  std::string_view name;
  int weight;
  std::optional<std::string> (*make)(Session& session, std::mt19937& random);
};
std::span<const StepKind> step_kinds();

class Button;

// What a finger could tap now: controls that are bound to an operation and take a press.
std::vector<const Button*> tappable_controls(Session& session);

struct ExploreFailure {
  std::string invariant;
  std::string message;
  std::uint64_t run = 0;
  std::size_t original_steps = 0;  // steps of the run up to the failure
  std::vector<std::string> steps;  // the shortest sequence found that still fails
  std::string expectation;         // fails where the invariant did; empty when a step failed
  bool replay_fails = false;       // `gearbots run` on script() fails as it should

  // A scenario script that `gearbots run` replays to the same failure.
  std::string script(std::uint32_t seed) const;
};

struct ExploreReport {
  std::uint64_t steps = 0;
  std::uint64_t runs = 0;
  double game_seconds = 0;                     // of every run together
  std::set<std::string> scenes;                // every scene a step ended in
  std::map<std::string, std::uint64_t> kinds;  // steps taken of each kind
  std::set<int> missions;                      // the missions a step ended in
  std::uint64_t checks = 0;                    // invariant checks made
  std::optional<ExploreFailure> failure;
};

ExploreReport explore(const GameContent& content, const ExploreOptions& options,
                      const std::vector<Invariant>& invariants);

// The subcommand: explores with the standard invariants, prints what it covered (scenes,
// missions, steps of each kind, checks made) and, on a failure, writes its script to
// `failure_file`. Exit statuses as `gearbots run`.
int run_explore(const ExploreOptions& options, const std::filesystem::path& failure_file,
                std::ostream& out, std::ostream& err);

}  // namespace gb
