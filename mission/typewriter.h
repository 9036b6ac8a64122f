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

struct TypewriterSetup {
  std::string text;
  Ref<Text> display;
  Ref<AudioSource> tick;
  std::function<bool()> silent;  // checked before every tick; may be empty
  double letter_pause = 0.1;     // scaled seconds after each unit
  ObjectRef final_control;       // shown after the wait that follows the last unit
};

// Appends the text unit by unit (the display is not cleared first), ticking and waiting
// after each, then shows the final control. An empty text shows it at once.
Sequence type_text(TypewriterSetup setup);

}  // namespace gb
