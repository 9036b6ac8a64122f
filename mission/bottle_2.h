#pragma once
// A power bottle: the hero's touch shows the second power's object; the bottle goes 0.2 s later.
#include "platform/object.h"

namespace gb {

class bottle_2 : public Component {
 public:
  std::string_view type_name() const override { return "bottle_2"; }
  const Wiring& wiring() const override;
  void on_trigger_enter(Object& other) override;

  ObjectRef power2;
};

}  // namespace gb
