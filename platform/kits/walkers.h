#pragma once
// The walks of every navigation agent, packed: each walker's destination, speed, flags and the
// positions of its route's waypoints, stepped together once a frame at the start of the
// per-frame steps, one walker after another as their own steps would run. A walker that walks
// a plain shift under a parent that turns nothing keeps its object's writes to itself
// (platform/object.h) and steps in a loop over its packed data alone; it hands them to the
// object as soon as anything reads or changes where that object stands, and walks by writing
// to it from then on until it can keep them again. Its waypoint is checked only once it could
// have come within reach since the last check. A reached waypoint is left for the next one
// from the packed route, towards where that one now stands: kept beside the route and read
// again only once a waypoint may have moved.
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"

namespace gb {

class NavigationAgent;

// The owner of a walker's route. The walkers choose the next waypoint themselves when one is
// reached, in the frame step where the owner's own per-frame step would have seen it, and write
// its index back; the owner is called only at the end of a route in order.
class RouteFollower {
 public:
  // The last waypoint of a route in order was reached; the walk turns back to the first.
  virtual void reached_end_of_route() = 0;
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
  bool in_order = false;      // on to the next waypoint; false: to a random one
  float speed = 0;            // the agent's speed with every new destination
  int* target_out = nullptr;  // where the index of the waypoint headed for is kept up to date
};

class Walkers final : public FramePass, public PositionKeeper {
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
  void hand_back(Object& object, std::uint32_t walker) override;

 private:
  // How a walker steps this frame.
  enum class Lane : std::uint8_t {
    kStill,   // nothing to do: it neither walks nor checks a waypoint
    kPacked,  // over its pace alone, its object's writes kept
    kFull,    // through its object and components
  };
  // What the packed loop reads and writes, and nothing else, in one cache line.
  struct alignas(64) Pace {
    Vec3 at;  // where its object stands, the writes kept included
    float speed = 0;
    Vec3 destination;
    // How far it may still walk before it could be within reach of its waypoint; below 0 the
    // waypoint is checked (see clearance).
    float clear = -1;
    // While it keeps its object's writes: its parent's world position, and its object's local
    // position after the last of them.
    Vec3 origin;
    Vec3 local;
    std::uint32_t kept = 0;  // writes kept from its object
    Lane lane = Lane::kStill;
    bool checks = false;  // checks the waypoint it heads for
  };
  // The waypoint a walker heads for, read when its walk could have come within reach of it.
  struct Aim {
    Vec3 point;
    float reach_bound = 0;  // the squared distance below which the waypoint is reached
  };
  struct Walker {
    Object* object = nullptr;
    HeldParent held;  // what its object's writes are worked out against
    NavigationAgent* agent = nullptr;
    RouteFollower* follower = nullptr;
    int* target_out = nullptr;
    float route_speed = 0;
    std::uint32_t route_begin = 0, route_size = 0, target = 0;
    bool live = true;
    bool moving = false;      // walks now, not stopped, with a destination and a speed
    bool follows = false;     // the follower steps now
    bool point_gone = false;  // the waypoint it heads for was removed
    bool hold_stopped = false, follower_first = false;
    bool keeps = false;    // keeps its object's writes
    bool started = false;  // the agent's start has run
    bool walks = false;    // the agent steps now: shown, enabled and started
    bool stopped = false, has_destination = false;
    bool in_order = false;
  };
  // Where the packed loop stopped: at a walker that is to check its waypoint, or one that steps
  // through its object.
  struct Stop {
    std::size_t walker;
    bool check;
  };

  void settle(std::size_t walker);
  static bool walks_packed(const Walker& w);
  bool plain_walks(std::size_t walker) const;
  void aim(std::size_t walker);
  static Vec3 next_position(Vec3 from, Vec3 destination, float step);
  Stop step_packed(std::size_t from, float step_time);
  void step_full(std::size_t walker, float dt, bool& changed);
  void walk(std::size_t walker, float dt);
  bool reaches_waypoint(std::size_t walker);
  bool within_reach(std::size_t walker, Vec3 at) const;
  void clearance(std::size_t walker);
  void move_on(std::size_t walker);
  void try_keeping(std::size_t walker);
  void hand_back_kept(std::size_t walker);
  void hand_back_all();
  void reread_components();
  void recheck_components(std::size_t walker);
  bool stands_current() const;
  void reread_stands();
  void drop_removed();

  Engine* engine_ = nullptr;
  std::uint64_t seen_version_ = 0;
  bool reread_ = true;
  std::uint32_t removed_ = 0;
  // The largest coordinate any walker's clearance has met so far; a walk's rounding moves it by
  // a little of it (see clearance).
  float extent_ = 0;
  std::vector<Walker> walkers_;
  std::vector<Pace> paces_;            // one a walker, in the same order
  std::vector<Aim> aims_;              // the same
  std::vector<Vec3> points_;           // every route's waypoint positions, route after route
  std::vector<ObjectRef> point_refs_;  // the waypoints themselves, checked when things change
  std::vector<std::uint8_t> point_gone_;
  // Where each waypoint stands now, and whether it is gone: read again only once a waypoint
  // may have moved (they watch their positions) or a handle may name something else.
  std::vector<Vec3> stands_;
  std::vector<std::uint8_t> stands_gone_;
  bool stands_known_ = false;
  std::uint64_t stands_moves_ = 0, stands_structure_ = 0;
  std::vector<Walker> kept_;  // working lists of drop_removed, keeping their room
  std::vector<Pace> kept_paces_;
  std::vector<Aim> kept_aims_;
  std::vector<Vec3> kept_points_;
  std::vector<ObjectRef> kept_refs_;
};

}  // namespace gb
