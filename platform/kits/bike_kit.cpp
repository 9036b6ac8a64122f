/*
 * Turns the movement stick into the motion of a ground vehicle and keeps a camera on it. Each
 * update of the driver moves a signed speed towards the one the stick asks for, turns the object,
 * moves it and ends by lifting it back to the plane y = 0. The camera picks its target once, in
 * start, and then copies a fixed view or trails behind the target.
 */
#include "platform/kits/bike_kit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/list_entry.h"
#include "platform/physics.h"
#include "platform/wiring.h"

namespace gb {

// --- Driving ---

void BikeDriver::awake() {
  body_ = object().get<Rigidbody>();
}

void BikeDriver::update() {
  const float dt = engine().delta_time();
  const Vec2 stick = engine().input().stick();
  const float wanted = stick.y >= 0 ? stick.y * top_speed : stick.y * reverse_speed;
  const float step = acceleration * dt;
  // Speed changes by at most one step a frame, braking included: at 8 m/s² and dt 0.02 that is
  // 0.16, so 0 to 20 takes 2.5 seconds.
  speed_ += std::clamp(wanted - speed_, -step, step);

  // No turning on the spot: at speed 1 with full_steer_speed 2 the bike turns at half the steer
  // rate.
  const float grip = std::min(1.0f, std::fabs(speed_) / full_steer_speed);
  const float direction = speed_ < 0 ? -1.0f : 1.0f;
  object().rotate_about_up(stick.x * steer_rate * grip * direction * dt);

  const Vec3 v = object().forward() * speed_;
  // Only x and z are written, so a fall or a bounce keeps its vertical speed.
  if (body_ != nullptr) {
    body_->velocity.x = v.x;
    body_->velocity.z = v.z;
  } else {
    object().set_position(object().position() + v * dt);
  }
  keep_on_ground();
}

void BikeDriver::keep_on_ground() {
  Vec3 p = object().position();
  if (p.y >= 0.0f) return;
  p.y = 0.0f;
  object().set_position(p);
  // Without this the body would sink below the plane again; an upward speed is kept.
  if (body_ != nullptr && body_->velocity.y < 0) body_->velocity.y = 0;
}

// --- Follow camera ---

const Wiring& VehicleCamera::wiring() const {
  using C = VehicleCamera;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::ChangeView>("ChangeView"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void VehicleCamera::start() {
  const int variant = engine().settings().get_int(variant_key, 0);
  const ObjectRef* chosen = list_entry(bike_target, variant);
  if (chosen == nullptr) {
    engine().log().error(variant_key + " " + std::to_string(variant) +
                         " has no entry in bike_target; the vehicle camera has no target");
    return;
  }
  target = *chosen;
  Object* bike = target.get();
  if (bike == nullptr) return;
  driver = bike->get<BikeDriver>();
  target_body = bike->get<Rigidbody>();
  if (BikeDriver* d = driver.get()) {
    rider = d->rider;
    views = d->camera_views;
  }
}

void VehicleCamera::ChangeView() {
  // With two views the index runs -1, 0, 1, -1; with none it stays at -1.
  view = view + 1 < static_cast<int>(views.size()) ? view + 1 : -1;
}

void VehicleCamera::late_update() {
  follow(engine().delta_time());
}

void VehicleCamera::follow(float dt) {
  Object* bike = target.get();
  if (bike == nullptr) return;
  if (view >= 0 && static_cast<std::size_t>(view) < views.size()) {
    // A view whose object is gone falls through to the follow view.
    if (Object* fixed = views[static_cast<std::size_t>(view)].get()) {
      object().set_position(fixed->position());
      object().set_rotation(fixed->rotation());
      return;
    }
  }
  const Vec3 wanted = bike->position() - bike->forward() * distance + kUp * height;
  // The cap stops an overshoot on long frames: at rate 5, dt 0.02 closes a tenth of the gap and dt
  // 0.2 or more closes all of it.
  object().set_position(Vec3::lerp(object().position(), wanted, std::min(1.0f, follow_rate * dt)));
  object().set_rotation(Quat::angle_axis(bike->rotation().yaw_degrees(), kUp));
}

}  // namespace gb
