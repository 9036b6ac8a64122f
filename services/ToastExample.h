#pragma once
// A sample caller of the notice service.
#include "platform/object.h"

namespace gb {

class ToastExample : public Component {
 public:
  std::string_view type_name() const override { return "ToastExample"; }
  const Wiring& wiring() const override;

  void Toast();
};

}  // namespace gb
