#pragma once
// What must hold after every step the explorer takes, whatever the player did: the coin
// balance, robot ownership, completion flags and the objects that live once per process.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace gb {

// The state the invariants compare from one step to the next. Stored values are nullopt when
// the key is absent.
struct Snapshot {
  std::string scene;
  std::optional<std::int32_t> coins;
  std::vector<std::optional<std::int32_t>> owned;      // per robot of the content, in order
  std::vector<std::optional<std::int32_t>> completed;  // per mission, from mission 1
  std::optional<std::int32_t> robot_in_play;
  std::optional<std::int32_t> current_level;
  std::size_t ad_managers = 0;  // active objects with the tag
  std::size_t music = 0;
};

Snapshot take_snapshot(Session& session, const GameContent& content);

// One step as the invariants see it: the script line, the state around it and what the game
// traced meanwhile.
struct StepRecord {
  std::string_view line;
  const Snapshot& before;
  const Snapshot& after;
  std::span<const TraceLine> trace;
  const GameContent& content;
};

struct Violation {
  std::string message;
  // A script line that fails in the state the violation left, so a replayed script fails
  // where the invariant did.
  std::string expectation;
};

struct Invariant {
  std::string name;
  std::function<std::optional<Violation>(const StepRecord&)> check;
};

// The game's own: the coin balance never negative and never lower except by a purchase or a
// wipe; only owned robots played; completion flags set only by a completion or NextLevelOpen;
// never more than one ad manager and one music object.
std::vector<Invariant> standard_invariants();

// "expect stored KEY VALUE", or "expect stored KEY absent".
std::string stored_expectation(std::string_view key, std::optional<std::int32_t> value);

}  // namespace gb
