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
// in place of `input`; `output_file`, when given, takes the standard output alone.
Result gearbots(const std::string& arguments, const std::string& input = "",
                const std::string& environment = "", const std::filesystem::path& input_file = {},
                const std::filesystem::path& output_file = {}) {
  const char* bin = std::getenv("GEARBOTS_BIN");
  if (bin == nullptr) return {};
  auto in_file = input_file;
  if (in_file.empty()) {
    in_file = temp_dir() / "input.txt";
    std::ofstream(in_file) << input;
  }
  const std::string command = environment + " '" + std::string(bin) + "' " + arguments + " < '" +
                              in_file.string() + "' 2>&1" +
                              (output_file.empty() ? "" : " >'" + output_file.string() + "'");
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

// A duration runs ceil(D x fps) frames, D x fps computed as the exact product: 4.15 x 60 is
// 249, though the double product lies just above it.
TEST_F(RunnerCli, DurationsJustPastAFrameRunTheirExactFrames) {
  struct Case {
    const char* wait;
    int fps;
    int frames;
  };
  const Case cases[] = {{"4.15", 60, 249},   {"8.05", 60, 483}, {"4150ms", 60, 249},
                        {"4.15", 30, 125},   {"0.05", 60, 3},   {"1.1", 60, 66},
                        {"4.1501", 60, 250}, {"1ms", 60, 1},    {"0", 60, 0}};
  for (const Case& c : cases) {
    const Result r = gearbots(
        "run --trace --fps " + std::to_string(c.fps) + " " +
        script("d.play", std::string("wait ") + c.wait + "\nload LevelManager\nframes 1\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    // The load is asked in the frame after the wait and happens at that frame's end.
    const std::string loaded = "[frame " + std::to_string(c.frames + 1) + " ";
    EXPECT_NE(r.output.find(loaded), std::string::npos) << c.wait << ": " << r.output;
    const std::size_t at = r.output.find("] scene LevelManager");
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.rfind(loaded, at), r.output.rfind("[frame ", at)) << c.wait << r.output;
  }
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
  // The report is written all the same, the script a failed case that says why.
  const auto report = dir / "report.xml";
  EXPECT_EQ(gearbots("run --junit '" + report.string() + "' " + pass, "",
                     "GEARBOTS_CONTENT='" + content.string() + "'")
                .status,
            2);
  std::ifstream xml(report);
  const std::string written(std::istreambuf_iterator<char>(xml), {});
  EXPECT_NE(written.find("<failure message=\"gearbots: "), std::string::npos) << written;
  EXPECT_NE(written.find("expected an array of 20 missions"), std::string::npos) << written;

  // A content file too large to be content is refused by name, before it is read: one of
  // 17 MiB that takes no room on disk, and a device that never ends.
  std::filesystem::resize_file(content / "missions.json", 17 * 1024 * 1024);
  std::filesystem::remove(content / "robots.json");
  std::filesystem::create_symlink("/dev/zero", content / "robots.json");
  for (const char* name : {"robots.json", "missions.json"}) {
    const Result huge = gearbots("run " + pass, "", "GEARBOTS_CONTENT='" + content.string() + "'");
    EXPECT_EQ(huge.status, 2);
    EXPECT_NE(huge.output.find((content / name).string() + ": is larger than 16 MiB"),
              std::string::npos)
        << huge.output;
    // The next file is reached once this one is good.
    std::filesystem::remove(content / name);
    std::filesystem::copy_file(std::filesystem::path(GEARBOTS_CONTENT_DIR) / name, content / name);
  }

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
  // What it covered; no progress line, since the output is not a terminal.
  for (const char* line : {"\nmissions reached: ", "\nsteps: ", "tap ", "\ninvariant checks: "})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  EXPECT_EQ(r.output.find("exploring:"), std::string::npos) << r.output;
  EXPECT_EQ(gearbots("explore --minutes -1").status, 2);
  // An unsigned count would take -1 as the largest one and never end: the time-out bounds that.
  const Result negative = gearbots("explore --steps -1", "", "timeout 60");
  EXPECT_EQ(negative.status, 2);
  EXPECT_NE(negative.output.find("--steps: a count of steps cannot be negative"), std::string::npos)
      << negative.output;
  EXPECT_EQ(negative.output.find("explored"), std::string::npos) << negative.output;
}

// What a command writes and loses is a failure of the command, named with the system's reason.
TEST_F(RunnerCli, OutputThatCannotBeWrittenFailsTheCommand) {
  const std::string store = "--store '" + (dir / "s.db").string() + "'";
  const std::string pass = script("pass.play", "expect scene MainMenu\n");
  const std::string lost = "gearbots: cannot write the standard output: No space left on device";
  struct Case {
    std::string arguments;
    std::filesystem::path output;
    std::string message;
  };
  const Case cases[] = {
      {"run --trace " + pass, "/dev/full", lost},
      {"run " + pass, "/dev/full", lost},
      {"play " + store, "/dev/full", lost},
      {"scene MainMenu", "/dev/full", lost},
      {"explore --steps 5", "/dev/full", lost},
      {"run --help", "/dev/full", lost},
      {"play " + store + " --record /dev/full",
       {},
       "gearbots: cannot write the recording /dev/full: No space left on device; play stopped"},
      {"run --junit /dev/full " + pass, {}, "gearbots: cannot write /dev/full"},
  };
  for (const Case& c : cases) {
    const Result r = gearbots(c.arguments, "expect scene MainMenu\nquit\n", "", {}, c.output);
    EXPECT_EQ(r.status, 2) << c.arguments << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << ": " << r.output;
  }
  // A recording that takes nothing is found out before any command runs.
  const Result record =
      gearbots("play " + store + " --record /dev/full", "expect scene MainMenu\n");
  EXPECT_EQ(record.output.find("ok"), std::string::npos) << record.output;
}

// A disk that fills part way cuts a file mid-line; the command says so instead of passing.
// A small file system of its own, mounted where only this test sees it, is the full disk.
TEST_F(RunnerCli, AFullDiskPartWayFailsTheCommand) {
  const auto small = dir / "small";
  std::filesystem::create_directories(small);
  const std::string try_mount =
      "unshare -m sh -c \"mount -t tmpfs -o size=4k tmpfs '" + small.string() + "'\" 2>/dev/null";
  if (std::system(try_mount.c_str()) != 0)
    GTEST_SKIP() << "this machine mounts no small file system in a private mount namespace "
                    "(unshare -m and mount need root)";
  std::string input;
  for (int i = 0; i < 1000; ++i) input += "expect scene MainMenu\n";
  const std::string mount =
      "unshare -m sh -c \"mount -t tmpfs -o size=4k tmpfs '" + small.string() + "' && exec";
  const Result record = gearbots("play --store '" + (dir / "s.db").string() + "' --record '" +
                                     (small / "rec.play").string() + "' >/dev/null\"",
                                 input, mount);
  EXPECT_EQ(record.status, 2) << record.output;
  EXPECT_NE(
      record.output.find("gearbots: cannot write the recording " + (small / "rec.play").string() +
                         ": No space left on device; play stopped"),
      std::string::npos)
      << record.output;

  const Result trace = gearbots(
      "run --trace " + script("long.play", input) + " >'" + (small / "out.txt").string() + "'\"",
      "", mount);
  EXPECT_EQ(trace.status, 2) << trace.output;
  EXPECT_NE(
      trace.output.find("gearbots: cannot write the standard output: No space left on device"),
      std::string::npos)
      << trace.output;
}

// Memory that runs out is told and exits as any other run that cannot go on, not as a crash.
TEST_F(RunnerCli, RunningOutOfMemoryIsAClearError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
#endif
  // Where each failure starts depends on how much the binary and its libraries map, so the
  // limit comes down step by step until the loader itself can no longer start the program.
  bool out_of_memory = false, no_thread = false;
  for (int limit = 60000; limit >= 8000; limit -= 2000) {
    const Result r =
        gearbots("play --store '" + (dir / "s.db").string() + "'", "expect scene MainMenu\nquit\n",
                 "ulimit -v " + std::to_string(limit) + ";");
    if (r.output.find("error while loading shared libraries") != std::string::npos) break;
    EXPECT_EQ(r.output.find("terminate"), std::string::npos) << limit << ": " << r.output;
    EXPECT_TRUE(r.status == 0 || r.status == 2) << limit << ": " << r.output;
    if (r.status == 2) {
      EXPECT_NE(r.output.find("gearbots: "), std::string::npos) << r.output;
    }
    out_of_memory |= r.output.find("gearbots: out of memory; stopped") != std::string::npos;
    // Tighter still, the store's helper thread is refused before any allocation fails.
    no_thread |= r.output.find("no thread could be started") != std::string::npos;
  }
  EXPECT_TRUE(out_of_memory);
  EXPECT_TRUE(no_thread);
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

TEST_F(RunnerCli, AnUnknownSubcommandIsNamedWithTheOthers) {
  const Result r = gearbots("rn tests/scenarios/runner/syntax.play");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output,
            "gearbots: 'rn' is not a subcommand; the subcommands are run, play, scene, explore, "
            "view and simulate (gearbots --help)\n");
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
