#pragma once
// Keeps its object alive across scene loads, with no check for copies.
#include "platform/object.h"

namespace gb {

class Persistonload : public Component {
 public:
  std::string_view type_name() const override { return "Persistonload"; }
  void start() override;
};

}  // namespace gb
