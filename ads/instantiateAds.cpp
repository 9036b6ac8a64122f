#include "ads/instantiateAds.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& instantiateAds::wiring() const {
  using C = instantiateAds;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::ads_manager_template>("ads_manager_template"),
      reference<&C::analytics_template>("analytics_template"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

bool& instantiateAds::Instatitaed(Engine& engine) {
  return engine.statics<Statics>().Instatitaed;
}
bool& instantiateAds::Instatitaed() {
  return Instatitaed(gb::engine());
}

void instantiateAds::start() {
  if (Instatitaed()) return;
  if (ads_manager_template) engine().instantiate(*ads_manager_template, Vec3{}, Quat{});
  if (analytics_template) engine().instantiate(*analytics_template, Vec3{}, Quat{});
  Instatitaed() = true;
}

}  // namespace gb
