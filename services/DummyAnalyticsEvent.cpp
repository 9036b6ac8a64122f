/*
 * Forwards scene moments to the analytics component, which is looked up at each call and not kept,
 * so when none is found nothing is logged.
 */
#include "services/DummyAnalyticsEvent.h"

#include "platform/wiring.h"
#include "services/LogmyEventsToAnalytics.h"

namespace gb {

const Wiring& DummyAnalyticsEvent::wiring() const {
  using C = DummyAnalyticsEvent;
  // The operation's bound name is "DummyAnalyticsEvent", not "Dummy"; scene bindings have to use
  // it.
  static constexpr OperationDecl kOperations[] = {
      operation<&C::Dummy>("DummyAnalyticsEvent"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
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
