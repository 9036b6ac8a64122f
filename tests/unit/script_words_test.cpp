/*
 * Checks the lowest layer of script reading: splitting a line into words, quoting text so that it
 * splits back to the same word, and turning words into durations, numbers, integers and variable
 * names. Bad quoting throws SyntaxError, whereas a word that is not a valid number, duration or
 * variable gives an empty optional. Each word also records whether it was quoted, and later
 * decisions rest on that flag.
 */
#include <gtest/gtest.h>

#include "app/words.h"

namespace gb {
namespace {

std::vector<Word> words(std::initializer_list<std::pair<const char*, bool>> list) {
  std::vector<Word> out;
  for (const auto& [text, quoted] : list) out.push_back({text, quoted});
  return out;
}

TEST(ScriptWords, SplitsBlanksQuotesAndComments) {
  struct Case {
    const char* line;
    std::vector<Word> words;
    const char* code;
  };
  // `code` is the line without its comment and outer blanks, but with inner blanks, quotes and
  // escapes untouched. A `#` ends the line even when it touches a word, as in `3#`, but not inside
  // quotes. A backslash escapes only a quote or another backslash in these rows; in `back\slash`
  // it stays. An empty pair of quotes is still a word.
  const Case cases[] = {
      {"", {}, ""},
      {"   # only a comment", {}, ""},
      {"wait 5", words({{"wait", false}, {"5", false}}), "wait 5"},
      {"  tap\tA.b  \r", words({{"tap", false}, {"A.b", false}}), "tap\tA.b"},
      {"expect text T \"Hello world\"",
       words({{"expect", false}, {"text", false}, {"T", false}, {"Hello world", true}}),
       "expect text T \"Hello world\""},
      {R"(expect log "say \"hi\" \\ now")",
       words({{"expect", false}, {"log", false}, {R"(say "hi" \ now)", true}}),
       R"(expect log "say \"hi\" \\ now")"},
      {"expect log \"a # b\" # the comment",
       words({{"expect", false}, {"log", false}, {"a # b", true}}), "expect log \"a # b\""},
      {"kill 3# tight comment", words({{"kill", false}, {"3", false}}), "kill 3"},
      {"expect text T \"\"", words({{"expect", false}, {"text", false}, {"T", false}, {"", true}}),
       "expect text T \"\""},
      {R"(x "back\slash")", words({{"x", false}, {R"(back\slash)", true}}), R"(x "back\slash")"},
  };
  for (const Case& c : cases) {
    const SplitLine split = split_words(c.line);
    EXPECT_EQ(split.words, c.words) << c.line;
    EXPECT_EQ(split.code, c.code) << c.line;
  }
}

TEST(ScriptWords, RejectsBrokenQuotes) {
  struct Case {
    const char* line;
    const char* message;
  };
  // In the second row the final quote is escaped, so it belongs to the text and the word never
  // ends.
  const Case cases[] = {
      {"expect text T \"open", "the quoted word is not closed"},
      {R"(expect text T "ends with escape\")", "the quoted word is not closed"},
      {"expect text a\"b\"", "a quote can only start a word"},
      {"expect text \"a\"b", "a quoted word must be followed by a blank"},
  };
  for (const Case& c : cases) {
    try {
      split_words(c.line);
      // Without this, a line that wrongly splits would pass unnoticed, since the message is
      // checked only in the handler.
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const SyntaxError& e) {
      // Both sides are C strings; EXPECT_EQ would compare their addresses.
      EXPECT_STREQ(e.what(), c.message) << c.line;
    }
  }
}

TEST(ScriptWords, QuotesForOutputRoundTrip) {
  for (const char* text : {"plain", "two words", "say \"hi\"", "back\\slash", "", "#tag"}) {
    const SplitLine split = split_words(script_word(text));
    // The empty text and `#tag` are the critical ones: written bare, they would split into no
    // words at all.
    ASSERT_EQ(split.words.size(), 1u) << text;
    EXPECT_EQ(split.words[0].text, text);
  }
  EXPECT_EQ(script_word("plain"), "plain");
  EXPECT_EQ(in_quotes("a\"b"), "\"a\\\"b\"");
}

TEST(ScriptWords, Durations) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  };
  // Empty braces mean the text must be refused. Units scale to seconds, so `0.5h` is 0.5 * 3600 =
  // 1800. Signs are refused here although parse_number takes them, and units cannot be chained.
  const Case cases[] = {
      {"1.5", 1.5},    {"0", 0.0},       {"250ms", 0.25}, {"5s", 5.0},  {"2m", 120.0},
      {"4h", 14400.0}, {"0.5h", 1800.0}, {"1e1s", 10.0},  {"-1", {}},   {"+1", {}},
      {"5x", {}},      {"ms", {}},       {"s", {}},       {"", {}},     {"1.5.2", {}},
      {"inf", {}},     {"nan", {}},      {"5 s", {}},     {"5sec", {}}, {"1h30m", {}},
  };
  for (const Case& c : cases) {
    const std::optional<double> d = parse_duration(c.text);
    ASSERT_EQ(d.has_value(), c.seconds.has_value()) << c.text;
    if (d) {
      EXPECT_DOUBLE_EQ(*d, *c.seconds) << c.text;
    }
  }
}

TEST(ScriptWords, NumbersAndIntegers) {
  EXPECT_EQ(parse_number("3"), 3.0);
  EXPECT_EQ(parse_number("-0.5"), -0.5);
  EXPECT_EQ(parse_number("+2"), 2.0);
  EXPECT_EQ(parse_number("1e3"), 1000.0);
  // `1e999` overflows a double and must be refused, not returned as infinity.
  for (const char* bad : {"", "+", "++1", "1,5", "0x10", "inf", "nan", "1e999", "3a", " 3"})
    EXPECT_FALSE(parse_number(bad).has_value()) << bad;

  // Both bounds are inclusive, and digits too long for any integer type are refused like other
  // values out of range.
  EXPECT_EQ(parse_integer("2147483647", INT32_MIN, INT32_MAX), 2147483647);
  EXPECT_EQ(parse_integer("-2147483648", INT32_MIN, INT32_MAX), -2147483648LL);
  EXPECT_FALSE(parse_integer("2147483648", INT32_MIN, INT32_MAX).has_value());
  EXPECT_FALSE(parse_integer("1.0", 0, 10).has_value());
  EXPECT_FALSE(parse_integer("99999999999999999999999", 0, 10).has_value());
  EXPECT_FALSE(parse_integer("-1", 0, 10).has_value());
}

TEST(ScriptWords, Variables) {
  EXPECT_EQ(variable_name({"$kill", false}), "kill");
  EXPECT_FALSE(variable_name({"$kill", true}).has_value());  // quoted words are literal
  EXPECT_FALSE(variable_name({"$", false}).has_value());
  EXPECT_FALSE(variable_name({"kill", false}).has_value());
}

TEST(ScriptWords, FormatsNumbers) {
  EXPECT_EQ(format_number(3), "3");
  EXPECT_EQ(format_number(-40), "-40");
  EXPECT_EQ(format_number(0.5), "0.5");
  EXPECT_EQ(format_number(0.1f), "0.1");  // a float's noise stays out of the got text
  // Seven significant digits remain, few enough to hide the error of a float widened to double.
  EXPECT_EQ(format_number(1.0 / 3), "0.3333333");
}

}  // namespace
}  // namespace gb
