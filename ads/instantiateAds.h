#pragma once
// Creates the ad-manager and analytics objects once per process, from their templates.
#include "platform/engine.h"

namespace gb {

class instantiateAds : public Component {
 public:
  std::string_view type_name() const override { return "instantiateAds"; }
  const Wiring& wiring() const override;
  void start() override;

  // Process-wide: true once both objects exist.
  static bool& Instatitaed();
  static bool& Instatitaed(Engine& engine);

  TemplateRef ads_manager_template;
  TemplateRef analytics_template;

 private:
  struct Statics {
    bool Instatitaed = false;
  };
};

}  // namespace gb
