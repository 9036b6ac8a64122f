#include "services/DummyAnalyticsEvent.h"

#include "services/LogmyEventsToAnalytics.h"

namespace gb {

bool DummyAnalyticsEvent::invoke(std::string_view operation, std::string_view) {
  return dispatch(*this, operation, {{"DummyAnalyticsEvent", &DummyAnalyticsEvent::Dummy}});
}

void DummyAnalyticsEvent::Dummy() {
  if (LogmyEventsToAnalytics* analytics = find_analytics()) analytics->LogEventToAnalyticsOnStart();
}

void DummyAnalyticsEvent::start() {
  LogmyEventsToAnalytics* analytics = find_analytics();
  if (analytics == nullptr) return;
  if (on_show == Moment::Completed) analytics->LogEventToAnalyticsComplete();
  if (on_show == Moment::Failed) analytics->LogEventToAnalyticsOnFailed();
}

}  // namespace gb
