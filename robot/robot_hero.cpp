#include "robot/robot_hero.h"

#include <algorithm>

#include "core/shared_values.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace gb {

namespace {
void set_image(HeldComponent<Image>& held, const ObjectRef& o, bool on) {
  if (auto* image = held.on(o)) image->set_enabled(on);
}
void set_pressable(HeldComponent<Button>& held, const ObjectRef& o, bool pressable) {
  if (auto* button = held.on(o)) button->interactable = pressable;
}
}  // namespace

void RobotHero::awake() {
  HeroController::awake();
  shared_ = &engine().statics<SharedValues>();
}

void RobotHero::update() {
  HeroController::update();
  // A health pack taken since the last frame adds 15, uncapped; the kit's recovery brings a
  // value above the maximum back down.
  if (shared_->increasehealth) {
    current_health += 15;
    shared_->increasehealth = false;
  }
}

// --- Flight toggle and vertical command ---

void RobotHero::Fly() {
  if (isFlying) {
    end_flight();
    return;
  }
  if (Animator* a = animator(); a != nullptr && a->in_transition()) return;
  if (is_crouching || action_in_progress || is_grounded || current_stamina <= flyStaminaMove)
    return;
  is_jumping = false;
  set_flying(true);
}

void RobotHero::FlyInput() {
  const Input& input = engine().input();
  int direction = 0;
  if (input.held(flyUpInput)) {
    direction = 1;
  } else if (input.held(flyDownInput)) {
    direction = -1;
  }
  ChangeFlyDirection(direction);
}

void RobotHero::ChangeFlyDirection(int direction) {
  if (direction == 0) {
    flyDirectionChanged = false;
  } else if (lastFlyUpDownChange != direction && !flyDirectionChanged) {
    flyDirectionChanged = true;
    lastFlyUpDownChange = flyUpDownChange;
  }
  flyUpDownChange = direction;
}

void RobotHero::read_extension_inputs() {
  // With no control driven or held, climb and descend read as released and nothing presses
  // the flight toggle.
  if (engine().input().at_rest()) {
    ChangeFlyDirection(0);
    return;
  }
  FlyInput();
  if (engine().input().pressed(flyInput)) Fly();
}

// --- Flight in the movement update ---

float RobotHero::fly_stamina_cost() const {
  return input_magnitude >= 0.1f || flyUpDownChange != 0 ? flyStaminaMove : flyStaminaIdle;
}

void RobotHero::check_stamina(float dt) {
  HeroController::check_stamina(dt);
  if (!isFlying) return;
  current_stamina_recovery_delay = kFlightRecoveryDelay;
  current_stamina = std::max(0.0f, current_stamina - fly_stamina_cost() * dt);
}

void RobotHero::control_extension(float dt) {
  ControlFlyBehaviour(dt);
}

void RobotHero::ControlFlyBehaviour(float dt) {
  if (!isFlying) return;
  const float cost = fly_stamina_cost();
  if ((current_stamina <= 0 && cost > 0) || is_grounded) {
    end_flight();
    return;
  }
  Rigidbody* body = rigidbody();
  if (body == nullptr) return;
  body->use_gravity = false;
  if (flyUpDownChange != 0) {
    const float sign = flyUpDownChange > 0 ? 1.0f : -1.0f;
    body->add_force(object().up() * (flyUpDownForce * dt * sign), ForceMode::VelocityChange);
  }
  if ((flyUpDownChange == 0 && body->velocity.y != 0) || lastFlyUpDownChange != flyUpDownChange)
    body->velocity.y = lerp(body->velocity.y, 0.0f, flyForceLerp * dt);
}

bool RobotHero::extension_collider_shape(CapsuleCollider& capsule) {
  if (!isFlying) return false;
  capsule.radius = flyColliderRadius;
  capsule.height = flyColliderRadius;
  return true;
}

void RobotHero::set_flying(bool flying) {
  isFlying = flying;
  if (Animator* a = animator()) a->set_bool("IsFlying", flying);
}

void RobotHero::end_flight() {
  set_flying(false);
  if (Rigidbody* body = rigidbody()) body->use_gravity = true;
}

// --- Every physics step ---

void RobotHero::fixed_update() {
  // On the ground out of flight, with the controls showing just that, the step has nothing to
  // do: no air control, no downward push, no control to write.
  if (is_grounded && !isFlying && controls_written_ && controls_grounded_ && !controls_flying_)
    return;
  HeroController::fixed_update();
}

void RobotHero::air_control_step(float dt) {
  if (!isFlying) HeroController::air_control_step(dt);
  FlyAirControl(dt);
}

void RobotHero::FlyAirControl(float dt) {
  Rigidbody* body = rigidbody();
  if (is_grounded || !isFlying || body == nullptr) return;
  const Vec3 forward = object().forward();
  const float speed = input_magnitude;
  const Vec3 target{forward.x * flyForward * speed, body->velocity.y,
                    forward.z * flyForward * speed};
  body->velocity += (target - body->velocity) * std::min(1.0f, 4.0f * dt);
  body->add_force(forward * (flyForward * speed * dt), ForceMode::VelocityChange);
  if (is_strafing)
    body->add_force(object().right() * (flyForward * horizontal_input * dt),
                    ForceMode::VelocityChange);
}

bool RobotHero::ground_push_applies() const {
  return HeroController::ground_push_applies() && !isFlying;
}

void RobotHero::physics_extension(float) {
  refresh_air_ground_controls();
}

// What the controls show follows only ground and flight: they are written when either changed
// since they were last written, not in every step.
void RobotHero::refresh_air_ground_controls() {
  const bool grounded = is_grounded;
  if (controls_written_ && grounded == controls_grounded_ && isFlying == controls_flying_) return;
  controls_written_ = true;
  controls_grounded_ = grounded;
  controls_flying_ = isFlying;
  set_image(fly_image_, Fly_button, !grounded && !isFlying);
  // Airborne without flight leaves climb and descend as they are: on after a flight that
  // ended in the air, until the hero lands.
  if (grounded || isFlying) {
    set_image(fly_up_image_, Fly_buttons_Up, !grounded);
    set_image(fly_down_image_, Fly_buttons_Down, !grounded);
  }
  set_shown(mobile_inputs, grounded);
  set_pressable(car_press_, car_button, grounded);
  set_pressable(power1_press_, power1, grounded);
  set_pressable(power2_press_, power2, grounded);
  for (const ObjectRef* p : {&part1, &part2, &part3}) set_shown(*p, !grounded);
}

}  // namespace gb
