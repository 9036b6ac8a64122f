// "MainScene": one mission, with every robot's hero and every mission's level object.
#include "core/keys.h"
#include "menus/Persistonload_music.h"
#include "mission/MissonStatements.h"
#include "mission/missionComplete.h"
#include "mission/vGameController.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "robot/robot_hero.h"
#include "scenes/build_list.h"
#include "scenes/main_scene_parts.h"
#include "scenes/scene_kit.h"
#include "services/DummyAnalyticsEvent.h"

namespace gb {

namespace {

// Gives the source an object of its own; a null parent puts it at the root of the scene.
Ref<AudioSource> make_sound(Engine& engine, std::string name, Object* parent) {
  return &make_object(engine, std::move(name), parent).add<AudioSource>();
}

// Makes one hero per robot variant, all hidden, so none is in play until something shows the
// chosen one.
void build_heroes(Engine& engine, MainSceneParts& parts) {
  vGameController& gc = *parts.controller;
  for (int i = 0; i < keys::kRobotCount; ++i) {
    Object& hero = make_object(engine, "Players[" + std::to_string(i) + "]", nullptr, false);
    hero.set_tag(tags::kPlayer);
    hero.add<Rigidbody>();
    hero.add<CapsuleCollider>();
    hero.add<Animator>();
    hero.add<RobotHero>();
    // The two lists take the same heroes in the same order; the robot rig later pairs entry k with
    // the tuning of robot k.
    gc.Players.emplace_back(&hero);
    parts.heroes.push_back(&hero);
  }
}

void build_hud(Engine& engine, MainSceneParts& parts) {
  vGameController& gc = *parts.controller;
  // Stored in the parts first, because the HUD elements below use it as their parent; the canvas
  // must already exist.
  parts.hud = &make_object(engine, "HUD", parts.canvas);
  gc.Score = &make_text(engine, "Score", parts.hud, "0");
  gc.health_Bar_F = &make_image(engine, "health_Bar_F", parts.hud);
  // Portraits start hidden and follow robot order, so portrait i belongs to Players[i].
  for (int i = 0; i < keys::kRobotCount; ++i)
    gc.Player_prof.emplace_back(
        &make_image(engine, "Player_prof[" + std::to_string(i) + "]", parts.hud, false).object());
  make_control(engine, "pause", parts.hud, gc, "pause");
}

void build_briefing(Engine& engine, const GameContent& content, MainSceneParts& parts) {
  vGameController& gc = *parts.controller;
  Object& panel = make_object(engine, "Instruction_Pannel", parts.canvas, false);
  gc.Instruction_Pannel = &panel;
  auto& briefing = panel.add<MissonStatements>();
  // One panel serves every mission, so it receives all briefings, in content order: entry 0 is the
  // text of the first mission in the list.
  for (const MissionContent& m : content.missions.missions)
    briefing.missionStatements.push_back(m.briefing);
  make_text(engine, "textcomp", &panel);
  briefing.tik = make_sound(engine, "tik", &panel);
  Button& play = make_control(engine, "Play_Btn", &panel, gc, "Continue");
  // A second listener beside the controller's "Continue", which make_control has bound, so one
  // press reaches both.
  play.add_listener(play.object().add<DummyAnalyticsEvent>(), "DummyAnalyticsEvent");
  // Hidden separately from the panel, so it stays away when the panel is shown until it is
  // activated through Play_Btn.
  play.object().set_active(false);
  briefing.Play_Btn = &play.object();
}

void build_controls(Engine& engine, MainSceneParts& parts) {
  // Kept in the parts as well as in the controller, because the level and rig builders attach to
  // it later.
  parts.mobile_control = &make_object(engine, "mobile_control", parts.canvas);
  parts.controller->mobile_control = parts.mobile_control;
  for (std::string_view tag : {tags::kJoy1, tags::kJoy2, tags::kJoyi}) {
    Image& joy = make_image(engine, std::string(tag), parts.mobile_control);
    // The stick's object carries the same string as name and tag.
    joy.object().set_tag(tag);
    // The movement stick takes a finger only while the hero's controls are shown.
    if (tag == tags::kJoy1) joy.object().add<TouchStick>();
  }
  // Starts hidden while the hero's controls are visible, so a mission opens with the hero form.
  // The whole canvas acts as the stick here, with no separate joystick image.
  parts.bike_canvas = &make_object(engine, "bike_canvas", parts.canvas, false);
  parts.bike_canvas->add<TouchStick>();
  parts.controller->bike_canvas = parts.bike_canvas;
}

void build_screens(Engine& engine, MainSceneParts& parts) {
  vGameController& gc = *parts.controller;
  // The three screens are hidden panels whose controls all call the controller. Names such as
  // "home" and "Restart" recur between them, so a search by name has to start from the right
  // panel.
  Object& pause = make_object(engine, "canvas_Pause", parts.canvas, false);
  gc.canvas_Pause = &pause;
  make_control(engine, "resume", &pause, gc, "resume");
  make_control(engine, "Restart", &pause, gc, "Restart");
  make_control(engine, "home", &pause, gc, "home");
  make_control(engine, "exit", &pause, gc, "exit");

  Object& complete = make_object(engine, "canvas_MC", parts.canvas, false);
  gc.canvas_MC = &complete;
  // The same component sits on the failure screen with another moment, so on_show is what tells
  // the two events apart.
  complete.add<DummyAnalyticsEvent>().on_show = DummyAnalyticsEvent::Moment::Completed;
  gc.Score_Gain = &make_text(engine, "Score_Gain", &complete);
  make_control(engine, "Next_Level", &complete, gc, "Next_Level");
  make_control(engine, "Rate_now", &complete, gc, "Rate_now");
  make_control(engine, "home", &complete, gc, "home");

  Object& failed = make_object(engine, "canvas_failed", parts.canvas, false);
  gc.canvas_failed = &failed;
  failed.add<DummyAnalyticsEvent>().on_show = DummyAnalyticsEvent::Moment::Failed;
  gc.Score_failed = &make_text(engine, "Score_failed", &failed);
  make_control(engine, "Restart", &failed, gc, "Restart");
  make_control(engine, "ResetScene", &failed, gc, "ResetScene");
  make_control(engine, "home", &failed, gc, "home");
  make_control(engine, "exit", &failed, gc, "exit");
}

void build_levels(Engine& engine, const GameContent& content, MainSceneParts& parts) {
  for (const MissionContent& m : content.missions.missions) {
    // The name uses the mission number less one, while the controller's list follows content
    // order. Mission 3 becomes "level[2]" and matches index 2 only if missions are numbered from 1
    // without gaps and listed in order.
    Object& level =
        make_object(engine, "level[" + std::to_string(m.number - 1) + "]", nullptr, false);
    build_level(engine, m, parts, level);
    parts.controller->level.emplace_back(&level);
  }
}

}  // namespace

void build_main_scene(Engine& engine, const GameContent& content) {
  // Lives only for this build and owns nothing; its raw pointers pass finished objects from one
  // builder to the next.
  MainSceneParts parts;
  Object& controller_object = make_object(engine, "GameController", nullptr);
  vGameController& gc = controller_object.add<vGameController>();
  gc.store_page = content.info.store_url;
  // Reached by scripts and tools; no control of the mission screens is bound to it.
  controller_object.add<missionComplete>();
  // Must be set before the builders below run, since they dereference it at once.
  parts.controller = &gc;

  build_heroes(engine, parts);
  // The HUD, briefing, controls and screens all take this canvas as parent, so it comes before
  // them.
  parts.canvas = &make_object(engine, "Canvas", nullptr);
  build_hud(engine, parts);
  build_briefing(engine, content, parts);
  build_controls(engine, parts);
  build_screens(engine, parts);

  gc.Minimapo = &make_object(engine, "Minimapo", nullptr);
  gc.particles = &make_object(engine, "particles", nullptr, false);
  gc.win_sound = make_sound(engine, "win_sound", nullptr);
  gc.fail_sound = make_sound(engine, "fail_sound", nullptr);
  Object& music = make_object(engine, std::string(tags::kMusic), nullptr);
  music.set_tag(tags::kMusic);
  AudioSource& audio = music.add<AudioSource>();
  audio.loop = true;
  audio.play_on_awake = true;
  // The music of an earlier scene plays on; this copy then removes itself.
  music.add<Persistonload_music>();

  // Levels and rig come last: stories need mobile_control and pick spots the canvas, while the rig
  // also needs the heroes and bike_canvas.
  build_levels(engine, content, parts);
  build_robot_rig(engine, content, parts);
}

}  // namespace gb
