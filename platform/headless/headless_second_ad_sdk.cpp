/*
 * Simulates a second ad network that works by placement name and reports through listeners. A fill
 * puts the placement in loaded_, show moves it from there to on_screen_, and complete() clears the
 * screen and tells the listener. Listeners are looked up when an event is delivered, so one that
 * has gone by then yields null and the event is skipped.
 */
#include "platform/headless/headless_second_ad_sdk.h"

namespace gb {

void HeadlessSecondAdSdk::initialize(const std::string& game_id, bool test_mode,
                                     ListenerLookup<SecondAdsInitializationListener> listener) {
  trace(TraceKind::Ad, "second-network initialize " + game_id + (test_mode ? " (test)" : ""));
  post(network_.all.latency, [this, listener = std::move(listener)] {
    if (!network_.second_init_failure) initialized_ = true;
    SecondAdsInitializationListener* l = listener ? listener() : nullptr;
    if (l == nullptr) return;
    if (network_.second_init_failure) {
      l->OnInitializationFailed(network_.second_init_failure->first,
                                network_.second_init_failure->second);
    } else {
      l->OnInitializationComplete();
    }
  });
}

void HeadlessSecondAdSdk::load(const std::string& placement,
                               ListenerLookup<SecondAdsLoadListener> listener) {
  trace(TraceKind::Ad, "request second " + placement);
  const UnitAnswer answer = network_.answer_for(placement);
  ++loads_[placement].unanswered;
  post(answer.latency, [this, placement, answer, listener = std::move(listener)] {
    // The count went up at the request, so loading() stays true until every overlapping load of
    // this placement has been answered.
    PlacementLoads& loads = loads_[placement];
    --loads.unanswered;
    loads.last_failed = answer.answer != FillAnswer::Fill;
    SecondAdsLoadListener* l = listener ? listener() : nullptr;
    if (answer.answer == FillAnswer::Fill) {
      // A set holds a placement once, so two fills still allow one show. A later failed load does
      // not remove it.
      loaded_.insert(placement);
      trace(TraceKind::Ad, "loaded second " + placement);
      if (l) l->OnAdLoaded(placement);
      return;
    }
    const bool no_fill = answer.answer == FillAnswer::NoFill;
    const std::string message = no_fill ? "No fill for placement " + placement : answer.error_text;
    trace(TraceKind::Ad, "failed second " + placement + ": " + message);
    if (l) l->OnAdFailedToLoad(placement, no_fill ? "NO_FILL" : "INTERNAL_ERROR", message);
  });
}

bool HeadlessSecondAdSdk::loading(const std::string& placement) const {
  const auto found = loads_.find(placement);
  return found != loads_.end() && found->second.unanswered > 0;
}

bool HeadlessSecondAdSdk::last_load_failed(const std::string& placement) const {
  const auto found = loads_.find(placement);
  return found != loads_.end() && found->second.last_failed;
}

void HeadlessSecondAdSdk::show(const std::string& placement,
                               ListenerLookup<SecondAdsShowListener> listener) {
  // A refused show uses nothing up: a loaded placement stays loaded. When both reasons apply, the
  // busy one is reported.
  if (!loaded_.contains(placement) || on_screen_) {
    const bool busy = on_screen_.has_value();
    post(0.0, [placement, busy, listener = std::move(listener)] {
      if (SecondAdsShowListener* l = listener ? listener() : nullptr)
        l->OnShowFailure(
            placement, busy ? "ALREADY_SHOWING" : "NOT_READY",
            busy ? "An ad is already showing" : "Placement " + placement + " is not ready");
    });
    return;
  }
  loaded_.erase(placement);
  on_screen_ = placement;
  show_listener_ = std::move(listener);
  // Numbers the show so that late steps can tell whose they are. If show 1 is finished early and
  // show 2 starts, the timed completion of show 1 finds 2 here and leaves the new ad alone.
  const std::uint64_t serial = ++show_serial_;
  trace(TraceKind::Ad, "shown second " + placement);
  post(0.0, [this, placement, serial] {
    if (serial != show_serial_ || !on_screen_) return;
    if (SecondAdsShowListener* l = show_listener_ ? show_listener_() : nullptr)
      l->OnShowStart(placement);
  });
  // Without auto_play the ad stays up until finish() is called.
  if (network_.auto_play)
    post(network_.ad_duration,
         [this, serial] { complete(serial, SecondAdsCompletionState::Completed); });
}

void HeadlessSecondAdSdk::complete(std::uint64_t serial, SecondAdsCompletionState state) {
  // Both the timer and finish() can reach this for the same show; the first clears on_screen_ and
  // the second stops here.
  if (serial != show_serial_ || !on_screen_) return;
  const std::string placement = *on_screen_;
  on_screen_.reset();
  trace(TraceKind::Ad, "hidden second " + placement);
  // Taken out and cleared before the callback, so a listener that starts another show from
  // OnShowComplete does not have its new lookup wiped.
  ListenerLookup<SecondAdsShowListener> listener = std::move(show_listener_);
  show_listener_ = {};
  if (SecondAdsShowListener* l = listener ? listener() : nullptr)
    l->OnShowComplete(placement, state);
}

bool HeadlessSecondAdSdk::finish(SecondAdsCompletionState state) {
  if (!on_screen_) return false;
  // The serial is captured now, so the request applies to the ad showing at this moment and not to
  // one that replaces it before the step runs.
  post(0.0, [this, serial = show_serial_, state] { complete(serial, state); });
  return true;
}

bool HeadlessSecondAdSdk::click() {
  if (!on_screen_) return false;
  post(0.0, [this, serial = show_serial_] {
    if (serial != show_serial_ || !on_screen_) return;
    if (SecondAdsShowListener* l = show_listener_ ? show_listener_() : nullptr)
      l->OnShowClick(*on_screen_);
  });
  return true;
}

}  // namespace gb
