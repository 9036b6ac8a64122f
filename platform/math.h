#pragma once
// Vectors and rotations of the scene: y is up, z is forward, x is right. The operations that
// every frame uses many times over are defined here, to be inlined.
#include <bit>
#include <cmath>
#include <cstdint>

namespace gb {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3&) const = default;
  float length_squared() const { return x * x + y * y + z * z; }
  float length() const { return std::sqrt(length_squared()); }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Unit quaternion; a positive angle about the up axis turns clockwise seen from above.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static Quat identity() { return {}; }
  static Quat angle_axis(float degrees, Vec3 axis);
  // Rotation by Euler angles in degrees, applied z, then x, then y.
  static Quat euler(float x_deg, float y_deg, float z_deg);

  Quat operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
  }
  bool is_identity() const { return w == 1 && x == 0 && y == 0 && z == 0; }
  Vec3 rotate(Vec3 v) const {
    if (is_identity() && no_turn_keeps(v)) return v;
    // v' = q v q*, expanded.
    const Vec3 u{x, y, z};
    const auto cross = [](Vec3 a, Vec3 b) {
      return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  Quat inverse() const { return {w, -x, -y, -z}; }
  // No turn gives v back bit for bit, unless a part of it is -0 or not finite: the sum in
  // rotate() could turn -0 into 0 and infinity into NaN, so those take it as well.
  static bool no_turn_keeps(Vec3 v) { return plain(v.x) && plain(v.y) && plain(v.z); }
  // Heading about the up axis in degrees, 0 to 360.
  float yaw_degrees() const;
  bool near(const Quat& o, float tolerance = 1e-4f) const;

 private:
  // Finite and not -0.
  static bool plain(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return (bits & kExponent) != kExponent && bits != kMinusZero;
  }
  static constexpr std::uint32_t kExponent = 0x7f800000u, kMinusZero = 0x80000000u;
};

float lerp(float a, float b, float t);

// The bound on a squared length that answers "is the length below `limit`?" exactly as the
// length itself would: for every vector v, `v.length() < limit` is
// `v.length_squared() < squared_limit(limit)`, with no square root taken.
float squared_limit(float limit);

}  // namespace gb
