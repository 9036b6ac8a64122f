#include "platform/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// Held is read from the controls bound to an input after every mix of holds, releases and
// pushes on several devices and names, including a push let go in its own frame and a release
// of a control never held: each named input must read what its own controls say.
TEST(NamedInputs, HeldFollowsEveryControlThroughHoldsReleasesAndPushes) {
  NamedInput jump{"jump", {"Space", "A", "jump"}};
  NamedInput fly{"fly", {"F", "X", "fly"}};
  Input input;
  struct Step {
    const char* what;
    std::function<void()> act;
    bool jump_held, fly_held;
  };
  const std::vector<Step> steps = {
      {"nothing yet", [] {}, false, false},
      {"jump held on the keyboard", [&] { input.hold_control(InputDevice::Keyboard, "Space"); },
       true, false},
      {"a release of a control never held",
       [&] { input.release_control(InputDevice::Keyboard, "F"); }, true, false},
      {"the end of that frame", [&] { input.end_frame(); }, true, false},
      {"and on the gamepad", [&] { input.hold_control(InputDevice::Gamepad, "A"); }, true, false},
      {"the keyboard lets go", [&] { input.release_control(InputDevice::Keyboard, "Space"); }, true,
       false},
      {"fly pushed and let go in one frame",
       [&] {
         input.push_control(InputDevice::Touch, "fly");
         input.release_control(InputDevice::Touch, "fly");
       },
       true, false},
      {"the end of that frame", [&] { input.end_frame(); }, true, false},
      {"fly pushed", [&] { input.push("fly"); }, true, true},
      {"the end of the push's frame", [&] { input.end_frame(); }, true, false},
      {"the gamepad lets go", [&] { input.release_control(InputDevice::Gamepad, "A"); }, false,
       false},
      {"fly held after it", [&] { input.hold("fly"); }, false, true},
      {"jump pushed by name", [&] { input.push("jump"); }, true, true},
      {"the end of the frame", [&] { input.end_frame(); }, false, true},
      {"fly let go", [&] { input.release("fly"); }, false, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(input.held(jump), step.jump_held) << step.what;
    EXPECT_EQ(input.held(fly), step.fly_held) << step.what;
  }
}

// At rest means nothing driven since the end of the last frame and nothing held: a control
// held on any device, or a push until the frame after it has seen the release, is not.
TEST(NamedInputs, AtRestOnlyWhileNothingIsDrivenOrHeld) {
  Input input;
  struct Step {
    const char* what;
    std::function<void()> act;
    bool at_rest;
  };
  const std::vector<Step> steps = {
      {"nothing yet", [] {}, true},
      {"a key held", [&] { input.hold_control(InputDevice::Keyboard, "Space"); }, false},
      {"frames later, still held", [&] { input.end_frame(); }, false},
      {"let go", [&] { input.release_control(InputDevice::Keyboard, "Space"); }, false},
      {"the end of the frame that saw it go", [&] { input.end_frame(); }, true},
      {"a release of a control never held",
       [&] { input.release_control(InputDevice::Gamepad, "A"); }, false},
      {"the end of that frame", [&] { input.end_frame(); }, true},
      {"a touch control pushed", [&] { input.push_control(InputDevice::Touch, "X"); }, false},
      {"the end of the push's frame: its release is seen next", [&] { input.end_frame(); }, false},
      {"the end of the frame after", [&] { input.end_frame(); }, true},
      {"a name held", [&] { input.hold("flyUpInput"); }, false},
      {"held over a frame", [&] { input.end_frame(); }, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(input.at_rest(), step.at_rest) << step.what;
  }
}

// With nothing arrived and no control driven, the pointer's edges still end with the frame;
// a delivery that queues another leaves it for the next input step.
TEST(InputFrames, PointerEdgesEndWithTheFrameAndArrivalsWaitForTheNextStep) {
  Input input;
  input.pointer_press({10, 20});
  EXPECT_TRUE(input.pointer_down());
  input.end_frame();
  EXPECT_FALSE(input.pointer_down());
  EXPECT_TRUE(input.pointer_held());
  input.pointer_release();
  EXPECT_TRUE(input.pointer_up());
  input.end_frame();
  EXPECT_FALSE(input.pointer_up());

  std::vector<int> seen;
  input.arrive([&] {
    seen.push_back(1);
    input.arrive([&] { seen.push_back(2); });
  });
  input.deliver();
  EXPECT_EQ(seen, (std::vector<int>{1}));
  input.deliver();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  input.deliver();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace gb
