#pragma once
// The full-screen ad slots as the inspector shows them: the states `expect ad-slot` checks,
// read from the simulated networks, so the view and the scripts never disagree.
#include <string>

#include "app/session.h"

namespace gb {

// {"interstitial 1": {"state": "loaded"}, ..., "second-rewarded": {"state": "none"}}.
std::string view_ad_slots(Session& session);

}  // namespace gb
