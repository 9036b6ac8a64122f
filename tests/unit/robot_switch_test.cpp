// Form switching and the bike's weapon in the mission scene, for every robot variant.
#include "core/shared_values.h"
#include "robot/transform_control.h"
#include "tests/unit/robot_fixture.h"

namespace gb {
namespace {

using FormSwitch = RobotMission;

// Builds scene names: indexed("Bikes", 2) gives "Bikes[2]".
std::string indexed(const char* name, int i) {
  return std::string(name) + "[" + std::to_string(i) + "]";
}

void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(FormSwitch, BikeTakesTheMarkersPoseAndTheHeroTakesTheBikes) {
  for (int robot = 0; robot < keys::kRobotCount; ++robot) {
    SCOPED_TRACE(robot);
    start(4, robot);
    Object& hero = at(indexed("Players", robot));
    // Turned away from the default heading, so that the bike's rotation checked below has to come
    // from this pose.
    hero.set_rotation(Quat::angle_axis(90, kUp));
    const Object& marker = at(indexed("Players", robot) + "/particle_Obj_2");
    // Kept as a value before the press: the marker is a child of the hero and goes with it when
    // the hero is parked at hero_false_transform.
    const Vec3 marker_at = marker.position();
    ASSERT_TRUE(press("car_button"));
    // The switch to the bike is staged, so the bike is looked at only after this wait. The way
    // back to the hero is checked right after its press.
    seconds(0.7);
    Object& bike = at(indexed("Bikes", robot));
    ASSERT_TRUE(bike.active_in_hierarchy());
    expect_near(bike.position(), marker_at);
    EXPECT_TRUE(bike.rotation().near(Quat::angle_axis(90, kUp)));
    expect_near(hero.position(), at("hero_false_transform").position());
    EXPECT_FALSE(hero.active_self());

    // Stands in for a drive: the bike is left somewhere the hero has never been, so the hero can
    // only have got this pose from it.
    bike.set_position({-3, 0, 8});
    bike.set_rotation(Quat::angle_axis(-135, kUp));
    ASSERT_TRUE(press("hero_button"));
    expect_near(hero.position(), {-3, 0, 8});
    EXPECT_TRUE(hero.rotation().near(Quat::angle_axis(-135, kUp)));
    EXPECT_FALSE(bike.active_self());
    EXPECT_TRUE(hero.active_in_hierarchy());
  }
}

// Shots leave from the variant's muzzles with no rotation of their own: the first three robots
// from the shared muzzle list, the last from the pair set in the scene.
TEST_F(FormSwitch, VolleysLeaveFromTheVariantsMuzzles) {
  // One row for each robot. For the first three the pair is 2 * robot and 2 * robot + 1, so robot
  // 2 fires from points 4 and 5.
  const char* muzzles[4][2] = {{"Fire_points[0]", "Fire_points[1]"},
                               {"Fire_points[2]", "Fire_points[3]"},
                               {"Fire_points[4]", "Fire_points[5]"},
                               {"Fire_point1", "Fire_point2"}};
  for (int robot = 0; robot < keys::kRobotCount; ++robot) {
    SCOPED_TRACE(robot);
    start(1, robot);
    ASSERT_TRUE(press("car_button"));
    seconds(0.8);
    Object& bike = at(indexed("Bikes", robot));
    // A heading of 30 degrees tells the two rotations apart: the shots start at identity and must
    // match the bike one frame later.
    bike.set_rotation(Quat::angle_axis(30, kUp));
    ASSERT_TRUE(press("fire_btn"));
    std::vector<Object*> shots;
    for (Object* o : engine().objects())
      if (o->name() == "Fire_prefab") shots.push_back(o);
    // Asserted, since the loop below indexes both shots. They are matched to the muzzles in order,
    // so the left and right points must not be swapped.
    ASSERT_EQ(shots.size(), 2u);
    for (int m = 0; m < 2; ++m) {
      expect_near(shots[m]->position(),
                  at(indexed("Bikes", robot) + "/" + muzzles[robot][m]).position());
      EXPECT_TRUE(shots[m]->rotation().near(Quat::identity()));
    }
    // From the next frame on they take the bike's heading.
    frames(1);
    for (Object* shot : shots) EXPECT_TRUE(shot->rotation().near(bike.rotation()));
  }
}

TEST_F(FormSwitch, StoredRobotOutsideTheListsIsLoggedAndSwitchesNothing) {
  start(1, 7);
  EXPECT_TRUE(
      logged_error("CurrentItemInPlay 7 has no hero or vehicle; form switching has no robot"));
  EXPECT_TRUE(logged_error(
      "CurrentItemInPlay 7 has no muzzles in Fire_points; the scene's muzzles are kept"));
  // The methods are called directly, past the buttons, so that each has to cope by itself with a
  // robot that does not exist.
  call("transform_control", "transfor_car");
  seconds(1);
  // Looks at each bike, since a bad index must not end up showing some other robot's.
  for (int i = 0; i < keys::kRobotCount; ++i) EXPECT_FALSE(shown(indexed("Bikes", i)));
  call("transform_control", "transfor_Hero");
  call("transform_control", "bike_shooting");
  EXPECT_EQ(named("Fire_prefab"), 2) << "the scene's own muzzles still fire";
}

TEST_F(FormSwitch, ASecondPressStartsNoSecondSwitch) {
  start(1, 2);
  auto& switching = *at("transform_control").get<transform_control>();
  ASSERT_TRUE(press("car_button"));
  EXPECT_FALSE(press("car_button"));
  // The flag is already set at the press, before the wait for the bike. It also falls at once when
  // the hero button is pressed.
  EXPECT_TRUE(shared().bike_active);
  seconds(0.75);
  ASSERT_TRUE(press("hero_button"));
  EXPECT_FALSE(shared().bike_active);
  // Long enough for a stage left over from the second press to bring the bike back after the hero
  // has returned.
  seconds(1);
  EXPECT_FALSE(shown("Bikes[2]")) << "the refused second press started no stage";
  // Going there and back must leave both handles on the robot in play, or the next switch would
  // act on the wrong pair.
  EXPECT_EQ(switching.hero.get(), &at("Players[2]"));
  EXPECT_EQ(switching.car.get(), &at("Bikes[2]"));
}

}  // namespace
}  // namespace gb
