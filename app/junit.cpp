/*
 * Turns scenario results into a JUnit XML document on a stream. The failures are counted first,
 * because the opening tags carry the totals, and then each result becomes one test case. Names and
 * failure texts go through xml_escape, which uses utf8_length to copy multi-byte characters whole.
 */
#include "app/junit.h"

#include <cstdio>

namespace gb {

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The leading bits give the length: 0xC3 shifted right by 5 is 0x6, so two bytes. A continuation
  // byte in this place matches nothing and gives 0.
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
  return n;
}

std::string seconds(double s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", s);
  return buffer;
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t n = utf8_length(text, i);
    if (n == 0 || (n == 1 && static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')) {
      out += '?';
      ++i;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\n':
        // Written as a reference because an XML parser turns a raw newline in an attribute into a
        // space.
        out += "&#10;";
        break;
      case '\t':
        out += "&#9;";
        break;
      default:
        out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

void write_junit(std::ostream& out, const std::vector<ScriptResult>& results) {
  int failures = 0;
  for (const ScriptResult& r : results) failures += r.passed ? 0 : 1;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<testsuites tests=\"" << results.size() << "\" failures=\"" << failures << "\">\n";
  out << "  <testsuite name=\"gearbots scenarios\" tests=\"" << results.size() << "\" failures=\""
      << failures << "\" errors=\"0\" skipped=\"0\">\n";
  for (const ScriptResult& r : results) {
    // The time is the game's own clock: a run never reads the wall clock.
    out << "    <testcase classname=\"scenarios\" name=\"" << xml_escape(r.name) << "\" time=\""
        << seconds(r.game_seconds) << "\"";
    if (r.passed) {
      out << ">\n      <system-out>" << r.checks << " checks</system-out>\n    </testcase>\n";
    } else {
      out << ">\n      <failure message=\"" << xml_escape(r.failure) << "\">"
          << xml_escape(r.failure) << "</failure>\n    </testcase>\n";
    }
  }
  out << "  </testsuite>\n</testsuites>\n";
}

}  // namespace gb
