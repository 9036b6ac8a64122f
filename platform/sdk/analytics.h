#pragma once
// The analytics service: named events with one text parameter, queued and sent by the service.
#include <string>

namespace gb {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void log_event(const std::string& name, const std::string& parameter,
                         const std::string& value) = 0;
};

}  // namespace gb
