#pragma once
// The character kit's hero controller, as far as the game relies on it: health and stamina
// with their recovery, ground detection on the plane y = 0, jumping, rolling and crouching,
// locomotion from the movement stick, the animator feed, the death event, and the order of
// its movement update. Games extend it through the protected hooks.
#include "platform/event.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace gb {

class Rigidbody;
class Animator;
class CapsuleCollider;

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
  CapsuleCollider* capsule() const { return capsule_; }

  // Health.
  float current_health = 100;
  float max_health = 100;
  float health_recovery = 0;  // lerp factor per second
  float health_recovery_delay = 0;
  float current_health_recovery_delay = 0;
  // Stamina; the kit refills it only once the recovery delay has run out.
  float current_stamina = 100;
  float max_stamina = 100;
  float stamina_recovery = 1.2f;  // multiplier of the refill of 10 per second
  float current_stamina_recovery_delay = 0;
  float stamina_recovery_delay = 1.5f;  // seconds without refill after an action spends stamina
  float roll_stamina = 30;              // a roll needs and spends this much
  // Movement state read by extensions.
  bool is_grounded = true;
  bool is_crouching = false;
  bool is_jumping = false;   // from the jump until the top of its rise
  bool is_strafing = false;  // keeps the heading and moves sideways with the stick
  bool is_sprinting = false;
  bool action_in_progress = false;  // vaulting, stepping up, climbing, ladder, roll, hard landing
  bool lock_input = false;          // inputs are not read while set
  float input_magnitude = 0;        // locomotion speed: 0 at rest, 1 at full stick, +0.5 sprinting
  float horizontal_input = 0;       // sideways input used when strafing
  // Tuning.
  float jump_height = 4;   // metres
  float move_speed = 4;    // metres per second at full stick
  float turn_speed = 360;  // degrees per second towards the stick's direction
  float roll_speed = 6;    // metres per second
  float roll_seconds = 0.5f;
  float air_steering = 2;  // per second: how fast the stick steers an airborne hero
  float ground_push = 5;   // metres per second squared, added to a fall that is not a jump
  // The standing capsule, taken from the collider when the controller wakes.
  Vec3 standing_center{0, 1, 0};
  float standing_radius = 0.5f;
  float standing_height = 2.0f;
  // Inputs.
  NamedInput jumpInput{"jump", {"Space", "A", "jump"}};
  NamedInput crouchInput{"crouch", {"C", "B", "crouch"}};
  NamedInput rollInput{"roll", {"Q", "Y", "roll"}};
  NamedInput attackInput{"attack", {"Mouse0", "RB", "attack"}};

 protected:
  // The movement update, once per frame, in the kit's order.
  virtual void check_health();
  virtual void check_stamina(float dt);
  virtual void check_ground();
  virtual void check_ragdoll() {}
  virtual void control_collider_shape();
  virtual void control_jump();
  virtual void control_extension(float dt) { (void)dt; }  // after jump, before locomotion
  virtual void control_locomotion(float dt);
  virtual void recover_stamina(float dt);
  virtual void recover_health(float dt);
  // Reads the inputs, later in the frame than the movement update.
  virtual void read_inputs();
  // Extra inputs, read after the jump and before the roll.
  virtual void read_extension_inputs() {}
  // A shape of the extension for the capsule when no crouch or action shape applies; false
  // leaves the standing shape.
  virtual bool extension_collider_shape(CapsuleCollider& capsule) {
    (void)capsule;
    return false;
  }
  // The kit's jump air control, every physics step.
  virtual void air_control_step(float dt);
  // Whether the extra downward push of a fall applies in this physics step.
  virtual bool ground_push_applies() const { return !is_grounded && !is_jumping; }
  // Every physics step of the hero, after air control and the ground push.
  virtual void physics_extension(float dt) { (void)dt; }

  bool input_accepted() const { return !lock_input && !dead_; }
  void jump();
  void roll();
  void toggle_crouch();
  void attack();
  // The stick as a world direction for the hero's movement, scaled by the locomotion speed.
  Vec3 move_direction(Vec2 stick) const;

 private:
  void turn_towards(Vec2 stick, float dt);
  void move_on_ground(Vec2 stick, float dt);
  void feed_animator();
  void spend_stamina(float amount);

  Rigidbody* rigidbody_ = nullptr;
  Animator* animator_ = nullptr;
  CapsuleCollider* capsule_ = nullptr;
  // The animator's parameters fed every frame, found on the first feed.
  bool* grounded_parameter_ = nullptr;
  bool* crouching_parameter_ = nullptr;
  bool* strafing_parameter_ = nullptr;
  float roll_left_ = 0;
  bool rolling_ = false;
  bool dead_ = false;
};

}  // namespace gb
