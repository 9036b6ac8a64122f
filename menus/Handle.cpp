/*
 * Runs the main menu by showing and hiding panels and passing scene, link, volume and quit
 * requests to the engine. Leaving goes in stages: rate_exit opens the rating offer, rate_no_exit
 * swaps it for the quit question, and exit_yes or exit_no answers that. The sound state outlives
 * the scene, so late_update redraws the sound icons and the coin total from kept values each
 * frame.
 */
#include "menus/Handle.h"

#include "ads/AdsManager.h"
#include "core/keys.h"
#include "core/process_values.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

// Returned by reference, so VolumeHandler flips the one shared value by writing through it.
bool& Handle::vloume(Engine& engine) {
  return engine.statics<Statics>().vloume;
}
bool& Handle::vloume() {
  return vloume(gb::engine());
}
bool& Handle::need_bar(Engine& engine) {
  return gb::need_bar(engine);
}
bool& Handle::need_bar() {
  return need_bar(gb::engine());
}

const Wiring& Handle::wiring() const {
  using C = Handle;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::play>("play"),
      operation<&C::VolumeHandler>("VolumeHandler"),
      operation<&C::rate_exit>("rate_exit"),
      operation<&C::rate_yes>("rate_yes"),
      operation<&C::rate_no_exit>("rate_no_exit"),
      operation<&C::exit_yes>("exit_yes"),
      operation<&C::exit_no>("exit_no"),
      operation<&C::moreapps>("moreapps"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::rate_exit_canvas>("rate_exit_canvas"),
      reference<&C::exit_canvas>("exit_canvas"),
      reference<&C::VolumeOn>("VolumeOn"),
      reference<&C::VolumeOff>("VolumeOff"),
      reference<&C::Score>("Score"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

void Handle::start() {
  engine().set_sleep_timeout(-1.0f);
  // On the first showing the start-up loading panel owns the overlay and takes it down.
  if (!need_bar()) {
    set_shown(b_g_img, false);
    set_shown(loading_img, false);
  }
}

void Handle::late_update() {
  show_sound_faces(vloume());
  // Read again each frame, so a changed balance shows without any notification; a balance never
  // stored shows as 0.
  if (Score) Score->text = std::to_string(engine().settings().get_int(keys::kScore, 0));
}

void Handle::show_sound_faces(bool on) {
  set_shown(VolumeOn, on);
  set_shown(VolumeOff, !on);
}

void Handle::play() {
  engine().load_scene(scenes::kLoadingChar);
}

// With sound on, a press shows VolumeOff, sets the volume to 0 and stores false; the next press
// reverses this. The flip comes last because both steps before it read the old state.
void Handle::VolumeHandler() {
  bool& on = vloume();
  show_sound_faces(!on);
  engine().set_audio_volume(on ? 0.0f : 1.0f);
  on = !on;
}

void Handle::rate_exit() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowMediumBanner(AdPosition::BottomLeft);
  set_shown(rate_exit_canvas, true);
}

void Handle::rate_yes() {
  engine().application().open_url(store_url);
  set_shown(rate_exit_canvas, false);
}

void Handle::rate_no_exit() {
  set_shown(rate_exit_canvas, false);
  set_shown(exit_canvas, true);
}

void Handle::exit_yes() {
  engine().application().quit();
}

void Handle::exit_no() {
  if (AdsManager* ads = find_ads_manager()) {
    ads->ShowInterstitialAd();
    // Takes down the banner that rate_exit put up.
    ads->HideMediumBanner();
  }
  set_shown(exit_canvas, false);
}

void Handle::moreapps() {
  engine().application().open_url(maker_url);
}

}  // namespace gb
