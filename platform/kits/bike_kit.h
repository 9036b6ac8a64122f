#pragma once
// The motorbike kit as the game uses it: the bike's driving component, steered and throttled
// by the movement stick while its object is shown, and the follow camera, which the game
// points at the chosen robot's bike through `bike_target`.
#include <string>
#include <vector>

#include "platform/object.h"

namespace gb {

class Rigidbody;

class BikeDriver : public Component {
 public:
  std::string_view type_name() const override { return "BikeDriver"; }
  void awake() override;
  void update() override;

  // Metres per second along the bike's heading; negative while reversing.
  float speed() const { return speed_; }

  // Settings.
  ObjectRef rider;                      // the rider model sitting on the bike
  std::vector<ObjectRef> camera_views;  // the views the follow camera can switch to
  float top_speed = 20;                 // metres per second at full throttle
  float reverse_speed = 5;              // metres per second at full reverse
  float acceleration = 8;               // metres per second squared
  float steer_rate = 90;                // degrees per second at full lock and enough speed
  float full_steer_speed = 2;           // metres per second from which the full steer rate applies

 private:
  void keep_on_ground();

  Rigidbody* body_ = nullptr;
  float speed_ = 0;
};

class VehicleCamera : public Component {
 public:
  std::string_view type_name() const override { return "VehicleCamera"; }
  const Wiring& wiring() const override;
  // Chooses the target: the bike of the robot variant in play.
  void start() override;
  void late_update() override;

  // Steps to the next of the driver's camera views, then back to the follow view.
  void ChangeView();

  // Settings: the bike of each robot variant, indexed by the variant number.
  std::vector<ObjectRef> bike_target;
  std::string variant_key;  // the stored integer that holds the variant in play
  float distance = 6;       // metres behind the bike
  float height = 2.5f;      // metres above it
  float follow_rate = 5;    // per second

  // Taken from the target when the camera starts.
  ObjectRef target;
  Ref<BikeDriver> driver;
  Ref<Rigidbody> target_body;
  ObjectRef rider;
  std::vector<ObjectRef> views;
  int view = -1;  // index in `views`, or -1 for the follow view

 private:
  void follow(float dt);
};

}  // namespace gb
