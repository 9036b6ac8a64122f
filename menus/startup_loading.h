#pragma once
// The main menu's first-run loading display as the scene plays it: its bar fills, then it
// asks for the app-open ad and takes itself down. Later visits skip it.
#include "ads/callopenAd.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace gb {

class startup_loading : public Component {
 public:
  std::string_view type_name() const override { return "startup_loading"; }
  const Wiring& wiring() const override;
  void start() override;

  static constexpr double kSeconds = 3.0;
  static constexpr int kSteps = 30;

  Ref<callopenAd> display;
  Ref<Image> bar;

 private:
  Sequence fill();
};

}  // namespace gb
