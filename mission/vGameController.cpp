/*
 * Runs one mission from briefing to ending. start() prepares the scene and holds it at the
 * instruction panel until Continue. From then on late_update refreshes the health bar and, once
 * the shared kill count equals the target, calls the current mission's goal check, which starts
 * the completion sequence; the watched hero's death event starts the failure sequence instead. The
 * kill count outlives the scene, so it is zeroed at mission start, on a passed goal check, in the
 * failure ending and before the next level.
 */
#include "mission/vGameController.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "core/coins.h"
#include "core/keys.h"
#include "core/mission_goals.h"
#include "core/shared_values.h"
#include "menus/level_manager.h"
#include "platform/list_entry.h"
#include "platform/wiring.h"

namespace gb {

namespace {
// Tiny but not zero, so scaled time still creeps: a real minute adds 60 * 0.00001 = 0.0006 scaled
// seconds.
constexpr float kPausedTimeScale = 0.00001f;
constexpr double kFailureDelay = 3.0;

// With no ads manager this and the two banner helpers do nothing, and the caller's next steps run
// all the same.
void show_interstitial() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowInterstitialAd();
}
void show_medium_banner() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowMediumBanner(AdPosition::BottomLeft);
}
void hide_medium_banner() {
  if (AdsManager* ads = find_ads_manager()) ads->HideMediumBanner();
}

// Entry N - 1 is the goal check of mission N.
constexpr void (vGameController::*kGoalChecks[keys::kMissionCount])() = {
    &vGameController::Level1,  &vGameController::Level2,  &vGameController::Level3,
    &vGameController::Level4,  &vGameController::Level5,  &vGameController::Level6,
    &vGameController::Level7,  &vGameController::Level8,  &vGameController::Level9,
    &vGameController::Level10, &vGameController::Level11, &vGameController::Level12,
    &vGameController::Level13, &vGameController::Level14, &vGameController::Level15,
    &vGameController::Level16, &vGameController::Level17, &vGameController::Level18,
    &vGameController::Level19, &vGameController::Level20,
};

}  // namespace

// The tables are static, so the returned reference stays valid after the call and all controllers
// share one set.
const Wiring& vGameController::wiring() const {
  using C = vGameController;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::Continue>("Continue"),
      operation<&C::pause>("pause"),
      operation<&C::resume>("resume"),
      operation<&C::Restart>("Restart"),
      operation<&C::home>("home"),
      operation<&C::exit>("exit"),
      operation<&C::Rate_now>("Rate_now"),
      operation<&C::Next_Level>("Next_Level"),
      operation<&C::ResetScene>("ResetScene"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Players>("Players"),
      reference<&C::Player_prof>("Player_prof"),
      reference<&C::level>("level"),
      reference<&C::canvas_failed>("canvas_failed"),
      reference<&C::canvas_MC>("canvas_MC"),
      reference<&C::canvas_Pause>("canvas_Pause"),
      reference<&C::Score>("Score"),
      reference<&C::Score_Gain>("Score_Gain"),
      reference<&C::Score_failed>("Score_failed"),
      reference<&C::Instruction_Pannel>("Instruction_Pannel"),
      reference<&C::mobile_control>("mobile_control"),
      reference<&C::bike_canvas>("bike_canvas"),
      reference<&C::win_sound>("win_sound"),
      reference<&C::fail_sound>("fail_sound"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

// --- Mission start ---

void vGameController::start() {
  // Both caches are filled before the first late_update, since the engine skips that step for a
  // component that has not started.
  current_level_ = engine().settings().bind(keys::kCurrentLevel);
  values_ = &shared();
  begin_mission();
}

// The robot comes first because later steps build on it: the animator is taken from Player, and
// watch_hero accepts only a controller that is active.
void vGameController::begin_mission() {
  Settings& settings = engine().settings();
  const int variant = settings.get_int(keys::kCurrentItemInPlay, 0);
  show_robot(variant);

  Back_music = engine().find_with_tag(tags::kMusic);
  if (Object* music = Back_music.get())
    if (auto* audio = music->get<AudioSource>()) audio->stop();

  SharedValues& values = shared();
  // The shared values keep what an earlier mission left, which would otherwise count towards this
  // mission's kill target.
  values.enemyscore = 0;
  values.kill = 0;

  show_level(settings.get_int(keys::kCurrentLevel, 1));
  set_shown(Instruction_Pannel, true);
  set_joysticks(false);
  values.key = false;
  set_shown(mobile_control, false);
  // May stay null, with no robot or a robot without an animator; mission_complete checks for that.
  anim = Player ? Player->get<Animator>() : nullptr;
  if (Text* score = Score.get()) score->text = std::to_string(settings.get_int(keys::kScore, 0));
  show_portrait(settings.get_int(keys::kCurrentItemInPlay, 0));

  // The callback captures this, so the token is kept for on_destroy to unsubscribe before the
  // object goes.
  scene_token_ = engine().scene_loaded().subscribe(
      [this](const std::string& scene) { OnLevelFinishedLoading(scene); });
  // The engine calls on_destroy on a component that was woken but never started; this flag tells
  // it whether there is a subscription to end.
  subscribed_ = true;
  watch_hero();
}

// The variant counts from 0. One outside the list leaves Player as it was, and mission start goes
// on with that handle.
void vGameController::show_robot(int variant) {
  ObjectRef* hero = list_entry(Players, variant);
  if (hero == nullptr) {
    engine().log().error("CurrentItemInPlay " + std::to_string(variant) +
                         " is outside the robot list; no robot is shown");
    return;
  }
  Player = *hero;
  set_shown(Player, true);
}

// Missions count from 1 and the list from 0, so mission 3 shows entry 2. The 1LL makes the
// subtraction 64-bit, so even the lowest int cannot overflow.
void vGameController::show_level(int mission) {
  ObjectRef* level_object = list_entry(level, mission - 1LL);
  if (level_object == nullptr) {
    engine().log().error("CurrentLevel " + std::to_string(mission) +
                         " is outside the mission list; no level is shown");
    return;
  }
  set_shown(*level_object, true);
}

// Hides the first three portraits before showing one, since the chosen one may be among them:
// variant 1 is hidden in the loop and then shown.
void vGameController::show_portrait(int variant) {
  for (int i = 0; i < 3; ++i)
    if (ObjectRef* p = list_entry(Player_prof, i)) set_shown(*p, false);
  if (ObjectRef* p = list_entry(Player_prof, variant)) {
    set_shown(*p, true);
  } else {
    engine().log().error("CurrentItemInPlay " + std::to_string(variant) +
                         " has no portrait; none is shown");
  }
}

// Takes the first active, enabled controller in the scene. A hero is spawned only when there is
// none, no current player is set, and both template and spawn point are given.
void vGameController::watch_hero() {
  for (HeroController* controller : engine().find_components<HeroController>()) {
    if (controller->active_and_enabled()) {
      watch(*controller);
      return;
    }
  }
  if (!currentPlayer && playerPrefab && spawnPoint) Spawn(spawnPoint);
}

void vGameController::watch(HeroController& controller) {
  // The token belongs to the old controller, so it must be given back before it is overwritten.
  // Watching the same hero twice thus still leaves one subscription, and one failure ending per
  // death.
  if (HeroController* old = currentController.get()) old->on_dead.unsubscribe(death_token_);
  currentPlayer = &controller.object();
  currentController = &controller;
  death_token_ = controller.on_dead.subscribe([this](Object& hero) { OnCharacterDead(hero); });
}

// Switches the image and not the object: find_with_tag sees active objects only, so a joystick
// hidden as an object could not be found again to turn it on.
void vGameController::set_joysticks(bool on) {
  for (std::string_view tag : {tags::kJoy1, tags::kJoy2, tags::kJoyi})
    if (Object* joy = engine().find_with_tag(tag))
      if (auto* image = joy->get<Image>()) image->set_enabled(on);
}

// --- Every frame ---

void vGameController::late_update() {
  // Once dead() has set failed, the bar keeps its last fill.
  if (!failed) refresh_health_bar();
  // Every mission's goal check waits for the kill target first: until it is met, none acts.
  if (!kill_target_met()) return;
  // The range test guards the table index: mission 20 uses entry 19, while a stored 0 or 21 runs
  // no check.
  const int mission = engine().settings().get_int(current_level_, 1);
  if (mission >= 1 && mission <= keys::kMissionCount)
    (this->*kGoalChecks[static_cast<std::size_t>(mission - 1)])();
}

// The cached raw pointers hold only while the engine's structure version is unchanged, because
// attaching a component or removing an object raises it. The two handle comparisons catch a Player
// or bar set anew without such a change.
void vGameController::refresh_health_bar() {
  const BarTargets& t = bar_targets_;
  if (t.structure != engine().structure_version() || !(t.player == Player) ||
      !(t.bar_ref == health_Bar_F))
    find_health_bar_targets();
  Image* bar = bar_targets_.bar;
  HeroController* hero = bar_targets_.hero;
  if (bar == nullptr || hero == nullptr) return;
  // A fixed scale of 100: a hero with more health shows a full bar, never an overfull one.
  // Written only when it shows something else: the bar's fill changes only with health.
  const float fill = std::clamp(hero->current_health / 100.0f, 0.0f, 1.0f);
  if (bar->fill_amount != fill) bar->fill_amount = fill;
}

// A failed search is remembered too: null pointers stay cached, with no new search each frame,
// until the version or a handle changes.
void vGameController::find_health_bar_targets() {
  BarTargets& t = bar_targets_;
  t.structure = engine().structure_version();
  t.player = Player;
  t.bar_ref = health_Bar_F;
  t.bar = health_Bar_F.get();
  t.hero = t.bar != nullptr && Player ? player_controller_.on(Player) : nullptr;
}

bool vGameController::needs_key(int mission) {
  // The gb:: prefix picks the free function; without it this method would call itself without end.
  return gb::needs_key(mission);
}

// Each LevelN method only passes on its number, which gives kGoalChecks one member pointer per
// mission. The number must agree with the table position: Level1 sits at index 0.
void vGameController::Level1() {
  goal_check(1);
}
void vGameController::Level2() {
  goal_check(2);
}
void vGameController::Level3() {
  goal_check(3);
}
void vGameController::Level4() {
  goal_check(4);
}
void vGameController::Level5() {
  goal_check(5);
}
void vGameController::Level6() {
  goal_check(6);
}
void vGameController::Level7() {
  goal_check(7);
}
void vGameController::Level8() {
  goal_check(8);
}
void vGameController::Level9() {
  goal_check(9);
}
void vGameController::Level10() {
  goal_check(10);
}
void vGameController::Level11() {
  goal_check(11);
}
void vGameController::Level12() {
  goal_check(12);
}
void vGameController::Level13() {
  goal_check(13);
}
void vGameController::Level14() {
  goal_check(14);
}
void vGameController::Level15() {
  goal_check(15);
}
void vGameController::Level16() {
  goal_check(16);
}
void vGameController::Level17() {
  goal_check(17);
}
void vGameController::Level18() {
  goal_check(18);
}
void vGameController::Level19() {
  goal_check(19);
}
void vGameController::Level20() {
  goal_check(20);
}

// Before start() has filled the cache, this looks the values up instead.
SharedValues& vGameController::shared_values() {
  // The process's values live as long as its engine, and so longer than this component.
  return values_ != nullptr ? *values_ : shared();
}

// Needs exact equality: with a target of 5, neither 4 nor 6 kills meet it.
bool vGameController::kill_target_met() {
  const SharedValues& values = shared_values();
  return values.kill == values.enemies_count;
}

void vGameController::goal_check(int mission) {
  // Tested again here because the LevelN methods are public and can be called without passing
  // through late_update.
  if (!kill_target_met()) return;
  SharedValues& values = shared_values();
  if (needs_key(mission) && !values.key) return;
  // The sequence runs up to its first wait inside this call, so the coin award is made before the
  // score is read back below.
  start_sequence(MC());
  if (Text* score = Score.get())
    score->text = std::to_string(engine().settings().get_int(keys::kScore, 0));
  if (Text* gain = Score_Gain.get()) gain->text = std::to_string(values.enemyscore);
  // With a target above 0 this makes the next frame's kill test fail, so the ending is not started
  // again every frame.
  values.kill = 0;
}

// --- Endings ---

Sequence vGameController::MC() {
  // The steps down to the first wait happen at once. The waits then add up: victory sound and pose
  // at 1.5 s, particles at 3 s, completion screen at 4.5 s.
  add_coins(engine().settings(), 500);
  set_joysticks(false);
  set_shown(bike_canvas, false);
  LevelManager::LevelCompleted();
  set_shown(Minimapo, false);
  co_await wait_seconds(1.5);
  mission_complete();
  co_await wait_seconds(1.5);
  set_shown(particles, true);
  co_await wait_seconds(1.5);
  set_shown(canvas_MC, true);
  set_shown(mobile_control, false);
}

void vGameController::mission_complete() {
  if (AudioSource* sound = win_sound.get()) sound->play();
  if (Animator* animator = anim.get()) animator->play("Victory11");
}

void vGameController::OnCharacterDead(Object&) {
  start_sequence(dead(kFailureDelay));
}

Sequence vGameController::dead(double seconds) {
  // Set before the wait, so the health bar freezes at once and not three seconds later.
  failed = true;
  if (AudioSource* sound = fail_sound.get()) sound->play();
  co_await wait_seconds(seconds);
  set_shown(bike_canvas, false);
  set_shown(Minimapo, false);
  add_coins(engine().settings(), 300);
  set_shown(canvas_failed, true);
  show_medium_banner();
  shared().kill = 0;
  // enemy_kill is a separate field from the kill count zeroed just above, so the failure screen
  // still has its number.
  if (Text* text = Score_failed.get()) text->text = std::to_string(shared().enemy_kill);
  const int mission = engine().settings().get_int(keys::kCurrentLevel, 1);
  if (ObjectRef* level_object = list_entry(level, mission - 1LL)) {
    set_shown(*level_object, false);
  } else {
    engine().log().error("CurrentLevel " + std::to_string(mission) +
                         " is outside the mission list; no level is hidden");
  }
}

// --- Controls ---

void vGameController::Continue() {
  // Ends the hold that begin_mission set up: the music it stopped, the panel it showed and the
  // controls it switched off are all reversed here.
  if (Object* music = Back_music.get())
    if (auto* audio = music->get<AudioSource>()) audio->play();
  set_shown(Instruction_Pannel, false);
  show_interstitial();
  set_shown(mobile_control, true);
  set_joysticks(true);
}

void vGameController::pause() {
  show_medium_banner();
  set_shown(Minimapo, false);
  set_shown(canvas_Pause, true);
  engine().set_time_scale(kPausedTimeScale);
}

// Reverses pause(). The time scale goes back to 1, not to a value saved when pausing.
void vGameController::resume() {
  show_interstitial();
  hide_medium_banner();
  set_shown(Minimapo, true);
  engine().set_time_scale(1.0f);
  set_shown(canvas_Pause, false);
}

void vGameController::Restart() {
  show_interstitial();
  hide_medium_banner();
  // The time scale lives on the engine and survives a scene load, so leaving the pause screen
  // without this would run the loading scene almost at a standstill.
  engine().set_time_scale(1.0f);
  set_shown(canvas_Pause, false);
  // Only queues the load; the scene is replaced at the end of the frame, so this controller lives
  // through the rest of the call.
  engine().load_scene(scenes::kLoading);
}

void vGameController::home() {
  engine().set_time_scale(1.0f);
  hide_medium_banner();
  engine().load_scene(scenes::kLoadingMenu);
}

void vGameController::exit() {
  engine().set_time_scale(1.0f);
  hide_medium_banner();
  engine().application().quit();
}

void vGameController::Rate_now() {
  engine().application().open_url(store_page);
  engine().load_scene(scenes::kLoadingMenu);
}

void vGameController::Next_Level() {
  show_interstitial();
  // The count would otherwise travel into the next scene with the shared values.
  shared().kill = 0;
  engine().load_scene(scenes::kLevelManager);
}

void vGameController::ResetScene() {
  show_interstitial();
  // Reset from the pause screen would otherwise reload the mission at the paused time scale,
  // where its briefing never ends.
  engine().set_time_scale(1.0f);
  engine().load_scene(engine().active_scene());
}

// --- Hero watch ---

void vGameController::Spawn(ObjectRef) {
  if (!playerPrefab) return;
  Object* point = spawnPoint.get();
  if (point == nullptr) return;
  // The hero's awake hooks may run inside this call, but its start comes in a later start pass,
  // after the death event is already watched.
  Object& hero = engine().instantiate(*playerPrefab, point->position(), point->rotation());
  if (auto* controller = hero.get<HeroController>()) {
    watch(*controller);
  } else {
    // A template without a hero controller leaves nothing to watch.
    if (HeroController* old = currentController.get()) old->on_dead.unsubscribe(death_token_);
    currentController = nullptr;
  }
  // Covers the hero without a controller; watch() has set it already for the other case.
  currentPlayer = &hero;
  // Raised last, so listeners find the new hero in currentPlayer.
  OnReloadGame.raise();
}

// The engine raises this after removing the old scene and before the new scene's components start,
// so a controller hears it only if its object was kept across the load. It looks for a new hero
// only when the watched one still exists with no health left.
void vGameController::OnLevelFinishedLoading(const std::string&) {
  HeroController* watched = currentController.get();
  if (watched == nullptr || watched->current_health > 0) return;
  OnReloadGame.raise();
  for (HeroController* controller : engine().find_components<HeroController>()) {
    if (controller->active_and_enabled()) {
      watch(*controller);
      return;
    }
  }
  if (!currentPlayer && playerPrefab && spawnPoint) Spawn(spawnPoint);
}

// Both callbacks capture this and must not outlive it. A hero that is already gone needs no
// unsubscribing.
void vGameController::on_destroy() {
  if (subscribed_) engine().scene_loaded().unsubscribe(scene_token_);
  if (HeroController* controller = currentController.get())
    controller->on_dead.unsubscribe(death_token_);
}

}  // namespace gb
