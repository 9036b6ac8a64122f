#include "platform/math.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace gb {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
  const float len = axis.length();
  if (len == 0.0f) return {};
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half) / len;
  return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Quat Quat::euler(float x_deg, float y_deg, float z_deg) {
  return angle_axis(y_deg, kUp) * angle_axis(x_deg, kRight) * angle_axis(z_deg, kForward);
}

float Quat::yaw_degrees() const {
  const Vec3 f = rotate(kForward);
  float deg = std::atan2(f.x, f.z) / kDegToRad;
  if (deg < 0) deg += 360.0f;
  return deg;
}

bool Quat::near(const Quat& o, float tolerance) const {
  const float dot = w * o.w + x * o.x + y * o.y + z * o.z;
  return std::fabs(std::fabs(dot) - 1.0f) <= tolerance;
}

// A square root rounds to the nearest and never falls as its input grows, so the lengths below
// `limit` are those of the squared lengths below the least one whose root is not: found from
// limit * limit, which is at most an ulp or two off, by stepping to it.
float squared_limit(float limit) {
  if (!(limit > 0)) return 0;  // no length is below: a squared length is >= 0 or NaN
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  float bound = limit * limit;  // an overflow to infinity already is the bound
  while (bound > 0 && !(std::sqrt(std::nextafter(bound, 0.0f)) < limit))
    bound = std::nextafter(bound, 0.0f);
  while (std::sqrt(bound) < limit) bound = std::nextafter(bound, kInfinity);
  return bound;
}

float lerp(float a, float b, float t) {
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  return a + (b - a) * t;
}

}  // namespace gb
