#pragma once
// A five-element panel's entrance: each element appears after its own pause.
#include "platform/object.h"

namespace gb {

class canvas_setting : public Component {
 public:
  std::string_view type_name() const override { return "canvas_setting"; }
  const Wiring& wiring() const override;
  void start() override;

  ObjectRef small_R;
  ObjectRef score;
  ObjectRef B1;
  ObjectRef B2;
  ObjectRef B3;
};

}  // namespace gb
