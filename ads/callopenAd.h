#pragma once
// The main menu's first-run loading display: asks for the app-open ad, and takes the display
// down for the rest of the process.
#include "platform/object.h"

namespace gb {

class callopenAd : public Component {
 public:
  std::string_view type_name() const override { return "callopenAd"; }
  const Wiring& wiring() const override;

  void CallOpenAdNow();
  void loading_off();

  ObjectRef loading_bar;
  ObjectRef loading_pannel;
};

}  // namespace gb
