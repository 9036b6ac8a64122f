#pragma once
// Sets the thief to its attack animation, which it plays until its releaser takes it away.
#include "platform/object.h"

namespace gb {

class theif_action : public Component {
 public:
  std::string_view type_name() const override { return "theif_action"; }
  const Wiring& wiring() const override;
  void start() override;

  ObjectRef theif;
};

}  // namespace gb
