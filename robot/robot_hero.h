#pragma once
// The robot's hero form: the kit's hero controller with the game's extensions: a health pack
// bonus, flight, and the controls that follow the hero between ground and air.
#include "core/shared_values.h"
#include "platform/input.h"
#include "platform/kits/hero_controller.h"
#include "platform/ui.h"

namespace gb {

class RobotHero : public HeroController {
 public:
  std::string_view type_name() const override { return "RobotHero"; }
  void awake() override;
  void update() override;
  void fixed_update() override;

  // Flight toggle: ends flight, or starts it in the air with enough stamina.
  void Fly();
  // Turns the climb and descend inputs into the vertical command.
  void FlyInput();
  void ChangeFlyDirection(int direction);
  // Keeps or ends flight, gravity and vertical motion; once a frame in the movement update.
  void ControlFlyBehaviour(float dt);
  // Horizontal flight; once a physics step.
  void FlyAirControl(float dt);
  // Drain of this frame while flying: moving, climbing or descending costs more than hovering.
  float fly_stamina_cost() const;

  // On-screen controls (scene settings).
  ObjectRef Fly_button;
  ObjectRef Fly_buttons_Up;
  ObjectRef Fly_buttons_Down;
  ObjectRef mobile_inputs;
  ObjectRef car_button;
  ObjectRef power1;
  ObjectRef power2;
  ObjectRef part1;
  ObjectRef part2;
  ObjectRef part3;

  // Flight state and tuning.
  bool isFlying = false;
  int flyUpDownChange = 0;      // +1 climb, -1 descend, 0 none
  int lastFlyUpDownChange = 0;  // the command in force when the direction last changed
  bool flyDirectionChanged = false;
  float flyStaminaIdle = 0;   // stamina per second while hovering
  float flyStaminaMove = 10;  // stamina per second while moving; take-off needs more
  float flyForward = 12;
  float flyUpDownForce = 30;  // velocity change per second
  float flyForceLerp = 3;     // per second
  float flyColliderRadius = 0.5f;

  NamedInput flyInput{"flyInput", {"X", "X", "X"}};
  NamedInput flyUpInput{"flyUpInput", {"Space", "X", "X"}};
  NamedInput flyDownInput{"flyDownInput", {"LeftShift", "X", "X"}};

  // Seconds of stamina recovery delay that flight leaves behind.
  static constexpr float kFlightRecoveryDelay = 0.5f;

 protected:
  void check_stamina(float dt) override;
  void control_extension(float dt) override;
  void read_extension_inputs() override;
  bool extension_collider_shape(CapsuleCollider& capsule) override;
  void air_control_step(float dt) override;
  bool ground_push_applies() const override;
  void physics_extension(float dt) override;

 private:
  void set_flying(bool flying);
  void end_flight();
  void refresh_air_ground_controls();

  // The controls' images and buttons, and the ground and flight they were last written for.
  HeldComponent<Image> fly_image_, fly_up_image_, fly_down_image_;
  HeldComponent<Button> car_press_, power1_press_, power2_press_;
  bool controls_written_ = false;
  bool controls_grounded_ = false;
  bool controls_flying_ = false;
  // The process's shared values, held from waking: they live as long as the engine.
  SharedValues* shared_ = nullptr;
};

}  // namespace gb
