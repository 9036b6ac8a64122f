/*
 * Runs a hero by health, stamina, ground contact, stick movement and jumping. Each update() takes
 * the steps in a fixed order and reads input last, so a jump begun in one frame first meets the
 * ground check in the next. The steps share state such as is_grounded and dead_, and work without
 * a rigidbody.
 */
#include "platform/hero_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace gb {

void HeroController::awake() {
  rigidbody_ = object().get<Rigidbody>();
  animator_ = object().get<Animator>();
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
  read_inputs();
}

void HeroController::fixed_update() {
  const float dt = engine().delta_time();
  air_control(dt);
  physics_extension(dt);
}

void HeroController::take_damage(float amount) {
  current_health -= amount;
  // Every hit restarts the full wait before health recovers.
  current_health_recovery_delay = health_recovery_delay;
}

void HeroController::check_health() {
  // dead_ keeps on_dead from being raised again while health stays at or below zero.
  if (current_health <= 0 && !dead_) {
    dead_ = true;
    on_dead.raise(object());
  }
}

void HeroController::check_ground() {
  Vec3 p = object().position();
  const float vy = rigidbody_ ? rigidbody_->velocity.y : 0.0f;
  // The speed test lets a hero who has just jumped, still at height 0, leave the ground.
  if (p.y <= 0.0f && vy <= 0.0f) {
    if (p.y < 0.0f) {
      p.y = 0.0f;
      object().set_position(p);
    }
    if (rigidbody_) rigidbody_->velocity.y = 0.0f;
    if (!is_grounded) is_jumping = false;
    is_grounded = true;
  } else {
    is_grounded = p.y <= 0.01f && vy <= 0.0f;
  }
}

void HeroController::control_locomotion(float dt) {
  const Vec2 stick = engine().input().stick();
  input_magnitude = std::min(1.0f, Vec3{stick.x, 0, stick.y}.length());
  horizontal_input = stick.x;
  if (dead_ || input_magnitude == 0.0f) return;
  const Vec3 forward = object().forward();
  const Vec3 right = object().right();
  object().set_position(object().position() +
                        (forward * stick.y + right * stick.x) * (move_speed * dt));
}

void HeroController::recover_stamina(float dt) {
  // The frame that uses up the delay recovers nothing: 0.05 at dt 0.02 costs three frames.
  if (current_stamina_recovery_delay > 0) {
    current_stamina_recovery_delay -= dt;
    return;
  }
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
    // Closes a share of the gap, so recovery slows near the maximum: 50 of 100 at rate 0.5 and dt
    // 0.02 gives 50.5.
    current_health = lerp(current_health, max_health, health_recovery * dt);
  }
}

void HeroController::read_inputs() {
  if (engine().input().pressed("jump")) jump();
}

void HeroController::jump() {
  if (!is_grounded || dead_ || action_in_progress) return;
  is_jumping = true;
  is_grounded = false;
  if (rigidbody_) {
    // Take-off speed that peaks at jump_height; kGravity must be negative. With -10 and height
    // 1.25 it is 5.
    rigidbody_->velocity.y = std::sqrt(-2.0f * kGravity * jump_height);
  }
}

}  // namespace gb
