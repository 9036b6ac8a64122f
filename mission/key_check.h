#pragma once
// The mission's key: the hero's touch reaches the special goal and takes the key away.
#include "platform/object.h"

namespace gb {

class key_check : public Component {
 public:
  std::string_view type_name() const override { return "key_check"; }
  void on_trigger_enter(Object& other) override;
};

}  // namespace gb
