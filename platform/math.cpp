#include "platform/math.h"

#include <cmath>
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

float lerp(float a, float b, float t) {
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  return a + (b - a) * t;
}

}  // namespace gb
