#pragma once
// A marker component of the mission scene; it has no behaviour of its own.
#include "platform/object.h"

namespace gb {

class power_checker : public Component {
 public:
  std::string_view type_name() const override { return "power_checker"; }
};

}  // namespace gb
