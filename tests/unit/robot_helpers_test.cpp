// The vehicle and display helpers: shot movers, the bike kit's driver and camera, the
// turntable and the display animators.
#include <functional>

#include "platform/kits/bike_kit.h"
#include "robot/AnimationController.h"
#include "robot/Bike_move_ball.h"
#include "robot/PlayAnimation.h"
#include "robot/RotateController.h"
#include "robot/move_ball.h"
#include "tests/unit/robot_fixture.h"

namespace gb {
namespace {

using Helpers = BareWorld;

// One row per mover component, so that a single test body checks both. A component type is a
// template argument and cannot be stored in a table, so each row wraps its add call in a function.
// The tag is the one the leader must bear before that mover follows it.
struct MoverKind {
  const char* name;
  const char* tag;
  std::function<void(Object&)> add;
};

const MoverKind kMovers[] = {
    {"move_ball", "particle_Obj_2", [](Object& o) { o.add<move_ball>(); }},
    {"Bike_move_ball", "Bike_player", [](Object& o) { o.add<Bike_move_ball>(); }},
};

TEST_F(Helpers, MoverWithoutItsObjectWaitsThenFollowsItsHeadingAsItTurns) {
  for (const MoverKind& kind : kMovers) {
    SCOPED_TRACE(kind.name);
    Object& shot = engine.create("shot");
    // With gravity off, leaving the origin could only come from a push by the mover. That is what
    // lets the unchanged position below stand for no progress.
    shot.add<Rigidbody>().use_gravity = false;
    kind.add(shot);
    frames(10);
    EXPECT_EQ(shot.position(), Vec3{}) << "no followed object, no progress";

    Object& leader = engine.create("leader");
    leader.set_tag(kind.tag);
    // Set before the frame in which the shot first finds its leader. A yaw of 90 turns forward
    // from +z to +x, so the push has to show in velocity.x while velocity.z stays near 0.
    leader.set_rotation(Quat::angle_axis(90, kUp));  // facing +x
    frames(1);
    EXPECT_TRUE(shot.rotation().near(leader.rotation())) << "picked up on the next frame";
    frames(9);
    const Vec3 v = shot.get<Rigidbody>()->velocity;
    EXPECT_GT(v.x, 1);
    EXPECT_NEAR(v.z, 0, 1e-3f);

    // The leader turns to face -z: the shot turns with it and is pushed the new way.
    leader.set_rotation(Quat::angle_axis(180, kUp));
    // Thirty frames give the new push time to build up speed along -z. The check after it reads z
    // alone, because the speed already gained along +x need not be gone.
    frames(30);
    EXPECT_TRUE(shot.rotation().near(leader.rotation()));
    EXPECT_LT(shot.get<Rigidbody>()->velocity.z, -1);
    // Both objects go before the next row runs, so that its shot again starts with nothing to
    // follow and its ten idle frames mean something.
    engine.remove_now(shot);
    engine.remove_now(leader);
    frames(1);
  }
}

TEST_F(Helpers, PushIsOncePerRenderedFrameNotPerPhysicsStep) {
  Object& shot = engine.create("shot");
  shot.add<Rigidbody>().use_gravity = false;
  shot.add<Bike_move_ball>();
  // The bike keeps its default rotation and so faces +z, which is why the test reads velocity.z.
  engine.create("bike").set_tag("Bike_player");
  frames(2);  // the mover starts and pushes once; the push acts in the next step
  // One second at 60 frames: 60 pushes of 100 for one 0.02 s step each.
  const float before = shot.get<Rigidbody>()->velocity.z;
  seconds(1);
  // 60 pushes add 60 * 100 * 0.02 = 120. Pushing in each 0.02 s physics step instead would give 50
  // pushes and 100, well outside the tolerance of 5. One push is worth 2, so the tolerance
  // forgives a push or two falling on the other side of the measured second.
  EXPECT_NEAR(shot.get<Rigidbody>()->velocity.z - before, 60 * 100 * 0.02f, 5);
}

TEST_F(Helpers, DragTurnsTheModelOneDegreePerPixelClockwiseSeenFromAbove) {
  Object& model = engine.create("model");
  auto& turntable = model.add<RotateController>();
  frames(1);
  // A tap without movement leaves it where it is.
  input().pointer_press({300, 500});
  frames(1);
  input().pointer_release();
  frames(1);
  EXPECT_TRUE(model.rotation().near(Quat::identity()));
  // The press was at x 300, yet after the release startPos.x reads 0.
  EXPECT_EQ(turntable.startPos.x, 0);

  // A drag of 90 px to the right, over three frames.
  input().pointer_press({100, 400});
  frames(1);
  // Three moves of 30 px from the press at x 100 add up to 90 px and so 90 degrees. The pointer
  // also drifts from y 400 to 420, which must not turn the model.
  for (float x : {130.0f, 160.0f, 190.0f}) {
    input().pointer_move({x, 420});
    frames(1);
  }
  input().pointer_release();
  frames(1);
  EXPECT_NEAR(model.rotation().yaw_degrees(), 90, 1e-3f);
  const Vec3 f = model.forward();
  // Forward has length 1, so an x of 1 leaves nothing for y and z: the vertical drift of the drag
  // has not tilted the model.
  EXPECT_NEAR(f.x, 1, 1e-5f) << "forward turned towards +x: clockwise seen from above";

  // Back to the left by 30 px.
  input().pointer_press({500, 0});
  frames(1);
  input().pointer_move({470, 0});
  frames(1);
  // 90 - 30 = 60. The drag counts from its own press at x 500. Counted from x 190, where the last
  // one ended, it would add 280 degrees and end at a yaw of 10.
  EXPECT_NEAR(model.rotation().yaw_degrees(), 60, 1e-3f);
}

TEST_F(Helpers, AnimationControllerSetsGoAndBack) {
  Object& model = engine.create("model");
  auto& animator = model.add<Animator>();
  auto& controls = model.add<AnimationController>();
  frames(1);
  EXPECT_TRUE(controls.invoke("go", {}));
  EXPECT_TRUE(animator.trigger_was_set("go"));
  // Checked before "back" is invoked, to show that one call sets one trigger and not both.
  EXPECT_FALSE(animator.trigger_was_set("back"));
  EXPECT_TRUE(controls.invoke("back", {}));
  EXPECT_TRUE(animator.trigger_was_set("back"));
  // A name the component does not offer makes invoke return false, so a misspelt call can be
  // noticed by its result.
  EXPECT_FALSE(controls.invoke("spin", {}));
}

TEST_F(Helpers, PlayAnimationReplaysEveryFiveSecondsOfGameTime) {
  Object& model = engine.create("model");
  auto& animator = model.add<Animator>();
  model.add<PlayAnimation>().AnimationName = "Idle_T2";
  // The first frame already plays the state once, so the count starts at 1 and the first replay is
  // number 2.
  frames(1);
  EXPECT_EQ(animator.state(), "Idle_T2");
  EXPECT_EQ(animator.play_count("Idle_T2"), 1);
  // Each pass brackets one replay: 4.9 s after the last one the count is unchanged, and 0.1 s
  // later it has gone up by one. The passes follow on from each other, so a period that drifted
  // away from 5 s would fail in a later pass.
  for (int replay = 2; replay <= 4; ++replay) {
    seconds(4.9);
    EXPECT_EQ(animator.play_count("Idle_T2"), replay - 1);
    seconds(0.1);
    EXPECT_EQ(animator.play_count("Idle_T2"), replay);
  }
  // A paused game holds the next replay back.
  engine.set_time_scale(0.00001f);
  // At this time scale 60 s of frames are 0.0006 s of game time, far from the 5 s a replay needs.
  // A cycle timed by the real clock would have replayed twelve times.
  seconds(60);
  EXPECT_EQ(animator.play_count("Idle_T2"), 4);
  engine.set_time_scale(1);
  seconds(5);
  EXPECT_EQ(animator.play_count("Idle_T2"), 5);
  // Hidden, the cycle ends for good.
  model.set_active(false);
  seconds(6);
  model.set_active(true);
  // Eleven seconds would hold two replays if showing the model again took the cycle up. The count
  // stays at 5.
  seconds(11);
  EXPECT_EQ(animator.play_count("Idle_T2"), 5);
}

TEST_F(Helpers, BikeThrottlesWithTheStickAndSteersOnlyWhenMoving) {
  Object& bike = engine.create("bike");
  bike.add<Rigidbody>();
  auto& driver = bike.add<BikeDriver>();
  frames(1);
  // Full right with no throttle: the stick's x alone must not turn a bike that has no speed.
  input().set_stick({1, 0});
  seconds(1);
  EXPECT_NEAR(bike.rotation().yaw_degrees(), 0, 1e-3f) << "no steering at a standstill";
  input().set_stick({1, 1});
  seconds(3);
  EXPECT_GT(driver.speed(), 15);
  const float yaw = bike.rotation().yaw_degrees();
  EXPECT_GT(yaw, 90);  // right turns clockwise seen from above
  EXPECT_EQ(bike.position().y, 0) << "kept on the ground";
  EXPECT_GT(Vec3::distance(bike.position(), {}), 10);
}

TEST_F(Helpers, VehicleCameraFollowsTheBikeOfTheRobotInPlay) {
  std::vector<Object*> bikes;
  for (int i = 0; i < 3; ++i) {
    Object& bike = engine.create("Bikes[" + std::to_string(i) + "]");
    bike.set_position({10.0f * i, 0, 0});
    bike.add<Rigidbody>().use_gravity = false;
    auto& driver = bike.add<BikeDriver>();
    // The rider is created before the view and is therefore child 0, which the check on
    // camera.rider relies on.
    driver.rider = &engine.create("rider", &bike);
    driver.camera_views.emplace_back(&engine.create("view", &bike));
    // The bikes are inactive when the camera looks them up, so finding the driver, body and rider
    // must not depend on the bike being active.
    bike.set_active(false);
    bikes.push_back(&bike);
  }
  // Stored before the camera's first frame, in which the camera picks its target. Index 2 is the
  // bike at x = 20, so a camera on another bike would also miss the position checked below.
  store.set_int(keys::kCurrentItemInPlay, 2);
  Object& camera_object = engine.create("car_camera");
  auto& camera = camera_object.add<VehicleCamera>();
  camera.variant_key = std::string(keys::kCurrentItemInPlay);
  for (Object* b : bikes) camera.bike_target.emplace_back(b);
  frames(1);
  EXPECT_EQ(camera.target.get(), bikes[2]);
  EXPECT_EQ(camera.driver.get(), bikes[2]->get<BikeDriver>());
  EXPECT_EQ(camera.target_body.get(), bikes[2]->get<Rigidbody>());
  EXPECT_EQ(camera.rider.get(), bikes[2]->child(0));
  ASSERT_EQ(camera.views.size(), 1u);
  // Time for the camera to settle. The bike stands at (20, 0, 0) facing +z, so the resting place
  // is 6 behind it and 2.5 above it.
  seconds(3);
  const Vec3 p = camera_object.position();
  EXPECT_NEAR(p.x, 20, 0.01f);
  EXPECT_NEAR(p.z, -6, 0.01f);
  EXPECT_NEAR(p.y, 2.5f, 0.01f);
  // The view switch steps through the driver's views and back to following.
  camera.ChangeView();
  // View -1 means following. With one view in the list the first switch goes from -1 to 0, and the
  // next runs past the end and returns to -1.
  EXPECT_EQ(camera.view, 0);
  camera.ChangeView();
  EXPECT_EQ(camera.view, -1);
}

TEST_F(Helpers, VehicleCameraWithoutAnEntryForTheRobotIsLogged) {
  store.set_int(keys::kCurrentItemInPlay, 4);
  Object& camera_object = engine.create("car_camera");
  auto& camera = camera_object.add<VehicleCamera>();
  camera.variant_key = std::string(keys::kCurrentItemInPlay);
  // The list has index 0 alone, while the stored robot is 4.
  camera.bike_target.emplace_back(&engine.create("Bikes[0]"));
  frames(2);
  EXPECT_FALSE(camera.target);
  bool logged = false;
  for (const TraceLine& line : engine.log().lines())
    logged |= line.text ==
              "CurrentItemInPlay 4 has no entry in bike_target; the vehicle camera has no target";
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace gb
