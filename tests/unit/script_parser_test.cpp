/*
 * Feeds script text to the parser and checks what comes back: the form a line matched, the words
 * bound to its placeholders, or the exact error text. Single lines go through parse_line or the
 * parse_error helper. Whole scripts go through parse_script, which keeps the good commands and
 * appends an error for each malformed line to the caller's vector. Tables of rows drive the larger
 * tests, so a new case is usually a new row, and rewording a message means changing the rows that
 * quote it. No command is executed; the tests only ask whether a form could run and whether it
 * counts as a prepare command.
 */
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/expectations.h"
#include "app/script.h"
#include "app/values.h"
#include "tests/unit/parse_error.h"

namespace gb {
namespace {

// The placeholders a line's words landed in, as "NAME=word" pairs.
std::string args_of(const Args& args, std::initializer_list<const char*> names) {
  // Pairs come out in the order of `names`, not in the order of the line, so a row's expected
  // string has to follow its own name list.
  std::string out;
  for (const char* n : names) {
    // A name that received no word adds nothing, so listing it in a row checks that it stayed
    // unset. `damage hero 30` asks for OBJECT and N and expects just `N=30`, because the bare
    // `hero` is a fixed word of the pattern `damage hero N`. A placeholder left out of `names` is
    // not checked at all.
    if (const Word* w = args.find(n))
      out += (out.empty() ? "" : " ") + std::string(n) + "=" + w->text;
  }
  return out;
}

TEST(ScriptParser, GoodLines) {
  struct Case {
    const char* line;
    const char* form;
    // An initializer_list does not own its elements. The backing arrays live as long as `cases`,
    // because each list is initialized in place as a member of that array's aggregates. Copying a
    // Case into something that outlives the table would leave the list dangling.
    std::initializer_list<const char*> names;
    const char* args;
  };
  // Quotes change the meaning as well as the splitting: `damage "hero" 30` binds OBJECT=hero,
  // while the unquoted word selects the other damage pattern. Quotes are gone from the bound text,
  // and a variable such as `$enemies_count` stays as written, because parsing does not replace it
  // with a value.
  const Case cases[] = {
      {"wait 1.5", "wait", {"D"}, "D=1.5"},
      {"wait 250ms", "wait", {"D"}, "D=250ms"},
      {"frames 10", "frames", {"N"}, "N=10"},
      {"tap vGameController.Continue",
       "tap",
       {"Component.operation", "ARG"},
       "Component.operation=vGameController.Continue"},
      {"tap LevelManager.Play 3",
       "tap",
       {"Component.operation", "ARG"},
       "Component.operation=LevelManager.Play ARG=3"},
      {"call Handle.play \"two words\"", "call", {"ARG"}, "ARG=two words"},
      {"stick -1 0.5", "stick", {"X", "Y"}, "X=-1 Y=0.5"},
      {"push jump", "push", {"INPUT"}, "INPUT=jump"},
      {"pointer down 100 200", "pointer down", {"X", "Y"}, "X=100 Y=200"},
      {"pointer up", "pointer up", {}, ""},
      {"kill $enemies_count", "kill", {"N"}, "N=$enemies_count"},
      {"damage hero 30", "damage", {"OBJECT", "N"}, "N=30"},
      {"damage enemy[2] 30", "damage", {"OBJECT", "N"}, "OBJECT=enemy[2] N=30"},
      {"damage \"hero\" 30", "damage", {"OBJECT", "N"}, "OBJECT=hero N=30"},
      {"enter door", "enter", {"OBJECT", "TAG"}, "OBJECT=door"},
      {"leave door by E_Plane", "leave", {"OBJECT", "TAG"}, "OBJECT=door TAG=E_Plane"},
      {"move level[2]/key 1 0 -3.5",
       "move",
       {"OBJECT", "X", "Y", "Z"},
       "OBJECT=level[2]/key X=1 Y=0 Z=-3.5"},
      {"set stored Score -5", "set stored", {"KEY", "VALUE"}, "KEY=Score VALUE=-5"},
      {"delete stored Level3", "delete stored", {"KEY"}, "KEY=Level3"},
      {"wipe stored", "wipe stored", {}, ""},
      {"relaunch   # comment", "relaunch", {}, ""},
      {"print kill", "print", {"NAME"}, "NAME=kill"},
      {"print text Score", "print text", {"OBJECT"}, "OBJECT=Score"},
      {"mark", "mark", {}, ""},
      {"wait until scene MainScene within 10", "wait until", {"D"}, "D=10"},
  };
  for (const Case& c : cases) {
    // Declared outside the assertion because ASSERT_NO_THROW wraps its statement in a scope of its
    // own, and the checks below need the result.
    std::optional<Command> cmd;
    // The 7 is an arbitrary line number that must come back in `cmd->line`. A failed ASSERT leaves
    // the whole test, so the rows after a line that throws are not tried in that run.
    ASSERT_NO_THROW(cmd = parse_line(c.line, 7)) << c.line;
    ASSERT_TRUE(cmd) << c.line;
    EXPECT_EQ(cmd->name(), c.form) << c.line;
    EXPECT_EQ(args_of(cmd->args, c.names), c.args) << c.line;
    EXPECT_EQ(cmd->line, 7);
  }
}

// An `expect` line yields two levels: the outer command is named `expect`, and its nested
// expectation has a name and arguments of its own. The placeholders are therefore looked up in
// `cmd->expectation->args`, not in `cmd->args`.
TEST(ScriptParser, GoodExpectations) {
  struct Case {
    const char* line;
    const char* expectation;
    std::initializer_list<const char*> names;
    const char* args;
  };
  // Optional words are checked through their absence. `expect value kill 3` lists OP but expects
  // no OP pair, which is how plain equality is written; `expect stored Score absent` leaves VALUE
  // unset; and a position with three numbers leaves TOL unset.
  const Case cases[] = {
      {"expect scene MainMenu", "scene", {"NAME"}, "NAME=MainMenu"},
      {"expect stored Score 500", "stored", {"KEY", "VALUE"}, "KEY=Score VALUE=500"},
      {"expect stored Score absent", "stored", {"KEY", "VALUE"}, "KEY=Score"},
      {"expect text Canvas/Score \"1 000\"",
       "text",
       {"OBJECT", "TEXT"},
       "OBJECT=Canvas/Score TEXT=1 000"},
      {"expect image joy on", "image", {"SWITCH"}, "SWITCH=on"},
      {"expect fill bar 0.25", "fill", {"F"}, "F=0.25"},
      {"expect value kill 3", "value", {"NAME", "OP", "VALUE"}, "NAME=kill VALUE=3"},
      {"expect value kill >= 3", "value", {"NAME", "OP", "VALUE"}, "NAME=kill OP=>= VALUE=3"},
      {"expect value kill $enemies_count", "value", {"VALUE"}, "VALUE=$enemies_count"},
      {"expect value key true", "value", {"VALUE"}, "VALUE=true"},
      {"expect value key != false", "value", {"OP"}, "OP=!="},
      {"expect value sleepTimeout never", "value", {"VALUE"}, "VALUE=never"},
      {"expect value hero.y < 0.5", "value", {"NAME"}, "NAME=hero.y"},
      {"expect log-count \"Ad loaded\" 2", "log-count", {"TEXT", "N"}, "TEXT=Ad loaded N=2"},
      {"expect anim-bool Players[0] IsFlying false",
       "anim-bool",
       {"NAME", "FLAG"},
       "NAME=IsFlying FLAG=false"},
      {"expect quit", "quit", {}, ""},
      {"expect named Fire_prefab 0", "named", {"NAME", "N"}, "NAME=Fire_prefab N=0"},
      {"expect gone level[3]/enemy[0]", "gone", {"OBJECT"}, "OBJECT=level[3]/enemy[0]"},
      {"expect position T1 1 -2 3.5", "position", {"X", "Y", "Z", "TOL"}, "X=1 Y=-2 Z=3.5"},
      {"expect position T1 1 2 3 0.5", "position", {"Z", "TOL"}, "Z=3 TOL=0.5"},
      {"expect facing rotor 0 0 $hero.z", "facing", {"OBJECT", "Z"}, "OBJECT=rotor Z=$hero.z"},
      {"expect enabled T1 RotateController no",
       "enabled",
       {"COMPONENT", "ANSWER"},
       "COMPONENT=RotateController ANSWER=no"},
  };
  for (const Case& c : cases) {
    std::optional<Command> cmd;
    ASSERT_NO_THROW(cmd = parse_line(c.line)) << c.line;
    // Both levels have to exist before the checks below dereference them; an empty optional there
    // would be undefined behavior.
    ASSERT_TRUE(cmd && cmd->expectation) << c.line;
    EXPECT_EQ(cmd->name(), "expect");
    EXPECT_EQ(cmd->expectation->name(), c.expectation) << c.line;
    EXPECT_EQ(args_of(cmd->expectation->args, c.names), c.args) << c.line;
  }
  // The `within` inside the quotes belongs to the text, and only the bare one introduces the time
  // limit. TEXT lands in the expectation's arguments and D in those of the enclosing `wait until`,
  // still as the word `2s` rather than a number of seconds.
  const std::optional<Command> until = parse_line("wait until text T \"a within b\" within 2s");
  EXPECT_EQ(until->expectation->name(), "text");
  EXPECT_EQ(until->expectation->args.at("TEXT").text, "a within b");
  EXPECT_EQ(until->args.at("D").text, "2s");
}

TEST(ScriptParser, MessagesQuoteAShortExcerptOfABadWord) {
  const std::string huge(1'000'000, 'x');
  std::vector<ParseError> errors;
  // The explicit length 6 keeps the NUL byte in the second line: a, NUL, b, blank, 3 and newline.
  // Without it the string would end after `a`, and the second error would quote a different word.
  parse_script("s.play", huge + " 3\n" + std::string("a\0b 3\n", 6), errors);
  ASSERT_EQ(errors.size(), 2u);
  // The quoted part stops after kExcerptBytes bytes, but the count in parentheses is that of the
  // whole word, so it stays 1000000 whatever the excerpt length is.
  EXPECT_EQ(errors[0].str(), "s.play:1: unknown command '" + std::string(kExcerptBytes, 'x') +
                                 "'... (1000000 bytes)");
  EXPECT_EQ(errors[1].str(), "s.play:2: unknown command 'a\\x00b'");
  // A cut never splits a character.
  const std::string accents = std::string(kExcerptBytes - 1, 'e') + "\xC3\xA9\xC3\xA9";
  // The word is kExcerptBytes - 1 letters plus two characters of two bytes each. The first accent
  // would start on the last byte allowed and end one past it, so it is dropped whole. The literal
  // 63 is 59 + 4, which ties this line to a kExcerptBytes of 60; changing the constant means
  // changing the number too.
  EXPECT_EQ(excerpt(accents), "'" + std::string(kExcerptBytes - 1, 'e') + "'... (63 bytes)");
}

TEST(ScriptParser, MalformedLines) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Messages carry no script name or line number here, unlike ParseError::str(). When adding
  // control bytes, remember that a \x escape swallows every hex digit after it; the rows work
  // because `i` and `[` are not hex digits. Word order matters as well: a quoted `"wait"` is not a
  // keyword, and where a name has several patterns the usage lists them, separated by semicolons.
  const Case cases[] = {
      {"flibber 3", "unknown command 'flibber'"},
      // Control bytes are written out; a huge word is cut to a short excerpt.
      {"fl\x01i\x1b[2J 3", "unknown command 'fl\\x01i\\x1b[2J'"},
      {"\"a\tb\" 3", "unknown command 'a\\x09b'"},
      {"\"wait\" 5", "unknown command 'wait'"},
      {"wait", "usage: wait D"},
      {"wait 5x", "'5x' is not a duration (seconds, or a number with ms, s, m or h)"},
      {"wait -1", "'-1' is not a duration (seconds, or a number with ms, s, m or h)"},
      {"wait 1001h", "'1001h' is longer than 1000h"},
      {"frames 1.5", "'1.5' is not a whole number from 0 to 1000000000"},
      {"frames 1 2", "usage: frames N"},
      {"tap Continue", "'Continue' is not Component.operation"},
      {"tap a.b.c", "'a.b.c' is not Component.operation"},
      {"tap A.b c d", "usage: tap Component.operation [ARG]"},
      {"stick 2 0", "'2' is not a stick position from -1 to 1"},
      {"hold fly",
       "'fly' is not a named input (flyInput, flyUpInput, flyDownInput, jump, crouch, "
       "roll, attack)"},
      {"pointer", "usage: pointer down X Y; pointer move X Y; pointer up"},
      {"pointer up now", "usage: pointer up"},
      {"set stored Score 2147483648", "'2147483648' is not a 32-bit whole number"},
      {"set stored Score", "usage: set stored KEY VALUE"},
      {"damage hero", "usage: damage hero N; damage OBJECT N"},
      {"enter door Player", "usage: enter OBJECT [by TAG]"},
      {"kill $nope", "unknown value '$nope'"},
      {"kill $key", "'$key' is not a number"},
      {"print nope", "unknown value 'nope'"},
      {"expect", "usage: expect EXPECTATION"},
      {"expect nope", "unknown expectation 'nope'"},
      {"expect scene", "usage: expect scene NAME"},
      {"expect stored Score", "usage: expect stored KEY absent; expect stored KEY VALUE"},
      {"expect image X maybe", "'maybe' is not on or off"},
      {"expect interactable X 1", "'1' is not yes or no"},
      {"expect value kill true", "'true' is not a number"},
      {"expect value kill == 3", "'==' is not one of < <= > >= !="},
      {"expect value kill", "usage: expect value NAME [OP] VALUE"},
      {"expect value key < true", "key is true or false: only != compares it"},
      {"expect value key 1", "'1' is not true or false"},
      {"expect value key $kill", "'$kill' is not true or false"},
      {"expect value sleepTimeout < never", "'never' is not a number"},
      {"expect value timeScale never", "'never' is not a number"},
      {"expect value nope 1", "unknown value 'nope'"},
      {"expect position T1 1 2", "usage: expect position OBJECT X Y Z [TOL]"},
      {"expect position T1 1 2 3 -0.1", "'-0.1' is a negative tolerance"},
      {"expect facing T1 0 0 0", "(0, 0, 0) is not a direction"},
      {"expect facing T1 0 0 1 -1", "'-1' is a negative tolerance"},
      {"expect enabled T1 Rotator maybe", "'maybe' is not yes or no"},
      {"print position", "usage: print position OBJECT"},
      {"wait until scene MainMenu", "usage: wait until EXPECTATION within D"},
      {"wait until scene within 5", "usage: wait until scene NAME within D"},
      {"wait until scene A within 5x",
       "'5x' is not a duration (seconds, or a number with ms, s, m or h)"},
      {"expect text T \"open", "the quoted word is not closed"},
  };
  // EXPECT rather than ASSERT, so one run shows every row whose message differs.
  for (const Case& c : cases) EXPECT_EQ(parse_error(c.line), c.message) << c.line;
}

// A unit name fits the slot kinds' pattern too: the pattern whose fixed words the line has
// says what is wrong, and a line cut short gets the usage rather than a word blamed.
TEST(ScriptParser, AdsLinesBlameTheWrongWord) {
  // The word parses as a duration but exceeds the limit, so the message is about length; `soon` in
  // the same position does not parse and gets the format message instead.
  EXPECT_EQ(parse_error("ads all latency 1001h"), "'1001h' is longer than 1000h");
  EXPECT_EQ(parse_error("ads all latency soon"),
            "'soon' is not a duration (seconds, or a number with ms, s, m or h)");
  EXPECT_EQ(parse_error("ads rewarded 4 latency 1s"), "'4' is not one of 1, 2 or 3");
  // Each line stops right after a fixed word that needs one more word, so no word on it is wrong
  // and the usage is the useful answer.
  for (const char* cut : {"ads all error", "ads interstitial 1 error", "ads all latency"}) {
    const std::string message = parse_error(cut);
    // A result of 0 from rfind with start position 0 means the message begins with this text. Only
    // the beginning and one later pattern are pinned, so other ads patterns can be added between
    // them without touching the test.
    EXPECT_EQ(message.rfind("usage: ads auto on|off; ", 0), 0u) << cut << ": " << message;
    EXPECT_NE(message.find("ads UNIT error TEXT"), std::string::npos) << message;
  }
  EXPECT_EQ(parse_error("ads all sometimes"), "'sometimes' is not fill or nofill");
}

TEST(ScriptParser, NetworkAndDeviceCommands) {
  struct Case {
    const char* line;
    bool prepare;
  };
  // `prepare` depends on the arguments as well as the form: `ads app-open 1 latency 2s` is a
  // prepare command, but `ads all latency $timeScale` is not, because its value comes from the
  // game. Expectations and `wait until` are not prepare commands either.
  const Case cases[] = {
      {"ads banner fill", true},
      {"ads interstitial 2 nofill", true},
      {"ads rewarded-interstitial 3 error \"No connection\"", true},
      {"ads app-open 1 latency 2s", true},
      {"ads all latency $timeScale", false},
      {"ads auto off", true},
      {"ad close", false},
      {"ad paid 120 USD", false},
      {"ad fail-open \"Broken\"", false},
      {"remote banner false", true},
      {"remote fail", true},
      {"consent required", true},
      {"consent update-error \"Offline\"", true},
      {"second-network init-fail \"INTERNAL_ERROR\" \"T\"", true},
      {"background", false},
      {"clock +4h", true},
      {"expect event \"Banner_Showed\"", false},
      {"expect banner small shown top", false},
      {"expect banner small destroyed", false},
      {"wait until no-ad-on-screen within 6", false},
      {"expect notice \"This is a Toast\"", false},
  };
  for (const Case& c : cases) {
    const std::optional<Command> command = parse_line(c.line);
    ASSERT_TRUE(command) << c.line;
    EXPECT_EQ(command->prepare(), c.prepare) << c.line;
  }
  EXPECT_EQ(parse_error("ads interstitial 4 fill"), "'4' is not one of 1, 2 or 3");
  EXPECT_EQ(parse_error("ads banner sometimes"), "'sometimes' is not fill or nofill");
  EXPECT_EQ(parse_error("consent maybe"), "'maybe' is not one of required, not-required or deny");
  // Switch names are matched exactly, including case: `Consent_Message` is refused and the
  // lower-case spelling suggested. `remote raw` skips that check, which is why `Banner` is
  // accepted further down.
  EXPECT_EQ(parse_error("remote bannr false"),
            "no remote switch bannr (did you mean banner? remote raw sends any key)");
  EXPECT_EQ(parse_error("remote Consent_Message on"),
            "no remote switch Consent_Message (did you mean consent_message? remote raw sends "
            "any key)");
  EXPECT_TRUE(parse_line("remote raw Banner true")->prepare());
  // A value added to the table without being available fails here, with its name in the output.
  for (const ValueDef& v : value_table()) EXPECT_TRUE(v.available()) << v.name;
}

TEST(ScriptParser, EveryAvailableFormCanRun) {
  // The comparison works in both directions: a form marked available that nothing can execute
  // fails, and so does an executable form still marked unavailable. Adding a form means keeping
  // its flag and its implementation in step.
  for (const Form& f : command_forms())
    EXPECT_EQ(can_execute(f.keywords), f.available) << f.keywords;
  for (const Form& f : expectation_forms())
    EXPECT_EQ(can_evaluate(f.keywords), f.available) << f.keywords;
}

TEST(ScriptParser, PrepareCommands) {
  for (const char* line : {"set stored Score 5", "delete stored Score", "wipe stored"})
    EXPECT_TRUE(parse_line(line)->prepare()) << line;
  // Touching stored values is not enough to make a prepare command: `expect stored` reads them as
  // a check and stays false, while setting, deleting and wiping are true.
  for (const char* line : {"load MainScene", "wait 1", "relaunch", "expect stored Score 5"})
    EXPECT_FALSE(parse_line(line)->prepare()) << line;
  // A value read from the game needs the game running.
  EXPECT_FALSE(parse_line("set stored Score $enemies_count")->prepare());
}

TEST(ScriptParser, ScriptsReportEveryMalformedLine) {
  std::vector<ParseError> errors;
  const Script s = parse_script("a.play",
                                "# heading\n"
                                "wait 1\n"
                                "\n"
                                "wait 5x\n"
                                "expect scene MainMenu\r\n"
                                "ads banner sometimes\n"
                                "frames 2",
                                errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].str(),
            "a.play:4: '5x' is not a duration (seconds, or a number with ms, s, m or h)");
  EXPECT_EQ(errors[1].str(), "a.play:6: 'sometimes' is not fill or nofill");
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[1].line, 5);
  // The carriage return of a CRLF ending must not remain in the command's text.
  EXPECT_EQ(s.commands[1].text, "expect scene MainMenu");
  // The last line has no newline and must still be parsed.
  EXPECT_EQ(s.commands[2].line, 7);
}

}  // namespace
}  // namespace gb

namespace gb {
namespace {

// Keys the game never reads or writes are typos: the script is malformed, and the message
// names the nearest key the game knows, robots' keys from the content included.
TEST(ScriptParser, StoredKeysAreTheGamesOwn) {
  // The list replaces the game's real keys, so the suggestions depend on what is here. itemT1 and
  // itemT4 each differ from `itemT5` by one character, and the row expects the earlier entry;
  // check that row before reordering or extending the list.
  const std::vector<std::string> known = {"Score",   "CurrentLevel", "Level1",
                                          "Level21", "itemT1",       "itemT4"};
  const struct {
    const char* line;
    const char* error;  // empty when the line is good
  } cases[] = {
      {"set stored Score 5", ""},
      {"expect stored Level21 1", ""},
      {"wait until stored itemT4 1 within 1", ""},
      {"print stored CurrentLevel", ""},
      {"set stored Scroe 5", "no stored key Scroe (did you mean Score?)"},
      {"delete stored score", "no stored key score (did you mean Score?)"},
      {"expect stored Levle1 absent", "no stored key Levle1 (did you mean Level1?)"},
      {"wait until stored itemT5 1 within 1", "no stored key itemT5 (did you mean itemT1?)"},
      {"print stored \"Current Level\"",
       "no stored key 'Current Level' (did you mean CurrentLevel?)"},
      {"print stored \"\x1b[2J\"", "no stored key '\\x1b[2J' (did you mean Score?)"},
  };
  for (const auto& c : cases) {
    std::vector<ParseError> errors;
    // The list of known keys goes in as the optional last argument. Each script is a single line,
    // hence the fixed `k.play:1: ` prefix below.
    parse_script("k.play", c.line, errors, &known);
    if (*c.error == '\0') {
      // errors.front() is safe to write here because gtest evaluates the streamed text only when
      // the check fails, and then the vector has an element.
      EXPECT_TRUE(errors.empty()) << c.line << ": " << errors.front().str();
    } else {
      ASSERT_EQ(errors.size(), 1u) << c.line;
      EXPECT_EQ(errors[0].str(), std::string("k.play:1: ") + c.error);
    }
  }
}

}  // namespace
}  // namespace gb
