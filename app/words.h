#pragma once
// The words of a script line: splitting with comments and quotes, and reading numbers and
// durations out of them.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

struct Word {
  std::string text;
  bool quoted = false;
  bool operator==(const Word&) const = default;
};

// A line that cannot be split into words (an unterminated quote...).
class SyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SplitLine {
  std::vector<Word> words;
  std::string code;  // the line without its comment, trimmed
};

// Words are separated by blanks; `#` outside quotes starts a comment; a word with blanks is
// written in double quotes, with `\"` and `\\` inside. Throws SyntaxError.
SplitLine split_words(std::string_view line);

// The text as a script word: bare when it can be, else quoted with escapes.
std::string script_word(std::string_view text);
// Always quoted, with escapes.
std::string in_quotes(std::string_view text);
// A word as messages quote it: in single quotes, control bytes written as \xNN, and cut
// after its first kExcerptBytes bytes ("...", then its length) so a huge word stays readable.
inline constexpr std::size_t kExcerptBytes = 60;
std::string excerpt(std::string_view text);

// The candidate fewest single-byte edits away from `word` (the first of equals); empty when
// there are no candidates. For "did you mean" hints.
std::string nearest_word(std::string_view word, const std::vector<std::string>& candidates);

// A word as a message names it: as it stands when it is printable and has no blank, else
// as excerpt() quotes it.
std::string message_word(std::string_view text);

// Largest values a count or a duration may take: beyond them a run would never end anyway,
// and converting them to frame counts must stay exact.
inline constexpr double kMaxCount = 1e9;
inline constexpr double kMaxDuration = 1000.0 * 3600.0;

// A finite decimal number (`3`, `-0.5`, `+2`, `1e3`).
std::optional<double> parse_number(std::string_view text);
// Seconds: `1.5`, or a number with a unit: `250ms`, `5s`, `2m`, `4h`. Never negative.
std::optional<double> parse_duration(std::string_view text);
// A whole number within [min, max].
std::optional<std::int64_t> parse_integer(std::string_view text, std::int64_t min,
                                          std::int64_t max);

// `$NAME` (unquoted) stands for an inspectable value; returns NAME.
std::optional<std::string_view> variable_name(const Word& word);

// A number for output: whole numbers without a fraction, others with up to 7 significant digits.
std::string format_number(double value);

}  // namespace gb
