#pragma once
// The typewriter step shared by the briefing and the story panels.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace gb {

// Splits UTF-8 text into the units the typewriter types: one per UTF-16 unit. A character
// outside the basic plane is two units: the whole character, then an empty second unit.
std::vector<std::string> typewriter_units(const std::string& text);

// The shortest decimal that reads back as `seconds`, as a double: 0.1f gives 0.1.
double seconds_as_written(float seconds);

struct TypewriterSetup {
  std::string text;
  Ref<Text> display;
  Ref<AudioSource> tick;
  std::function<bool()> silent;  // checked before every tick; may be empty
  // Scaled seconds after each unit, taken as the designer wrote it: 0.1f waits exactly 0.1 s,
  // not the float's 0.100000001, which would cost a whole extra frame per unit.
  float letter_pause = 0.1f;
  ObjectRef final_control;  // shown after the wait that follows the last unit
};

// Appends the text unit by unit (the display is not cleared first), ticking and waiting
// after each, then shows the final control. An empty text shows it at once.
Sequence type_text(TypewriterSetup setup);

}  // namespace gb
