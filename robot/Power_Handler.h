#pragma once
// The two special powers, one offered per mission by the mission number's parity and each
// usable once; every frame it also keeps its markers found, holds the minimap's follow object
// at zero local rotation and caps the hero's height at 100, the ceiling of flight.
#include <cstdint>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace gb {

class Power_Handler : public Component {
 public:
  std::string_view type_name() const override { return "Power_Handler"; }
  const Wiring& wiring() const override;
  void start() override;
  void update() override;

  // Bound to the power buttons.
  void Power1();
  void Power2();

  // The effects, 0.5 s after the press.
  Sequence power1_setting();
  Sequence power2_setting();

  static constexpr double kEffectDelay = 0.5;
  static constexpr double kEffectLifetime = 3.0;
  static constexpr double kCracksLifetime = 1.0;
  static constexpr float kHeightCap = 100.0f;

  // Scene settings.
  std::vector<ObjectRef> Transformers;
  ObjectRef player;
  Ref<Animator> anim;
  ObjectRef Power_btn_1;
  ObjectRef Power_btn_2;
  ObjectRef particle_Obj_1;
  ObjectRef particle_Obj_2;
  TemplateRef particle_Prefab_1;
  TemplateRef cracks_collider;
  TemplateRef particle_Prefab_2;
  Ref<AudioSource> sound_power_1;
  Ref<AudioSource> sound_power_2;
  Vec3 Projectile_position;
  ObjectRef map_obj;

 private:
  // What the per-frame step works on, held while no handle can name anything else: no object
  // gone and no component added since (the engine's structure version), no handle set anew,
  // and every marker found (a missing one is looked for by tag in every frame).
  struct Held {
    std::uint64_t structure = 0;
    ObjectRef marker_1, marker_2, follow, hero;
    Object* follow_object = nullptr;
    Object* hero_object = nullptr;
    bool all_found = false;
  };
  bool holds() const;
  void find_markers();
  static void cap_height(Object* hero);

  Held held_;
};

}  // namespace gb
