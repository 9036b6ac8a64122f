#pragma once
// The inspectable values of the game that scripts read by name: `expect value NAME ...`,
// `print NAME` and `$NAME` in place of a number.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace gb {

enum class ValueType {
  Number,
  Bool,
  Text,
  Seconds,  // a number of seconds, or the text "never"
};

struct Value {
  enum class Kind { Number, Bool, Text };
  Kind kind = Kind::Number;
  double number = 0;
  bool flag = false;
  std::string text;

  static Value of_number(double n) { return {Kind::Number, n, false, {}}; }
  static Value of_bool(bool b) { return {Kind::Bool, 0, b, {}}; }
  static Value of_text(std::string t) { return {Kind::Text, 0, false, std::move(t)}; }
  // As scripts write it: `3`, `0.5`, `true`, `never`.
  std::string str() const;
};

struct ValueDef {
  std::string_view name;
  ValueType type;
  // Reads the value from the running game; throws Unmet when it cannot ("no active hero").
  // Empty for values of parts that are not in this build yet.
  Value (*read)(Engine&);
  bool available() const { return read != nullptr; }
};

// The entry for a name, or nullptr for a name the game does not have.
const ValueDef* find_value(std::string_view name);
const std::vector<ValueDef>& value_table();

}  // namespace gb
