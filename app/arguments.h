#pragma once
// The words of a parsed command read as what they stand for: numbers, counts, durations and
// texts, with `$NAME` read from the running game.
#include <cstdint>
#include <string>

#include "app/grammar.h"
#include "app/values.h"
#include "app/words.h"

namespace gb {

// Reads an inspectable value; throws Unmet when the game cannot give it ("no active hero").
Value read_value(Engine& engine, std::string_view name);

// Each throws Unmet when a `$NAME` reads something that does not fit; literal words were
// checked when the script was parsed.
double number_arg(Engine& engine, const Word& word);
std::uint64_t count_arg(Engine& engine, const Word& word);
std::int32_t int_arg(Engine& engine, const Word& word);
double duration_arg(Engine& engine, const Word& word);  // seconds
// A text argument: the word itself, or the value's text for `$NAME`.
std::string text_arg(Engine& engine, const Word& word);

}  // namespace gb
