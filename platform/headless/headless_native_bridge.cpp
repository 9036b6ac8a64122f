/*
 * Turns calls to the native side into trace lines with the message quoted and escaped.
 */
#include "platform/headless/headless_native_bridge.h"

namespace gb {

std::string quoted_message(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The escape goes in before the character, so the message a"b is written as "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void HeadlessNativeBridge::call_static(const std::string& class_name, const std::string& method,
                                       const std::string& message, bool flag) {
  trace(TraceKind::Native, class_name + "." + method + "(" + quoted_message(message) +
                               ", activity, " + (flag ? "true" : "false") + ")");
}

}  // namespace gb
