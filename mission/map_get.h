#pragma once
// A wave releaser: the hero's touch shows its enemy group and takes the releaser away.
#include "platform/object.h"

namespace gb {

class map_get : public Component {
 public:
  std::string_view type_name() const override { return "map_get"; }
  const Wiring& wiring() const override;
  void on_trigger_enter(Object& other) override;

  ObjectRef New_Enemies;
};

}  // namespace gb
