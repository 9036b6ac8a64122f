#pragma once
// The checks of `expect` and `wait until`.
#include <string>
#include <string_view>

#include "app/script.h"
#include "app/session.h"

namespace gb {

struct Check {
  bool held = false;
  std::string got;  // what was found, for the failure line
};

// Evaluates an expectation against the running game; never throws for a missing object or
// value (that is a check that does not hold).
Check evaluate(Session& session, const Expectation& expectation);

// Whether this build can evaluate the expectation form of that name.
bool can_evaluate(std::string_view name);

// "(X, Y, Z)", each to the nearest millionth, so float noise does not show (1, not 0.9999999).
std::string format_vector(Vec3 v);

// Numbers compare equal within 0.000001 of the larger, and at least 0.0000001.
bool numbers_equal(double a, double b);

}  // namespace gb
