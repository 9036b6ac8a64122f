#pragma once
// What the "MainScene" builder has made, for the builders of the robot rig and the levels.
#include <vector>

#include "content/game_content.h"
#include "mission/vGameController.h"
#include "platform/engine.h"

namespace gb {

struct MainSceneParts {
  vGameController* controller = nullptr;
  Object* canvas = nullptr;          // root of the on-screen controls
  Object* hud = nullptr;             // always-on part: balance, health bar, pause control
  Object* mobile_control = nullptr;  // the hero form's controls (joysticks inside)
  Object* bike_canvas = nullptr;     // the vehicle form's controls
  std::vector<Object*> heroes;       // `Players`, one per robot variant, hidden
};

// The robot's vehicle, cameras, form switching, powers and flight controls.
void build_robot_rig(Engine& engine, const GameContent& content, MainSceneParts& parts);
// The content of one mission's level object: start position, enemies, triggers, stories.
void build_level(Engine& engine, const MissionContent& mission, const MainSceneParts& parts,
                 Object& level_object);

}  // namespace gb
