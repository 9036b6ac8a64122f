/*
 * Converts command words along two paths. A word that names a variable is read from the engine
 * through read_value, then tested for kind and range where the caller needs a number, and Unmet is
 * thrown when it does not fit. A literal is parsed again from its text, and one that does not
 * parse gives 0 instead of an error, so these functions depend on the script parser having
 * rejected bad literals.
 */
#include "app/arguments.h"

#include <cmath>
#include <limits>

#include "app/world.h"

namespace gb {

Value read_value(Engine& engine, std::string_view name) {
  const ValueDef* def = find_value(name);
  if (def == nullptr || !def->available())
    throw Unmet("no value named " + std::string(name) + " in this build");
  return def->read(engine);
}

namespace {

double variable_number(Engine& engine, std::string_view name) {
  const Value v = read_value(engine, name);
  if (v.kind != Value::Kind::Number)
    throw Unmet("$" + std::string(name) + " = " + v.str() + ", not a number");
  return v.number;
}

// A whole number within [min, max], from a `$NAME`.
double variable_whole(Engine& engine, std::string_view name, double min, double max) {
  const double n = variable_number(engine, name);
  // A NaN differs even from its own truncation, so the first test rejects it. An infinity equals
  // its truncation and falls to the range tests.
  if (n != std::trunc(n) || n < min || n > max)
    throw Unmet("$" + std::string(name) + " = " + format_number(n) + ", not a whole number from " +
                format_number(min) + " to " + format_number(max));
  return n;
}

}  // namespace

double number_arg(Engine& engine, const Word& word) {
  if (auto name = variable_name(word)) return variable_number(engine, *name);
  return parse_number(word.text).value_or(0);
}

std::uint64_t count_arg(Engine& engine, const Word& word) {
  if (auto name = variable_name(word))
    return static_cast<std::uint64_t>(variable_whole(engine, *name, 0, kMaxCount));
  return static_cast<std::uint64_t>(parse_integer(word.text, 0, 1'000'000'000).value_or(0));
}

std::int32_t int_arg(Engine& engine, const Word& word) {
  // Every 32-bit integer is exact in a double, so these limits lose nothing and the cast of a
  // value within them cannot overflow.
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (auto name = variable_name(word))
    return static_cast<std::int32_t>(variable_whole(engine, *name, kMin, kMax));
  return static_cast<std::int32_t>(
      parse_integer(word.text, -2147483648LL, 2147483647LL).value_or(0));
}

double duration_arg(Engine& engine, const Word& word) {
  if (auto name = variable_name(word)) {
    const double n = variable_number(engine, *name);
    if (n < 0 || n > kMaxDuration)
      throw Unmet("$" + std::string(*name) + " = " + format_number(n) +
                  ", not a duration from 0 to 1000h");
    return n;
  }
  return parse_duration(word.text).value_or(0);
}

std::string text_arg(Engine& engine, const Word& word) {
  if (auto name = variable_name(word)) return read_value(engine, *name).str();
  return word.text;
}

}  // namespace gb
