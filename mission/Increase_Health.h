#pragma once
// A health pack: the hero's touch raises `increasehealth` (the hero adds 15 in its next frame)
// and takes the pack away.
#include "platform/object.h"

namespace gb {

class Increase_Health : public Component {
 public:
  std::string_view type_name() const override { return "Increase_Health"; }
  void on_trigger_enter(Object& other) override;
};

}  // namespace gb
