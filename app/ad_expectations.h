#pragma once
// The checks of what the ads and services did: analytics events, banners, full-screen ads on
// screen, notices.
#include <string>
#include <string_view>
#include <vector>

#include "app/ad_slots.h"
#include "app/expectations.h"

namespace gb {

using Evaluator = Check (*)(Session&, const Args&);

// The kind of full-screen ad on screen as `expect ad-on-screen` names it, empty for none.
std::string ad_on_screen_kind(Session& session);

// The checks that hold for the banners as they are now ("expect banner small shown top"), for
// a recording's end.
std::vector<std::string> banner_checks(Session& session);

// An `expect ad-slot` for every full-screen slot whose state is not the one in `before`
// (the states of ad_slots(), in order), for a recording's end.
std::vector<std::string> ad_slot_checks(Session& session, const std::vector<SlotState>& before);

// The evaluator of an ad or service expectation, or nullptr for a name that is not one.
Evaluator ad_expectation(std::string_view name);

}  // namespace gb
