#pragma once
// Takes a dead enemy's object (or the part it sits on) out of the level 5 s after its death.
#include "platform/kits/enemy_character.h"

namespace gb {

class destroy_enemy : public Component {
 public:
  std::string_view type_name() const override { return "destroy_enemy"; }
  void start() override;
  void late_update() override;

  Ref<EnemyCharacter> E_control;  // found when the component starts: here or above

 private:
  bool removal_scheduled_ = false;
  // The enemy when it sits on this object: components go only with their object, so it lives
  // as long as this one does and is read without a handle's look-up, while `E_control` still
  // names it.
  EnemyCharacter* own_enemy_ = nullptr;
  Ref<EnemyCharacter> own_ref_;
};

}  // namespace gb
