// Any bytes as a scenario script: parsing ends with commands or errors, never a crash, and
// every message stays short whatever the input holds.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  std::vector<gb::ParseError> errors;
  const gb::Script script = gb::parse_script("fuzz.play", source, errors);
  for (const gb::ParseError& e : errors) {
    // A message quotes short excerpts, never a whole word, so its length has a bound.
    if (e.message.size() > 2048) std::abort();
  }
  for (const gb::Command& c : script.commands)
    if (c.form == nullptr || c.line < 1) std::abort();
  return 0;
}
