#pragma once
// The character kit's enemy: health with regeneration and a dead flag. Sensing, chasing and
// melee are the kit's and are not modelled here.
#include "platform/object.h"

namespace gb {

class EnemyCharacter : public Component {
 public:
  std::string_view type_name() const override { return "EnemyCharacter"; }
  void fixed_update() override;

  // Takes health and restarts the recovery delay; the kit's hit reaction.
  void take_damage(float amount);

  float current_health = 100;
  float max_health = 100;
  float health_recovery = 0;        // regeneration rate, lerp factor per second
  float health_recovery_delay = 0;  // seconds without regeneration after a hit
  float current_recovery_delay = 0;
  bool is_dead = false;

 protected:
  // The kit's movement of this step; runs before the health step.
  virtual void locomotion_step(float /*dt*/) {}
  // The kit's regeneration; a game may put its own health step in its place.
  virtual void health_step(float dt);
  void regenerate(float dt);
};

}  // namespace gb
