// The content of one mission's level object, as a level designer would lay it out.
//
// Objects are named after the fields that refer to them: a story driver "story[i]" holds its
// panel "story_canvas" and its group "new_enemies_on"; a releaser "map_get[i]" lets loose the
// level's "New_Enemies[i]", "police_active[i]" its "Police_Man_Enemies", "theif_active[i]" its
// "Theif" and "Mission_Enemeis"; a cage door "cage[i]" holds "Cage", "Lock", "mmi" and its
// prisoners; pickups are "key", "bottle_1", "bottle_2" and "health[i]"; pick spots
// "detection[i]" share the canvas's "Pick_Button".
#include "mission/Increase_Health.h"
#include "mission/Patrolligpoints.h"
#include "mission/Story.h"
#include "mission/bottle_1.h"
#include "mission/bottle_2.h"
#include "mission/dec_health.h"
#include "mission/destroy_enemy.h"
#include "mission/detection.h"
#include "mission/door_check.h"
#include "mission/door_check_2.h"
#include "mission/enemy_ai.h"
#include "mission/key_check.h"
#include "mission/level_setting.h"
#include "mission/map_get.h"
#include "mission/police_active.h"
#include "mission/story_can_enem_contr.h"
#include "mission/theif_action.h"
#include "mission/theif_active.h"
#include "platform/animation.h"
#include "platform/kits/navigation.h"
#include "platform/kits/rotator.h"
#include "platform/physics.h"
#include "scenes/main_scene_parts.h"
#include "scenes/scene_kit.h"

namespace gb {

namespace {

// The index is zero-based and written in plain decimal, so "waypoints" with 2 gives
// "waypoints[2]".
std::string indexed(std::string_view name, std::size_t i) {
  return std::string(name) + "[" + std::to_string(i) + "]";
}

// Callers that leave out the size get a volume one unit along each axis; the reference returned
// lets a caller change it further.
BoxCollider& add_trigger(Object& o, Vec3 size = {1, 1, 1}) {
  auto& volume = o.add<BoxCollider>();
  volume.is_trigger = true;
  volume.size = size;
  return volume;
}

// An object with a trigger volume at a world position.
Object& make_trigger(Engine& engine, std::string name, Object& parent, Vec3 position,
                     Vec3 size = {1, 1, 1}) {
  Object& o = make_object(engine, std::move(name), &parent);
  // This is a world position, set after the parent is attached, so content coordinates do not
  // depend on where the parent stands.
  o.set_position(position);
  add_trigger(o, size);
  return o;
}

// The route's waypoints sit beside the enemy, so that they stay put while it walks.
void build_patrol(Engine& engine, const EnemyContent& e, Object& enemy, Object& parent) {
  // Dereferences the patrol content unchecked, so a caller must test it first, as build_enemy
  // does.
  const PatrolContent& p = *e.patrol;
  auto& agent = enemy.add<NavigationAgent>();
  // The agent and the patrol script take the same content speed; a change to one alone would leave
  // the two with different figures.
  agent.speed = p.speed;
  auto& mover = enemy.add<Patrolligpoints>();
  mover.number = p.number;
  mover.speed = p.speed;
  mover.Stop = p.stop;
  mover.sequenced = p.sequenced;
  mover.StoppingDistance = p.stopping_distance;
  Object& route = make_object(engine, e.name + "_route", &parent);
  for (std::size_t i = 0; i < p.waypoints.size(); ++i) {
    // Waypoints are made and appended in content order, so entry i of the mover's list is the
    // object "waypoints[i]". An empty list leaves a bare route object and an empty list in the
    // mover.
    Object& w = make_object(engine, indexed("waypoints", i), &route);
    w.set_position(p.waypoints[i]);
    mover.waypoints.emplace_back(&w);
  }
  // Zero means no rotor at all. A negative speed still makes one, because the test is for
  // inequality.
  if (p.rotor_speed != 0) {
    Object& rotor = make_object(engine, "rotor", &enemy);
    rotor.add<Rotator>().degrees_per_second = p.rotor_speed;
  }
}

// Serves both enemies placed straight under the level and those inside hidden groups; only the
// parent passed in differs.
void build_enemy(Engine& engine, const EnemyContent& e, Object& parent) {
  Object& o = make_object(engine, e.name, &parent);
  o.set_position(e.position);
  auto& enemy = o.add<EnemyAI>();
  enemy.score = e.score;
  // Maximum and current health come from separate content fields, so an enemy can start below its
  // maximum.
  enemy.max_health = e.max_health;
  enemy.current_health = e.health;
  enemy.health_recovery = e.regeneration;
  enemy.health_recovery_delay = e.recovery_delay;
  o.add<CapsuleCollider>();
  o.add<Animator>();
  if (e.remove_when_dead) o.add<destroy_enemy>();
  if (e.hit_zone) {
    // The zone is a child object so that its trigger stays apart from the enemy's own capsule, and
    // it moves with the enemy. With the box centred on the zone, a height of 2 at an offset of 1
    // spans 0 to 2 above the enemy's origin.
    Object& zone = make_object(engine, "hit_zone", &o);
    zone.set_local_position({0, 1, 0});
    add_trigger(zone, {1.5f, 2, 1.5f});
    zone.add<dec_health>();
  }
  if (e.patrol) build_patrol(engine, e, o, parent);
}

// A group of enemies under one object, hidden until something releases it.
Object& build_group(Engine& engine, std::string name, const std::vector<EnemyContent>& enemies,
                    Object& parent) {
  // Only the group is created hidden, not the enemies in it, so showing the group is enough to
  // release them together. An empty list still yields a group, which means the caller's field
  // refers to a real object.
  Object& group = make_object(engine, std::move(name), &parent, false);
  for (const EnemyContent& e : enemies) build_enemy(engine, e, group);
  return group;
}

void build_story(Engine& engine, const StoryContent& s, std::size_t i, const MainSceneParts& parts,
                 Object& level) {
  Object& o = make_object(engine, indexed("story", i), &level);
  // The continue handler lives on the driver, not on the hidden panel, so that it starts with
  // the level and resets the shared flags before any story of the mission is continued.
  auto& handler = o.add<story_can_enem_contr>();
  auto& story = o.add<Story>();
  story.mobile_control = parts.mobile_control;
  story.missionStatements = s.text;
  story.story_start_on_enemies = s.threshold;
  story.letterPause = s.letter_pause;

  // Driver and handler must refer to this same panel: one would otherwise act on a panel the other
  // does not know.
  Object& panel = make_object(engine, "story_canvas", &o, false);
  story.story_canvas = &panel;
  handler.story_canvas = &panel;
  story.story_statement_text = &make_text(engine, "story_statement_text", &panel);
  story.tik = &make_object(engine, "tik", &panel).add<AudioSource>();
  // The control is hidden on its own as well as through the panel, so showing the panel does not
  // bring it up; it has to be activated separately through play_Btn.
  Button& next = make_control(engine, "play_Btn", &panel, handler, "story_continue");
  next.object().set_active(false);
  story.play_Btn = &next.object();

  // The group hangs under the driver and not under the panel, so hiding the panel again does not
  // hide the enemies already released.
  story.new_enemies_on = &build_group(engine, "new_enemies_on", s.enemies, o);
}

void build_map_get(Engine& engine, const ReleaserContent& r, std::size_t i, Object& level) {
  // This group is a child of the level, not of the trigger, so its enemies do not depend on the
  // trigger object staying active.
  Object& group = build_group(engine, indexed("New_Enemies", i), r.enemies, level);
  make_trigger(engine, indexed("map_get", i), level, r.position, r.size)
      .add<map_get>()
      .New_Enemies = &group;
}

void build_police(Engine& engine, const ReleaserContent& r, std::size_t i, Object& level) {
  // Here the trigger object is the parent of the group, so it has to stay active for the released
  // enemies to be seen.
  Object& o = make_trigger(engine, indexed("police_active", i), level, r.position, r.size);
  o.add<police_active>().Police_Man_Enemies =
      &build_group(engine, "Police_Man_Enemies", r.enemies, o);
}

void build_thief(Engine& engine, const ReleaserContent& r, std::size_t i, Object& level) {
  Object& o = make_trigger(engine, indexed("theif_active", i), level, r.position, r.size);
  auto& releaser = o.add<theif_active>();
  // The thief is visible from the start, while the group built below waits hidden. Both are
  // children of the trigger object.
  Object& thief = make_object(engine, "Theif", &o);
  // World coordinates again, so thief_position is not an offset from the trigger, although the
  // trigger is the parent.
  thief.set_position(r.thief_position);
  thief.add<Animator>();
  thief.add<theif_action>().theif = &thief;
  releaser.Theif = &thief;
  releaser.Mission_Enemeis = &build_group(engine, "Mission_Enemeis", r.enemies, o);
}

void build_releasers(Engine& engine, const MissionContent& mission, Object& level) {
  // One counter per ReleaserKind, indexed by the enum's value; a further kind needs a larger array
  // as well as a new case.
  std::size_t counts[3] = {};
  for (const ReleaserContent& r : mission.releasers) {
    // Numbering runs separately within a kind: the sequence MapGet, PoliceActive, MapGet gives
    // "map_get[0]", "police_active[0]" and "map_get[1]".
    const std::size_t i = counts[static_cast<int>(r.kind)]++;
    switch (r.kind) {
      case ReleaserKind::MapGet:
        build_map_get(engine, r, i, level);
        break;
      case ReleaserKind::PoliceActive:
        build_police(engine, r, i, level);
        break;
      case ReleaserKind::TheifActive:
        build_thief(engine, r, i, level);
        break;
    }
  }
}

// What a power bottle shows sits beside the bottle: the bottle itself goes 0.2 s after pickup.
void build_pickups(Engine& engine, const MissionContent& mission, Object& level) {
  // Only health packs are numbered. The sequence Health, Key, Health gives "health[0]", "key" and
  // "health[1]"; bottles and keys have fixed names, so two of a kind would share one.
  std::size_t packs = 0;
  for (const PickupContent& p : mission.pickups) {
    switch (p.kind) {
      case PickupKind::Bottle1:
        // The right side of an assignment is evaluated first since C++17, so the hidden "power1"
        // exists before the bottle's trigger is made.
        make_trigger(engine, "bottle_1", level, p.position).add<bottle_1>().power1 =
            &make_object(engine, "power1", &level, false);
        break;
      case PickupKind::Bottle2:
        make_trigger(engine, "bottle_2", level, p.position).add<bottle_2>().power2 =
            &make_object(engine, "power2", &level, false);
        break;
      case PickupKind::Key:
        make_trigger(engine, "key", level, p.position).add<key_check>();
        break;
      case PickupKind::Health:
        make_trigger(engine, indexed("health", packs++), level, p.position).add<Increase_Health>();
        break;
    }
  }
}

Object& prisoner(Engine& engine, std::string name, Object& door, Vec3 offset) {
  Object& p = make_object(engine, std::move(name), &door);
  // The offset is local to the door, so prisoners follow the cage: a door at (10, 0, 5) puts the
  // one at (-0.6, 0, 1.5) at (9.4, 0, 6.5).
  p.set_local_position(offset);
  p.add<Animator>();
  return p;
}

void build_cage(Engine& engine, const CageContent& c, std::size_t i, Object& level) {
  Object& door = make_object(engine, indexed("cage", i), &level);
  door.set_position(c.position);
  // A plain collider without the trigger flag, unlike the volumes from add_trigger.
  door.add<BoxCollider>().size = {1.2f, 2.2f, 0.2f};
  // Both kinds are handled through the door_check base, so the shared fields are filled once
  // below. A kind other than TwoPrisoners gets the single-prisoner door.
  door_check* check =
      c.kind == CageKind::TwoPrisoners ? &door.add<door_check_2>() : &door.add<door_check>();
  check->prisoner = &prisoner(engine, "prisoner", door, {-0.6f, 0, 1.5f});
  // The cast gives null for a plain door_check, so the second prisoner is made only for a
  // two-prisoner cage.
  if (auto* two = dynamic_cast<door_check_2*>(check))
    two->prisoner_2 = &prisoner(engine, "prisoner_2", door, {0.6f, 0, 1.5f});
  check->Cage = &make_object(engine, "Cage", &door);
  check->Lock = &make_object(engine, "Lock", &door);
  check->mmi = &make_object(engine, "mmi", &door);
}

// One pick control serves every spot; it sits on the canvas, hidden until the hero stands in one.
Object& pick_button(Engine& engine, const MainSceneParts& parts) {
  // The first spot creates the control and later ones find it, across missions too, since the
  // levels share one canvas. The lookup has to see hidden children, or each spot would add
  // another.
  if (Object* existing = parts.canvas->find_child("Pick_Button")) return *existing;
  Object& button = make_object(engine, "Pick_Button", parts.canvas, false);
  button.add<Image>();
  button.add<Button>();
  return button;
}

void build_pick_spots(Engine& engine, const MissionContent& mission, const MainSceneParts& parts,
                      Object& level) {
  for (std::size_t i = 0; i < mission.pick_spots.size(); ++i) {
    const PickSpotContent& s = mission.pick_spots[i];
    auto& spot = make_trigger(engine, indexed("detection", i), level, s.position, {3, 2, 3})
                     .add<detection>();
    spot.car_No = s.car_No;
    spot.Pick_Button = &pick_button(engine, parts);
  }
}

}  // namespace

// Fills a level object that the caller has already created; build_levels passes it in hidden, so
// its content stays out of play until the level is shown.
void build_level(Engine& engine, const MissionContent& mission, const MainSceneParts& parts,
                 Object& level_object) {
  auto& setting = level_object.add<level_setting>();
  // The target is the content's own figure, not a count of the enemies built below, so adding
  // enemies to a mission does not change it.
  setting.enemies = mission.kill_target;
  Object& start = make_object(engine, "Position", &level_object);
  start.set_position(mission.start_position);
  // The yaw turns the start only about the up axis; there is no tilt.
  start.set_rotation(Quat::angle_axis(mission.start_yaw, kUp));
  setting.Position = &start;
  // These enemies sit directly under the level and appear with it, unlike those in the hidden
  // groups of stories and releasers.
  for (const EnemyContent& e : mission.enemies) build_enemy(engine, e, level_object);
  for (std::size_t i = 0; i < mission.stories.size(); ++i)
    build_story(engine, mission.stories[i], i, parts, level_object);
  build_releasers(engine, mission, level_object);
  build_pickups(engine, mission, level_object);
  for (std::size_t i = 0; i < mission.cages.size(); ++i)
    build_cage(engine, mission.cages[i], i, level_object);
  build_pick_spots(engine, mission, parts, level_object);
}

}  // namespace gb
