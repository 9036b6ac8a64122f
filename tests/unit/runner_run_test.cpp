// `gearbots run` as a whole: output lines, exit statuses, fresh processes, stores, JUnit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sqlite3.h>
#include <unistd.h>

#include "app/runner.h"
#include "platform/headless/sqlite_store.h"

namespace gb {
namespace {

// What a caller of `run_scripts` can observe: the returned status and the complete text of both
// streams. They are kept as strings, so tests can compare whole outputs and not just look for
// pieces.
struct RunResult {
  int status;
  std::string out, err;
};

// Runs scripts given as name and text, so no script file is read here. Each call has its own
// streams, so the results of two calls can be compared with each other.
RunResult run(const std::vector<ScriptSource>& scripts, RunOptions options = {}) {
  std::ostringstream out, err;
  const int status = run_scripts(scripts, options, out, err);
  return {status, out.str(), err.str()};
}

// Gives a path at which nothing exists: a leftover of the same name is removed first. The process
// id in the folder name keeps test processes running at the same time apart. Within one process
// the folder is shared, so asking for a name again deletes what an earlier call's user wrote
// there.
std::filesystem::path temp_path(const std::string& name) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gearbots-runner-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::filesystem::remove(path);
  return path;
}

TEST(RunnerRun, PassFailAndTheSummary) {
  const RunResult r =
      run({{"a.play", "expect scene MainMenu\nwait 0.5\nexpect scene MainMenu\n"},
           {"b.play", "expect scene MainMenu\nexpect scene   MainScene  # wrong\nwait 1\n"},
           {"c.play", "# only waits\nwait 1\n"}});
  EXPECT_EQ(r.status, kSomeFailed);
  // The failure line repeats the command as typed, with its three spaces but without its comment.
  // The failure in b.play does not keep c.play from running, and a script with no checks counts as
  // passed, hence 2 passed and 1 failed.
  EXPECT_EQ(r.out,
            "PASS a.play (2 checks)\n"
            "FAIL b.play:2: expect scene   MainScene: got scene MainMenu\n"
            "PASS c.play (0 checks)\n"
            "scenarios: 2 passed, 1 failed\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(run({{"a.play", "expect scene MainMenu\n"}}).status, kAllPassed);
}

TEST(RunnerRun, MalformedScriptsStopTheRunBeforeAnything) {
  // The good script prints when it runs, so an empty output proves it did not start. Both bad
  // lines are reported, so parsing goes on after the first error.
  const RunResult r = run({{"good.play", "print timeScale\n"},
                           {"bad.play", "wait 1\nwait forever\nads banner sometimes\n"}});
  EXPECT_EQ(r.status, kCannotRun);
  EXPECT_EQ(r.out, "");  // not even the good script ran
  EXPECT_EQ(r.err,
            "bad.play:2: 'forever' is not a duration (seconds, or a number with ms, s, m or h)\n"
            "bad.play:3: 'sometimes' is not fill or nofill\n");
}

// An empty, comment-only or blank file is malformed: a cut-off script must never pass.
TEST(RunnerRun, ScriptsWithoutACommandAreMalformed) {
  const RunResult r = run({{"empty.play", ""},
                           {"comments.play", "# set stored Score 5\n\n   \n"},
                           {"good.play", "wait 1\n"}});
  EXPECT_EQ(r.status, kCannotRun);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "empty.play:1: the script has no command\n"
            "comments.play:1: the script has no command\n");
}

TEST(RunnerRun, EachScriptGetsAFreshProcessAndStore) {
  // The first script leaves a stored score and another scene behind. If either leaked into the
  // second script, one of its two checks would fail.
  const RunResult r = run({{"first.play", "set stored Score 5\nload LevelManager\nframes 1\n"},
                           {"second.play", "expect stored Score absent\nexpect scene MainMenu\n"}});
  EXPECT_EQ(r.status, kAllPassed) << r.out;
}

TEST(RunnerRun, LeadingStoreCommandsComeBeforeTheProcess) {
  RunOptions traced;
  traced.trace = true;
  const RunResult r = run({{"s.play",
                            "wipe stored\nset stored Score 500\ndelete stored Level1\n"
                            "wait 0.05\nset stored Score 7\ndelete stored Score\n"}},
                          traced);
  // The first three commands only touch the store, so they are traced ahead of `process start`.
  // `wait 0.05` is the first that needs the game, and its own line still precedes the start it
  // causes.
  EXPECT_EQ(r.status, kAllPassed);
  // Each command's line comes before what it did, with the script's name and line.
  const std::string expected_start =
      "[frame 0 t=0.000] cmd s.play:1 wipe stored\n"
      "[frame 0 t=0.000] stored every key deleted\n"
      "[frame 0 t=0.000] cmd s.play:2 set stored Score 500\n"
      "[frame 0 t=0.000] stored Score = 500\n"
      "[frame 0 t=0.000] cmd s.play:3 delete stored Level1\n"
      "[frame 0 t=0.000] stored Level1 deleted\n"
      "[frame 0 t=0.000] cmd s.play:4 wait 0.05\n"
      "[frame 0 t=0.000] process start\n"
      "[frame 0 t=0.000] scene MainMenu\n";
  // Only the beginning is compared; whatever the waited frames trace is left open.
  EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start) << r.out;
  // At 60 frames a second the wait of 0.05 seconds takes 3 frames, so the next command runs at
  // frame 3.
  EXPECT_NE(r.out.find("[frame 3 t=0.050] cmd s.play:5 set stored Score 7\n"
                       "[frame 3 t=0.050] stored Score = 7\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("[frame 3 t=0.050] stored Score deleted\n"), std::string::npos) << r.out;
}

TEST(RunnerRun, RelaunchKeepsTheStoreAndResetsTheProcess) {
  // The `wait until` makes sure the scene has really changed before `relaunch`. Without it,
  // finding MainMenu afterwards would not show that the process was reset.
  const RunResult r = run({{"r.play",
                            "set stored Score 42\n"
                            "load LevelManager\nwait until scene LevelManager within 1\n"
                            "relaunch\n"
                            "expect scene MainMenu\nexpect stored Score 42\n"}});
  EXPECT_EQ(r.status, kAllPassed) << r.out;
}

TEST(RunnerRun, TheSameSeedGivesTheSameTrace) {
  RunOptions traced;
  traced.trace = true;
  // The script crosses a scene load and a relaunch, so the comparison covers a second process as
  // well. Both runs get identical options, the seed included.
  const ScriptSource s{"t.play", "tap Handle.play\nwait 6\nrelaunch\nwait 1\n"};
  const RunResult a = run({s}, traced);
  const RunResult b = run({s}, traced);
  EXPECT_EQ(a.status, kAllPassed) << a.out;
  EXPECT_EQ(a.out, b.out);
  // Two traces could also be equal because the tap did nothing; this shows that it loaded a scene.
  EXPECT_NE(a.out.find("scene Loading_Char"), std::string::npos) << a.out;
}

TEST(RunnerRun, AStoreFileIsSharedAndKept) {
  const auto file = temp_path("shared.db");
  RunOptions options;
  options.store = file;
  // With a store file set, scripts no longer start from an empty store: the second reads what the
  // first wrote, so their order matters. The later run shows that the value outlives the run that
  // wrote it.
  EXPECT_EQ(
      run({{"w.play", "set stored Score 9\n"}, {"r.play", "expect stored Score 9\n"}}, options)
          .status,
      kAllPassed);
  EXPECT_EQ(run({{"again.play", "expect stored Score 9\n"}}, options).status, kAllPassed);

  const auto foreign = temp_path("foreign.db");
  std::ofstream(foreign) << "not a store at all, just some text that is long enough";
  options.store = foreign;
  const RunResult r = run({{"x.play", "wait 1\n"}}, options);
  EXPECT_EQ(r.status, kCannotRun);
  EXPECT_NE(r.err.find(foreign.string()), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// Another program forbids every write: the run stops on the store error, never goes on as if
// the write had happened.
TEST(RunnerRun, AStoreWriteThatFailsStopsTheRun) {
  // Opening and closing a store first creates the `settings` table, which the triggers below need.
  const auto file = temp_path("refusing.db");
  { SqliteStore store(file); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Inserts and updates are both refused, so the test does not depend on which of them the store
  // uses to write a key.
  EXPECT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER no_insert BEFORE INSERT ON settings"
                         " BEGIN SELECT RAISE(ABORT, 'writes are refused'); END;"
                         "CREATE TRIGGER no_update BEFORE UPDATE ON settings"
                         " BEGIN SELECT RAISE(ABORT, 'writes are refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The triggers are part of the database file, so they stay in force after this connection closes
  // and act on the one the run opens.
  sqlite3_close(db);
  RunOptions options;
  options.store = file;
  const RunResult r = run({{"w.play", "set stored Score 9\nexpect stored Score 9\n"}}, options);
  EXPECT_EQ(r.status, kCannotRun);
  EXPECT_NE(r.err.find("could not be written (key 'Score'): writes are refused"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("PASS"), std::string::npos) << r.out;
}

TEST(RunnerRun, JunitReport) {
  const auto file = temp_path("report.xml");
  RunOptions options;
  options.junit = file;
  const RunResult r = run({{"ok.play", "wait 1.5\nexpect scene MainMenu\n"},
                           {"dir/<bad> & \"odd\".play", "expect text nowhere \"<&>\"\n"}},
                          options);
  EXPECT_EQ(r.status, kSomeFailed);
  std::ifstream in(file);
  std::stringstream xml;
  xml << in.rdbuf();
  // The report can be compared exactly because `time` is game time: `wait 1.5` gives 1.500 however
  // long the test took, and a script failing at its first command gives 0.000.
  EXPECT_EQ(
      xml.str(),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<testsuites tests=\"2\" failures=\"1\">\n"
      "  <testsuite name=\"gearbots scenarios\" tests=\"2\" failures=\"1\" errors=\"0\" "
      "skipped=\"0\">\n"
      "    <testcase classname=\"scenarios\" name=\"ok.play\" time=\"1.500\">\n"
      "      <system-out>1 checks</system-out>\n"
      "    </testcase>\n"
      "    <testcase classname=\"scenarios\" name=\"dir/&lt;bad&gt; &amp; &quot;odd&quot;.play\" "
      "time=\"0.000\">\n"
      "      <failure message=\"dir/&lt;bad&gt; &amp; &quot;odd&quot;.play:1: expect text "
      "nowhere &quot;&lt;&amp;&gt;&quot;: got no object named nowhere\">"
      "dir/&lt;bad&gt; &amp; &quot;odd&quot;.play:1: expect text nowhere "
      "&quot;&lt;&amp;&gt;&quot;: got no object named nowhere</failure>\n"
      "    </testcase>\n"
      "  </testsuite>\n"
      "</testsuites>\n");

  // The script itself passes, but a report that cannot be written still makes the status
  // `kCannotRun`.
  options.junit = std::filesystem::temp_directory_path() / "no-such-dir" / "x" / "report.xml";
  EXPECT_EQ(run({{"ok.play", "wait 0\n"}}, options).status, kCannotRun);
}

// For CI the report is written whatever happens: a script that cannot be read or parsed is a
// failed case with its messages, and the others still run; the run still says it was bad.
TEST(RunnerRun, AJunitReportHasACaseForEveryScript) {
  const auto good = temp_path("good.play"), bad = temp_path("bad.play");
  const auto missing = temp_path("missing.play"), report = temp_path("every.xml");
  std::ofstream(good) << "expect scene MainMenu\n";
  std::ofstream(bad) << "wait forever\nset stored Scroe 1\n";
  RunOptions options;
  options.junit = report;
  std::ostringstream out, err;
  // The unusable scripts decide the status: it is `kCannotRun`, not `kSomeFailed`, although
  // good.play ran and passed.
  EXPECT_EQ(run_files({good, bad, missing}, options, out, err), kCannotRun);
  EXPECT_EQ(out.str(), "PASS " + good.string() + " (1 checks)\nscenarios: 1 passed, 2 failed\n");
  // One case carries both messages of its script, joined by a newline with none at the end.
  // `xml_escape` has to be applied before searching, since the report holds the escaped form.
  const std::string bad_lines =
      bad.string() + ":1: 'forever' is not a duration (seconds, or a number with ms, s, m or h)\n" +
      bad.string() + ":2: no stored key Scroe (did you mean Score?)";
  const std::string missing_line =
      missing.string() + ": cannot read the script: No such file or directory";
  EXPECT_EQ(err.str(), bad_lines + "\n" + missing_line + "\n");
  std::ifstream in(report);
  std::stringstream xml;
  xml << in.rdbuf();
  EXPECT_NE(xml.str().find("tests=\"3\" failures=\"2\""), std::string::npos) << xml.str();
  for (const std::string& message : {xml_escape(bad_lines), xml_escape(missing_line)})
    EXPECT_NE(xml.str().find("<failure message=\"" + message + "\">"), std::string::npos)
        << message << "\n"
        << xml.str();

  // Without a report one bad script stops the run before anything runs.
  std::ostringstream plain_out, plain_err;
  EXPECT_EQ(run_files({good, bad}, {}, plain_out, plain_err), kCannotRun);
  EXPECT_EQ(plain_out.str(), "");
  EXPECT_EQ(plain_err.str(), bad_lines + "\n");
}

// A script's name may hold any byte a file name can: the run's lines escape control bytes.
TEST(RunnerRun, ScriptNamesShowTheirControlBytesEscaped) {
  // Asking for a report lets the first script run although the second is malformed, so one run
  // shows names on both streams.
  RunOptions options;
  options.junit = temp_path("names.xml");
  const RunResult r = run(
      {{"a\nFAIL b\x1b[2J.play", "expect scene MainScene\n"}, {"it's\t.play", "wait forever\n"}},
      options);
  // Written raw, the newline in this name would begin a second line that looks like a result of
  // its own.
  EXPECT_EQ(r.out,
            "FAIL 'a\\x0aFAIL b\\x1b[2J.play':1: expect scene MainScene: got scene MainMenu\n"
            "scenarios: 0 passed, 2 failed\n");
  // An escaped name is put in single quotes, so a quote inside it is escaped too. A plain name, as
  // below, gets no quotes.
  EXPECT_EQ(r.err,
            "'it\\x27s\\x09.play':1: 'forever' is not a duration (seconds, or a number with ms, "
            "s, m or h)\n");
  EXPECT_EQ(shown_script_name("plain/name.play"), "plain/name.play");
}

TEST(RunnerRun, XmlEscapingDropsWhatXmlCannotHold) {
  // The literal is split because a hex escape takes in every hex digit that follows, and `b` and
  // `c` are hex digits. XML 1.0 does not allow the byte 01, and ff never occurs in UTF-8; each
  // becomes one question mark.
  EXPECT_EQ(xml_escape("a\x01"
                       "b\xff"
                       "c"),
            "a?b?c");
  // A valid two-byte character passes unchanged. The newline becomes a character reference because
  // XML parsers turn a raw one in an attribute into a space.
  EXPECT_EQ(xml_escape("caf\xc3\xa9 'x'\n"), "caf\xc3\xa9 &apos;x&apos;&#10;");
  // The byte e2 announces three bytes but only two are there, so each of the two is replaced.
  EXPECT_EQ(xml_escape("\xe2\x82"), "??");  // a cut-off sequence
}

TEST(RunnerRun, UnreadableScriptFiles) {
  const auto missing = temp_path("missing.play");
  const auto folder = temp_path("folder.play");
  std::filesystem::create_directories(folder);
  struct Case {
    std::filesystem::path file;
    std::string reason;
  };
  const Case cases[] = {
      {missing, "No such file or directory"},
      {folder, "it is a directory"},
      {"/dev/zero", "it is larger than 4 MiB"},  // would otherwise read until memory ran out
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(run_files({c.file}, {}, out, err), kCannotRun);
    // No line number follows the name, unlike in a parse error, because no line was parsed.
    EXPECT_EQ(err.str(), c.file.string() + ": cannot read the script: " + c.reason + "\n");
    EXPECT_EQ(out.str(), "");
  }

  // A byte-order mark before the first command is not part of it.
  const auto file = temp_path("ok.play");
  // The literal is split here too, or the `e` of `expect` would be read as part of the last hex
  // escape.
  std::ofstream(file) << "\xEF\xBB\xBF"
                         "expect scene MainMenu\n";
  std::ostringstream out2, err2;
  EXPECT_EQ(run_files({file}, {}, out2, err2), kAllPassed) << err2.str();
  EXPECT_EQ(out2.str(), "PASS " + file.string() + " (1 checks)\nscenarios: 1 passed, 0 failed\n");
}

TEST(RunnerRun, AFailingPrintLeavesTheFailLineOnItsOwn) {
  const RunResult t = run({{"t.play", "print text nowhere\n"}});
  EXPECT_EQ(t.status, kSomeFailed);
  // Searching backwards from position 0 can only match at the start, so this also shows that the
  // failed print wrote nothing before its FAIL line.
  EXPECT_EQ(t.out.rfind("FAIL t.play:1: print text nowhere: got no object named nowhere\n", 0), 0u)
      << t.out;
}

}  // namespace
}  // namespace gb
