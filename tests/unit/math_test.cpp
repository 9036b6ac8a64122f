// The bound on squared lengths that stands in for a square root: the same answer as the
// length's, for every input, at the edges where rounding decides.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math.h"

namespace gb {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Squared lengths from `from`, `steps` ulps down and up.
void expect_same_answer(float limit, float from, int steps) {
  const float bound = squared_limit(limit);
  float below = from, above = from;
  for (int i = 0; i < steps; ++i) {
    for (float x : {below, above})
      ASSERT_EQ(std::sqrt(x) < limit, x < bound) << "limit " << limit << ", squared length " << x;
    below = std::nextafter(below, 0.0f);
    above = std::nextafter(above, kInf);
  }
}

TEST(SquaredLimit, AnswersAsTheLengthDoesAtEveryEdge) {
  const float limits[] = {1,     2,      3,      0.5f,   0.1f,   7.3f,        1e-3f,     1e10f,
                          3e19f, 1e-30f, 1e-44f, 123457, 1e-19f, 16777216.0f, 0.7071068f};
  for (float limit : limits) {
    SCOPED_TRACE(limit);
    expect_same_answer(limit, limit * limit, 4096);
    expect_same_answer(limit, squared_limit(limit), 64);
    // Far from the edge, and the inputs no length is below.
    for (float x : {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), 1.0f, 1e30f,
                    std::numeric_limits<float>::max(), kInf, kNaN})
      EXPECT_EQ(std::sqrt(x) < limit, x < squared_limit(limit)) << x;
  }
}

TEST(SquaredLimit, LimitsThatNoLengthOrEveryLengthIsBelow) {
  for (float limit : {0.0f, -0.0f, -1.0f, -kInf, kNaN})
    for (float x : {0.0f, 1e-40f, 1.0f, kInf, kNaN})
      EXPECT_FALSE(x < squared_limit(limit)) << limit << " " << x;
  expect_same_answer(kInf, std::numeric_limits<float>::max(), 64);
  EXPECT_FALSE(kInf < squared_limit(kInf));
}

// Through vectors whose lengths round onto or beside the limit.
TEST(SquaredLimit, VectorsOnTheEdgeOfAReach) {
  const Vec3 vectors[] = {
      {1, 0, 0}, {0.6f, 0, 0.8f},    {0, 0.99999994f, 0}, {0.57735026f, 0.57735026f, 0.57735026f},
      {3, 4, 0}, {2.9999998f, 4, 0}, {-1, -1, -1},        {1e-20f, 0, 0}};
  for (float limit : {1.0f, 5.0f, 1.7320508f})
    for (const Vec3& v : vectors)
      EXPECT_EQ(v.length() < limit, v.length_squared() < squared_limit(limit))
          << limit << " " << v.x << " " << v.y << " " << v.z;
}

}  // namespace
}  // namespace gb
