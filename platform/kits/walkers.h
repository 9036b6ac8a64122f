#pragma once
// The walks of every navigation agent, packed: each walker's destination, speed, flags and the
// positions of its route's waypoints, stepped together once a frame at the start of the
// per-frame steps, in one pass: each walker moves, is written to its object and is checked
// against its waypoint in turn. A walking walker's object is written once a frame, its parent's
// world transform held between writes (platform/object.h); its components are read only when
// something that runs may have changed, and called only when it reaches a waypoint.
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"

namespace gb {

class NavigationAgent;

// The owner of a walker's route: told when the walker comes within reach of the waypoint it
// heads for, in the frame step where its own per-frame step would have seen it.
class RouteFollower {
 public:
  virtual void reached_waypoint() = 0;
  // Whether it steps now (shown and enabled).
  virtual bool follows_now() const = 0;

 protected:
  ~RouteFollower() = default;
};

struct RouteSettings {
  const std::vector<ObjectRef>* waypoints = nullptr;  // positions are taken once, here
  int target = 0;                                     // a valid index into `waypoints`
  float reach = 0;                                    // within less than this, it is reached
  bool hold_stopped = false;                          // the agent is stopped every frame
  bool follower_first = false;                        // the follower's step came before the agent's
};

class Walkers final : public FramePass {
 public:
  static Walkers& of(Engine& engine);

  // The walker of an agent, made on first use from the agent's state.
  std::uint32_t add(NavigationAgent& agent);
  void remove(std::uint32_t walker);
  void agent_started(std::uint32_t walker);
  void set_destination(std::uint32_t walker, Vec3 destination);
  void set_stopped(std::uint32_t walker, bool stopped);
  void set_speed(std::uint32_t walker, float speed);
  void follow(std::uint32_t walker, RouteFollower& follower, const RouteSettings& route);
  void set_target(std::uint32_t walker, int target);
  void unfollow(std::uint32_t walker);

  void run_frame() override;

 private:
  struct Walker {
    Object* object = nullptr;
    NavigationAgent* agent = nullptr;
    RouteFollower* follower = nullptr;
    Vec3 destination;
    Vec3 point;  // the position of the waypoint it heads for
    float speed = 0;
    float reach_bound = 0;  // the squared distance below which the waypoint is reached
    std::uint32_t route_begin = 0, route_size = 0, target = 0;
    bool live = true;
    bool started = false;  // the agent's start has run
    bool walks = false;    // the agent steps now: shown, enabled and started
    bool follows = false;  // the follower steps now
    bool stopped = false, has_destination = false;
    bool moving = false;      // walks now, not stopped, with a destination and a speed
    bool point_gone = false;  // the waypoint it heads for was removed
    bool hold_stopped = false, follower_first = false;
    HeldParent held;  // what its object's writes are worked out against
  };

  static void settle_moving(Walker& w);
  void aim(Walker& w) const;
  static Vec3 next_position(Vec3 from, const Walker& w, float dt);
  static void walk(Walker& w, float dt);
  void follow_step(Walker& w);
  void stop(Walker& w);
  void reread_components();
  void drop_removed();

  Engine* engine_ = nullptr;
  std::uint64_t seen_version_ = 0;
  bool reread_ = true;
  std::uint32_t removed_ = 0;
  std::vector<Walker> walkers_;
  std::vector<Vec3> points_;           // every route's waypoint positions, route after route
  std::vector<ObjectRef> point_refs_;  // the waypoints themselves, checked when things change
  std::vector<std::uint8_t> point_gone_;
  std::vector<Walker> kept_;  // working lists of drop_removed, keeping their room
  std::vector<Vec3> kept_points_;
  std::vector<ObjectRef> kept_refs_;
};

}  // namespace gb
