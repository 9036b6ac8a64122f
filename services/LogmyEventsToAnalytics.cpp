/*
 * Turns ad and mission moments into named analytics events. Ad events have fixed names, while
 * mission names are built from the product prefix and the stored level; both kinds end in send(),
 * which decides whether they go out. start() has to run before the events, since it fills the
 * prefix and the ad manager reference, and it keeps the object across scene loads.
 */
#include "services/LogmyEventsToAnalytics.h"

#include "ads/AdsManager.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "platform/sdk/analytics.h"
#include "platform/wiring.h"

namespace gb {

// The cut comes before the blanks are dropped, so the result can be shorter than five: "Gear Bots"
// is cut to "Gear " and gives "Gear".
std::string LogmyEventsToAnalytics::name_five(std::string_view product_name) {
  std::string out;
  // A shorter name gives all of it.
  for (char c : product_name.substr(0, 5))
    if (c != ' ') out += c;
  return out;
}

const Wiring& LogmyEventsToAnalytics::wiring() const {
  using C = LogmyEventsToAnalytics;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::BannerRecieved>("BannerRecieved"),
      operation<&C::InterstitialRecieved>("InterstitialRecieved"),
      operation<&C::RewardedVideoRecieved>("RewardedVideoRecieved"),
      operation<&C::AppOPenAdRecieved>("AppOPenAdRecieved"),
      operation<&C::LogEventToAnalyticsOnStart>("LogEventToAnalyticsOnStart"),
      operation<&C::LogEventToAnalyticsComplete>("LogEventToAnalyticsComplete"),
      operation<&C::LogEventToAnalyticsOnFailed>("LogEventToAnalyticsOnFailed"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void LogmyEventsToAnalytics::start() {
  NameFive = name_five(engine().application().product_name());
  adsManager = find_ads_manager();
  engine().keep_across_loads(object());
}

void LogmyEventsToAnalytics::send(const std::string& name) {
  // Without the ad manager there is no telling test mode from production: nothing is sent.
  const AdsManager* ads = adsManager.get();
  if (ads == nullptr || ads->EnableTestMode) return;
  if (Analytics* analytics = engine().services().analytics) analytics->log_event(name, "1", "1");
}

// The level is read at the time of the event, and a missing one counts as 0. With prefix "gearb"
// and level 3, "_Started" gives "gearb_Level_3_Started".
void LogmyEventsToAnalytics::send_mission(std::string_view suffix) {
  const std::int32_t mission = engine().settings().get_int(keys::kCurrentLevel, 0);
  send(NameFive + "_Level_" + std::to_string(mission) + std::string(suffix));
}

void LogmyEventsToAnalytics::BannerRecieved() {
  send("Banner_Showed");
}
void LogmyEventsToAnalytics::InterstitialRecieved() {
  send("Interstitial_Showed");
}
void LogmyEventsToAnalytics::RewardedVideoRecieved() {
  send("RewardedAd_Showed");
}
void LogmyEventsToAnalytics::AppOPenAdRecieved() {
  send("AppOpen_Showed");
}
void LogmyEventsToAnalytics::LogEventToAnalyticsOnStart() {
  send_mission("_Started");
}
void LogmyEventsToAnalytics::LogEventToAnalyticsComplete() {
  send_mission("_Completed");
}
void LogmyEventsToAnalytics::LogEventToAnalyticsOnFailed() {
  send_mission("_Failed");
}

LogmyEventsToAnalytics* find_analytics() {
  return engine().find_component_with_tag<LogmyEventsToAnalytics>(tags::kAnalytics);
}

}  // namespace gb
