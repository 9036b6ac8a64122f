#pragma once
// A wave releaser: the hero's touch takes the thief away, shows the mission's enemy group and
// switches its own volume off for good.
#include "platform/object.h"

namespace gb {

class theif_active : public Component {
 public:
  std::string_view type_name() const override { return "theif_active"; }
  const Wiring& wiring() const override;
  void on_trigger_enter(Object& other) override;

  ObjectRef Theif;
  ObjectRef Mission_Enemeis;
};

}  // namespace gb
