#pragma once
// Analytics events: one per ad impression kind, and the started, completed and failed events
// of a mission, named after the product and the mission number. Silent in test mode.
#include <string>

#include "platform/object.h"

namespace gb {

class AdsManager;

class LogmyEventsToAnalytics : public Component {
 public:
  std::string_view type_name() const override { return "LogmyEventsToAnalytics"; }
  const Wiring& wiring() const override;
  void start() override;

  void BannerRecieved();
  void InterstitialRecieved();
  void RewardedVideoRecieved();
  void AppOPenAdRecieved();
  void LogEventToAnalyticsOnStart();
  void LogEventToAnalyticsComplete();
  void LogEventToAnalyticsOnFailed();

  // The event-name prefix: at most the first five characters of `product_name`, blanks
  // removed.
  static std::string name_five(std::string_view product_name);

  const std::string& prefix() const { return NameFive; }

 private:
  void send(const std::string& name);
  void send_mission(std::string_view suffix);

  Ref<AdsManager> adsManager;
  std::string NameFive;
};

// The analytics component on the object tagged "FLE", or nullptr.
LogmyEventsToAnalytics* find_analytics();

}  // namespace gb
