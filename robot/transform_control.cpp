/*
 * Switches the player between a hero object and a vehicle object by showing one set of objects and
 * hiding the other. start() picks the pair and the muzzles by the stored variant, and the
 * operations then work on those references. The change to the vehicle is split: transfor_car()
 * does its part at once and transfor_car_set() finishes after a wait, while transfor_Hero() runs
 * in one go. Firing uses the same kind of split, with onkro() giving the button back later.
 */
#include "robot/transform_control.h"

#include <string>

#include "core/keys.h"
#include "core/shared_values.h"
#include "platform/list_entry.h"
#include "platform/ui.h"
#include "platform/wiring.h"

namespace gb {

namespace {
// Does nothing without an animator, so a form switch still goes through for a robot that has none.
void play_state(const Ref<Animator>& animator, const char* state) {
  if (Animator* a = animator.get()) a->play(state);
}

}  // namespace

const Wiring& transform_control::wiring() const {
  using C = transform_control;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::transfor_car>("transfor_car"),
      operation<&C::transfor_Hero>("transfor_Hero"),
      operation<&C::bike_shooting>("bike_shooting"),
  };
  // `hero`, `anim` and `car` are not declared here; start() fills them from the two lists.
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Transformer>("Transformer"), reference<&C::Bikes>("Bikes"),
      reference<&C::hero_camera>("hero_camera"), reference<&C::hero_button>("hero_button"),
      reference<&C::car_button>("car_button"),   reference<&C::car_camera>("car_camera"),
      reference<&C::car_input>("car_input"),     reference<&C::Fire_prefab>("Fire_prefab"),
      reference<&C::Fire_points>("Fire_points"), reference<&C::fire_btn>("fire_btn"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

void transform_control::start() {
  // The shared values live as long as the engine, so a flag left set by an earlier scene is
  // cleared here.
  shared().bike_active = false;
  const int variant = engine().settings().get_int(keys::kCurrentItemInPlay, 0);
  const ObjectRef* hero_entry = list_entry(Transformer, variant);
  const ObjectRef* car_entry = list_entry(Bikes, variant);
  // Both entries must exist before either is taken, so a hero is never paired with another
  // variant's vehicle. On failure the three references keep what the scene gave them, and start()
  // still goes on to the marker and the muzzles.
  if (hero_entry == nullptr || car_entry == nullptr) {
    engine().log().error("CurrentItemInPlay " + std::to_string(variant) +
                         " has no hero or vehicle; form switching has no robot");
  } else {
    hero = *hero_entry;
    anim = hero ? hero->get<Animator>() : nullptr;
    car = *car_entry;
  }
  hero_car_position = engine().find_with_tag(tags::kParticleObj2);
  choose_muzzles(variant);
}

void transform_control::choose_muzzles(int variant) {
  // Variant 3 fires from the muzzles set in the scene; 0 to 2 take theirs from the list.
  constexpr int kListedVariants = 3;
  if (variant == kListedVariants) return;
  // Each listed variant owns two neighbouring entries: variant 2 takes Fire_points[4] and
  // Fire_points[5], so the list needs at least 6 entries for it. A negative variant gives a huge
  // index here, but the first test below rejects it before the index is used.
  const std::size_t first = 2 * static_cast<std::size_t>(variant);
  if (variant < 0 || variant > kListedVariants || first + 1 >= Fire_points.size()) {
    engine().log().error("CurrentItemInPlay " + std::to_string(variant) +
                         " has no muzzles in Fire_points; the scene's muzzles are kept");
    return;
  }
  Fire_point1 = Fire_points[first];
  Fire_point2 = Fire_points[first + 1];
}

void transform_control::update() {
  // Repeats the lookup each frame while the marker is missing, since a hidden marker cannot be
  // found by its tag in start().
  if (!hero_car_position) hero_car_position = engine().find_with_tag(tags::kParticleObj2);
}

void transform_control::set_joysticks(bool on) {
  // Only the image is switched, so the object itself stays active and its tag can still be found
  // for the next switch.
  for (std::string_view tag : {tags::kJoy1, tags::kJoy2, tags::kJoyi})
    if (Object* joy = engine().find_with_tag(tag))
      if (auto* image = joy->get<Image>()) image->set_enabled(on);
}

void transform_control::play_transform_sound() {
  if (AudioSource* sound = sound_of_transform.get()) sound->play();
}

// --- Hero to vehicle ---

void transform_control::transfor_car() {
  set_shown(car_button, false);
  play_transform_sound();
  play_state(anim, "transform_down");
  // Objects are found by tag only while shown, and the joysticks sit in the hero controls:
  // they are switched while those controls are still up.
  set_joysticks(false);
  set_shown(hero_input, false);
  start_sequence(transfor_car_set());
}

Sequence transform_control::transfor_car_set() {
  // Set before the wait, so the flag already reads as vehicle form while the vehicle has yet to
  // appear.
  shared().bike_active = true;
  co_await wait_seconds(kVehicleDelay);
  set_shown(hero_button, true);
  set_shown(hero_camera, false);
  set_shown(car_camera, true);
  if (Object* vehicle = car.get()) {
    vehicle->set_active(true);
    // The marker is read before the hero is moved below, so a marker that travels with the hero
    // still gives the place of the change.
    if (Object* marker = hero_car_position.get()) {
      vehicle->set_position(marker->position());
      vehicle->set_rotation(marker->rotation());
    }
  }
  if (Object* h = hero.get()) {
    if (Object* parking = hero_false_transform.get()) h->set_position(parking->position());
    h->set_active(false);
  }
  set_shown(car_input, true);
  set_shown(hero_input, false);
}

// --- Vehicle to hero ---

void transform_control::transfor_Hero() {
  shared().bike_active = false;
  set_shown(hero_button, false);
  if (Object* h = hero.get()) {
    // The hero takes over the vehicle's position and rotation, so it comes back where the ride
    // ended.
    h->set_active(true);
    if (Object* vehicle = car.get()) {
      h->set_position(vehicle->position());
      h->set_rotation(vehicle->rotation());
    }
  }
  set_shown(car, false);
  play_transform_sound();
  play_state(anim, "transform_up");
  // The joysticks can be found once the hero controls are shown again.
  set_shown(hero_input, true);
  set_joysticks(true);
  set_shown(hero_camera, true);
  set_shown(car_input, false);
  set_shown(car_camera, false);
  set_shown(car_button, true);
}

// --- Vehicle weapon ---

void transform_control::bike_shooting() {
  // The disabled button is what spaces the volleys: this function checks no time itself, so a
  // direct call fires at once.
  if (Object* button_object = fire_btn.get())
    if (auto* button = button_object->get<Button>()) button->interactable = false;
  start_sequence(onkro());
  if (AudioSource* sound = fire_sound.get()) sound->play();
  fire_from(Fire_point1);
  fire_from(Fire_point2);
}

Sequence transform_control::onkro() {
  co_await wait_seconds(kFireInterval);
  if (Object* button_object = fire_btn.get())
    if (auto* button = button_object->get<Button>()) button->interactable = true;
}

void transform_control::fire_from(const ObjectRef& muzzle) {
  Object* point = muzzle.get();
  if (point == nullptr || !Fire_prefab) return;
  // Only the muzzle's position is used, not its rotation. At one volley of two per 0.25 s and a
  // life of 3 s, about 24 shots exist at once.
  Object& shot = engine().instantiate(*Fire_prefab, point->position(), Quat::identity());
  engine().remove(shot, kShotLifetime);
}

}  // namespace gb
