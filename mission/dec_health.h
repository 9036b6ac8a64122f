#pragma once
// A hit zone of an enemy: every object tagged "E_Plane" that enters it takes 50 health.
#include "platform/kits/enemy_character.h"

namespace gb {

class dec_health : public Component {
 public:
  std::string_view type_name() const override { return "dec_health"; }
  void start() override;
  void on_trigger_enter(Object& other) override;

  Ref<EnemyCharacter> E_control;  // found when the component starts: here or above
};

}  // namespace gb
