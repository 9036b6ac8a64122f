#pragma once
// Calls into the phone's native side: a static method of a native class, with the current
// activity as one of its arguments.
#include <string>

namespace gb {

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  // Calls `method` of `class_name` with a message, the current activity and a flag.
  virtual void call_static(const std::string& class_name, const std::string& method,
                           const std::string& message, bool flag) = 0;
};

}  // namespace gb
