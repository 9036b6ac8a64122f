// What the hero passes over while nothing it reads has changed, and the work it takes up again
// when the change comes from elsewhere: an input held between frames, a field written from
// outside, the hero moved by something else.
#include "tests/unit/robot_fixture.h"

namespace gb {
namespace {

using HeroAtRest = BareWorld;

// Nothing new is driven while a climb stays held, yet it is read in every frame; a command
// written from outside while nothing is held is read back as none, as the inputs say.
TEST_F(HeroAtRest, HeldAndWrittenCommandsAreReadWhileNothingNewIsDriven) {
  RobotHero& hero = flying_hero(50);
  input().hold("flyUpInput");
  for (int i = 0; i < 5; ++i) {
    frames(1);
    EXPECT_EQ(hero.flyUpDownChange, 1) << "frame " << i;
  }
  input().release("flyUpInput");
  frames(2);
  ASSERT_TRUE(input().at_rest());
  hero.flyUpDownChange = -1;
  hero.flyDirectionChanged = true;
  frames(1);
  EXPECT_EQ(hero.flyUpDownChange, 0);
  EXPECT_FALSE(hero.flyDirectionChanged);
  EXPECT_TRUE(hero.isFlying);
}

// A standing hero's physics steps have nothing to do; moved up by something else, it falls
// step for step as one placed there, the downward push included, and lands.
TEST_F(HeroAtRest, AStandingHeroMovedUpFallsLikeOnePlacedThere) {
  RobotHero& moved = make_hero({-5, 0, 0});
  frames(30);
  RobotHero& placed = make_hero({5, 10, 0});
  moved.object().set_position({-5, 10, 0});
  for (int i = 0; i < 60; ++i) {
    frames(1);
    ASSERT_EQ(moved.object().position().y, placed.object().position().y) << "frame " << i;
    ASSERT_EQ(moved.rigidbody()->velocity.y, placed.rigidbody()->velocity.y) << "frame " << i;
  }
  // Gravity alone would leave it near 5 m up after a second; the push takes it lower.
  EXPECT_LT(moved.object().position().y, 4.0f);
  seconds(1);
  EXPECT_TRUE(moved.is_grounded);
  EXPECT_EQ(moved.object().position().y, 0);
}

// The ground flag written from outside between frames is seen by the next physics step, which
// writes the air controls; the update then finds the ground, and the step after writes the
// ground controls back.
TEST_F(HeroAtRest, AGroundFlagWrittenFromOutsideIsSeenByTheNextPhysicsStep) {
  RobotHero& hero = make_hero();
  Object& fly = engine.create("Fly_button");
  Image& fly_image = fly.add<Image>();
  Object& ground_controls = engine.create("mobile_inputs");
  hero.Fly_button = &fly;
  hero.mobile_inputs = &ground_controls;
  frames(6);
  ASSERT_FALSE(fly_image.enabled());
  ASSERT_TRUE(ground_controls.active_self());
  hero.is_grounded = false;
  engine.frame(Engine::kPhysicsStep);
  EXPECT_TRUE(fly_image.enabled());
  EXPECT_FALSE(ground_controls.active_self());
  EXPECT_TRUE(hero.is_grounded);
  engine.frame(Engine::kPhysicsStep);
  EXPECT_FALSE(fly_image.enabled());
  EXPECT_TRUE(ground_controls.active_self());
}

// A finger resting on the stick is read in every input step though nothing else arrives, and
// reads rest once something else hides the joystick.
TEST_F(HeroAtRest, AFingerRestingOnTheStickIsReadWithNothingElseArriving) {
  Object& joystick = engine.create("joy1");
  joystick.add<TouchStick>();
  RobotHero& hero = make_hero();
  frames(1);
  input().touch_stick({1, 0});
  frames(10);
  EXPECT_EQ(input().stick().x, 1);
  EXPECT_GT(hero.object().position().x, 0.1f) << "it turned to the right and walked";
  joystick.set_active(false);
  frames(1);
  EXPECT_EQ(input().stick().x, 0);
  EXPECT_EQ(hero.input_magnitude, 0);
}

}  // namespace
}  // namespace gb
