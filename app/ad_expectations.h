#pragma once
// The checks of what the ads and services did: analytics events, banners, full-screen ads on
// screen, notices.
#include <string_view>

#include "app/expectations.h"

namespace gb {

using Evaluator = Check (*)(Session&, const Args&);

// The evaluator of an ad or service expectation, or nullptr for a name that is not one.
Evaluator ad_expectation(std::string_view name);

}  // namespace gb
