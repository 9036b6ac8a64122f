#include "platform/input.h"

#include <gtest/gtest.h>

namespace gb {
namespace {

// A named input resolved by one input system is read afresh by another: the controls of the
// first are not the second's.
TEST(NamedInputs, ResolvedByOneInputSystemAreReadAfreshByAnother) {
  NamedInput jump{"jump", {"Space", "A", "jump"}};
  Input first;
  Input second;
  EXPECT_FALSE(first.held(jump));  // resolves it to the first's controls
  second.hold_control(InputDevice::Gamepad, "A");
  EXPECT_TRUE(second.held(jump));
  EXPECT_TRUE(second.pressed(jump));
  EXPECT_FALSE(first.held(jump));
  first.hold("jump");
  EXPECT_TRUE(first.pressed(jump));
  const NamedInput copy = jump;  // a copy carries the resolution with it, for the same system
  EXPECT_TRUE(first.held(copy));
  first.end_frame();
  second.end_frame();
  EXPECT_FALSE(first.pressed(jump));
  EXPECT_TRUE(first.held(jump));
  second.release_control(InputDevice::Gamepad, "A");
  EXPECT_TRUE(second.released(jump));
  EXPECT_FALSE(second.held(jump));
}

}  // namespace
}  // namespace gb
