// gearbots: the headless game on the command line.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string_view>

#include "app/console.h"
#include "app/explorer.h"
#include "app/runner.h"
#include "app/scene_tree.h"
#include "app/view_app.h"

namespace {

constexpr int kUsageError = 2;

struct Arguments {
  gb::RunOptions run;
  std::vector<std::filesystem::path> scripts;
  gb::PlayOptions play;
  std::string scene;
  gb::ExploreOptions explore;
  std::filesystem::path explore_out = "explore-failure.play";
  gb::ViewOptions view;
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
  scene->add_option("NAME", a.scene, "Scene name, e.g. MainMenu")->required();
}

void add_explore(CLI::App& app, Arguments& a) {
  CLI::App* explore = app.add_subcommand(
      "explore", "Play at random, checking the game's invariants after every step");
  explore->add_option("--seed", a.explore.seed, "Seed of the explorer's choices (default 0)");
  explore->add_option("--steps", a.explore.steps, "Steps in all (default 10000)");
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
  view->add_option("--speed", a.view.speed, "Times real time the game runs at (default 1)")
      ->check(CLI::Range(0.01, 1000.0));
  view->add_option("--seed", a.view.seed, "Seed of the game's random numbers (default 0)");
  view->add_option("SCRIPT", a.view.script, "A script to play visibly first (*.play)");
}

}  // namespace

int main(int argc, char** argv) {
  // A mistyped subcommand is named, with the ones there are.
  if (argc > 1 && argv[1][0] != '-') {
    const std::string_view first = argv[1];
    if (first != "run" && first != "play" && first != "scene" && first != "explore" &&
        first != "view") {
      std::cerr << "gearbots: '" << first
                << "' is not a subcommand; the subcommands are run, play, scene, explore and view "
                   "(gearbots --help)\n";
      return kUsageError;
    }
  }
  CLI::App app{
      "gearbots: the game, headless - scenario runner, console, scene inspector, explorer and "
      "browser view"};
  app.require_subcommand(1, 1);
  Arguments a;
  add_run(app, a);
  add_play(app, a);
  add_scene(app, a);
  add_explore(app, a);
  add_view(app, a);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsageError;
  }
  if (app.got_subcommand("run")) return gb::run_files(a.scripts, a.run, std::cout, std::cerr);
  if (app.got_subcommand("play")) {
    a.play.terminal = isatty(STDIN_FILENO) != 0;
    return gb::play_standard_input(std::cout, std::cerr, a.play);
  }
  if (app.got_subcommand("view")) return gb::run_view(a.view, std::cout, std::cerr);
  if (app.got_subcommand("explore")) {
    if (isatty(STDOUT_FILENO)) a.explore.progress = &std::cout;
    return gb::run_explore(a.explore, a.explore_out, std::cout, std::cerr);
  }
  return gb::print_scene(a.scene, std::cout, std::cerr);
}
