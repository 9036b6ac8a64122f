#pragma once
// The tables of the testers' guides, made from the registries the runner and the game use (the
// stored keys, the inspectable values, the remote keys) and from runs of the game (see
// tester_runs.h). A test keeps docs/testers.md and docs/ads.md in step with them.
#include <string>
#include <string_view>

namespace gb {

// What an inspectable value means to a tester, and its unit; empty for a name it does not know.
struct ValueMeaning {
  std::string_view unit;
  std::string_view meaning;
};
ValueMeaning value_meaning(std::string_view name);

// What turning a remote switch off does, by its remote key; empty for a key it does not know.
std::string_view remote_key_effect(std::string_view key);

// Markdown tables, one row per key (or family of keys), per inspectable value, per remote key.
std::string stored_keys_table();
std::string values_table();
std::string remote_keys_table();

// The page with its generated tables replaced by the ones above: the text between
// "<!-- generated: NAME -->" and "<!-- end generated -->" for NAME keys, values, remote, and
// the run tables fallback, twice and dialogs.
std::string with_generated_tables(std::string_view page);

}  // namespace gb
