#include "ads/instantiateAds.h"

namespace gb {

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
