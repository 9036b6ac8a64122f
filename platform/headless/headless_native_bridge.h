#pragma once
// The native side of a headless run: every call is recorded in the trace with its arguments.
#include "platform/headless/headless_services.h"
#include "platform/sdk/native_bridge.h"

namespace gb {

class HeadlessNativeBridge : public NativeBridge, public HeadlessService {
 public:
  // Traced as `CLASS.METHOD("MESSAGE", activity, FLAG)`, the message quoted as scripts quote.
  void call_static(const std::string& class_name, const std::string& method,
                   const std::string& message, bool flag) override;
};

// `"TEXT"` with quotes and backslashes escaped.
std::string quoted_message(const std::string& text);

}  // namespace gb
