#pragma once
// A power bottle: the hero's touch shows the first power's object; the bottle goes 0.2 s later.
#include "platform/object.h"

namespace gb {

class bottle_1 : public Component {
 public:
  std::string_view type_name() const override { return "bottle_1"; }
  const Wiring& wiring() const override;
  void on_trigger_enter(Object& other) override;

  ObjectRef power1;
};

}  // namespace gb
