// The special powers and the per-frame duties of their handler, in the mission scene.
#include "robot/Power_Handler.h"

#include <vector>

#include "tests/unit/robot_fixture.h"

namespace gb {
namespace {

using Powers = RobotMission;

// Compares by component within 1e-4, since positions worked out through parent transforms carry
// rounding.
void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Returns the first object of that exact name in the engine's order, or null when there is none.
// Objects marked as removed are skipped, because the list may still hold them. Callers assert on
// the result before they use it.
Object* first_named(Engine& engine, std::string_view name) {
  for (Object* o : engine.objects())
    if (o->name() == name && !o->removed()) return o;
  return nullptr;
}

TEST_F(Powers, OddMissionsOfferPowerTwoAndEvenOnesPowerOne) {
  for (int mission = 1; mission <= keys::kMissionCount; ++mission) {
    SCOPED_TRACE(mission);
    // The remainder keeps the robot index within 0 to kRobotCount - 1 while the missions run past
    // the number of robots.
    start(mission, mission % keys::kRobotCount);
    EXPECT_EQ(shown("Power_btn_2"), mission % 2 == 1);
    EXPECT_EQ(shown("Power_btn_1"), mission % 2 == 0);
  }
  // A fresh store names no mission: the first one's power.
  start(0, 0);
  // Mission 0 is even, so the plain parity rule would offer power one. Getting power two shows
  // that 0 is treated as mission 1.
  EXPECT_TRUE(shown("Power_btn_2"));
  EXPECT_FALSE(shown("Power_btn_1"));
}

TEST_F(Powers, PowerOneLaysItsEffectAtTheMarkerAndItsCrackUnderTheHero) {
  start(2, 1);
  Object& hero = at("Players[1]");
  // Off the origin, so that an effect left at a default position cannot pass for one placed at the
  // marker or the hero.
  hero.set_position({4, 0, -2});
  frames(1);
  ASSERT_TRUE(press("Power_btn_1"));
  // The power is already under way, so the button refuses a second press. One effect is expected,
  // not two.
  EXPECT_FALSE(press("Power_btn_1"));
  seconds(0.5);
  Object* effect = first_named(engine(), "particle_Prefab_1");
  Object* cracks = first_named(engine(), "cracks_collider");
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(cracks, nullptr);
  expect_near(effect->position(), at("Players[1]/particle_Obj_1").position());
  expect_near(cracks->position(), hero.position() + Vec3{0, 0.02f, 0});
  // A quarter turn about the right axis lays an upright prefab flat on the ground. Both objects
  // must have it, whatever the heading of the hero.
  const Quat flat = Quat::angle_axis(90, kRight);
  EXPECT_TRUE(effect->rotation().near(flat));
  EXPECT_TRUE(cracks->rotation().near(flat));
  EXPECT_EQ(effect->tag(), "E_Plane");
}

TEST_F(Powers, PowerTwoMovesItsMarkerToTheFiringOffsetAndFiresFromThere) {
  start(3, 2);
  Object& marker = at("Players[2]/particle_Obj_2");
  // Turned away on purpose: the identity checked below then shows that firing resets the marker's
  // rotation as well as its position.
  marker.set_local_rotation(Quat::angle_axis(40, kUp));
  ASSERT_TRUE(press("Power_btn_2"));
  // Read from the loaded rig and not written out here, so retuning the offset does not break the
  // test.
  const Vec3 offset = shipped().rig.projectile_position;
  seconds(0.45);
  EXPECT_EQ(named("particle_Prefab_2"), 0);
  // 0.45 s showed no projectile; this completes the 0.5 s delay. The projectile is compared with
  // the marker at this moment because it moves away from it soon after.
  seconds(0.05);
  expect_near(marker.local_position(), offset);
  EXPECT_TRUE(marker.local_rotation().near(Quat::identity()));
  Object* projectile = first_named(engine(), "particle_Prefab_2");
  ASSERT_NE(projectile, nullptr);
  expect_near(projectile->position(), marker.position());
  EXPECT_TRUE(projectile->rotation().near(Quat::identity()));
  seconds(0.2);
  EXPECT_GT(projectile->position().z, marker.position().z + 1) << "pushed along the heading";
}

TEST_F(Powers, PauseHoldsTheEffectBack) {
  start(2, 0);
  ASSERT_TRUE(press("Power_btn_1"));
  // Half of the 0.5 s delay runs before the pause. The 60 s of pause must not count: 0.2 s after
  // the resume the total is 0.45 s and nothing has appeared, and another 0.1 s takes it to 0.55 s.
  seconds(0.25);
  call("vGameController", "pause");
  seconds(60);
  EXPECT_EQ(named("particle_Prefab_1"), 0);
  call("vGameController", "resume");
  seconds(0.2);
  EXPECT_EQ(named("particle_Prefab_1"), 0);
  seconds(0.1);
  EXPECT_EQ(named("particle_Prefab_1"), 1);
}

TEST_F(Powers, HeightAboveOneHundredIsCappedAndOneHundredIsLeftAlone) {
  struct Case {
    float y, after;
  };
  start(1, 3);
  Object& hero = at("Players[3]");
  // Only the cap moves it: no controller, no gravity.
  hero.get<RobotHero>()->set_enabled(false);
  auto& body = *hero.get<Rigidbody>();
  body.use_gravity = false;
  // The rows stand on both sides of the limit and on it. 100.5 and 5000 come down to 100, while
  // 100 and 99.9 stay as they are; x and z must come through unchanged in each row.
  for (const Case& c : {Case{100.5f, 100}, Case{100, 100}, Case{99.9f, 99.9f}, Case{5000, 100}}) {
    SCOPED_TRACE(c.y);
    // Speed left from the row before would move the hero during the frame and spoil the exact
    // comparison.
    body.velocity = {};
    hero.set_position({2, c.y, 7});
    frames(1);
    EXPECT_EQ(hero.position().y, c.after);
    EXPECT_EQ(hero.position().x, 2);
    EXPECT_EQ(hero.position().z, 7);
  }
}

TEST_F(Powers, FollowObjectIsHeldAtZeroLocalRotationAndLookedUpAgain) {
  start(1, 0);
  Object& follow = at("Players[0]/follow_me");
  follow.set_local_rotation(Quat::angle_axis(70, kUp));
  frames(1);
  EXPECT_TRUE(follow.local_rotation().near(Quat::identity()));
  // With the old object gone, the replacement can be found only by its tag. One frame has to be
  // enough both to find it and to straighten it.
  engine().remove_now(follow);
  Object& replacement = engine().create("follow_me");
  replacement.set_tag(tags::kFollowMe);
  replacement.set_local_rotation(Quat::angle_axis(10, kRight));
  frames(1);
  EXPECT_TRUE(replacement.local_rotation().near(Quat::identity()));
}

// No object goes in these steps: each change reaches the handler only through its handles or
// the tags it looks for.
TEST_F(Powers, HandlesSetAnewAndMarkersTaggedLaterAreFollowed) {
  start(1, 0);
  auto& powers = *engine().find_components<Power_Handler>().at(0);
  Object& other = engine().create("other_follow");
  other.set_local_rotation(Quat::angle_axis(30, kUp));
  // This object has no follow tag, so it can be reached only through the handle assigned here.
  powers.map_obj = &other;
  frames(1);
  EXPECT_TRUE(other.local_rotation().near(Quat::identity()));
  Object& high = at("Players[3]");  // not in play: only the cap moves it
  high.set_position({1, 150, 2});
  powers.player = &high;
  frames(1);
  EXPECT_EQ(high.position().y, 100);

  // A marker whose tag no object bears is looked for in every frame until one takes it.
  std::vector<Object*> tagged;
  for (Object* o : engine().objects())
    if (o->compare_tag(tags::kParticleObj1)) tagged.push_back(o);
  ASSERT_FALSE(tagged.empty());
  // Each robot has its own marker with this tag, so all of them lose it; one left over would be
  // found at once.
  for (Object* o : tagged) o->set_tag("Untagged");
  // The handle is emptied too, so that only a lookup by tag can fill it again.
  powers.particle_Obj_1 = ObjectRef{};
  frames(2);
  EXPECT_FALSE(powers.particle_Obj_1);
  Object& marker = at("Players[0]/particle_Obj_1");  // the one in play
  marker.set_tag(tags::kParticleObj1);
  frames(1);
  EXPECT_EQ(powers.particle_Obj_1.get(), &marker);
}

TEST_F(Powers, StoredRobotOutsideTheListIsLogged) {
  start(1, -1);
  EXPECT_TRUE(
      logged_error("CurrentItemInPlay -1 has no hero in Transformers; the powers have no hero"));
  EXPECT_TRUE(shown("Power_btn_2")) << "the offer follows the mission, not the robot";
  // Called directly, past the button, to run the power with no hero. Nothing is expected after the
  // wait: the test passes if the delayed stage, due at 0.5 s, gets through without one.
  call("Power_Handler", "Power2");
  seconds(1);
}

}  // namespace
}  // namespace gb
