#pragma once
// Form switching: the hero turns into the chosen robot's motorbike (in two stages, 0.7 s
// apart) and back (at once), and the bike fires two-shot volleys at most every 0.25 s.
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace gb {

class transform_control : public Component {
 public:
  std::string_view type_name() const override { return "transform_control"; }
  const Wiring& wiring() const override;
  void start() override;
  void update() override;

  // Bound to on-screen controls.
  void transfor_car();
  void transfor_Hero();
  void bike_shooting();

  // The timed steps: the vehicle appears after 0.7 s; the fire button returns after 0.25 s.
  Sequence transfor_car_set();
  Sequence onkro();

  static constexpr double kVehicleDelay = 0.7;
  static constexpr double kFireInterval = 0.25;
  static constexpr double kShotLifetime = 3.0;

  // Scene settings.
  std::vector<ObjectRef> Transformer;
  std::vector<ObjectRef> Bikes;
  ObjectRef hero;
  Ref<Animator> anim;
  ObjectRef car;
  ObjectRef hero_camera;
  ObjectRef hero_input;
  ObjectRef hero_button;
  ObjectRef car_button;
  ObjectRef car_camera;
  ObjectRef car_input;
  ObjectRef hero_car_position;
  ObjectRef hero_false_transform;
  TemplateRef Fire_prefab;
  std::vector<ObjectRef> Fire_points;
  ObjectRef Fire_point1;
  ObjectRef Fire_point2;
  Ref<AudioSource> fire_sound;
  Ref<AudioSource> sound_of_transform;
  ObjectRef fire_btn;

 private:
  void choose_muzzles(int variant);
  void set_joysticks(bool on);
  void fire_from(const ObjectRef& muzzle);
  void play_transform_sound();
};

}  // namespace gb
