// The gearbots command line itself: subcommands, options and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gb {
namespace {

struct Result {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs the built binary with `arguments` (already quoted for the shell) and `input` on stdin.
std::filesystem::path temp_dir() {
  return std::filesystem::temp_directory_path() / ("gearbots-cli-" + std::to_string(getpid()));
}

// `environment` (already quoted) is put before the command; `input_file`, when given, is read
// in place of `input`.
Result gearbots(const std::string& arguments, const std::string& input = "",
                const std::string& environment = "", const std::filesystem::path& input_file = {}) {
  const char* bin = std::getenv("GEARBOTS_BIN");
  if (bin == nullptr) return {};
  auto in_file = input_file;
  if (in_file.empty()) {
    in_file = temp_dir() / "input.txt";
    std::ofstream(in_file) << input;
  }
  const std::string command = environment + " '" + std::string(bin) + "' " + arguments + " < '" +
                              in_file.string() + "' 2>&1";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

class RunnerCli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("GEARBOTS_BIN") == nullptr) GTEST_SKIP() << "GEARBOTS_BIN is not set";
    dir = temp_dir();
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string script(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    std::ofstream(path) << text;
    return "'" + path.string() + "'";
  }
  std::filesystem::path dir;
};

TEST_F(RunnerCli, HelpAndUsageErrors) {
  const Result help = gearbots("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"run", "play", "scene"})
    EXPECT_NE(help.output.find(word), std::string::npos) << help.output;
  const Result run_help = gearbots("run --help");
  EXPECT_EQ(run_help.status, 0);
  for (const char* word : {"--trace", "--junit", "--store", "--seed", "--fps", "SCRIPT"})
    EXPECT_NE(run_help.output.find(word), std::string::npos) << run_help.output;

  EXPECT_EQ(gearbots("").status, 2);
  EXPECT_EQ(gearbots("run").status, 2);
  EXPECT_EQ(gearbots("run --fps 0 " + script("a.play", "wait 1\n")).status, 2);
  EXPECT_EQ(gearbots("run --seed minus " + script("a.play", "wait 1\n")).status, 2);
  EXPECT_EQ(gearbots("fly").status, 2);
}

TEST_F(RunnerCli, RunExitStatuses) {
  const std::string pass = script("pass.play", "expect scene MainMenu\n");
  const std::string fail = script("fail.play", "expect scene MainScene\n");
  const std::string bad = script("bad.play", "ads all sometimes\n");
  const Result ok = gearbots("run " + pass);
  EXPECT_EQ(ok.status, 0);
  EXPECT_NE(ok.output.find("scenarios: 1 passed, 0 failed"), std::string::npos) << ok.output;
  EXPECT_EQ(gearbots("run " + pass + " " + fail).status, 1);
  const Result parse = gearbots("run " + pass + " " + bad);
  EXPECT_EQ(parse.status, 2);
  EXPECT_NE(parse.output.find("bad.play:1: 'sometimes' is not fill or nofill"), std::string::npos)
      << parse.output;

  const Result fps = gearbots("run --fps 30 --seed 7 --trace " +
                              script("fps.play", "wait 1\nload LevelManager\nframes 1\n"));
  EXPECT_EQ(fps.status, 0);
  EXPECT_NE(fps.output.find("[frame 31 t=1.033] scene LevelManager"), std::string::npos)
      << fps.output;
}

TEST_F(RunnerCli, BadContentAndForeignStoresStopTheRunByName) {
  const std::string pass = script("pass.play", "expect scene MainMenu\n");
  const auto content = dir / "content";
  std::filesystem::copy(GEARBOTS_CONTENT_DIR, content);
  std::ofstream(content / "missions.json") << R"({"missions": [{"kill_target": "many"}]})";
  const Result bad_content =
      gearbots("run " + pass, "", "GEARBOTS_CONTENT='" + content.string() + "'");
  EXPECT_EQ(bad_content.status, 2);
  EXPECT_NE(bad_content.output.find("missions.json: missions: expected an array of 20 missions"),
            std::string::npos)
      << bad_content.output;

  const auto foreign = dir / "notes.txt";
  const std::string text = "shopping list: bolts, nuts\n";
  std::ofstream(foreign) << text;
  const Result refused = gearbots("run --store '" + foreign.string() + "' " + pass);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.output.find(foreign.string()), std::string::npos) << refused.output;
  std::ifstream in(foreign);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

// A number beyond double range is the JSON library's own exception: every subcommand still
// stops by name instead of aborting.
TEST_F(RunnerCli, ContentTheJsonLibraryRefusesStopsEverySubcommandByName) {
  const auto content = dir / "content";
  std::filesystem::copy(GEARBOTS_CONTENT_DIR, content);
  std::ofstream(content / "missions.json") << R"({"missions": [{"kill_target": 1e400}]})";
  const std::string env = "GEARBOTS_CONTENT='" + content.string() + "'";
  const std::string store = "--store '" + (dir / "s.db").string() + "'";
  for (const std::string& command :
       {"run " + script("pass.play", "expect scene MainMenu\n"), "play " + store,
        std::string("scene MainScene"), std::string("explore --steps 10")}) {
    const Result r = gearbots(command, "", env);
    EXPECT_EQ(r.status, 2) << command << ": " << r.output;
    EXPECT_NE(r.output.find("missions.json: not valid JSON"), std::string::npos)
        << command << ": " << r.output;
  }
}

TEST_F(RunnerCli, ExploreReportsItsSteps) {
  const Result r = gearbots("explore --seed 4 --steps 50");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.rfind("explored 50 steps in 1 runs (", 0), 0u) << r.output;
  EXPECT_EQ(gearbots("explore --minutes -1").status, 2);
}

// Output files are checked before anything runs: nothing is printed as passed, nothing is made.
TEST_F(RunnerCli, OutputPathsAreRefusedByNameBeforeAnythingRuns) {
  const std::string pass = script("pass.play", "expect scene MainMenu\n");
  const std::string missing = (dir / "no-such-folder" / "out").string();
  const std::string folder = dir.string();
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"run --junit '" + folder + "' " + pass, "--junit " + folder + " is a folder, not a file"},
      {"run --junit '" + missing + "' " + pass,
       "--junit " + missing + ": there is no folder " + (dir / "no-such-folder").string()},
      {"run --store '" + missing + "' " + pass, "--store " + missing + ": there is no folder"},
      {"run --store '" + folder + "' " + pass, "--store " + folder + " is a folder"},
      {"play --store '" + missing + "'", "--store " + missing + ": there is no folder"},
      {"play --record '" + folder + "'", "--record " + folder + " is a folder"},
      {"play --record '" + missing + "'", "--record " + missing + ": there is no folder"},
  };
  for (const Case& c : cases) {
    const Result r = gearbots(c.arguments, "expect scene MainMenu\n");
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_NE(r.output.find("gearbots: " + c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("PASS"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("scene MainMenu"), std::string::npos) << r.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

TEST_F(RunnerCli, AnUnknownSubcommandIsNamedWithTheFour) {
  const Result r = gearbots("rn tests/scenarios/runner/syntax.play");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output,
            "gearbots: 'rn' is not a subcommand; the subcommands are run, play, scene, explore and "
            "simulate "
            "(gearbots --help)\n");
}

TEST_F(RunnerCli, PlayAndScene) {
  const Result play = gearbots("play --store '" + (dir / "play.db").string() + "' --record '" +
                                   (dir / "rec.play").string() + "'",
                               "expect scene MainMenu\nquit\n");
  EXPECT_EQ(play.status, 0) << play.output;
  EXPECT_EQ(play.output.rfind("ok\nscene MainMenu\n", 0), 0u) << play.output;
  EXPECT_EQ(gearbots("run '" + (dir / "rec.play").string() + "'").status, 0);

  const Result scene = gearbots("scene MainMenu");
  EXPECT_EQ(scene.status, 0);
  EXPECT_EQ(scene.output.rfind("scene MainMenu\n", 0), 0u);
  const Result unknown = gearbots("scene Nowhere");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("no scene named 'Nowhere'"), std::string::npos);
}

// Input without line ends is one endless line: play stops at the limit instead of filling memory.
// Input that cannot be read stops it too, and says so.
TEST_F(RunnerCli, PlayStopsAtALineWithoutEnd) {
  const Result zeros =
      gearbots("play --store '" + (dir / "play.db").string() + "'", "", "timeout 120", "/dev/zero");
  EXPECT_EQ(zeros.status, 0) << zeros.output;
  EXPECT_EQ(zeros.output, "error: cannot read line 1: it is longer than 4 MiB; play stops here\n");
  const Result folder = gearbots("play --store '" + (dir / "play.db").string() + "'", "", "",
                                 std::filesystem::temp_directory_path().string());
  EXPECT_EQ(folder.status, 0) << folder.output;
  EXPECT_EQ(folder.output, "error: cannot read line 1: Is a directory; play stops here\n");
}

}  // namespace
}  // namespace gb
