/*
 * Describes the stored keys for the docs and checks key names used in scripts. The table lists a
 * family such as Level once, with a placeholder, while progress_keys writes out its members for
 * the given content. The two lists are built separately, so a new key has to be added to both.
 * unknown_stored_key then looks a name up in the list its caller passes in.
 */
#include "app/stored_keys.h"

#include "app/words.h"
#include "core/keys.h"

namespace gb {

namespace {

// Every key is a 32-bit integer.
const std::vector<StoredKeyDoc> kKeys = {
    {keys::kScore, "", "0", "the player's coins",
     "`EnemyAI` (each kill's `score`), `vGameController` (+500 on completion, +300 on failure), "
     "`inapppurchase.Buy` (minus the price)"},
    {keys::kCurrentLevel, "", "1 in a mission, 0 in the menus",
     "the mission being played (1 to 20)",
     "`LevelManager.MadClick` (the chosen mission), `LevelManagerFunctions.NextLevelOpen` (+1)"},
    {keys::kCurrentItemInPlay, "", "0", "the robot taken into missions (0 to 3)",
     "`inapppurchase.Play` (the robot shown)"},
    {keys::kTutorial, "", "0", "1 once the tutorial window on the loading screen was skipped",
     "`loading_handler.SkipButton`"},
    {"Level", "N", "0", "1 when mission N (1 to 20) is completed; anything else is not",
     "`LevelManager.LevelCompleted` (1), `LevelManagerFunctions.NextLevelOpen` (1), "
     "`LevelManager.Reset` (every one 0)"},
    {"item", "NAME", "0", "1 when the robot object NAME (T1 to T4) is owned",
     "`inapppurchase` (itemT1 = 1 on start, the first robot is free; `Buy` 1)"},
};

}  // namespace

const std::vector<StoredKeyDoc>& stored_key_docs() {
  return kKeys;
}

std::vector<std::string> progress_keys(const GameContent& content) {
  std::vector<std::string> out = {std::string(keys::kScore), std::string(keys::kCurrentLevel),
                                  std::string(keys::kCurrentItemInPlay),
                                  std::string(keys::kTutorial)};
  // The next-mission step after the last mission writes one more flag, which nothing reads.
  for (int m = 1; m <= keys::kMissionCount + 1; ++m) out.push_back(keys::level(m));
  // Item keys follow the robots in the content, so content with other robot names gives other
  // keys.
  for (const RobotContent& r : content.robots.robots) out.push_back(keys::item(r.name));
  return out;
}

std::optional<std::string> unknown_stored_key(std::string_view key,
                                              const std::vector<std::string>& known) {
  // Names must match exactly, letter case included; a key that is only close is refused, with the
  // nearest known one in the message.
  for (const std::string& k : known)
    if (k == key) return std::nullopt;
  return "no stored key " + message_word(key) + " (did you mean " + nearest_word(key, known) + "?)";
}

}  // namespace gb
