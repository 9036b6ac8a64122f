#pragma once
// The twenty missions: kill targets, briefings, start positions, the enemies shown at start,
// the groups that story panels and wave releasers let loose later, and the pickups, keys,
// cages and vehicle pick spots of each level.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace gb {

// A waypoint route walked by the enemy's navigation agent.
struct PatrolContent {
  std::vector<Vec3> waypoints;  // at least one
  int number = 0;               // the first waypoint of a sequenced route
  float speed = 1;
  bool sequenced = false;     // in order and stop at the end; else random waypoints
  int stopping_distance = 0;  // arrival radius; 0 never arrives
  bool stop = false;
  float rotor_speed = 0;  // degrees per second of a spinning part, stopped at the route's end
};

struct EnemyContent {
  std::string name;
  Vec3 position;
  int score = 100;  // coins paid when it dies
  float health = 100;
  float max_health = 100;
  float regeneration = 0;    // health regained per second, as a lerp factor
  float recovery_delay = 0;  // seconds after a hit before regeneration
  std::optional<PatrolContent> patrol;
  bool hit_zone = false;         // a trigger volume that "E_Plane" objects hurt
  bool remove_when_dead = true;  // the object goes 5 s after the death
};

// A story panel: opens when `kill` equals the threshold, releases its group on continue.
struct StoryContent {
  std::string text;
  int threshold = 1;
  float letter_pause = 0.1f;
  std::vector<EnemyContent> enemies;
};

enum class ReleaserKind { MapGet, PoliceActive, TheifActive };

// A place that lets its enemy group loose when the hero reaches it.
struct ReleaserContent {
  ReleaserKind kind = ReleaserKind::MapGet;
  Vec3 position;
  Vec3 size{2, 2, 2};   // the trigger volume
  Vec3 thief_position;  // theif_active only
  std::vector<EnemyContent> enemies;
};

enum class PickupKind { Bottle1, Bottle2, Key, Health };

struct PickupContent {
  PickupKind kind = PickupKind::Health;
  Vec3 position;
};

enum class CageKind { OnePrisoner, TwoPrisoners };  // door_check, door_check_2

struct CageContent {
  CageKind kind = CageKind::OnePrisoner;
  Vec3 position;  // the door
};

struct PickSpotContent {
  int car_No = 0;
  Vec3 position;
};

struct MissionContent {
  int number = 0;       // 1 to 20
  int kill_target = 1;  // `enemies` of its level setting
  std::string briefing;
  Vec3 start_position;
  float start_yaw = 0;                // degrees
  std::vector<EnemyContent> enemies;  // shown with the level object
  std::vector<StoryContent> stories;
  std::vector<ReleaserContent> releasers;
  std::vector<PickupContent> pickups;
  std::vector<CageContent> cages;
  std::vector<PickSpotContent> pick_spots;

  // Enemies that can be killed without continuing a story: shown at start or let loose by a
  // wave releaser.
  int kills_before_stories() const;
  // Every enemy the mission can release: the above plus every story's group.
  int reachable_kills() const;
  // A key or a cage: what a kill-and-key goal needs.
  bool has_special_goal() const;
};

struct MissionsContent {
  std::vector<MissionContent> missions;  // index = number - 1
};

// Reads and checks the missions; throws ContentError naming the file, the field path and what
// was expected, also when a mission's goal cannot be reached with what it can release.
MissionsContent load_missions(const std::filesystem::path& file);

std::string_view releaser_kind_name(ReleaserKind kind);
std::string_view pickup_kind_name(PickupKind kind);
std::string_view cage_kind_name(CageKind kind);

}  // namespace gb
