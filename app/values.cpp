/*
 * Connects the names scripts use to the live game. A caller looks a name up in the table, calls
 * the entry's reader with the running engine, and gets a Value whose kind says which of its fields
 * counts. Nothing is cached here: a second read goes back to the game and may give another result.
 * Where a reader in this code finds a part it needs missing, it throws Unmet rather than return
 * false or an empty text that would look like a real answer.
 */
#include "app/values.h"

#include "ads/AdsManager.h"
#include "ads/BackupAdManager.h"
#include "ads/instantiateAds.h"
#include "app/words.h"
#include "app/world.h"
#include "core/keys.h"
#include "core/shared_values.h"
#include "menus/Handle.h"
#include "mission/detection.h"
#include "platform/kits/hero_controller.h"
#include "platform/physics.h"
#include "robot/robot_hero.h"
#include "services/RemoteConfig.h"

namespace gb {

// Only the field that kind selects is used, so a Text value's number means nothing. The switch has
// no default, which lets the compiler warn when a kind is added; the empty string after it serves
// a kind outside the enum.
std::string Value::str() const {
  switch (kind) {
    case Kind::Number:
      return format_number(number);
    case Kind::Bool:
      return flag ? "true" : "false";
    case Kind::Text:
      return text;
  }
  return {};
}

namespace {

SharedValues& shared_of(Engine& e) {
  return e.statics<SharedValues>();
}

// A negative timeout becomes a word: -1 gives the text "never", while 0 and 30 stay numbers. One
// entry of type Seconds can thus return either kind, so callers must look at the Value's kind and
// not only at the type.
Value sleep_timeout(Engine& e) {
  const float t = e.sleep_timeout();
  return t < 0 ? Value::of_text("never") : Value::of_number(t);
}

// Looked up afresh for each coordinate, so hero.x and hero.z read in different frames may belong
// to different positions.
Vec3 hero_position(Engine& e) {
  return require_hero(e).object().position();
}

Value hero_gravity(Engine& e) {
  const Rigidbody* body = require_hero(e).rigidbody();
  // Returning false here would read as a body whose gravity is switched off.
  if (body == nullptr) throw Unmet("the hero has no rigid body");
  return Value::of_bool(body->use_gravity);
}

Value hero_flying(Engine& e) {
  // The cast gives null for a hero of another class. Throwing then keeps a hero that cannot fly
  // apart from one that can but is not flying.
  const auto* robot = dynamic_cast<const RobotHero*>(&require_hero(e));
  if (robot == nullptr) throw Unmet("the hero has no flight");
  return Value::of_bool(robot->isFlying);
}

// The switch is a template argument because ValueDef::read is a plain function pointer and can
// carry no captured state. Each use in the table makes a function of its own that reads that one
// member.
template <bool RemoteSwitches::*Switch>
Value remote_switch(Engine& e) {
  return Value::of_bool(RemoteConfig::switches(e).*Switch);
}

Value reward_name(Engine& e) {
  const AdsManager* ads = e.find_component_with_tag<AdsManager>(tags::kAdsManager);
  // An empty text instead would look like a manager whose reward name is empty.
  if (ads == nullptr) throw Unmet("no ad manager");
  return Value::of_text(ads->rewardName);
}

// Lookup takes the first match, so a second entry with the same name would be out of reach.
// Readers must be functions or lambdas without captures to fit the pointer. The vector is filled
// during static initialisation, so static initialisers in other files must not rely on it.
const std::vector<ValueDef> kValues = {
    // The shared mission values.
    {"kill", ValueType::Number, [](Engine& e) { return Value::of_number(shared_of(e).kill); }},
    {"enemy_kill", ValueType::Number,
     [](Engine& e) { return Value::of_number(shared_of(e).enemy_kill); }},
    {"enemyscore", ValueType::Number,
     [](Engine& e) { return Value::of_number(shared_of(e).enemyscore); }},
    {"enemies_count", ValueType::Number,
     [](Engine& e) { return Value::of_number(shared_of(e).enemies_count); }},
    {"key", ValueType::Bool, [](Engine& e) { return Value::of_bool(shared_of(e).key); }},
    {"active_enemies", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(shared_of(e).active_enemies); }},
    {"continuehogya", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(shared_of(e).continuehogya); }},
    {"bike_active", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(shared_of(e).bike_active); }},
    {"increasehealth", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(shared_of(e).increasehealth); }},
    // Statics of single components.
    {"current_car_No", ValueType::Number,
     [](Engine& e) { return Value::of_number(e.statics<PickSpotShared>().current_car_No); }},
    {"vloume", ValueType::Bool, [](Engine& e) { return Value::of_bool(Handle::vloume(e)); }},
    {"need_bar", ValueType::Bool, [](Engine& e) { return Value::of_bool(Handle::need_bar(e)); }},
    // Advertising.
    {"Instatitaed", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(instantiateAds::Instatitaed(e)); }},
    {"ADSDKINITILIZED", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(AdsManager::ADSDKINITILIZED(e)); }},
    {"BackupADINITIALIZED", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(BackupAdManager::BackupADINITIALIZED(e)); }},
    {"rewardName", ValueType::Text, reward_name},
    {"CurrentPositionForBanner", ValueType::Text,
     [](Engine& e) {
       return Value::of_text(
           std::string(ad_position_name(AdsManager::CurrentPositionForBanner(e))));
     }},
    // The remote switches.
    {"RemoteConfig.Banner", ValueType::Bool, remote_switch<&RemoteSwitches::Banner>},
    {"RemoteConfig.Interstitial", ValueType::Bool, remote_switch<&RemoteSwitches::Interstitial>},
    {"RemoteConfig.MediumBanner", ValueType::Bool, remote_switch<&RemoteSwitches::MediumBanner>},
    {"RemoteConfig.Rewarded", ValueType::Bool, remote_switch<&RemoteSwitches::Rewarded>},
    {"RemoteConfig.Rewarded_Interstitial", ValueType::Bool,
     remote_switch<&RemoteSwitches::Rewarded_Interstitial>},
    {"RemoteConfig.CP_small", ValueType::Bool, remote_switch<&RemoteSwitches::CP_small>},
    {"RemoteConfig.CP_big", ValueType::Bool, remote_switch<&RemoteSwitches::CP_big>},
    {"RemoteConfig.AppOpenAd", ValueType::Bool, remote_switch<&RemoteSwitches::AppOpenAd>},
    {"RemoteConfig.ConsentMessage", ValueType::Bool,
     remote_switch<&RemoteSwitches::ConsentMessage>},
    // The engine.
    {"timeScale", ValueType::Number, [](Engine& e) { return Value::of_number(e.time_scale()); }},
    {"volume", ValueType::Number, [](Engine& e) { return Value::of_number(e.audio_volume()); }},
    {"sleepTimeout", ValueType::Seconds, sleep_timeout},
    // The active hero.
    {"hero.health", ValueType::Number,
     [](Engine& e) { return Value::of_number(require_hero(e).current_health); }},
    {"hero.stamina", ValueType::Number,
     [](Engine& e) { return Value::of_number(require_hero(e).current_stamina); }},
    {"hero.x", ValueType::Number, [](Engine& e) { return Value::of_number(hero_position(e).x); }},
    {"hero.y", ValueType::Number, [](Engine& e) { return Value::of_number(hero_position(e).y); }},
    {"hero.z", ValueType::Number, [](Engine& e) { return Value::of_number(hero_position(e).z); }},
    {"hero.grounded", ValueType::Bool,
     [](Engine& e) { return Value::of_bool(require_hero(e).is_grounded); }},
    {"hero.gravity", ValueType::Bool, hero_gravity},
    {"hero.isFlying", ValueType::Bool, hero_flying},
};

}  // namespace

const std::vector<ValueDef>& value_table() {
  return kValues;
}

// Compares the exact text from the top: "kill" is found, "Kill" gives nullptr. The pointer stays
// good while the program runs, because the vector is const and never grows.
const ValueDef* find_value(std::string_view name) {
  for (const ValueDef& v : kValues)
    if (v.name == name) return &v;
  return nullptr;
}

}  // namespace gb
