#pragma once
// Takes a dead enemy's object (or the part it sits on) out of the level 5 s after its death.
#include "platform/kits/enemy_character.h"

namespace gb {

class destroy_enemy : public Component, private HealthWatcher {
 public:
  std::string_view type_name() const override { return "destroy_enemy"; }
  void start() override;
  void late_update() override;

  Ref<EnemyCharacter> E_control;  // found when the component starts: here or above

 private:
  void health_fell() override;

  bool removal_scheduled_ = false;
  // The enemy when it sits on this object: components go only with their object, so it lives
  // as long as this one does and is read without a handle's look-up, while `E_control` still
  // names it.
  EnemyCharacter* own_enemy_ = nullptr;
  Ref<EnemyCharacter> own_ref_;
  // Its health tells this one of a fall (one watcher per health): until one, the after-all
  // step has nothing to look at and is passed over.
  bool watching_ = false;
};

}  // namespace gb
