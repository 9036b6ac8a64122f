#pragma once
// The tables of the testers' guide, made from the registries the runner uses: the stored keys
// and the inspectable values. A test keeps docs/testers.md in step with them.
#include <string>
#include <string_view>

namespace gb {

// What an inspectable value means to a tester, and its unit; empty for a name it does not know.
struct ValueMeaning {
  std::string_view unit;
  std::string_view meaning;
};
ValueMeaning value_meaning(std::string_view name);

// Markdown tables, one row per key (or family of keys) and per inspectable value.
std::string stored_keys_table();
std::string values_table();

// The page with its generated tables replaced by the ones above: the text between
// "<!-- generated: NAME -->" and "<!-- end generated -->" for NAME keys and values.
std::string with_generated_tables(std::string_view page);

}  // namespace gb
