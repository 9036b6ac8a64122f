/*
 * Types a text onto a display unit by unit, pausing after each, and shows a final control at the
 * end. Units follow UTF-8 character borders, so a multi-byte character appears whole.
 */
#include "mission/typewriter.h"

#include <charconv>

namespace gb {

namespace {
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // a stray byte types as itself
}
}  // namespace

std::vector<std::string> typewriter_units(const std::string& text) {
  std::vector<std::string> units;
  for (std::size_t i = 0; i < text.size();) {
    // Capped at the bytes left, so a cut-off last character cannot push `i` past the end.
    const std::size_t len =
        std::min(utf8_length(static_cast<unsigned char>(text[i])), text.size() - i);
    units.push_back(text.substr(i, len));
    // The empty unit gives a four-byte character a second tick and pause: one such character alone
    // yields two units.
    if (len == 4) units.emplace_back();
    i += len;
  }
  return units;
}

// Going through the shortest decimal text turns 0.1f into 0.1, where a plain widening gives about
// 0.1000000015.
double seconds_as_written(float seconds) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
  double value = 0;
  std::from_chars(digits, end, value);
  return value;
}

Sequence type_text(TypewriterSetup setup) {
  const double pause = seconds_as_written(setup.letter_pause);
  for (const std::string& unit : typewriter_units(setup.text)) {
    // Looked up again for each unit, since the display may vanish during a wait.
    if (Text* display = setup.display.get()) display->text += unit;
    if (AudioSource* tick = setup.tick.get(); tick && !(setup.silent && setup.silent()))
      tick->play();
    co_await wait_seconds(pause);
  }
  if (Object* control = setup.final_control.get()) control->set_active(true);
}

}  // namespace gb
