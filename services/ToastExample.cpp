#include "services/ToastExample.h"

#include "services/ToastHelper.h"

namespace gb {

bool ToastExample::invoke(std::string_view operation, std::string_view) {
  return dispatch(*this, operation, {{"Toast", &ToastExample::Toast}});
}

void ToastExample::Toast() {
  ToastHelper::ShowToast("This is a Toast", false);
}

}  // namespace gb
