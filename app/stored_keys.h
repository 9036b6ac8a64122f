#pragma once
// The stored keys of the game's progress as testers meet them: what each holds, its default,
// and what writes it. Recordings check them; the testers' docs list them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/game_content.h"

namespace gb {

struct StoredKeyDoc {
  std::string_view key;          // a key, or the common start of a family of keys ("Level")
  std::string_view placeholder;  // empty for one key; what follows the start ("N" of "LevelN")
  std::string_view default_value;
  std::string_view meaning;
  std::string_view written_by;
};

// Every key or family of keys, in the order the docs list them.
const std::vector<StoredKeyDoc>& stored_key_docs();

// Every key of the progress store, the families written out for this content.
std::vector<std::string> progress_keys(const GameContent& content);

// Why a script may not name `key`: "no stored key Scroe (did you mean Score?)" for a key the
// game never reads or writes; nullopt for one of `known` (progress_keys).
std::optional<std::string> unknown_stored_key(std::string_view key,
                                              const std::vector<std::string>& known);

}  // namespace gb
