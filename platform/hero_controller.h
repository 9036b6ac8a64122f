#pragma once
// The character kit's hero controller, as far as the game relies on it: health and stamina
// with their recovery, ground detection on the plane y = 0, the death event, and the order of
// its movement update. Games extend it through the protected hooks.
#include "platform/event.h"
#include "platform/object.h"

namespace gb {

class Rigidbody;
class Animator;

class HeroController : public Component {
 public:
  std::string_view type_name() const override { return "HeroController"; }
  void awake() override;
  void update() override;
  void fixed_update() override;

  void take_damage(float amount);
  bool is_dead() const { return dead_; }
  // Raised once, when health first reaches zero; carries the hero's object.
  Event<Object&> on_dead;

  Rigidbody* rigidbody() const { return rigidbody_; }
  Animator* animator() const { return animator_; }

  // Health.
  float current_health = 100;
  float max_health = 100;
  float health_recovery = 0;  // lerp factor per second
  float health_recovery_delay = 0;
  float current_health_recovery_delay = 0;
  // Stamina.
  float current_stamina = 100;
  float max_stamina = 100;
  float stamina_recovery = 1.2f;      // multiplier of the refill per second
  float current_stamina_recovery_delay = 0;
  // Movement state read by extensions.
  bool is_grounded = true;
  bool is_crouching = false;
  bool is_jumping = false;
  bool is_strafing = false;
  bool action_in_progress = false;  // vaulting, stepping up, climbing, ladder, roll, hard landing
  float input_magnitude = 0;        // locomotion speed: 0 at rest, 1 at full stick, +0.5 sprinting
  float horizontal_input = 0;       // sideways input used when strafing
  float jump_height = 4;
  float move_speed = 4;             // metres per second at full stick

 protected:
  // The movement update, once per frame, in the kit's order.
  virtual void check_health();
  virtual void check_stamina(float dt) { (void)dt; }
  virtual void check_ground();
  virtual void check_ragdoll() {}
  virtual void control_collider_shape() {}
  virtual void control_jump() {}
  virtual void control_extension(float dt) { (void)dt; }  // after jump, before locomotion
  virtual void control_locomotion(float dt);
  virtual void recover_stamina(float dt);
  virtual void recover_health(float dt);
  // Reads the inputs, later in the frame than the movement update.
  virtual void read_inputs();
  // After the kit's air control in every physics step.
  virtual void air_control(float dt) { (void)dt; }
  // Every physics step of the hero, after air control.
  virtual void physics_extension(float dt) { (void)dt; }

  void jump();

 private:
  Rigidbody* rigidbody_ = nullptr;
  Animator* animator_ = nullptr;
  bool dead_ = false;
};

}  // namespace gb
