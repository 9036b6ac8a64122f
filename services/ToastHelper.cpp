/*
 * Hands a message to the Android native bridge as a static call, and returns silently on other
 * platforms or without a bridge.
 */
#include "services/ToastHelper.h"

#include "platform/engine.h"
#include "platform/sdk/native_bridge.h"

namespace gb {

void ToastHelper::ShowToast(const std::string& toastMsg, bool isLong) {
  Engine& e = engine();
  if (e.application().platform() != PlatformKind::Android) return;
  if (NativeBridge* bridge = e.services().native_bridge)
    bridge->call_static(kClass, kMethod, toastMsg, isLong);
}

}  // namespace gb
