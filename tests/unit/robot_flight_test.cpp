// Flight of the robot's hero: the toggle's conditions, the vertical command, the flight
// control with its stamina drain, and the flight collider, driven through the frame loop.
#include <cmath>

#include "tests/unit/robot_fixture.h"

namespace gb {
namespace {

using Flight = BareWorld;

// Each row after the first changes one condition of a take-off that works, so a failing row names
// the condition at fault. The two stamina rows put the limit strictly above 10.
TEST_F(Flight, ToggleStartsFlightOnlyInTheAirWithoutCrouchActionOrTransition) {
  struct Case {
    const char* name;
    bool grounded, crouching, acting, transition;
    float stamina;
    bool takes_off;
  };
  const Case cases[] = {
      {"in the air", false, false, false, false, 100, true},
      {"on the ground", true, false, false, false, 100, false},
      {"crouching", false, true, false, false, 100, false},
      {"during an action", false, false, true, false, 100, false},
      {"during a transition", false, false, false, true, 100, false},
      {"stamina exactly 10", false, false, false, false, 10, false},
      {"stamina just above 10", false, false, false, false, 10.01f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RobotHero& hero = make_hero({0, 5, 0});
    frames(1);
    // Set after the first frame and with no frame before Fly(), so that the toggle sees these
    // values exactly as written.
    hero.is_grounded = c.grounded;
    hero.is_crouching = c.crouching;
    hero.action_in_progress = c.acting;
    hero.current_stamina = c.stamina;
    hero.is_jumping = true;
    // This alone starts no transition; only the row that also calls play() is in one when Fly()
    // runs.
    hero.animator()->transition_seconds = 0.25f;
    if (c.transition) hero.animator()->play("Jump");
    hero.Fly();
    EXPECT_EQ(hero.isFlying, c.takes_off);
    EXPECT_EQ(hero.animator()->get_bool("IsFlying"), c.takes_off);
    EXPECT_EQ(hero.is_jumping, !c.takes_off);  // take-off ends the jump
    engine.remove_now(hero.object());
  }
}

// Unlike take-off, landing by the toggle is not held back by a transition. Gravity returns within
// Fly() itself, as no frame runs between the call and the checks.
TEST_F(Flight, ToggleEndsFlightEvenDuringATransition) {
  RobotHero& hero = flying_hero();
  hero.animator()->transition_seconds = 1;
  hero.animator()->play("Fly");
  EXPECT_FALSE(hero.rigidbody()->use_gravity);
  hero.Fly();
  EXPECT_FALSE(hero.isFlying);
  EXPECT_FALSE(hero.animator()->get_bool("IsFlying"));
  EXPECT_TRUE(hero.rigidbody()->use_gravity);
}

// Gravity goes off in the movement update of the frame after the toggle, since the inputs are
// read after it.
TEST_F(Flight, GravityGoesOffInTheFrameAfterTheToggle) {
  RobotHero& hero = make_hero({0, 30, 0});
  frames(1);
  input().push("flyInput");
  frames(1);
  EXPECT_TRUE(hero.isFlying);
  EXPECT_TRUE(hero.rigidbody()->use_gravity);
  frames(1);
  EXPECT_FALSE(hero.rigidbody()->use_gravity);
}

TEST_F(Flight, VerticalCommandRecordsADirectionChangeOnlyFromRest) {
  struct Step {
    int direction;
    int command, last;
    bool changed;
  };
  // Once a direction is held, the change flag blocks further changes until release, so
  // `lastFlyUpDownChange` keeps its start value 0.
  const Step steps[] = {
      {+1, +1, 0, true}, {+1, +1, 0, true}, {-1, -1, 0, true}, {0, 0, 0, false},
      {-1, -1, 0, true}, {+1, +1, 0, true}, {0, 0, 0, false},
  };
  RobotHero& hero = make_hero();
  // One hero goes through all steps, so their order matters. In the third step the command flips
  // from +1 to -1 while the flag is still up, and the last change stays 0.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.direction);
    hero.ChangeFlyDirection(s.direction);
    EXPECT_EQ(hero.flyUpDownChange, s.command);
    EXPECT_EQ(hero.lastFlyUpDownChange, s.last);
    EXPECT_EQ(hero.flyDirectionChanged, s.changed);
  }
  // A recorded change from a non-zero command copies that command.
  hero.lastFlyUpDownChange = 1;
  // The steps above never reach this state, a held command with the flag down, because their
  // release clears both. It is therefore set by hand.
  hero.flyUpDownChange = 1;
  hero.flyDirectionChanged = false;
  hero.ChangeFlyDirection(-1);
  EXPECT_EQ(hero.lastFlyUpDownChange, 1);
  EXPECT_TRUE(hero.flyDirectionChanged);
}

TEST_F(Flight, InputsThroughTheirDefaultBindingsClimbAndDescend) {
  struct Case {
    const char* held;
    InputDevice device;
    const char* control;
    int direction;
  };
  const Case cases[] = {
      {"Space key", InputDevice::Keyboard, "Space", +1},
      {"LeftShift key", InputDevice::Keyboard, "LeftShift", -1},
      {"gamepad X", InputDevice::Gamepad, "X", +1},  // X climbs before it descends
      {"touch X", InputDevice::Touch, "X", +1},
      {"an unbound key", InputDevice::Keyboard, "Z", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    // A new hero for each row starts with no command left from the row before.
    RobotHero& hero = flying_hero();
    input().hold_control(c.device, c.control);
    frames(1);
    // Only the command is checked. X is also bound to the flight toggle, as the next test shows,
    // so these rows say nothing about isFlying.
    EXPECT_EQ(hero.flyUpDownChange, c.direction);
    // Released before the next hero is made, whose first frames would otherwise run with the
    // control still held.
    input().release_control(c.device, c.control);
    engine.remove_now(hero.object());
    frames(1);
  }
}

TEST_F(Flight, TogglePressedThroughAnyBindingOfFlyInput) {
  for (InputDevice device : {InputDevice::Keyboard, InputDevice::Gamepad, InputDevice::Touch}) {
    RobotHero& hero = make_hero({0, 30, 0});
    frames(1);
    input().push_control(device, "X");
    frames(1);
    EXPECT_TRUE(hero.isFlying);
    // If the push lasted into this frame, the toggle would run a second time and end the flight.
    frames(1);
    EXPECT_TRUE(hero.isFlying) << "a push presses for one frame only";
    engine.remove_now(hero.object());
  }
}

TEST_F(Flight, ClimbAndDescendReachASteadySpeedAndReleaseHovers) {
  // High enough that the descent cannot reach the ground, which would end the flight. Stamina
  // lasts as well: 7 s of climbing and descending at 10 per second take 70 of 100, and hovering
  // costs nothing by default.
  RobotHero& hero = flying_hero(50);
  input().hold("flyUpInput");
  // Three seconds at a damping of 3 per second leave about e^-9, or 0.0001, of the gap to the
  // steady speed. In continuous time that speed would be 30 / 3 = 10; the stepped simulation
  // settles a little lower, within 9.2 to 9.8.
  seconds(3);
  const float climb = hero.rigidbody()->velocity.y;
  EXPECT_NEAR(climb, 9.5f, 0.3f);  // 30 per second against a damping of 3 per second
  input().hold("flyDownInput");
  seconds(1);
  EXPECT_NEAR(hero.rigidbody()->velocity.y, climb, 0.01f) << "climb wins";
  input().release("flyUpInput");
  seconds(3);
  EXPECT_NEAR(hero.rigidbody()->velocity.y, -9.5f, 0.3f);
  input().release("flyDownInput");
  seconds(3);
  // Measured only after the descent speed has died away, so that the next two seconds show the
  // hover and not the remaining drift.
  const float y = hero.object().position().y;
  seconds(2);
  EXPECT_NEAR(hero.object().position().y, y, 0.05f);
  EXPECT_TRUE(hero.isFlying);
}

TEST_F(Flight, DrainCostsMoveRateWhileMovingOrClimbingAndIdleRateWhileHovering) {
  RobotHero& hero = flying_hero();
  // With 2 per second for hovering and 10 for moving, the five seconds leave 98, 88, 86, 76 and
  // 66.
  hero.flyStaminaIdle = 2;
  seconds(1);
  EXPECT_NEAR(hero.current_stamina, 98, 0.05f);
  input().set_stick({0, 1});
  seconds(1);
  // The tolerance covers one frame of the moving cost, 10 / 60 = 0.17, when the input changes.
  EXPECT_NEAR(hero.current_stamina, 88, 0.3f);
  input().set_stick({0, 0.05f});  // below 0.1: hovering cost
  seconds(1);
  EXPECT_NEAR(hero.current_stamina, 86, 0.3f);
  input().set_stick({0, 0.1f});  // exactly at the threshold: moving
  seconds(1);
  EXPECT_NEAR(hero.current_stamina, 76, 0.3f);
  input().set_stick({0, 0});
  // Descending costs the same as climbing, even with the stick at rest.
  input().hold("flyDownInput");
  seconds(1);
  EXPECT_NEAR(hero.current_stamina, 66, 0.3f);
  EXPECT_GT(hero.current_stamina_recovery_delay, 0.4f);
}

TEST_F(Flight, WithNoIdleCostAnEmptyHeroHoversUntilItMoves) {
  RobotHero& hero = flying_hero();
  // Emptied only once in flight, because take-off needs more than 10.
  hero.current_stamina = 0;
  seconds(5);
  EXPECT_TRUE(hero.isFlying);
  // Exactly 0 after five seconds: hovering neither costs stamina here nor lets it recover.
  EXPECT_EQ(hero.current_stamina, 0);
  EXPECT_FALSE(hero.rigidbody()->use_gravity);
  input().set_stick({0.5f, 0.5f});
  // The second frame leaves room for the input, which is read after the movement update of its own
  // frame.
  frames(2);
  EXPECT_FALSE(hero.isFlying);
  EXPECT_FALSE(hero.animator()->get_bool("IsFlying"));
  EXPECT_TRUE(hero.rigidbody()->use_gravity);
}

TEST_F(Flight, EmptyStaminaWhileClimbingEndsFlightAndNeverGoesBelowZero) {
  RobotHero& hero = flying_hero();
  hero.current_stamina = 1;
  input().hold("flyUpInput");
  // A stamina of 1 lasts about 0.1 s at 10 per second. The run ends some 0.4 s later, before
  // recovery has begun, so the exact 0 below still holds; a longer run could see it refill.
  seconds(0.5);
  EXPECT_FALSE(hero.isFlying);
  EXPECT_EQ(hero.current_stamina, 0);
}

TEST_F(Flight, TouchingTheGroundEndsFlight) {
  // From a height of 1 the descent takes well under the second that is run, and the hero must end
  // at exactly 0, not below the ground.
  RobotHero& hero = flying_hero(1);
  input().hold("flyDownInput");
  seconds(1);
  EXPECT_TRUE(hero.is_grounded);
  EXPECT_FALSE(hero.isFlying);
  EXPECT_TRUE(hero.rigidbody()->use_gravity);
  EXPECT_EQ(hero.object().position().y, 0);
}

TEST_F(Flight, NoGroundPushWhileFlying) {
  RobotHero& hero = flying_hero();
  const float y = hero.object().position().y;
  seconds(1);
  // An exact comparison works because flying_hero() sets the velocity to zero after its last
  // frame.
  EXPECT_EQ(hero.rigidbody()->velocity.y, 0) << "a hover at rest stays at rest";
  EXPECT_EQ(hero.object().position().y, y);
  // The same hero out of flight, with gravity held off, is pushed down.
  hero.Fly();
  // Fly() has just switched gravity back on. With it off again, the downward speed below can come
  // only from the ground push.
  hero.rigidbody()->use_gravity = false;
  frames(3);
  EXPECT_LT(hero.rigidbody()->velocity.y, 0);
}

TEST_F(Flight, FliesAlongItsHeadingAndStrafesSideways) {
  RobotHero& hero = flying_hero();
  input().set_stick({0, 1});
  seconds(2);
  const Vec3 v = hero.rigidbody()->velocity;
  EXPECT_GT(v.z, 12);  // the lerp towards 12 plus the push along the heading
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_NEAR(v.y, 0, 1e-4f);

  hero.is_strafing = true;
  // The forward speed of the first part may still be fading, so only the sideways speed and the
  // heading are checked.
  input().set_stick({1, 0});
  seconds(1);
  EXPECT_GT(hero.rigidbody()->velocity.x, 1);
  EXPECT_NEAR(hero.object().rotation().yaw_degrees(), 0, 0.01f) << "strafing keeps the heading";
}

TEST_F(Flight, FlyingCapsuleIsSmallAndStandingShapeReturnsAfterwards) {
  // Built by hand instead of with make_hero(), since the capsule needs its own standing shape
  // before the hero is added and runs its first frame. That shape, 0.4 by 1.8, is what must come
  // back at the end.
  Object& o = engine.create("hero");
  o.set_position({0, 10, 0});
  o.add<Rigidbody>();
  auto& capsule = o.add<CapsuleCollider>();
  capsule.center = {0, 0.9f, 0};
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  o.add<Animator>();
  RobotHero& hero = o.add<RobotHero>();
  frames(1);
  hero.Fly();
  frames(1);
  EXPECT_EQ(capsule.radius, 0.5f);
  EXPECT_EQ(capsule.height, 0.5f);
  // Flight shrinks the capsule around its standing centre and does not move it.
  EXPECT_EQ(capsule.center.y, 0.9f);
  hero.is_crouching = true;  // the kit's crouch shape comes first
  frames(1);
  // Crouching gives half the standing height, 1.8 / 2 = 0.9, in place of the 0.5 of flight.
  EXPECT_FLOAT_EQ(capsule.height, 0.9f);
  hero.is_crouching = false;
  hero.Fly();
  frames(1);
  EXPECT_EQ(capsule.radius, 0.4f);
  EXPECT_EQ(capsule.height, 1.8f);
}

}  // namespace
}  // namespace gb
