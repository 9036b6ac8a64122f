// Simulated players: runs repeat byte for byte whatever the jobs, shards join into one run, and
// a playthrough written out as a script replays to the state it reached.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "app/simulator.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Simulate : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gearbots-simulate-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A small run: a few players of each shipped profile over a few minutes.
  fs::path run(const std::string& name, int jobs, std::uint32_t seed = 7, int shard = 1,
               int shards = 1) {
    SimulateOptions o;
    o.players = 6;
    o.minutes = 3;
    o.seed = seed;
    o.jobs = jobs;
    o.shard = shard;
    o.shards = shards;
    o.out = dir / name;
    std::ostringstream out, err;
    EXPECT_EQ(run_simulate(o, out, err), 0) << err.str();
    return o.out;
  }

  fs::path dir;
};

TEST_F(Simulate, TheSameSeedGivesTheSameRowsWhateverTheJobs) {
  const std::string one = read(run("one", 1) / "playthroughs.csv");
  EXPECT_EQ(read(run("again", 1) / "playthroughs.csv"), one);
  EXPECT_EQ(read(run("three", 3) / "playthroughs.csv"), one);
  // Six rows after the header, and another seed plays otherwise.
  EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 7);
  EXPECT_NE(read(run("other", 2, 8) / "playthroughs.csv"), one);
}

TEST_F(Simulate, FourShardsMergedAreOneRun) {
  const fs::path whole = run("whole", 2);
  std::vector<fs::path> shards;
  for (int k = 1; k <= 4; ++k) shards.push_back(run("shard" + std::to_string(k), 1, 7, k, 4));
  std::ostringstream out, err;
  ASSERT_EQ(merge_simulations(shards, dir / "merged", out, err), 0) << err.str();
  for (const char* file :
       {"playthroughs.csv", "simulation.json", "report.html", "cells/1/summary.csv"})
    EXPECT_EQ(read(dir / "merged" / file), read(whole / file)) << file;

  // A shard short, or one given twice, is refused.
  shards.pop_back();
  EXPECT_EQ(merge_simulations(shards, dir / "short", out, err), 2);
  EXPECT_NE(err.str().find("shards missing: 3 of 4"), std::string::npos) << err.str();
  shards.push_back(shards.front());
  EXPECT_EQ(merge_simulations(shards, dir / "twice", out, err), 2);
  EXPECT_NE(err.str().find("is given twice"), std::string::npos) << err.str();

  // A shard's description may come from another machine: its content path leads nowhere else.
  shards.back() = dir / "shard4";
  std::string json = read(shards.back() / "simulation.json");
  json.replace(json.find("\"shipped\""), 9, "\"../../../etc\"");
  std::ofstream(shards.back() / "simulation.json", std::ios::trunc) << json;
  EXPECT_EQ(merge_simulations(shards, dir / "elsewhere", out, err), 2);
  EXPECT_NE(err.str().find("cell 1 is not as a run writes it"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST_F(Simulate, AReplayedRowReachesTheSameEndState) {
  const fs::path out_dir = run("replayed", 3);
  for (int row : {1, 2, 3}) {
    std::ostringstream script, err;
    ASSERT_EQ(replay_simulation(out_dir, row, script, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");  // the playthrough came out as its row
    const std::string text = script.str();
    ASSERT_NE(text.find("expect stored Score "), std::string::npos) << text;
    std::ostringstream ran, ran_err;
    EXPECT_EQ(run_scripts({{"replay.play", text}}, {}, ran, ran_err), kAllPassed) << ran.str();

    // The end checks are the state's own: cut the play in half and they fail.
    const std::size_t checks = text.find("# The state the playthrough reached.");
    const std::string cut = text.substr(0, text.find('\n', checks / 2) + 1) + text.substr(checks);
    std::ostringstream cut_out;
    EXPECT_EQ(run_scripts({{"cut.play", cut}}, {}, cut_out, ran_err), kSomeFailed) << cut_out.str();
  }
  std::ostringstream script, err;
  EXPECT_EQ(replay_simulation(out_dir, 7, script, err), 2);
  EXPECT_NE(err.str().find("row 7 is not in"), std::string::npos) << err.str();

  // A replay reads the run's own copy of each profile, never the path the description names.
  std::string json = read(out_dir / "simulation.json");
  for (std::size_t at; (at = json.find("/content/profiles/")) != std::string::npos;)
    json.replace(at, 18, "/nowhere/");
  std::ofstream(out_dir / "simulation.json", std::ios::trunc) << json;
  std::ostringstream copied, copied_err;
  EXPECT_EQ(replay_simulation(out_dir, 1, copied, copied_err), 0) << copied_err.str();
  EXPECT_EQ(copied_err.str(), "");  // the same profile played it

  // A description from another machine cannot put a command into the replay's comments.
  const std::string label = "\"label\": \"shipped\"";
  json.replace(json.find(label), label.size(), "\"label\": \"x\\nrelaunch\"");
  std::ofstream(out_dir / "simulation.json", std::ios::trunc) << json;
  std::ostringstream injected, injected_err;
  EXPECT_EQ(replay_simulation(out_dir, 1, injected, injected_err), 2) << injected.str();
  EXPECT_NE(injected_err.str().find("cell 1 is not as a run writes it"), std::string::npos)
      << injected_err.str();
}

// A shard from another machine may hold links: a cell's content or a profile's copy reached
// through one is refused by merge and replay, and nothing is written.
TEST_F(Simulate, WhatARunReadsBehindALinkIsRefused) {
  std::ofstream(dir / "grid.json")
      << R"({"parameters": [{"content": "robots.json", "field": "robots[1].price", "values": [100]}]})";
  struct Case {
    const char* name;
    // Puts a link into the run, to a copy of the same file or folder in `outside`.
    void (*link)(const fs::path& run, const fs::path& outside);
  };
  const Case cases[] = {
      {"the content folder is a link",
       [](const fs::path& run, const fs::path& outside) {
         fs::rename(run / "cells/1/content", outside / "content");
         fs::create_directory_symlink(outside / "content", run / "cells/1/content");
       }},
      {"a content file is a link",
       [](const fs::path& run, const fs::path& outside) {
         fs::rename(run / "cells/1/content/robots.json", outside / "robots.json");
         fs::create_symlink(outside / "robots.json", run / "cells/1/content/robots.json");
       }},
      {"a profile's copy is a link",
       [](const fs::path& run, const fs::path& outside) {
         fs::rename(run / "profiles/1.json", outside / "1.json");
         fs::create_symlink(outside / "1.json", run / "profiles/1.json");
       }},
  };
  int number = 0;
  for (const Case& k : cases) {
    const std::string n = std::to_string(++number);
    SimulateOptions o;
    o.players = 1;
    o.minutes = 1;
    o.jobs = 1;
    o.grid = dir / "grid.json";
    o.out = dir / ("run" + n);
    std::ostringstream out, err;
    ASSERT_EQ(run_simulate(o, out, err), 0) << err.str();
    fs::create_directories(dir / ("outside" + n));
    k.link(o.out, dir / ("outside" + n));
    std::ostringstream text, why;
    const fs::path merged = dir / ("merged" + n);
    EXPECT_EQ(merge_simulations({o.out}, merged, text, why), 2) << k.name;
    EXPECT_NE(why.str().find("as a run writes it"), std::string::npos) << k.name << why.str();
    EXPECT_FALSE(fs::exists(merged)) << k.name;
    std::ostringstream script, replay_why;
    EXPECT_EQ(replay_simulation(o.out, 1, script, replay_why), 2) << k.name;
    EXPECT_NE(replay_why.str().find("as a run writes it"), std::string::npos)
        << k.name << replay_why.str();
  }
}

// The subcommand's own refusals, through the binary: status 2 and the reason.
TEST_F(Simulate, TheCommandLineRefusesWhatItCannotRun) {
  const char* bin = std::getenv("GEARBOTS_BIN");
  if (bin == nullptr) GTEST_SKIP() << "GEARBOTS_BIN is not set";
  const std::string out = (dir / "cli").string();
  struct Case {
    std::string arguments, says;
  };
  const Case cases[] = {
      {"simulate --players 2", "gearbots: simulate needs --out DIR"},
      {"simulate --shard 5/4 --out " + out, "--shard must be K/N with 1 <= K <= N, not '5/4'"},
      {"simulate --players 0 --out " + out, "--players must be from 1 to"},
      {"simulate --minutes 0 --out " + out, "--minutes must be above 0"},
      {"simulate replay " + out + " 1", out + "/simulation.json: cannot be read"},
      {"simulate merge --out " + out, "DIR is required"},
  };
  for (const Case& c : cases) {
    FILE* pipe = popen(("'" + std::string(bin) + "' " + c.arguments + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.arguments << ": " << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.arguments << ": " << output;
  }
}

}  // namespace
}  // namespace gb
