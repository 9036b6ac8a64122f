/*
 * Moves a character over the plane y = 0 and keeps its health, stamina, collider and animator in
 * step. The update settles death and ground contact first, because the later steps depend on both,
 * then moves the hero and recovers stamina and health. Inputs come last, so a roll or crouch begun
 * there shapes the collider and the ground movement from the next update on. Physics steps in
 * between steer the hero in the air, using the input magnitude left by the last update.
 */
#include "platform/kits/hero_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace gb {

namespace {
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kCrouchScale = 0.5f;
constexpr float kCrouchSpeed = 0.5f;  // share of the move speed while crouching

// The signed turn from one heading to another, -180 to 180 degrees.
float heading_change(float from, float to) {
  // From 350 to 10 the difference is -340, which becomes a turn of +20 instead of nearly a full
  // circle back.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}
}  // namespace

void HeroController::awake() {
  rigidbody_ = object().get<Rigidbody>();
  animator_ = object().get<Animator>();
  capsule_ = object().get<CapsuleCollider>();
  // The standing shape is kept as the base for crouching: scaling the collider's current values
  // instead would shrink it further each frame.
  if (capsule_ != nullptr) {
    standing_center = capsule_->center;
    standing_radius = capsule_->radius;
    standing_height = capsule_->height;
  }
}

void HeroController::update() {
  const float dt = engine().delta_time();
  check_health();
  check_stamina(dt);
  check_ground();
  check_ragdoll();
  control_collider_shape();
  control_jump();
  control_extension(dt);
  control_locomotion(dt);
  recover_stamina(dt);
  recover_health(dt);
  if (input_accepted()) read_inputs();
}

void HeroController::fixed_update() {
  const float dt = engine().delta_time();
  air_control_step(dt);
  if (rigidbody_ != nullptr && ground_push_applies())
    rigidbody_->add_force(kUp * (-ground_push * dt), ForceMode::VelocityChange);
  physics_extension(dt);
}

// Death is not decided here: health may stay below zero until check_health sees it in the next
// update. Each hit restarts the full recovery delay.
void HeroController::take_damage(float amount) {
  current_health -= amount;
  current_health_recovery_delay = health_recovery_delay;
}

// --- The movement update ---

void HeroController::check_health() {
  if (current_health <= 0 && !dead_) {
    // Set before the event is raised, so a handler that asks is_dead() already gets true.
    dead_ = true;
    on_dead.raise(object());
  }
}

void HeroController::check_stamina(float) {
  if (current_stamina < 0) current_stamina = 0;
}

void HeroController::check_ground() {
  Vec3 p = object().position();
  const float vy = rigidbody_ ? rigidbody_->velocity.y : 0.0f;
  // The test on vy lets a jump leave the ground: at its start the hero is still at y = 0 but
  // moving up, and would otherwise be landed at once.
  if (p.y <= 0.0f && vy <= 0.0f) {
    if (p.y < 0.0f) {
      p.y = 0.0f;
      object().set_position(p);
    }
    if (rigidbody_) rigidbody_->velocity.y = 0.0f;
    if (!is_grounded) is_jumping = false;
    is_grounded = true;
  } else {
    // Slightly above the plane still counts as ground: y = 0.005 at rest is grounded, while the
    // same height moving up is not.
    is_grounded = p.y <= 0.01f && vy <= 0.0f;
  }
}

void HeroController::control_collider_shape() {
  if (capsule_ == nullptr) return;
  // Crouching and rolling come before the extension, which is asked for a shape only when neither
  // applies. Center and height shrink together, so a capsule of height 2 centred at 1 becomes
  // height 1 centred at 0.5 and its bottom stays at 0.
  if (is_crouching || rolling_) {
    capsule_->center = standing_center * kCrouchScale;
    capsule_->radius = standing_radius;
    capsule_->height = standing_height * kCrouchScale;
  } else if (!extension_collider_shape(*capsule_)) {
    capsule_->center = standing_center;
    capsule_->radius = standing_radius;
    capsule_->height = standing_height;
  }
}

void HeroController::control_jump() {
  // The jump phase ends at the top of the rise; the fall that follows is an ordinary one.
  if (is_jumping && !is_grounded && rigidbody_ != nullptr && rigidbody_->velocity.y <= 0.0f)
    is_jumping = false;
}

void HeroController::control_locomotion(float dt) {
  const Vec2 stick = dead_ ? Vec2{} : engine().input().stick();
  // A diagonal of (1, 1) has length 1.41 and is cut to 1, so it is no faster than straight ahead.
  const float deflection = std::min(1.0f, std::sqrt(stick.x * stick.x + stick.y * stick.y));
  input_magnitude = deflection + (is_sprinting && deflection > 0.0f ? 0.5f : 0.0f);
  horizontal_input = stick.x;
  // The roll is timed here even when the stick is at rest; its end also frees action_in_progress
  // for the next action.
  if (rolling_) {
    roll_left_ -= dt;
    if (roll_left_ <= 0.0f) {
      rolling_ = false;
      action_in_progress = false;
    }
  }
  // Turning comes before moving, because the movement follows the object's forward direction.
  // While strafing the heading is left alone.
  if (!is_strafing && deflection > 0.0f) turn_towards(stick, dt);
  if (is_grounded) move_on_ground(stick, dt);
  feed_animator();
}

void HeroController::recover_stamina(float dt) {
  if (current_stamina_recovery_delay > 0) {
    current_stamina_recovery_delay -= dt;
    return;
  }
  // With stamina_recovery at 1.2 this refills 12 points per second, stopping exactly at the
  // maximum.
  if (current_stamina < max_stamina)
    current_stamina = std::min(max_stamina, current_stamina + dt * stamina_recovery * 10.0f);
}

void HeroController::recover_health(float dt) {
  if (dead_) return;
  if (current_health_recovery_delay > 0) {
    current_health_recovery_delay -= dt;
  } else if (current_health > max_health) {
    current_health = max_health;
  } else if (current_health < max_health && health_recovery > 0) {
    // Each step closes a share of what is missing, so recovery slows near the maximum: a factor of
    // 0.5 with dt 0.02 takes 50 of 100 to 50.5.
    current_health = lerp(current_health, max_health, health_recovery * dt);
  }
}

// --- Locomotion ---

Vec3 HeroController::move_direction(Vec2 stick) const {
  if (is_strafing) return object().forward() * stick.y + object().right() * stick.x;
  // input_magnitude carries the sprint bonus, so it must be set before this is called; strafing
  // uses the bare stick and gets no bonus.
  return object().forward() * input_magnitude;
}

void HeroController::turn_towards(Vec2 stick, float dt) {
  // Heading 0 is stick forward and 90 is stick right, measured in the world and not from the
  // current facing.
  const float target = std::atan2(stick.x, stick.y) * kRadToDeg;
  const float change = heading_change(object().rotation().yaw_degrees(), target);
  const float step = turn_speed * dt;
  object().rotate_about_up(std::clamp(change, -step, step));
}

void HeroController::move_on_ground(Vec2 stick, float dt) {
  Vec3 v = rolling_ ? object().forward() * roll_speed
                    : move_direction(stick) * (move_speed * (is_crouching ? kCrouchSpeed : 1.0f));
  // A dead hero's stick already reads zero, but a roll in progress ignores the stick and would
  // carry the body on.
  if (dead_) v = {};
  if (rigidbody_ != nullptr) {
    rigidbody_->velocity.x = v.x;
    rigidbody_->velocity.z = v.z;
  } else {
    object().set_position(object().position() + v * dt);
  }
}

void HeroController::air_control_step(float dt) {
  if (is_grounded || rigidbody_ == nullptr || dead_) return;
  const Vec3 target = move_direction(engine().input().stick()) * move_speed;
  // The share of the gap closed per step is capped at 1, so strong steering reaches the target
  // velocity without swinging past it.
  const float t = std::min(1.0f, air_steering * dt);
  rigidbody_->velocity.x += (target.x - rigidbody_->velocity.x) * t;
  rigidbody_->velocity.z += (target.z - rigidbody_->velocity.z) * t;
}

void HeroController::feed_animator() {
  if (animator_ == nullptr) return;
  // The parameters are looked up by name once and written through the kept pointers afterwards, so
  // they have to stay in place while the animator is in use.
  if (grounded_parameter_ == nullptr) {
    grounded_parameter_ = &animator_->bool_parameter("IsGrounded");
    crouching_parameter_ = &animator_->bool_parameter("IsCrouching");
    strafing_parameter_ = &animator_->bool_parameter("IsStrafing");
  }
  *grounded_parameter_ = is_grounded;
  *crouching_parameter_ = is_crouching;
  *strafing_parameter_ = is_strafing;
}

// --- Inputs ---

void HeroController::read_inputs() {
  Input& input = engine().input();
  // With no control driven or held nothing is pressed: only the extension's inputs are read,
  // which may act on inputs being released.
  if (input.at_rest()) {
    read_extension_inputs();
    return;
  }
  // Order decides between inputs pressed together: a jump clears is_grounded, which makes the roll
  // and the crouch below refuse, and a roll in turn blocks the crouch and the attack.
  if (input.pressed(jumpInput)) jump();
  read_extension_inputs();
  if (input.pressed(rollInput)) roll();
  if (input.pressed(crouchInput)) toggle_crouch();
  if (input.pressed(attackInput)) attack();
}

void HeroController::jump() {
  if (!is_grounded || dead_ || action_in_progress || is_crouching) return;
  is_jumping = true;
  is_grounded = false;
  // The launch speed that peaks at jump_height, from v² = 2gh; gravity has to be negative here.
  // With -9.81 and a height of 4 it is about 8.86.
  if (rigidbody_) rigidbody_->velocity.y = std::sqrt(-2.0f * kGravity * jump_height);
  if (animator_) animator_->play("Jump");
}

void HeroController::roll() {
  if (!is_grounded || dead_ || action_in_progress || current_stamina < roll_stamina) return;
  spend_stamina(roll_stamina);
  rolling_ = true;
  roll_left_ = roll_seconds;
  action_in_progress = true;
  // The hero comes out of the roll standing; until then rolling_ keeps the collider low.
  is_crouching = false;
  if (animator_) animator_->play("Roll");
}

void HeroController::toggle_crouch() {
  if (!is_grounded || action_in_progress) return;
  is_crouching = !is_crouching;
}

void HeroController::attack() {
  if (action_in_progress || animator_ == nullptr) return;
  animator_->set_trigger("Attack");
}

void HeroController::spend_stamina(float amount) {
  current_stamina = std::max(0.0f, current_stamina - amount);
  // Every spending restarts the wait, so refilling begins only after a pause in use.
  current_stamina_recovery_delay = stamina_recovery_delay;
}

}  // namespace gb
