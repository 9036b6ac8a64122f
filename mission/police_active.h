#pragma once
// A wave releaser: the hero's touch shows the police group and switches its own volume off for
// good.
#include "platform/object.h"

namespace gb {

class police_active : public Component {
 public:
  std::string_view type_name() const override { return "police_active"; }
  const Wiring& wiring() const override;
  void on_trigger_enter(Object& other) override;

  ObjectRef Police_Man_Enemies;
};

}  // namespace gb
