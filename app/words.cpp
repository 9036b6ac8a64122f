/*
 * Splits a script line into words, reads numbers and durations from word text, and writes text
 * back for scripts and messages. split_words passes one index to read_quoted and read_bare, which
 * each leave it just past their word. A line that cannot be split throws SyntaxError, while the
 * number readers return nullopt and leave the message to the caller. What script_word writes,
 * split_words reads back as the same text; excerpt is for people and may cut.
 */
#include "app/words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace gb {

namespace {

// The newline is not a blank here, which is why script_word tests for it separately.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Reads a quoted word starting at `i` (on the opening quote); leaves `i` after the closing one.
std::string read_quoted(std::string_view line, std::size_t& i) {
  std::string out;
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      ++i;
      // Refuses "a"b, which could otherwise pass for one word or two.
      if (i < line.size() && !is_blank(line[i]) && line[i] != '#')
        throw SyntaxError("a quoted word must be followed by a blank");
      return out;
    }
    // Just these two escapes exist; before another character the backslash is kept, so "C:\dir"
    // needs no doubling.
    if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
      out += line[++i];
      continue;
    }
    out += c;
  }
  throw SyntaxError("the quoted word is not closed");
}

std::string read_bare(std::string_view line, std::size_t& i) {
  const std::size_t start = i;
  while (i < line.size() && !is_blank(line[i]) && line[i] != '#') {
    if (line[i] == '"') throw SyntaxError("a quote can only start a word");
    ++i;
  }
  return std::string(line.substr(start, i - start));
}

}  // namespace

// The index ends on the # or at the end of the line, which makes everything before it the code:
// wait "a#b" 5 # note gives the words wait, a#b and 5, and the code wait "a#b" 5.
SplitLine split_words(std::string_view line) {
  SplitLine out;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      out.words.push_back({read_quoted(line, i), true});
    } else {
      out.words.push_back({read_bare(line, i), false});
    }
  }
  out.code = std::string(trim(line.substr(0, i)));
  return out;
}

std::string nearest_word(std::string_view word, const std::vector<std::string>& candidates) {
  // Edit distance with one row; a word is cut to a bound so a huge one costs little.
  const std::string_view w = word.substr(0, 256);
  std::vector<std::size_t> row(w.size() + 1);
  std::string best;
  std::size_t best_distance = SIZE_MAX;
  for (const std::string& candidate : candidates) {
    // row[i] holds the distance from the first i bytes of the word to the part of the candidate
    // read so far. Against an empty part that is i deletions. For jmp and jump the last cell ends
    // at 1.
    for (std::size_t i = 0; i <= w.size(); ++i) row[i] = i;
    for (std::size_t j = 1; j <= candidate.size(); ++j) {
      std::size_t diagonal = row[0];
      row[0] = j;
      for (std::size_t i = 1; i <= w.size(); ++i) {
        // Saved before it is overwritten: it is the diagonal neighbour of the next cell.
        const std::size_t above = row[i];
        const std::size_t cost = w[i - 1] == candidate[j - 1] ? 0 : 1;
        row[i] = std::min({row[i] + 1, row[i - 1] + 1, diagonal + cost});
        diagonal = above;
      }
    }
    // Strictly less, so the earlier candidate wins a tie.
    if (row[w.size()] < best_distance) {
      best_distance = row[w.size()];
      best = candidate;
    }
  }
  return best;
}

// Bytes from 0x80 up fail the test whether char is signed or not, so non-ASCII text goes through
// excerpt, as does an empty word, which would be invisible in a message.
std::string message_word(std::string_view text) {
  const bool plain =
      !text.empty() && text.size() <= kExcerptBytes &&
      std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
  return plain ? std::string(text) : excerpt(text);
}

std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string excerpt(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // The cut looks at the first byte left out: if a two-byte character fills bytes 59 and 60, the
  // length drops from 60 to 59 and the character is left out whole.
  std::size_t shown = std::min(text.size(), kExcerptBytes);
  // Never end inside a UTF-8 sequence.
  if (shown < text.size())
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
  std::string out = "'";
  for (const char c : text.substr(0, shown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += "'";
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string script_word(std::string_view text) {
  // An empty text must be quoted, or the word would vanish from the line.
  bool bare = !text.empty();
  for (char c : text)
    if (is_blank(c) || c == '"' || c == '#' || c == '\\' || c == '\n') bare = false;
  return bare ? std::string(text) : in_quotes(text);
}

std::optional<double> parse_number(std::string_view text) {
  // from_chars accepts no leading plus, so one is removed here; the next line refuses a second.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The end check refuses trailing text such as 3x, and isfinite refuses inf and nan, which
  // from_chars reads as numbers.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<double> parse_duration(std::string_view text) {
  struct Unit {
    std::string_view suffix;
    double seconds;
  };
  // "ms" before "s" and "m": the longest suffix wins.
  static constexpr Unit kUnits[] = {{"ms", 0.001}, {"s", 1.0}, {"m", 60.0}, {"h", 3600.0}};
  double scale = 1.0;
  for (const Unit& u : kUnits) {
    // The strict size test leaves a lone unit such as "s" in place, and it then fails as a number.
    // 250ms becomes 250 times 0.001, or 0.25 seconds.
    if (text.size() > u.suffix.size() && text.ends_with(u.suffix)) {
      text.remove_suffix(u.suffix.size());
      scale = u.seconds;
      break;
    }
  }
  // Signs are refused here because parse_number would accept them.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  const std::optional<double> n = parse_number(text);
  if (!n || *n < 0) return std::nullopt;
  return *n * scale;
}

std::optional<std::int64_t> parse_integer(std::string_view text, std::int64_t min,
                                          std::int64_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both bounds are included. Parsing 5.0 stops at the point, so the end check refuses it.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return std::nullopt;
  return value;
}

// A quoted "$x" is plain text and a lone $ has no name. The result points into the word's own
// text, so the Word must outlive it.
std::optional<std::string_view> variable_name(const Word& word) {
  if (word.quoted || word.text.size() < 2 || word.text.front() != '$') return std::nullopt;
  return std::string_view(word.text).substr(1);
}

std::string format_number(double value) {
  // Below 1e15 a whole double converts to an integer exactly. Larger values, fractions, infinities
  // and NaN take the other form: 1234567.89 prints as 1234568 and 1e15 as 1e+15.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  return buffer;
}

}  // namespace gb
