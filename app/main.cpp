// gearbots: the headless game on the command line.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>

#include "app/checked_output.h"
#include "app/console.h"
#include "app/explorer.h"
#include "app/runner.h"
#include "app/scene_tree.h"
#include "app/simulator.h"
#include "app/view_app.h"

namespace {

// Also the status for lost output and for exceptions that reach main, so 2 does not by itself mean
// a mistyped argument.
constexpr int kUsageError = 2;

// What the command line fills in. The options are bound to these fields by reference and written
// during parsing, so the object must stay in place until parsing ends. A field whose option is not
// given keeps its initial value.
struct Arguments {
  gb::RunOptions run;
  std::vector<std::filesystem::path> scripts;
  gb::PlayOptions play;
  std::string scene;
  gb::ExploreOptions explore;
  std::filesystem::path explore_out = "explore-failure.play";
  gb::ViewOptions view;
  gb::SimulateOptions simulate;
  std::string shard;
  std::vector<std::filesystem::path> merge_dirs;
  std::filesystem::path replay_dir;
  int replay_row = 0;
  // Both are set by add_simulate and point into the CLI::App tree, which owns them. simulate()
  // dereferences them without a test, so add_simulate must have run and the app must still exist.
  CLI::App* sim_merge = nullptr;
  CLI::App* sim_replay = nullptr;
};

void add_run(CLI::App& app, Arguments& a) {
  CLI::App* run = app.add_subcommand("run", "Run scenario scripts, each in a fresh game process");
  run->add_flag("--trace", a.run.trace,
                "Print every log line, scene load, stored write and opened address as it happens");
  run->add_option("--junit", a.run.junit, "Also write the results as JUnit XML to FILE")
      ->type_name("FILE");
  run->add_option("--store", a.run.store,
                  "Use the store file PATH for every script (default: an empty in-memory store "
                  "per script)")
      ->type_name("PATH");
  run->add_option("--seed", a.run.seed, "Seed of the game's random numbers (default 0)");
  run->add_option("--fps", a.run.fps, "Frames per second of real time (default 60)")
      ->check(CLI::Range(1, 1000));
  // A required vector option takes one or more paths, so a run without scripts is refused while
  // parsing.
  run->add_option("SCRIPT", a.scripts, "Scenario scripts (*.play)")->required();
}

void add_play(CLI::App& app, Arguments& a) {
  CLI::App* play =
      app.add_subcommand("play", "Type script commands at a prompt; each runs at once");
  play->add_option("--store", a.play.store, "Store file (default: the player's settings file)")
      ->type_name("PATH");
  play->add_option("--seed", a.play.seed, "Seed of the game's random numbers (default 0)");
  play->add_option("--record", a.play.record,
                   "Write the session as a script that `gearbots run` replays")
      ->type_name("FILE");
}

void add_scene(CLI::App& app, Arguments& a) {
  CLI::App* scene =
      app.add_subcommand("scene", "Print the object tree of a scene as its builder makes it");
  // The name is not checked while parsing; print_scene gets it as typed.
  scene->add_option("NAME", a.scene, "Scene name, e.g. MainMenu")->required();
}

void add_explore(CLI::App& app, Arguments& a) {
  CLI::App* explore = app.add_subcommand(
      "explore", "Play at random, checking the game's invariants after every step");
  explore->add_option("--seed", a.explore.seed, "Seed of the explorer's choices (default 0)");
  // The unsigned parse would take -1 as the largest count and never stop.
  const CLI::Validator not_negative(
      [](const std::string& s) {
        // CLI11 hands a validator the text before conversion, while the minus sign can still be
        // seen. An empty result accepts the value; other text is the error shown.
        return s.starts_with('-') ? std::string("a count of steps cannot be negative")
                                  : std::string();
      },
      "COUNT");
  explore->add_option("--steps", a.explore.steps, "Steps in all (default 10000)")
      ->check(not_negative);
  explore->add_option("--minutes", a.explore.minutes, "Stop after this much real time")
      ->check(CLI::NonNegativeNumber);
  explore
      ->add_option("--out", a.explore_out,
                   "Where a failure's script goes (default explore-failure.play)")
      ->type_name("FILE");
}

void add_view(CLI::App& app, Arguments& a) {
  CLI::App* view = app.add_subcommand(
      "view", "See and play the game in a browser: a live screen, world map, inspector and log");
  view->add_option("--port", a.view.server.port,
                   "Port to serve on (default 8719; 0 picks a free one)")
      ->check(CLI::Range(0, 65535));
  view->add_option("--host", a.view.server.host,
                   "Address to serve on (default 127.0.0.1; any other lets others drive the game)");
  view->add_option("--store", a.view.store, "Store file (default: the player's settings file)")
      ->type_name("FILE");
  view->add_option("--fps", a.view.fps, "Frames per second of real time (default 60)")
      ->check(CLI::Range(1, 1000));
  // The lower bound keeps out zero and negative speeds. At 0.01, one second of game time takes 100
  // seconds of real time.
  view->add_option("--speed", a.view.speed, "Times real time the game runs at (default 1)")
      ->check(CLI::Range(0.01, 1000.0));
  view->add_option("--seed", a.view.seed, "Seed of the game's random numbers (default 0)");
  // Optional, unlike the scripts of the run subcommand: the path stays at its initial value when
  // none is given.
  view->add_option("SCRIPT", a.view.script, "A script to play visibly first (*.play)");
}

void add_simulate(CLI::App& app, Arguments& a) {
  CLI::App* sim = app.add_subcommand(
      "simulate", "Play many simulated players and report what they did (CSV and HTML)");
  gb::SimulateOptions& o = a.simulate;
  sim->add_option("--players", o.players, "Playthroughs per cell (default 10)");
  sim->add_option("--minutes", o.minutes, "Game time of each playthrough (default 30)");
  sim->add_option("--seed", o.seed, "Seed of the players' choices (default 0)");
  sim->add_option("--profile", o.profiles,
                  "Behaviour profile, repeatable (default: the shipped ones, in turn)")
      ->type_name("FILE");
  sim->add_option("--grid", o.grid, "Parameters and values to run as every combination")
      ->type_name("FILE");
  sim->add_option("--jobs", o.jobs, "Local processes (default: every core)")
      ->check(CLI::Range(1, 4096));
  // Kept as text here; simulate() splits it into slice and count after parsing and reports a bad
  // form itself.
  sim->add_option("--shard", a.shard, "Run only slice K of N (e.g. 2/4)")->type_name("K/N");
  // Not marked required, since replay takes no output folder; simulate() asks for it once merge
  // and replay are ruled out.
  sim->add_option("--out", o.out, "Output folder")->type_name("DIR");
  a.sim_merge = sim->add_subcommand("merge", "Join the shards' folders into one run's output");
  a.sim_merge->add_option("DIR", a.merge_dirs, "Output folders of the shards")->required();
  // Writes to the same field as the parent's --out, which is where simulate() finds the folder for
  // merging.
  a.sim_merge->add_option("--out", o.out, "Output folder")->type_name("DIR")->required();
  a.sim_replay = sim->add_subcommand("replay", "Write one playthrough as a scenario script");
  a.sim_replay->add_option("DIR", a.replay_dir, "Output folder of a run")->required();
  a.sim_replay->add_option("ROW", a.replay_row, "Row of playthroughs.csv, 1 for the first")
      ->required();
}

int simulate(Arguments& a, std::ostream& out) {
  // The nested subcommands are handled first because the checks below concern a new run; replay
  // would otherwise be stopped for having no --out.
  if (a.sim_merge->parsed())
    return gb::merge_simulations(a.merge_dirs, a.simulate.out, out, std::cerr);
  if (a.sim_replay->parsed())
    return gb::replay_simulation(a.replay_dir, a.replay_row, out, std::cerr);
  if (a.simulate.out.empty()) {
    std::cerr << "gearbots: simulate needs --out DIR\n";
    return kUsageError;
  }
  // Without --shard the text is empty, parse_shard is not called and the slice fields keep their
  // defaults.
  if (!a.shard.empty() && !gb::parse_shard(a.shard, a.simulate.shard, a.simulate.shards)) {
    std::cerr << "gearbots: --shard must be K/N with 1 <= K <= N, not '" << a.shard << "'\n";
    return kUsageError;
  }
  // Progress is shown when standard error is a terminal, so a redirected error log does not fill
  // with it.
  a.simulate.progress = isatty(STDERR_FILENO) != 0;
  return gb::run_simulate(a.simulate, out, std::cerr);
}

int run_subcommand(const CLI::App& app, Arguments& a, std::ostream& out) {
  if (app.got_subcommand("run")) return gb::run_files(a.scripts, a.run, out, std::cerr);
  if (app.got_subcommand("play")) {
    // Standard input is tested, not output, because it is where the commands come from: piped
    // commands give false.
    a.play.terminal = isatty(STDIN_FILENO) != 0;
    return gb::play_standard_input(out, std::cerr, a.play);
  }
  if (app.got_subcommand("view")) return gb::run_view(a.view, out, std::cerr);
  if (app.got_subcommand("simulate")) return simulate(a, out);
  if (app.got_subcommand("explore")) {
    // Progress goes through the same checked stream as the result. The pointer stays usable
    // because the stream belongs to parse_and_run, which outlives this call.
    if (isatty(STDOUT_FILENO)) a.explore.progress = &out;
    return gb::run_explore(a.explore, a.explore_out, out, std::cerr);
  }
  // What remains is scene, since the parser demands exactly one subcommand. A new subcommand needs
  // its own test above this line, or it would print a scene.
  return gb::print_scene(a.scene, out, std::cerr);
}

int parse_and_run(int argc, char** argv) {
  // A mistyped subcommand is named, with the ones there are.
  if (argc > 1 && argv[1][0] != '-') {
    const std::string_view first = argv[1];
    // Must name every subcommand added below: one left out here is refused before CLI11 sees it.
    // An argument that begins with '-', such as --help, skips this test and goes to the parser.
    if (first != "run" && first != "play" && first != "scene" && first != "explore" &&
        first != "view" && first != "simulate") {
      std::cerr << "gearbots: '" << first
                << "' is not a subcommand; the subcommands are run, play, scene, explore, view and "
                   "simulate "
                   "(gearbots --help)\n";
      return kUsageError;
    }
  }
  CLI::App app{
      "gearbots: the game, headless - scenario runner, console, scene inspector, explorer, "
      "browser view and simulator"};
  app.require_subcommand(1, 1);
  Arguments a;
  add_run(app, a);
  add_play(app, a);
  add_scene(app, a);
  add_explore(app, a);
  add_view(app, a);
  add_simulate(app, a);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError; exit prints the text and returns 0 for it,
    // and a nonzero code for real mistakes.
    const int status = app.exit(e);
    // Help goes through the standard streams; it is checked as every other output.
    errno = 0;
    // A failed write may show up only when the buffer is flushed, and ferror also catches one that
    // failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      std::cerr << "gearbots: cannot write the standard output: " << std::strerror(errno) << '\n';
      return kUsageError;
    }
    // The parser's various error codes are folded into one status.
    return status == 0 ? 0 : kUsageError;
  }
  // A result printed to a full disk is no result: the status says the output was lost.
  gb::CheckedOutput buffer(STDOUT_FILENO, isatty(STDOUT_FILENO) != 0);
  // Declared after the buffer it writes to, so it is destroyed first and never refers to a buffer
  // that is gone.
  std::ostream out(&buffer);
  const int status = run_subcommand(app, a, out);
  // The flush must come before the error is read, as text still held in the buffer could yet fail
  // to be written.
  out.flush();
  // Lost output overrides the subcommand's own status, so even a run that passed ends with 2.
  if (buffer.error() != 0) {
    std::cerr << "gearbots: " << buffer.problem("the standard output") << '\n';
    return kUsageError;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // bad_alloc derives from std::exception, so its handler must stay first to be reached.
    return parse_and_run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "gearbots: out of memory; stopped\n";
    return kUsageError;
  } catch (const std::exception& e) {
    // What the system refuses (a thread, a file) under tight limits: told, never an abort.
    std::cerr << "gearbots: stopped: " << e.what() << '\n';
    return kUsageError;
  }
}
