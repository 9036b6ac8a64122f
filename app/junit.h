#pragma once
// Scenario results as JUnit XML, for CI.
#include <ostream>
#include <string>
#include <vector>

namespace gb {

struct ScriptResult {
  std::string name;
  bool passed = false;
  int checks = 0;
  std::string failure;      // the FAIL line without "FAIL "
  double game_seconds = 0;  // unscaled time the script ran
};

// One test suite "gearbots scenarios", one test case per script.
void write_junit(std::ostream& out, const std::vector<ScriptResult>& results);

// Text made safe for XML content and attributes; characters XML cannot hold become '?'.
std::string xml_escape(std::string_view text);

}  // namespace gb
