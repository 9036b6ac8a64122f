// `gearbots play`: typed commands, the state after each, and the recording that replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "app/commands.h"
#include "app/console.h"
#include "app/runner.h"
#include "app/scene_tree.h"
#include "app/screen_state.h"
#include "content/json_reader.h"
#include "platform/headless/memory_store.h"
#include "platform/ui.h"

namespace gb {
namespace {

const GameContent& content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

// The state that a script leaves, replayed in a fresh session on a fresh store.
std::string replayed_state(const std::string& script) {
  std::vector<ParseError> errors;
  const Script s = parse_script("record.play", script, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].str());
  MemoryStore store;
  std::ostringstream out;
  Session session(store, content(), out, {});
  for (const Command& c : s.commands) EXPECT_TRUE(execute(session, c).ok) << c.text;
  std::ostringstream state;
  print_screen_state(session, state);
  return state.str();
}

TEST(RunnerPlay, TypedCommandsRunAtOnceAndTheRecordReplays) {
  MemoryStore store;
  store.set_int("Level1", 1);
  std::istringstream in(
      "set stored Score 5\n"
      "\n"
      "load LevelManager\n"
      "wait 1   # a comment\n"
      "bogus\n"
      "set stored Scroe 5\n"  // a typo: not run, not recorded
      "expect scene LevelManager\n"
      "expect scene MainMenu\n"
      "print timeScale\n"
      "quit\n"
      "load MainScene\n");
  std::ostringstream out, record;
  play_session(in, out, store, content(), {}, &record);

  // A load runs the frame that loads and the one that starts the new scene itself.
  const std::string r = record.str();
  EXPECT_EQ(r.rfind("# Recorded by gearbots play; replay with: gearbots run FILE\n"
                    "wipe stored\n"
                    "set stored Level1 1\n"
                    "set stored Score 5\n"
                    "load LevelManager\n"
                    "wait 1\n"
                    "expect scene LevelManager\n"
                    "# failed: expect scene MainMenu\n"
                    "print timeScale\n"
                    "# The state the session reached.\n"
                    "expect scene LevelManager\n"
                    "expect shown Canvas\n",
                    0),
            0u)
      << r;
  EXPECT_NE(r.find("expect shown Canvas/MadIcons[19]\n"), std::string::npos) << r;
  EXPECT_TRUE(r.ends_with("expect stored Score 5\nexpect stored Level1 1\n")) << r;
  const std::string o = out.str();
  EXPECT_EQ(o.rfind("not started: the game starts with the first command that is not a "
                    "stored-settings change\n",
                    0),
            0u)
      << o;
  EXPECT_NE(o.find("error: unknown command 'bogus'\n"), std::string::npos);
  EXPECT_NE(o.find("error: no stored key Scroe (did you mean Score?)\n"), std::string::npos) << o;
  EXPECT_NE(o.find("ok\n"), std::string::npos);
  EXPECT_NE(o.find("FAIL: got scene LevelManager\n"), std::string::npos);
  EXPECT_NE(o.find("timeScale = 1\n"), std::string::npos);
  EXPECT_EQ(o.find("MainScene"), std::string::npos);  // nothing runs after quit
  // The record replays to the state that play showed last.
  const std::string state = replayed_state(record.str());
  EXPECT_EQ(state.rfind("scene LevelManager\n", 0), 0u) << state;
  ASSERT_GE(o.size(), state.size());
  EXPECT_EQ(o.substr(o.size() - state.size()), state);
}

// What a typed command did to the world goes into the recording: a `wait until` that ran out
// took its frames, and the recording ends with the checks of the state it reached.
TEST(RunnerPlay, ARecordingReplaysFailedWaitsAndChecksItsEndState) {
  MemoryStore store;
  std::istringstream in(
      "set stored CurrentLevel 1\n"
      "load MainScene\n"
      "wait until shown Instruction_Pannel/Play_Btn within 3\n"  // the briefing takes longer
      "wait 3\n"
      "tap vGameController.Continue\n"
      "tap vGameController.Continue\n");  // the briefing has gone: no control takes it
  std::ostringstream out, record;
  play_session(in, out, store, content(), {}, &record);
  const std::string r = record.str();
  EXPECT_NE(r.find("# failed: wait until shown Instruction_Pannel/Play_Btn within 3\n"
                   "frames 180\n"
                   "wait 3\n"
                   "tap vGameController.Continue\n"
                   "expect refused vGameController.Continue\n"
                   "# The state the session reached.\n"
                   "expect scene MainScene\n"),
            std::string::npos)
      << r;
  EXPECT_NE(r.find("expect shown Canvas/mobile_control\n"), std::string::npos) << r;
  // The ads are part of the state: the banners, and the interstitial of the play control.
  EXPECT_NE(r.find("expect banner small hidden\nexpect banner medium hidden\n"
                   "expect ad-on-screen interstitial\n"),
            std::string::npos)
      << r;
  EXPECT_NE(out.str().find("refused: the control Canvas/Instruction_Pannel/Play_Btn is "),
            std::string::npos)
      << out.str();

  std::ostringstream run_out, run_err;
  EXPECT_EQ(run_scripts({{"record.play", r}}, {}, run_out, run_err), kAllPassed)
      << run_out.str() << run_err.str();
  // The same recording leaving the mission before its checks no longer holds.
  std::string changed = r;
  changed.insert(changed.find("# The state"), "load LevelManager\nframes 2\n");
  std::ostringstream changed_out;
  EXPECT_EQ(run_scripts({{"changed.play", changed}}, {}, changed_out, run_err), kSomeFailed);
  EXPECT_NE(changed_out.str().find("FAIL changed.play:"), std::string::npos) << changed_out.str();
}

// A recording checks the full-screen slots whose state changed from none, the state of every
// slot before the game starts: here the interstitial's failover to its third unit, on screen.
// It replays to a pass, and fails on a slot that the changed network leaves otherwise.
TEST(RunnerPlay, ARecordingChecksTheAdSlotsThatChanged) {
  MemoryStore store;
  std::istringstream in(
      "ads interstitial 1 nofill\n"
      "ads interstitial 2 error Timeout\n"
      "ads auto off\n"
      "wait 2\n"
      "load AdTest\n"
      "tap DemoScript.ShowInterstitialAd\n");
  std::ostringstream out, record;
  play_session(in, out, store, content(), {}, &record);
  const std::string r = record.str();
  EXPECT_NE(r.find("expect ad-on-screen interstitial\n"
                   "expect ad-slot interstitial 1 failed\n"
                   "expect ad-slot interstitial 2 failed\n"
                   "expect ad-slot interstitial 3 on-screen\n"
                   "expect ad-slot rewarded 1 loaded\n"
                   "expect ad-slot rewarded-interstitial 1 loaded\n"
                   "expect ad-slot app-open 1 loaded\n"
                   "expect ad-slot second-interstitial loaded\n"
                   "expect ad-slot second-rewarded loaded\n"),
            std::string::npos)
      << r;
  EXPECT_EQ(r.find("expect ad-slot rewarded 2"), std::string::npos) << r;  // none, as at the start

  std::ostringstream run_out, run_err;
  EXPECT_EQ(run_scripts({{"record.play", r}}, {}, run_out, run_err), kAllPassed)
      << run_out.str() << run_err.str();
  // With the first app-open unit finding no fill, only a slot check tells the end apart.
  std::string changed = r;
  changed.insert(changed.find("wipe stored\n"), "ads app-open 1 nofill\n");
  std::ostringstream changed_out;
  EXPECT_EQ(run_scripts({{"changed.play", changed}}, {}, changed_out, run_err), kSomeFailed);
  EXPECT_NE(changed_out.str().find(": expect ad-slot app-open 1 loaded: got app-open 1 failed\n"),
            std::string::npos)
      << changed_out.str();
}

// The state printed after a load is the new scene's once its components have started: the
// coin balance is filled in by robot selection's start.
TEST(RunnerPlay, TheStateAfterALoadShowsTheStartedScene) {
  MemoryStore store;
  store.set_int("Score", 1500);
  std::istringstream in("load InappScene\n");
  std::ostringstream out;
  play_session(in, out, store, content(), {}, nullptr);
  EXPECT_NE(out.str().find("text Canvas/TotalCoins \"1500\"\n"), std::string::npos) << out.str();
}

// A tap whose frame loads a scene is followed by the frame that starts it: the state printed is
// the started loading screen's (its banner is shown by its start), and the recording holds that
// frame, so the replay reaches the same state.
TEST(RunnerPlay, TheStateAfterATapThatLoadsShowsTheStartedScene) {
  MemoryStore store;
  std::istringstream in("tap Handle.play\n");
  std::ostringstream out, record;
  play_session(in, out, store, content(), {}, &record);
  const std::string started = replayed_state("tap Handle.play\nframes 1\n");
  EXPECT_NE(started, replayed_state("tap Handle.play\n"));
  EXPECT_EQ(started.rfind("scene Loading_Char\n", 0), 0u) << started;
  EXPECT_NE(started.find("banner medium shown bottom-left\n"), std::string::npos) << started;
  EXPECT_NE(out.str().find(started), std::string::npos) << out.str();
  EXPECT_NE(record.str().find("tap Handle.play\nframes 1\n# The state"), std::string::npos)
      << record.str();
}

// The console's own commands come from the grammar and the game; none is recorded.
TEST(RunnerPlay, HelpControlsAndValuesAreTheConsolesOwn) {
  MemoryStore store;
  std::istringstream in(
      "values\n"
      "help nope\n"
      "help set\n"
      "load LevelManager\n"
      "controls\n");
  std::ostringstream out, record;
  play_session(in, out, store, content(), {}, &record);
  const std::string o = out.str();
  EXPECT_EQ(o.rfind("not started: ", 0), 0u) << o;
  EXPECT_NE(o.find("error: no command named 'nope'; help lists them\n"), std::string::npos) << o;
  EXPECT_NE(o.find("  set stored KEY VALUE\n"), std::string::npos) << o;
  EXPECT_NE(o.find("tap LevelManager.MadClick 1   # Canvas/MadIcons[0]\n"), std::string::npos) << o;
  EXPECT_NE(o.find("tap LevelManager.Back   # Canvas/Back\n"), std::string::npos) << o;
  EXPECT_EQ(record.str().find("help"), std::string::npos);
  EXPECT_EQ(record.str().find("controls"), std::string::npos);
}

// `values` lists the services' and the ad slots' state in the words of their checks, and says
// once that there is no hero rather than once for each of its values.
TEST(RunnerPlay, ValuesListTheServicesAndTheMissingHeroOnce) {
  MemoryStore store;
  std::istringstream in(
      "consent required\n"
      "frames 1\n"
      "values\n"
      "wait 3\n"
      "values\n");
  std::ostringstream out;
  play_session(in, out, store, content(), {}, nullptr);
  const std::string o = out.str();
  const auto first = o.find("hero: no active hero\n");
  ASSERT_NE(first, std::string::npos) << o;
  const auto second = o.find("hero: no active hero\n", first + 1);
  ASSERT_NE(second, std::string::npos) << o;
  const std::string before = o.substr(first, second - first), after = o.substr(second);
  EXPECT_EQ(before.find("hero."), std::string::npos) << before;
  for (const char* line :
       {"consent = unknown\n", "consent ads = no\n", "initialized primary = false\n",
        "initialized second = false\n", "ad-slot interstitial 1 = loading\n",
        "ad-slot interstitial 2 = none\n", "ad-slot second-rewarded = loading\n"})
    EXPECT_NE(before.find(line), std::string::npos) << line << before;
  // The consent flow of the start-up has shown the form by now; the second network is up.
  for (const char* line :
       {"consent = obtained\n", "consent ads = yes\n", "initialized primary = true\n",
        "initialized second = true\n", "ad-slot interstitial 1 = loaded\n"})
    EXPECT_NE(after.find(line), std::string::npos) << line << after;
}

TEST(RunnerPlay, EndOfInputEndsAndThePromptShowsAtATerminal) {
  MemoryStore store;
  std::istringstream in("expect scene MainMenu");
  std::ostringstream out;
  PlayOptions options;
  options.prompt = true;
  play_session(in, out, store, content(), options, nullptr);
  EXPECT_EQ(out.str().rfind("> ok\nscene MainMenu\n", 0), 0u) << out.str();
  EXPECT_EQ(out.str().substr(out.str().size() - 2), "> ");
}

// The lines a reader gives up to the end of input or its first error.
struct ReadLines {
  std::vector<std::string> lines;
  std::string error;
};

ReadLines read_all(LineReader& reader) {
  ReadLines read;
  try {
    while (std::optional<std::string> line = reader.next()) read.lines.push_back(*line);
  } catch (const LineReadError& e) {
    read.error = e.what();
  }
  return read;
}

// A file holding `text`, open for reading; gone when the test ends.
struct InputFile {
  explicit InputFile(const std::string& text) {
    char name[] = "/tmp/gearbots-lines-XXXXXX";
    fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    unlink(name);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(fd); }
  int fd = -1;
};

TEST(RunnerPlay, ALineLongerThanTheLimitEndsPlayUnrun) {
  // At the limit a line is read; one byte more and it is refused, whatever follows.
  struct Case {
    std::string input;
    std::vector<std::string> lines;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"abcd\n\nab", {"abcd", "", "ab"}, false},
      {"abcd", {"abcd"}, false},
      {"ab\nabcde\nab\n", {"ab"}, true},
      {"abcde", {}, true},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    StreamLineReader stream_reader(in, out, false, 4);
    InputFile file(c.input);
    FileLineReader file_reader(file.fd, out, false, 4);
    for (LineReader* reader : std::initializer_list<LineReader*>{&stream_reader, &file_reader}) {
      const ReadLines read = read_all(*reader);
      EXPECT_EQ(read.lines, c.lines) << c.input;
      EXPECT_EQ(read.error, c.refused ? "it is longer than 4 bytes" : "") << c.input;
    }
  }

  MemoryStore store;
  std::istringstream in("set stored Score 5\n" + std::string(kMaxScriptBytes, 'x') + "\n" +
                        std::string(kMaxScriptBytes + 1, 'y') + "\nset stored Score 6\n");
  std::ostringstream out, record;
  play_session(in, out, store, content(), {}, &record);
  EXPECT_NE(out.str().find("error: unknown command 'xxxx"), std::string::npos);
  EXPECT_TRUE(
      out.str().ends_with("error: cannot read line 3: it is longer than 4 MiB; play stops here\n"))
      << out.str().substr(out.str().size() - std::min<std::size_t>(out.str().size(), 300));
  EXPECT_EQ(store.get_int("Score", 0), 5);
  EXPECT_TRUE(record.str().ends_with("expect stored Score 5\n")) << record.str();
}

// Standard input is read in large pieces: lines run across them, and a read that fails is an
// error of its own, not the end of input.
TEST(RunnerPlay, StandardInputIsReadInPiecesAndItsErrorsAreTold) {
  const std::string across(70'000, 'x');  // longer than one piece
  std::ostringstream out;
  InputFile file("a\n" + across + "\n" + across + "y\nend");
  FileLineReader fits(file.fd, out, false, across.size() + 1);
  EXPECT_EQ(read_all(fits).lines, (std::vector<std::string>{"a", across, across + "y", "end"}));
  EXPECT_EQ(fits.next(), std::nullopt);  // the end stays the end

  lseek(file.fd, 0, SEEK_SET);
  FileLineReader tight(file.fd, out, false, across.size());
  const ReadLines refused = read_all(tight);
  EXPECT_EQ(refused.lines, (std::vector<std::string>{"a", across}));
  EXPECT_EQ(refused.error, "it is longer than 70000 bytes");

  const int folder = open(std::filesystem::temp_directory_path().c_str(), O_RDONLY);
  ASSERT_GE(folder, 0);
  FileLineReader unreadable(folder, out, true, 4);
  EXPECT_EQ(read_all(unreadable).error, "Is a directory");
  EXPECT_EQ(out.str(), "> ");
  close(folder);
}

TEST(RunnerPlay, TheDefaultStoreIsThePlayersFile) {
  const auto home =
      std::filesystem::temp_directory_path() / ("gearbots-play-home-" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  std::istringstream first("set stored Score 12\nexpect stored Score 12\n");
  std::istringstream second("expect stored Score 12\n");
  std::ostringstream out, err;
  EXPECT_EQ(play(first, out, err, {}), 0) << err.str();
  EXPECT_EQ(play(second, out, err, {}), 0) << err.str();
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_TRUE(std::filesystem::exists(home / "gearbots" / "settings.db"));
  EXPECT_EQ(out.str().find("FAIL"), std::string::npos) << out.str();
  std::filesystem::remove_all(home);
}

TEST(RunnerPlay, ScreensAndPanels) {
  MemoryStore store;
  std::ostringstream out;
  Session session(store, content(), out, {});
  session.start();
  Engine& e = session.engine();
  for (Object* o : std::vector<Object*>(e.objects())) e.remove_now(*o);  // a clean screen
  Object& canvas = e.create("HUD Canvas");
  Object& button = e.create("play", &canvas);
  Object& deep = e.create("deep", &button);
  e.create("Pause_Pannel", &deep);
  e.create("results panel").set_active(false);
  e.create("Stray");
  button.add<Text>().text = "Play \"now\"";
  deep.add<Text>().set_enabled(false);
  std::ostringstream state;
  print_screen_state(session, state);
  EXPECT_EQ(state.str(),
            "scene MainMenu\n"
            "shown \"HUD Canvas\", \"HUD Canvas/play\", \"HUD Canvas/play/deep/Pause_Pannel\"\n"
            "text \"HUD Canvas/play\" \"Play \\\"now\\\"\"\n");
}

TEST(RunnerScene, TreeLines) {
  MemoryStore store;
  HeadlessApplication app(nullptr, "t", 0);
  Engine engine({&store, &app});
  Object& root = engine.create("Canvas");
  Object& child = engine.create("Play Button", &root);
  child.add<Image>();
  struct Target : Component {
    std::string_view type_name() const override { return "Target"; }
  };
  Target& target = root.add<Target>();
  child.add<Button>().bind(target, "Go", "two words");
  Object& hidden = engine.create("Hidden", &child);
  hidden.set_active(false);
  hidden.set_tag("Player");
  engine.create("other").add<Button>();
  std::ostringstream out;
  print_object_tree(engine, out);
  EXPECT_EQ(out.str(),
            "Canvas: Target\n"
            "  \"Play Button\": Image, Button[Target.Go \"two words\"]\n"
            "    Hidden #Player (inactive)\n"
            "other: Button\n");
}

TEST(RunnerScene, KnownAndUnknownScenes) {
  std::ostringstream out, err;
  EXPECT_EQ(print_scene("MainMenu", content(), out, err), 0);
  EXPECT_EQ(out.str().rfind("scene MainMenu\n", 0), 0u);
  std::ostringstream out2, err2;
  EXPECT_EQ(print_scene("Nowhere", content(), out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_EQ(err2.str().rfind("gearbots: no scene named 'Nowhere'; the scenes are: MainMenu ", 0),
            0u)
      << err2.str();
}

}  // namespace
}  // namespace gb
