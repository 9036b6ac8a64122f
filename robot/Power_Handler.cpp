/*
 * Picks the hero and shows one power button at start, then serves the two powers. A press plays
 * the hero's attack state, hides its button and starts a sequence that waits before the sound and
 * effects. Separately, update works through raw pointers to the follow object and the hero, and
 * refreshes them together with the marker handles when the held state stops matching.
 */
#include "robot/Power_Handler.h"

#include <bit>
#include <cstdint>
#include <string>

#include "core/keys.h"
#include "platform/list_entry.h"
#include "platform/wiring.h"

namespace gb {

namespace {
void play_state(const Ref<Animator>& animator, const char* state) {
  if (Animator* a = animator.get()) a->play(state);
}

void play(const Ref<AudioSource>& sound) {
  if (AudioSource* s = sound.get()) s->play();
}

// Bit for bit the identity: a -0 part would read as identity in a comparison, yet not be one.
bool unturned(const Quat& q) {
  const Quat identity = Quat::identity();
  return std::bit_cast<std::uint32_t>(q.w) == std::bit_cast<std::uint32_t>(identity.w) &&
         std::bit_cast<std::uint32_t>(q.x) == 0 && std::bit_cast<std::uint32_t>(q.y) == 0 &&
         std::bit_cast<std::uint32_t>(q.z) == 0;
}

// Effects lie flat: a quarter turn about the world x axis.
Quat lying_flat() {
  return Quat::angle_axis(90.0f, kRight);
}
}  // namespace

const Wiring& Power_Handler::wiring() const {
  using C = Power_Handler;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::Power1>("Power1"),
      operation<&C::Power2>("Power2"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Transformers>("Transformers"),
      reference<&C::Power_btn_1>("Power_btn_1"),
      reference<&C::Power_btn_2>("Power_btn_2"),
      reference<&C::particle_Prefab_1>("particle_Prefab_1"),
      reference<&C::particle_Prefab_2>("particle_Prefab_2"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

void Power_Handler::start() {
  Settings& settings = engine().settings();
  const int variant = settings.get_int(keys::kCurrentItemInPlay, 0);
  if (const ObjectRef* hero = list_entry(Transformers, variant)) {
    player = *hero;
    anim = player ? player->get<Animator>() : nullptr;
  } else {
    engine().log().error("CurrentItemInPlay " + std::to_string(variant) +
                         " has no hero in Transformers; the powers have no hero");
  }
  const int mission = settings.get_int(keys::kCurrentLevel, 1);
  // Mission 1, also the default, leaves remainder 1 and shows Power_btn_2; mission 2 leaves 0 and
  // shows Power_btn_1.
  set_shown(mission % 2 != 0 ? Power_btn_2 : Power_btn_1, true);
}

void Power_Handler::update() {
  // Must come first: the raw pointers used below are good only while the held state matches.
  if (!holds()) find_markers();
  // The map marker is kept unturned; written only when something turned it.
  if (Object* follow = held_.follow_object;
      follow != nullptr && !unturned(follow->local_rotation()))
    follow->set_local_rotation(Quat::identity());
  cap_height(held_.hero_object);
}

bool Power_Handler::holds() const {
  const Held& h = held_;
  // Comparing the handles as well catches one that was set to another object without a structure
  // change.
  return h.all_found && h.structure == engine().structure_version() &&
         h.marker_1 == particle_Obj_1 && h.marker_2 == particle_Obj_2 && h.follow == map_obj &&
         h.hero == player;
}

void Power_Handler::find_markers() {
  // A handle that still resolves is kept; only a missing one costs a tag search.
  if (!particle_Obj_1) particle_Obj_1 = engine().find_with_tag(tags::kParticleObj1);
  if (!particle_Obj_2) particle_Obj_2 = engine().find_with_tag(tags::kParticleObj2);
  if (!map_obj) map_obj = engine().find_with_tag(tags::kFollowMe);
  // Taken after the searches, so it records the handles they filled. With one marker missing,
  // all_found is false and the next update searches again.
  held_ = {engine().structure_version(),
           particle_Obj_1,
           particle_Obj_2,
           map_obj,
           player,
           map_obj.get(),
           player.get(),
           particle_Obj_1 && particle_Obj_2 && map_obj};
}

void Power_Handler::cap_height(Object* hero) {
  if (hero == nullptr) return;
  Vec3 p = hero->position();
  // A hero at height 130 is put at 100 with x and z kept; one at 100 or below is not written.
  if (p.y <= kHeightCap) return;
  p.y = kHeightCap;
  hero->set_position(p);
}

// --- Power 1: an effect at the power marker and a short-lived ground crack ---

void Power_Handler::Power1() {
  play_state(anim, "SpecialAttackPower");
  set_shown(Power_btn_1, false);
  start_sequence(power1_setting());
}

Sequence Power_Handler::power1_setting() {
  co_await wait_seconds(kEffectDelay);
  play(sound_power_1);
  // Handles are resolved after the wait, so the effect lands where the marker is now, and a marker
  // lost meanwhile is skipped.
  if (Object* marker = particle_Obj_1.get(); marker != nullptr && particle_Prefab_1) {
    Object& effect = engine().instantiate(*particle_Prefab_1, marker->position(), lying_flat());
    engine().remove(effect, kEffectLifetime);
  }
  if (Object* hero = player.get(); hero != nullptr && cracks_collider) {
    Object& cracks =
        engine().instantiate(*cracks_collider, hero->position() + Vec3{0, 0.02f, 0}, lying_flat());
    // Counted from here: the cracks go about 1.5 s after the press, the effect about 3.5 s.
    engine().remove(cracks, kCracksLifetime);
  }
}

// --- Power 2: a projectile from the vehicle marker, moved to its firing offset ---

void Power_Handler::Power2() {
  play_state(anim, "KB_Projectile_3");
  start_sequence(power2_setting());
  // The sequence has stopped at its wait by now, so the button is hidden before the projectile
  // appears.
  set_shown(Power_btn_2, false);
}

Sequence Power_Handler::power2_setting() {
  co_await wait_seconds(kEffectDelay);
  play(sound_power_2);
  Object* marker = particle_Obj_2.get();
  if (marker == nullptr) co_return;
  // Moved before its world position is read below, so the projectile starts at the firing offset.
  marker->set_local_position(Projectile_position);
  marker->set_local_rotation(Quat::identity());
  if (particle_Prefab_2) {
    Object& projectile =
        engine().instantiate(*particle_Prefab_2, marker->position(), Quat::identity());
    engine().remove(projectile, kEffectLifetime);
  }
}

}  // namespace gb
