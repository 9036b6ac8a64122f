// The explorer: random play under the game's invariants, and the shrinking of a failure to a
// short script that `gearbots run` replays.
#include "app/explorer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/runner.h"
#include "content/json_reader.h"

namespace gb {
namespace {

const GameContent& shipped() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

TEST(Explorer, TheGameHoldsItsInvariantsOverEveryScene) {
  ExploreOptions options;
  options.seed = 7;
  options.steps = 4000;
  const ExploreReport report = explore(shipped(), options, standard_invariants());
  EXPECT_FALSE(report.failure) << report.failure->script(options.seed);
  EXPECT_EQ(report.steps, 4000u);
  EXPECT_GT(report.runs, 1u);
  for (const char* scene : {"MainMenu", "InappScene", "LevelManager", "MainScene"})
    EXPECT_TRUE(report.scenes.contains(scene)) << scene;
  // Every kind of step took part, so none fails to act without anyone noticing.
  for (const StepKind& kind : step_kinds())
    EXPECT_GT(report.kinds.count(std::string(kind.name)), 0u) << kind.name;
  // Every invariant was checked after every step, and play reached into the missions.
  EXPECT_EQ(report.checks, report.steps * standard_invariants().size());
  EXPECT_FALSE(report.missions.empty());
  for (const int m : report.missions) EXPECT_TRUE(m >= 1 && m <= 21) << m;
}

// A progress line only where one is asked for, rewritten in place.
TEST(Explorer, KeepsAProgressLineWhenAskedTo) {
  std::ostringstream progress;
  ExploreOptions options;
  options.steps = 250;
  options.progress = &progress;
  explore(shipped(), options, standard_invariants());
  EXPECT_EQ(progress.str().rfind("\rexploring: 100 of 250 steps, run ", 0), 0u) << progress.str();
  EXPECT_NE(progress.str().find("\rexploring: 200 of 250 steps, run "), std::string::npos);
}

// An invariant that the game breaks as soon as a mission starts: the run that finds it is
// shrunk to the few taps and waits that lead there.
TEST(Explorer, ABrokenInvariantShrinksToAShortScriptThatRunReplays) {
  std::vector<Invariant> invariants = standard_invariants();
  invariants.push_back({"never in a mission", [](const StepRecord& r) -> std::optional<Violation> {
                          if (r.after.scene != "MainScene") return std::nullopt;
                          return Violation{"a mission started", "expect scene MainMenu"};
                        }});
  ExploreOptions options;
  options.seed = 3;
  options.steps = 20000;
  const ExploreReport report = explore(shipped(), options, invariants);
  ASSERT_TRUE(report.failure);
  const ExploreFailure& f = *report.failure;
  EXPECT_EQ(f.invariant, "never in a mission");
  EXPECT_LT(f.steps.size(), f.original_steps);
  const std::string script = f.script(options.seed);
  EXPECT_LE(std::count(script.begin(), script.end(), '\n'), 20) << script;
  EXPECT_TRUE(f.replay_fails);

  // `gearbots run` fails on it, at its last line.
  std::ostringstream out, err;
  EXPECT_EQ(run_scripts({{"found.play", script}}, {}, out, err), kSomeFailed) << err.str();
  EXPECT_NE(out.str().find(": expect scene MainMenu: got scene MainScene"), std::string::npos)
      << out.str();

  // Shortest: without any one of its steps the mission is not reached (or a later step
  // finds nothing to act on).
  for (std::size_t i = 0; i < f.steps.size(); ++i) {
    std::string shorter;
    for (std::size_t j = 0; j < f.steps.size(); ++j)
      if (j != i) shorter += f.steps[j] + "\n";
    std::ostringstream o, e;
    EXPECT_NE(run_scripts({{"shorter.play", shorter + "expect scene MainScene\n"}}, {}, o, e),
              kAllPassed)
        << "still fails without " << f.steps[i];
  }
}

Snapshot base() {
  Snapshot s;
  s.scene = "MainMenu";
  s.coins = 1000;
  s.owned.assign(shipped().robots.robots.size(), std::nullopt);
  s.owned[0] = 1;
  s.completed.assign(20, std::nullopt);
  s.robot_in_play = 0;
  s.current_level = 3;
  s.ad_managers = 1;
  s.music = 1;
  return s;
}

TEST(Explorer, StandardInvariants) {
  struct Case {
    const char* name;
    void (*change)(Snapshot& before, Snapshot& after);
    const char* line;
    const char* traced;  // a stored write of the step, or nullptr
    const char* broken;  // the invariant that fails, or nullptr
  };
  const Case cases[] = {
      {"coins earned", [](Snapshot&, Snapshot& a) { a.coins = 1500; }, "frames 1", nullptr,
       nullptr},
      {"coins below zero", [](Snapshot& b, Snapshot& a) { b.coins = 0, a.coins = -1; }, "frames 1",
       nullptr, "coins never negative"},
      {"coins lost", [](Snapshot&, Snapshot& a) { a.coins = 900; }, "frames 1", nullptr,
       "coins lower only by a purchase or a wipe"},
      {"a purchase",
       [](Snapshot& b, Snapshot& a) {
         b.coins = 5000;
         a.coins = 5000 - shipped().robots.robots[1].price;
         a.owned[1] = 1;
       },
       "tap inapppurchase.Buy", nullptr, nullptr},
      {"a purchase dearer than any robot",
       [](Snapshot& b, Snapshot& a) {
         b.coins = 1'000'000;
         a.coins = 0;
         a.owned[1] = 1;
       },
       "tap inapppurchase.Buy", nullptr, "coins lower only by a purchase or a wipe"},
      {"a wipe", [](Snapshot&, Snapshot& a) { a.coins.reset(); }, "frames 1", "every key deleted",
       nullptr},
      {"an owned robot played",
       [](Snapshot&, Snapshot& a) {
         a.scene = "MainScene";
         a.robot_in_play = 2;
         a.owned[2] = 1;
       },
       "frames 1", nullptr, nullptr},
      {"a robot not owned played",
       [](Snapshot&, Snapshot& a) {
         a.scene = "MainScene";
         a.robot_in_play = 2;
       },
       "frames 1", nullptr, "only owned robots played"},
      {"the mission played completed",
       [](Snapshot& b, Snapshot& a) {
         b.scene = a.scene = "MainScene";
         a.completed[2] = 1;
       },
       "kill 3", nullptr, nullptr},
      {"another mission completed",
       [](Snapshot& b, Snapshot& a) {
         b.scene = a.scene = "MainScene";
         a.completed[5] = 1;
       },
       "kill 3", nullptr, "completion only by completing"},
      {"completed from the menu", [](Snapshot&, Snapshot& a) { a.completed[2] = 1; }, "frames 1",
       nullptr, "completion only by completing"},
      {"NextLevelOpen",
       [](Snapshot& b, Snapshot& a) {
         b.scene = a.scene = "LevelManager";
         a.current_level = 4;
         a.completed[3] = 1;
       },
       "tap LevelManagerFunctions.NextLevelOpen", nullptr, nullptr},
      {"two ad managers", [](Snapshot&, Snapshot& a) { a.ad_managers = 2; }, "frames 1", nullptr,
       "one ad manager"},
      {"two music objects", [](Snapshot&, Snapshot& a) { a.music = 2; }, "frames 1", nullptr,
       "one music object"},
  };
  const std::vector<Invariant> invariants = standard_invariants();
  for (const Case& c : cases) {
    Snapshot before = base();
    Snapshot after = base();
    c.change(before, after);
    std::vector<TraceLine> trace;
    if (c.traced) trace.push_back({1, 0.0, TraceKind::StoredWrite, c.traced});
    const StepRecord record{c.line, before, after, trace, shipped()};
    std::string broken;
    for (const Invariant& i : invariants)
      if (i.check(record) && broken.empty()) broken = i.name;
    EXPECT_EQ(broken, c.broken ? c.broken : "") << c.name;
  }
}

}  // namespace
}  // namespace gb
