#pragma once
// The rate-us dialog's entrance: background at once, then title, text and buttons in turn.
#include "platform/object.h"

namespace gb {

class exit_setting : public Component {
 public:
  std::string_view type_name() const override { return "exit_setting"; }
  const Wiring& wiring() const override;
  void start() override;

  ObjectRef BG;
  ObjectRef rate_us;
  ObjectRef rate_us_text;
  ObjectRef btns;
};

}  // namespace gb
