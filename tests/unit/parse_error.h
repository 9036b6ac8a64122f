#pragma once
// What the script reader says of one line: its syntax error, or "(accepted)".
#include <string>
#include <string_view>

#include "app/script.h"

namespace gb {

inline std::string parse_error(std::string_view line) {
  try {
    parse_line(line, 1);
  } catch (const SyntaxError& e) {
    return e.what();
  }
  return "(accepted)";
}

}  // namespace gb
