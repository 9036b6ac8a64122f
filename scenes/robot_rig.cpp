// The robot rig of "MainScene": each robot's bike, the markers and flight parts on each hero,
// the hero and bike cameras, form switching, the powers, and the controls that drive them.
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "core/keys.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/kits/bike_kit.h"
#include "platform/physics.h"
#include "robot/Bike_move_ball.h"
#include "robot/Power_Handler.h"
#include "robot/move_ball.h"
#include "robot/power_checker.h"
#include "robot/robot_hero.h"
#include "robot/transform_control.h"
#include "scenes/main_scene_parts.h"
#include "scenes/scene_kit.h"

namespace gb {

namespace {

// Where the hidden hero waits while the bike is out: below the playing field.
constexpr Vec3 kParkingSpot{0, -100, 0};

std::string indexed(std::string_view name, std::size_t i) {
  return std::string(name) + "[" + std::to_string(i) + "]";
}

// The tag doubles as the object's name. Leaving out the offset puts the marker at the parent's
// origin, and as a child it moves with the parent.
Object& tagged(Engine& engine, std::string_view tag, Object* parent, Vec3 local = {}) {
  Object& o = make_object(engine, std::string(tag), parent);
  o.set_tag(tag);
  o.set_local_position(local);
  return o;
}

Ref<AudioSource> make_sound(Engine& engine, std::string name, Object* parent) {
  return &make_object(engine, std::move(name), parent).add<AudioSource>();
}

// A control that presses the touch control `touch` of the named inputs bound to it.
Image& make_touch_control(Engine& engine, std::string name, Object* parent, std::string touch) {
  // A press travels from the Button to push on the TouchInput of the same object, with the touch
  // name as argument. The Image is returned so that a caller can switch off the picture without
  // deactivating the object.
  Object& o = make_object(engine, std::move(name), parent);
  Image& image = o.add<Image>();
  auto& relay = o.add<TouchInput>();
  o.add<Button>().bind(relay, "push", std::move(touch));
  return image;
}

// --- Templates ---

// A shot or effect that hurts enemies ("E_Plane") through its trigger volume.
void make_hurting(Object& root) {
  root.set_tag(tags::kEPlane);
  root.add<BoxCollider>().is_trigger = true;
}

template <class Mover>
TemplateRef shot_template(std::string name) {
  // Nothing is built at this point: the lambda is a recipe, applied to the root object of an
  // instance. It captures nothing, because the mover is fixed by the template argument.
  return std::make_shared<Template>(Template{std::move(name), [](Object& root) {
                                               make_hurting(root);
                                               // Without gravity the body does not drop, which
                                               // leaves the shot's path to the mover.
                                               root.add<Rigidbody>().use_gravity = false;
                                               root.add<Mover>();
                                             }});
}

TemplateRef effect_template(std::string name) {
  // An effect gets only the hurting volume, with neither body nor mover, so nothing here makes it
  // travel as a shot does.
  return std::make_shared<Template>(Template{std::move(name), make_hurting});
}

// --- The rig's components ---

struct Rig {
  // These pointers own nothing and stay null until the builder responsible has run, so the order
  // of calls in build_robot_rig matters.
  transform_control* switcher = nullptr;
  Power_Handler* powers = nullptr;
  VehicleCamera* bike_camera = nullptr;
  Object* mobile_inputs = nullptr;
  Object* fly_button = nullptr;
  Object* fly_up = nullptr;
  Object* fly_down = nullptr;
};

// Runs before the other rig builders, because they dereference the switcher and the powers without
// a check.
void build_components(Engine& engine, Rig& rig) {
  Object& switching = make_object(engine, "transform_control", nullptr);
  rig.switcher = &switching.add<transform_control>();
  rig.switcher->sound_of_transform = make_sound(engine, "sound_of_transform", &switching);
  rig.switcher->fire_sound = make_sound(engine, "fire_sound", &switching);
  rig.switcher->Fire_prefab = shot_template<Bike_move_ball>("Fire_prefab");

  Object& powers = make_object(engine, "Power_Handler", nullptr);
  rig.powers = &powers.add<Power_Handler>();
  rig.powers->sound_power_1 = make_sound(engine, "sound_power_1", &powers);
  rig.powers->sound_power_2 = make_sound(engine, "sound_power_2", &powers);
  rig.powers->particle_Prefab_1 = effect_template("particle_Prefab_1");
  rig.powers->cracks_collider = effect_template("cracks_collider");
  // The second power's prefab is a moving shot, while the two prefabs of the first are effects
  // that stay in place.
  rig.powers->particle_Prefab_2 = shot_template<move_ball>("particle_Prefab_2");

  make_object(engine, "power_checker", nullptr).add<power_checker>();
}

// --- Bikes ---

Object& build_bike(Engine& engine, std::size_t k, const RobotRigContent& tuning, Rig& rig) {
  transform_control& tc = *rig.switcher;
  // Bikes are root objects and start hidden, so the one in use has to be shown when the robot
  // changes form.
  Object& bike = make_object(engine, indexed("Bikes", k), nullptr, false);
  bike.set_tag(tags::kBikePlayer);
  bike.add<Rigidbody>();
  bike.add<BoxCollider>().size = {0.6f, 1.2f, 2.0f};
  auto& driver = bike.add<BikeDriver>();
  driver.rider = &make_object(engine, "rider", &bike);
  for (Vec3 at : {Vec3{0, 3, -7}, Vec3{0, 1.2f, 2.5f}}) {
    // The current length of the list supplies the index, so the two positions become
    // "camera_views[0]" and "camera_views[1]" in the order written. They are local and travel with
    // the bike.
    Object& view = make_object(engine, indexed("camera_views", driver.camera_views.size()), &bike);
    view.set_local_position(at);
    driver.camera_views.emplace_back(&view);
  }
  tagged(engine, tags::kFollowMe, &bike);

  // Variants 0 to 2 fire from the shared muzzle list; the last one from the scene's own pair.
  constexpr std::size_t kListed = 3;
  // Two muzzles per bike. For k = 1 the names are "Fire_points[2]" and "Fire_points[3]"; for k = 3
  // they are "Fire_point1" and "Fire_point2".
  for (std::size_t m = 0; m < 2; ++m) {
    const std::string name =
        k < kListed ? indexed("Fire_points", 2 * k + m) : "Fire_point" + std::to_string(m + 1);
    Object& muzzle = make_object(engine, name, &bike);
    muzzle.set_local_position(tuning.muzzles[m]);
    // Appending gives the index in the name only because bikes are built in ascending order of k.
    // The pair has room for one unlisted variant; another would replace its references.
    if (k < kListed) {
      tc.Fire_points.emplace_back(&muzzle);
    } else {
      (m == 0 ? tc.Fire_point1 : tc.Fire_point2) = &muzzle;
    }
  }
  return bike;
}

void build_bikes(Engine& engine, const RigContent& content, Rig& rig) {
  for (std::size_t k = 0; k < content.robots.size(); ++k) {
    Object& bike = build_bike(engine, k, content.robots[k], rig);
    // Both lists grow together, so index k means the same robot for the switcher and for the
    // camera. The camera must already exist.
    rig.switcher->Bikes.emplace_back(&bike);
    rig.bike_camera->bike_target.emplace_back(&bike);
  }
}

// --- Cameras ---

void build_cameras(Engine& engine, Rig& rig) {
  rig.switcher->hero_camera = &make_object(engine, "hero_camera", nullptr);
  // Hidden at the start, while the hero camera above is visible, in keeping with the hero form
  // that opens a mission.
  Object& bike_camera = make_object(engine, "car_camera", nullptr, false);
  rig.bike_camera = &bike_camera.add<VehicleCamera>();
  rig.bike_camera->variant_key = std::string(keys::kCurrentItemInPlay);
  rig.switcher->car_camera = &bike_camera;
}

// --- Controls ---

void build_hero_controls(Engine& engine, MainSceneParts& parts, Rig& rig) {
  Object* controls = parts.mobile_control;
  transform_control& tc = *rig.switcher;
  Power_Handler& ph = *rig.powers;
  tc.hero_input = controls;
  tc.car_button = &make_control(engine, "car_button", controls, tc, "transfor_car").object();
  // Each tuple joins a name, the operation it calls and the field to fill, so both power buttons
  // take the same steps and start hidden.
  for (auto [name, op, field] : {std::tuple{"Power_btn_1", "Power1", &ph.Power_btn_1},
                                 std::tuple{"Power_btn_2", "Power2", &ph.Power_btn_2}}) {
    Object& button = make_control(engine, name, controls, ph, op).object();
    button.set_active(false);
    *field = &button;
  }
  rig.mobile_inputs = &make_object(engine, "mobile_inputs", controls);
  // The touch name equals the object's name, so pressing "jump" pushes the touch control "jump".
  for (const char* input : {"jump", "roll", "crouch", "attack"})
    make_touch_control(engine, input, rig.mobile_inputs, input);
  // The hero starts on the ground: the flight controls are off until it leaves it.
  for (auto [name, slot] :
       {std::pair{"Fly_button", &rig.fly_button}, std::pair{"Fly_buttons_Up", &rig.fly_up},
        std::pair{"Fly_buttons_Down", &rig.fly_down}}) {
    Image& image = make_touch_control(engine, name, controls, name);
    // Only the image is disabled and the object stays active, unlike the power buttons, so the
    // image has to be enabled again to bring the control back.
    image.set_enabled(false);
    *slot = &image.object();
  }
}

void build_bike_controls(Engine& engine, MainSceneParts& parts, Rig& rig) {
  transform_control& tc = *rig.switcher;
  tc.car_input = parts.bike_canvas;
  Object& back =
      make_control(engine, "hero_button", parts.bike_canvas, tc, "transfor_Hero").object();
  // Hidden by itself as well as through bike_canvas, so showing the canvas is not enough to offer
  // the way back.
  back.set_active(false);
  tc.hero_button = &back;
  tc.fire_btn = &make_control(engine, "fire_btn", parts.bike_canvas, tc, "bike_shooting").object();
  // Goes to the bike camera instead of the switcher, so build_cameras must have run.
  make_control(engine, "ChangeView", parts.bike_canvas, *rig.bike_camera, "ChangeView");
}

// --- Heroes ---

void build_hero(Engine& engine, std::size_t k, const RigContent& content, Object& hero, Rig& rig) {
  // The index must be within the tuning list; the loop in build_heroes guarantees that.
  const RobotRigContent& tuning = content.robots[k];
  tagged(engine, tags::kParticleObj1, &hero, tuning.power_marker);
  tagged(engine, tags::kParticleObj2, &hero, tuning.vehicle_marker);
  tagged(engine, tags::kFollowMe, &hero);
  // A hero without an Animator is accepted and simply gets no blend time.
  if (auto* animator = hero.get<Animator>())
    animator->transition_seconds = content.hero_blend_seconds;

  RobotHero* controller = hero.get<RobotHero>();
  // A hero without the RobotHero component keeps its markers but receives no parts or controls.
  if (controller == nullptr) return;
  // An array of pointers to the three fields lets one loop fill them: i = 0 makes the hidden
  // "part1" and stores it in part1.
  ObjectRef* parts[] = {&controller->part1, &controller->part2, &controller->part3};
  for (std::size_t i = 0; i < 3; ++i)
    *parts[i] = &make_object(engine, "part" + std::to_string(i + 1), &hero, false);
  // All heroes share the same buttons, made once in build_hero_controls, which therefore has to
  // run first; before that these pointers are null.
  controller->Fly_button = rig.fly_button;
  controller->Fly_buttons_Up = rig.fly_up;
  controller->Fly_buttons_Down = rig.fly_down;
  // These strings must match the touch names given in build_hero_controls, or a press would push a
  // name that no input is bound to.
  controller->flyInput.binding.touch = "Fly_button";
  controller->flyUpInput.binding.touch = "Fly_buttons_Up";
  controller->flyDownInput.binding.touch = "Fly_buttons_Down";
  controller->mobile_inputs = rig.mobile_inputs;
  controller->car_button = rig.switcher->car_button;
  controller->power1 = rig.powers->Power_btn_1;
  controller->power2 = rig.powers->Power_btn_2;
}

void build_heroes(Engine& engine, const RigContent& content, MainSceneParts& parts, Rig& rig) {
  // Stops at the shorter list: with four heroes and three tunings, only the first three are rigged
  // and registered.
  for (std::size_t k = 0; k < parts.heroes.size() && k < content.robots.size(); ++k) {
    Object& hero = *parts.heroes[k];
    build_hero(engine, k, content, hero, rig);
    // The switcher and the powers list the heroes in the same order as the bikes, so one index
    // selects the matching hero and bike.
    rig.switcher->Transformer.emplace_back(&hero);
    rig.powers->Transformers.emplace_back(&hero);
  }
  Object& parking = make_object(engine, "hero_false_transform", nullptr);
  parking.set_position(kParkingSpot);
  rig.switcher->hero_false_transform = &parking;
}

}  // namespace

// The order follows the dependencies: components first, cameras before the bikes that register as
// targets, and controls before the heroes that refer to them.
void build_robot_rig(Engine& engine, const GameContent& content, MainSceneParts& parts) {
  Rig rig;
  build_components(engine, rig);
  rig.powers->Projectile_position = content.rig.projectile_position;
  build_cameras(engine, rig);
  build_bikes(engine, content.rig, rig);
  build_hero_controls(engine, parts, rig);
  build_bike_controls(engine, parts, rig);
  build_heroes(engine, content.rig, parts, rig);
}

}  // namespace gb
