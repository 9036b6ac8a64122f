// The character kit's hero controller as the robot relies on it: jump, ground check, roll and
// stamina with its recovery delay, crouch, locomotion from the stick, health and death.
#include "tests/unit/robot_fixture.h"

namespace gb {
namespace {

using HeroKit = BareWorld;

TEST_F(HeroKit, JumpLeavesTheGroundAndLandsAgain) {
  RobotHero& hero = make_hero();
  // The ground check has to have run before the jump is pushed, since a jump is accepted only from
  // the ground.
  frames(2);
  ASSERT_TRUE(hero.is_grounded);
  input().push("jump");
  frames(1);
  EXPECT_FALSE(hero.is_grounded);
  EXPECT_TRUE(hero.is_jumping);
  EXPECT_EQ(hero.animator()->state(), "Jump");
  // The jump is sampled in three phases: still well up after half a second, past the top after one
  // second, and landed two seconds later.
  seconds(0.5);
  EXPECT_GT(hero.object().position().y, 2.5f);
  seconds(0.5);
  EXPECT_FALSE(hero.is_jumping) << "the jump phase ends at the top of the rise";
  seconds(2);
  EXPECT_TRUE(hero.is_grounded);
  // Exact comparisons: landing leaves the hero at height 0 with no remaining fall speed, not
  // merely close to it.
  EXPECT_EQ(hero.object().position().y, 0);
  EXPECT_EQ(hero.rigidbody()->velocity.y, 0);
}

TEST_F(HeroKit, NoJumpInTheAirWhileCrouchingOrDuringAnAction) {
  RobotHero& hero = make_hero();
  frames(2);
  // The two blocking flags are set one at a time, so that each has to refuse the jump by itself.
  // The third push, with both cleared, does leave the ground and shows that the flags were what
  // held the earlier ones back.
  hero.is_crouching = true;
  input().push("jump");
  frames(2);
  EXPECT_TRUE(hero.is_grounded);
  hero.is_crouching = false;
  hero.action_in_progress = true;
  input().push("jump");
  frames(2);
  EXPECT_TRUE(hero.is_grounded);
  hero.action_in_progress = false;
  input().push("jump");
  frames(2);
  const float vy = hero.rigidbody()->velocity.y;
  input().push("jump");
  frames(1);
  // Between the readings gravity lowers the upward speed. A second jump would have raised it
  // again, so a lower value proves that the push was ignored.
  EXPECT_LT(hero.rigidbody()->velocity.y, vy) << "a second jump in the air adds nothing";
}

TEST_F(HeroKit, RollSpendsStaminaIsAnActionAndHoldsTheRecoveryBack) {
  RobotHero& hero = make_hero();
  frames(2);
  input().push("roll");
  frames(1);
  // From 100 to 70: a roll costs 30.
  EXPECT_EQ(hero.current_stamina, 70);
  EXPECT_TRUE(hero.action_in_progress);
  seconds(0.45);
  EXPECT_TRUE(hero.action_in_progress);
  seconds(0.1);
  EXPECT_FALSE(hero.action_in_progress);
  EXPECT_GT(hero.object().position().z, 2.5f) << "a roll carries the hero forward";
  // This brings the time since the roll to about 1.35 s, just short of the 1.5 s delay. The next
  // 0.2 s cross it, and the refill begins.
  seconds(0.8);
  EXPECT_EQ(hero.current_stamina, 70) << "no refill for 1.5 s after the roll";
  seconds(0.2);
  EXPECT_GT(hero.current_stamina, 70);
  seconds(5);
  EXPECT_EQ(hero.current_stamina, 100) << "the refill stops at the maximum";
}

TEST_F(HeroKit, RollNeedsItsStaminaAndTheGround) {
  RobotHero& hero = make_hero();
  frames(2);
  // Without this the refill could lift 29 to the needed 30 before the roll is judged, and the test
  // would fail for the wrong reason.
  hero.stamina_recovery = 0;
  hero.current_stamina = 29;
  input().push("roll");
  frames(1);
  EXPECT_FALSE(hero.action_in_progress);
  EXPECT_EQ(hero.current_stamina, 29);
  // 29 was one short of the cost of 30. This time the stamina is set to the full cost and the hero
  // is put in the air first.
  hero.current_stamina = 30;
  input().push("jump");
  frames(2);
  input().push("roll");
  frames(1);
  EXPECT_FALSE(hero.action_in_progress);
}

TEST_F(HeroKit, CrouchTogglesOnTheGroundAndLowersTheCapsule) {
  RobotHero& hero = make_hero();
  frames(2);
  input().push("crouch");
  frames(2);
  EXPECT_TRUE(hero.is_crouching);
  EXPECT_FLOAT_EQ(hero.capsule()->height, 1.0f);
  // The same input leaves the crouch again, and the capsule has to get its full height of 2 back.
  input().push("crouch");
  frames(2);
  EXPECT_FALSE(hero.is_crouching);
  EXPECT_FLOAT_EQ(hero.capsule()->height, 2.0f);
}

TEST_F(HeroKit, StickSetsLocomotionSpeedTurnsTheHeroAndMovesIt) {
  RobotHero& hero = make_hero();
  frames(1);
  EXPECT_EQ(hero.input_magnitude, 0);
  input().set_stick({1, 0});
  seconds(1);
  EXPECT_FLOAT_EQ(hero.input_magnitude, 1);
  EXPECT_FLOAT_EQ(hero.horizontal_input, 1);
  EXPECT_NEAR(hero.object().rotation().yaw_degrees(), 90, 0.01f) << "turned towards +x";
  EXPECT_GT(hero.object().position().x, 2);
  // The magnitude is the length of the stick vector: sqrt(0.09 + 0.16) = 0.5. Sprinting then takes
  // the same stick to 1.0.
  input().set_stick({0.3f, 0.4f});
  frames(1);
  EXPECT_FLOAT_EQ(hero.input_magnitude, 0.5f);
  hero.is_sprinting = true;
  frames(1);
  EXPECT_FLOAT_EQ(hero.input_magnitude, 1.0f);
}

TEST_F(HeroKit, StrafingKeepsTheHeadingAndMovesSideways) {
  RobotHero& hero = make_hero();
  // The flag decides what a sideways stick does. Without it the hero turns towards the stick; with
  // it the yaw stays 0 and the hero moves along -x.
  hero.is_strafing = true;
  frames(1);
  input().set_stick({-1, 0});
  seconds(1);
  EXPECT_NEAR(hero.object().rotation().yaw_degrees(), 0, 0.01f);
  EXPECT_LT(hero.object().position().x, -2);
  EXPECT_FLOAT_EQ(hero.horizontal_input, -1);
}

TEST_F(HeroKit, DeathIsRaisedOnceAndStopsTheInputs) {
  RobotHero& hero = make_hero();
  int deaths = 0;
  hero.on_dead.subscribe([&](Object&) { ++deaths; });
  frames(1);
  hero.take_damage(60);
  frames(1);
  EXPECT_EQ(deaths, 0);
  // The first 60 of 100 leaves 40, so this hit kills. The frames and the further hit after it
  // would each reveal a death that is raised again while health stays at or below zero.
  hero.take_damage(60);
  frames(3);
  hero.take_damage(10);
  frames(3);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(hero.is_dead());
  input().push("jump");
  frames(1);
  EXPECT_TRUE(hero.is_grounded);
}

TEST_F(HeroKit, RecoveryBringsHealthAboveTheMaximumDownOnceNoDelayRuns) {
  RobotHero& hero = make_hero();
  hero.health_recovery_delay = 1;
  frames(1);
  hero.take_damage(10);  // starts a 1 s delay
  // Written straight to the field, past any limit. The excess has to survive the first 0.5 s of
  // the running delay and be cut to 100 once 1.1 s have passed.
  hero.current_health = 115;
  seconds(0.5);
  EXPECT_EQ(hero.current_health, 115);
  seconds(0.6);
  EXPECT_EQ(hero.current_health, 100);
}

}  // namespace
}  // namespace gb
