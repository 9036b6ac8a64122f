// The simulator's inputs: profiles and grids are checked when read and refused naming the file
// and the field; a grid's cells are every combination, their content checked by the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/sim_grid.h"
#include "app/sim_profile.h"
#include "app/simulator.h"
#include "content/json_reader.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

// The tests edit this text by searching for exact fragments, so its spacing and order matter. A
// fragment that no longer occurs makes `find` return npos, and `replace` then throws
// std::out_of_range instead of testing anything.
const char* const kProfile = R"({
  "name": "tester",
  "screens": {"MainMenu": {"taps": {"Handle.play": 5}}, "*": {"wait": 1}},
  "skill": {"seconds_per_kill": 3, "damage_per_kill": 10},
  "sessions": {"minutes": [1, 2], "gap_hours": [1, 2]}
})";

class SimulateInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    // Tests within one process run in turn, and TearDown empties the place between them.
    dir = fs::temp_directory_path() / ("gearbots-sim-input-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller reads the path. Writing the same name again replaces the old content, which the
    // loops over bad input rely on.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // The message of the ContentError that reading `f` throws; empty when it reads.
  template <class F>
  static std::string refusal(F&& f) {
    try {
      f();
    } catch (const ContentError& e) {
      return e.what();
    }
    // An empty result makes the callers' searches for a path or field fail, so input that was
    // wrongly accepted shows up as a test failure. Exceptions of other types are not caught and
    // fail the test themselves.
    return "";
  }
  fs::path dir;
};

TEST_F(SimulateInput, ShippedProfilesRead) {
  const std::vector<fs::path> files = shipped_profiles();
  ASSERT_EQ(files.size(), 3u);
  std::set<std::string> names;
  for (const fs::path& f : files) names.insert(load_profile(f).name);
  EXPECT_EQ(names, (std::set<std::string>{"completionist", "impatient", "reward-watcher"}));
  const SimProfile p = load_profile(write("p.json", kProfile));
  EXPECT_EQ(p.screen("MainMenu").taps.at("Handle.play"), 5);
  // Comparing addresses shows that a screen the profile does not list gets the `*` entry itself,
  // not merely equal values.
  EXPECT_EQ(&p.screen("LevelManager"), &p.screen("*"));

  // A kind's answers go to each of its units; a slot's to that one.
  std::string text = kProfile;
  // The last brace closes the whole object, so the new field goes in just before it, starting with
  // the comma that separates it from `sessions`.
  text.insert(text.rfind('}'), R"(, "networks": {"interstitial": {"fill": 0.5},
      "interstitial 2": {"latency": 3}, "banner": {"fill": 0}})");
  const SimProfile n = load_profile(write("n.json", text));
  EXPECT_EQ(n.networks.at("interstitial 1").fill, 0.5);
  // The entry for slot 2 sets only a latency, so its fill still comes from the entry for the kind;
  // the two are merged field by field.
  EXPECT_EQ(n.networks.at("interstitial 2").fill, 0.5);
  EXPECT_EQ(n.networks.at("interstitial 2").latency, 3);
  // No entry gives slot 3 a latency, so this 0.5 is the default and has nothing to do with the
  // fill of 0.5 above.
  EXPECT_EQ(n.networks.at("interstitial 3").latency, 0.5);
  EXPECT_EQ(n.networks.at("banner").fill, 0);
  // Units the profile does not mention get no entry, so code that reads the map has to expect a
  // missing key.
  EXPECT_EQ(n.networks.count("rewarded 1"), 0u);
}

TEST_F(SimulateInput, BadProfilesAreRefusedByFileAndField) {
  struct Case {
    std::string from, to, refusal;
  };
  // Each row replaces `from` with `to` in kProfile and so breaks one thing. `[1, 2]` occurs twice,
  // which is why that row includes `"gap_hours"` to pin the first. The last row adds 17 << 20 =
  // 17825792 blanks, over the limit of 16777216 bytes; blanks are legal JSON there, so size is the
  // only complaint.
  const Case cases[] = {
      {"\"name\": \"tester\",", "", "name: expected a value, but the field is missing"},
      {"\"seconds_per_kill\": 3", "\"seconds_per_kill\": \"fast\"",
       "skill.seconds_per_kill: expected a number from 0.1"},
      {"[1, 2], \"gap_hours\"", "[2, 1], \"gap_hours\"",
       "sessions.minutes: expected [low, high] with low no greater"},
      {"\"Handle.play\": 5", "\"Handle.play\": -1",
       "screens.MainMenu.taps.Handle.play: expected a number from 0"},
      {"\"Handle.play\": 5", "\"play\": 5",
       "screens.MainMenu.taps.play: expected a weight under a binding"},
      {"\"wait\": 1}", "\"wiat\": 1}", "screens.*.wiat: expected no such field here"},
      {"\"name\": \"tester\",", "\"name\": \"tester\", \"networks\": {\"video\": {}},",
       "networks.video: expected one of the unit kinds"},
      {"\"name\": \"tester\",", "\"name\": \"tester\", \"networks\": {\"interstitial 4\": {}},",
       "networks.interstitial 4: expected one of the unit kinds"},
      {"\"name\": \"tester\",", "\"name\": \"tester\", \"networks\": {\"banner\": {\"fill\": 2}},",
       "networks.banner.fill: expected a number from 0 to 1"},
      {"\"name\": \"tester\",", "\"name\": \"tester\", \"consent\": \"maybe\",",
       "consent: expected one of required"},
      {"\"name\": \"tester\",", "\"name\": \"a,b\",",
       "name: expected a non-empty name without commas"},
      // Read as content is: a key given twice, and a file too large to hold in memory.
      {"\"name\": \"tester\",", "\"name\": \"tester\", \"name\": \"other\",",
       "name: the key is given twice"},
      {"\"name\": \"tester\",", "\"name\": \"tester\"," + std::string(17 << 20, ' '),
       "is larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    std::string text = kProfile;
    text.replace(text.find(c.from), c.from.size(), c.to);
    const fs::path file = write("bad.json", text);
    const std::string message = refusal([&] { load_profile(file); });
    // The message has to start its location with the file, and the next check looks for the field
    // path and the reason. Both are substring searches, so a row may quote just the start of a
    // reason.
    EXPECT_NE(message.find(file.string() + ": "), std::string::npos) << message;
    EXPECT_NE(message.find(c.refusal), std::string::npos) << c.refusal << "\n got: " << message;
  }
  EXPECT_NE(refusal([&] { load_profile(write("broken.json", "{")); }).find("not valid JSON"),
            std::string::npos);
}

TEST_F(SimulateInput, AGridIsEveryCombinationFirstParameterSlowest) {
  const fs::path grid = write("grid.json", R"({"parameters": [
    {"content": "robots.json", "field": "robots[1].price", "values": [100, 2500]},
    {"remote": "interstitial", "values": [true, false]},
    {"fill": "rewarded", "values": [0.5]}]})");
  // Two prices, two switch values and one fill give 2 * 2 * 1 = 4 cells. The last parameter varies
  // fastest: cells 0 and 1 have price 100 with the switch true and then false, and cells 2 and 3
  // repeat that with 2500.
  const std::vector<SimCell> cells = make_cells(load_grid(grid), grid, dir / "cells");
  ASSERT_EQ(cells.size(), 4u);
  // The label leaves out the content file's name and marks a fill with `.fill`, so the three kinds
  // of parameter can be told apart.
  EXPECT_EQ(cells[1].label, "robots[1].price=100 interstitial=false rewarded.fill=0.5");
  EXPECT_EQ(cells[1].content.robots.robots[1].price, 100);
  EXPECT_EQ(cells[2].content.robots.robots[1].price, 2500);
  EXPECT_EQ(cells[2].remote, (std::vector<std::pair<std::string, bool>>{{"interstitial", true}}));
  EXPECT_EQ(cells[1].remote, (std::vector<std::pair<std::string, bool>>{{"interstitial", false}}));
  EXPECT_EQ(cells[2].fills.at("rewarded"), 0.5);
  // The cell's content is on disk, as `gearbots run` would read it for a replay.
  EXPECT_EQ(load_game_content(cells[3].content_dir).robots.robots[1].price, 2500);
}

TEST_F(SimulateInput, BadGridsAreRefusedByFileAndField) {
  struct Case {
    std::string parameters, refusal;
  };
  // Cells are numbered from 1 in messages, while parameters and values are indexed from 0. The
  // first two rows have a well-formed grid and fail only once a cell's content is built: -5 is a
  // number, but a price the game refuses.
  const Case cases[] = {
      {R"({"content": "robots.json", "field": "robots[1].price", "values": [-5]})",
       "cell 1 makes content the game refuses: "},
      {R"({"content": "robots.json", "field": "robots[9].price", "values": [5]})",
       "cell 1: robots.json has no field robots[9].price"},
      {R"({"content": "robots.json", "field": "robots[1].price", "values": []})",
       "parameters[0].values: expected a non-empty array"},
      {R"({"content": "other.json", "field": "x", "values": [1]})",
       "parameters[0].content: expected one of game.json"},
      {R"({"remote": "Banner", "values": [true]})",
       "parameters[0].remote: expected one of the nine"},
      {R"({"remote": "banner", "values": ["off"]})",
       "parameters[0].values[0]: expected true or false"},
      {R"({"fill": "interstitial", "values": [1.5]})",
       "parameters[0].values[0]: expected a number from 0 to 1"},
      {R"({"fill": "interstitial", "remote": "banner", "values": [1]})",
       "parameters[0]: expected exactly one of"},
  };
  for (const Case& c : cases) {
    const fs::path grid = write("bad-grid.json", "{\"parameters\": [" + c.parameters + "]}");
    // Reading the grid and making its cells both happen inside the lambda, so a refusal from
    // either step is caught and must name the grid file.
    const std::string message = refusal([&] { make_cells(load_grid(grid), grid, dir / "cells"); });
    EXPECT_NE(message.find(grid.string() + ": "), std::string::npos) << message;
    EXPECT_NE(message.find(c.refusal), std::string::npos) << c.refusal << "\n got: " << message;
  }
}

TEST_F(SimulateInput, TheCommandRefusesABadProfileByName) {
  // Valid JSON with a name but no screens, so the refusal concerns a missing field and not the
  // syntax.
  const fs::path file = write("bad.json", "{\"name\": \"x\"}");
  SimulateOptions o;
  o.players = 1;
  o.minutes = 1;
  o.profiles = {file};
  o.out = dir / "out";
  std::ostringstream out, err;
  // A bad profile ends the command with status 2 and one line on the error stream, prefixed with
  // the program's name; the ContentError does not reach the caller.
  EXPECT_EQ(run_simulate(o, out, err), 2);
  EXPECT_EQ(err.str(), "gearbots: " + file.string() +
                           ": screens: expected a value, but the field is missing\n");
}

}  // namespace
}  // namespace gb
