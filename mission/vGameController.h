#pragma once
// The controller of one mission: brings up the chosen robot and mission, holds the briefing,
// runs the HUD and the goal check every frame, and plays the completion and failure endings.
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/kits/hero_controller.h"
#include "platform/ui.h"

namespace gb {

struct SharedValues;

class vGameController : public Component {
 public:
  std::string_view type_name() const override { return "vGameController"; }
  const Wiring& wiring() const override;
  void start() override;
  void late_update() override;
  void on_destroy() override;

  // Bound to on-screen controls.
  void Continue();
  void pause();
  void resume();
  void Restart();
  void home();
  void exit();
  void Rate_now();
  void Next_Level();
  void ResetScene();

  // Hero watch.
  void OnCharacterDead(Object& hero);
  void OnLevelFinishedLoading(const std::string& scene);
  void Spawn(ObjectRef spawn_point);

  // The endings; each runs its first step at once.
  Sequence MC();
  void mission_complete();
  Sequence dead(double seconds);

  // The goal checks of missions 1 to 20, one per mission; the per-frame step runs the one of
  // "CurrentLevel".
  void Level1();
  void Level2();
  void Level3();
  void Level4();
  void Level5();
  void Level6();
  void Level7();
  void Level8();
  void Level9();
  void Level10();
  void Level11();
  void Level12();
  void Level13();
  void Level14();
  void Level15();
  void Level16();
  void Level17();
  void Level18();
  void Level19();
  void Level20();
  // Whether mission N's goal also needs `key` (a key picked up or a prisoner freed).
  static bool needs_key(int mission);

  // Scene settings.
  std::vector<ObjectRef> Players;
  std::vector<ObjectRef> Player_prof;
  ObjectRef Player;
  ObjectRef Minimapo;
  Ref<Animator> anim;
  std::vector<ObjectRef> level;
  ObjectRef canvas_failed;
  ObjectRef canvas_MC;
  ObjectRef canvas_Pause;
  Ref<Text> Score;
  Ref<Text> Score_Gain;
  Ref<Text> Score_failed;
  ObjectRef Instruction_Pannel;
  ObjectRef mobile_control;
  bool failed = false;
  ObjectRef bike_canvas;
  ObjectRef particles;
  Ref<AudioSource> win_sound;
  Ref<AudioSource> fail_sound;
  ObjectRef Back_music;
  ObjectRef spawnPoint;
  TemplateRef playerPrefab;
  Event<> OnReloadGame;
  ObjectRef currentPlayer;
  Ref<HeroController> currentController;
  Ref<Image> health_Bar_F;
  std::string store_page;  // the game's store page, from the configuration

 private:
  HeldComponent<HeroController> player_controller_;  // of `Player`
  // What the health bar shows and where, found through the handles again only when they may
  // name something else: a component added or an object gone since, or a handle set anew.
  struct BarTargets {
    std::uint64_t structure = 0;
    ObjectRef player;
    Ref<Image> bar_ref;
    Image* bar = nullptr;
    HeroController* hero = nullptr;
  };
  BarTargets bar_targets_;
  SettingKey current_level_;        // read every frame
  SharedValues* values_ = nullptr;  // the process's, found once at start
  // The goal check of mission N (1 to 20): kill goal, or kill-and-key goal.
  void goal_check(int mission);
  SharedValues& shared_values();
  bool kill_target_met();
  void begin_mission();
  void show_robot(int variant);
  void show_level(int mission);
  void show_portrait(int variant);
  void watch_hero();
  void watch(HeroController& controller);
  void set_joysticks(bool on);
  void refresh_health_bar();
  void find_health_bar_targets();

  Event<const std::string&>::Token scene_token_ = 0;
  bool subscribed_ = false;
  Event<Object&>::Token death_token_ = 0;
};

}  // namespace gb
