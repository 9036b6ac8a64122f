#pragma once
// The analytics service of a headless run: every event goes to the trace, in order.
#include "platform/headless/headless_services.h"
#include "platform/sdk/analytics.h"

namespace gb {

class HeadlessAnalytics : public Analytics, public HeadlessService {
 public:
  // Traced as "NAME PARAMETER=VALUE".
  void log_event(const std::string& name, const std::string& parameter,
                 const std::string& value) override {
    trace(TraceKind::Analytics, name + " " + parameter + "=" + value);
  }
};

}  // namespace gb
