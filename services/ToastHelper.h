#pragma once
// Short system notices, shown by the phone's native side.
#include <string>

namespace gb {

class ToastHelper {
 public:
  // Shows `toastMsg`; `isLong` picks the long display time. Only the phone's native side
  // shows notices: elsewhere nothing happens.
  static void ShowToast(const std::string& toastMsg, bool isLong);

  static constexpr const char* kClass = "missing.toastplugin.ToastHelper";
  static constexpr const char* kMethod = "showToast";
};

}  // namespace gb
