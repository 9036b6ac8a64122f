/*
 * Offers one bindable operation that shows a fixed message through ToastHelper, with `isLong`
 * false for the short display time.
 */
#include "services/ToastExample.h"

#include "platform/wiring.h"
#include "services/ToastHelper.h"

namespace gb {

const Wiring& ToastExample::wiring() const {
  using C = ToastExample;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::Toast>("Toast"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void ToastExample::Toast() {
  ToastHelper::ShowToast("This is a Toast", false);
}

}  // namespace gb
