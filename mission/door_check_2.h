#pragma once
// A cage with two prisoners: the same door as `door_check`, freeing both.
#include "mission/door_check.h"

namespace gb {

class door_check_2 : public door_check {
 public:
  std::string_view type_name() const override { return "door_check_2"; }
  const Wiring& wiring() const override;

  ObjectRef prisoner_2;

 protected:
  void celebrate() override;
};

}  // namespace gb
