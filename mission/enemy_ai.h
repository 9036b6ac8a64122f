#pragma once
// The game's enemy: the kit's enemy character that pays coins and counts toward the mission's
// kill target when it dies.
#include "platform/kits/enemy_character.h"

namespace gb {

class EnemyAI final : public EnemyCharacter {
 public:
  std::string_view type_name() const override { return "EnemyAI"; }
  void awake() override { engine_ = &engine(); }
  // The kit's step with its two stages bound here, in every physics step that has something
  // to do.
  void fixed_update() override;

  int score = 100;  // coins paid into "Score" when this enemy dies

 protected:
  // In place of the kit's regeneration: counts a death once, or regenerates a living enemy.
  void health_step(float dt) override;

 private:
  // Held beside the health the step reads anyway, so that the step need not read the object.
  Engine* engine_ = nullptr;
};

}  // namespace gb
