#include "platform/kits/walkers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kits/navigation.h"

namespace gb {

namespace {

// Far beyond any scene: walks between points this near the origin stay far from overflowing.
constexpr float kPlainLimit = 1.0e6f;
// Bounds on how far a packed walk moves its walker (see Walkers::clearance).
constexpr float kStepBound = 1.000004f;
constexpr float kRounding = 2.0e-6f;

bool within_limit(Vec3 v) {
  return std::abs(v.x) < kPlainLimit && std::abs(v.y) < kPlainLimit && std::abs(v.z) < kPlainLimit;
}

bool same_bits(Vec3 a, Vec3 b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

}  // namespace

Walkers& Walkers::of(Engine& engine) {
  Walkers& walkers = engine.statics<Walkers>();
  if (walkers.engine_ == nullptr) {
    walkers.engine_ = &engine;
    engine.add_frame_pass(walkers);
  }
  return walkers;
}

// In the order of the agents' creation, as their own steps would run.
std::uint32_t Walkers::add(NavigationAgent& agent) {
  Walker w;
  w.object = &agent.object();
  w.agent = &agent;
  w.has_destination = agent.has_destination();
  w.stopped = agent.is_stopped();
  Pace p;
  p.destination = agent.destination();
  p.speed = agent.speed;
  const std::uint64_t order = Engine::creation_order(agent);
  const auto at = std::find_if(walkers_.begin(), walkers_.end(), [&](const Walker& other) {
    return other.live && Engine::creation_order(*other.agent) > order;
  });
  const auto index = static_cast<std::uint32_t>(at - walkers_.begin());
  // The walkers after it move down a place, and their objects know them by it.
  for (std::size_t i = index; i < walkers_.size(); ++i) hand_back_kept(i);
  walkers_.insert(walkers_.begin() + index, w);
  paces_.insert(paces_.begin() + index, p);
  aims_.insert(aims_.begin() + index, Aim{});
  for (std::size_t i = index + 1; i < walkers_.size(); ++i)
    if (walkers_[i].live) walkers_[i].agent->walker_ = static_cast<std::uint32_t>(i);
  reread_ = true;
  return index;
}

void Walkers::remove(std::uint32_t walker) {
  Walker& w = walkers_[walker];
  if (!w.live) return;
  hand_back_kept(walker);
  w = Walker{};
  w.live = false;
  paces_[walker] = Pace{};
  aims_[walker] = Aim{};
  ++removed_;
}

void Walkers::agent_started(std::uint32_t walker) {
  walkers_[walker].started = true;
  reread_ = true;
}

void Walkers::set_destination(std::uint32_t walker, Vec3 destination) {
  paces_[walker].destination = destination;
  walkers_[walker].has_destination = true;
  settle(walker);
}

void Walkers::set_stopped(std::uint32_t walker, bool stopped) {
  walkers_[walker].stopped = stopped;
  settle(walker);
}

void Walkers::set_speed(std::uint32_t walker, float speed) {
  paces_[walker].speed = speed;
  settle(walker);
}

void Walkers::follow(std::uint32_t walker, RouteFollower& follower, const RouteSettings& route) {
  Walker& w = walkers_[walker];
  w.follower = &follower;
  aims_[walker].reach_bound = squared_limit(route.reach);
  w.target = static_cast<std::uint32_t>(route.target);
  w.hold_stopped = route.hold_stopped;
  w.follower_first = route.follower_first;
  w.in_order = route.in_order;
  w.route_speed = route.speed;
  w.target_out = route.target_out;
  w.route_begin = static_cast<std::uint32_t>(points_.size());
  w.route_size = static_cast<std::uint32_t>(route.waypoints->size());
  for (const ObjectRef& ref : *route.waypoints) {
    Object* point = ref.get();
    if (point != nullptr) point->watch_position();
    points_.push_back(point != nullptr ? point->position() : Vec3{});
    point_refs_.push_back(ref);
    point_gone_.push_back(point == nullptr ? 1 : 0);
    stands_.push_back(points_.back());
    stands_gone_.push_back(point_gone_.back());
  }
  aim(walker);
  reread_ = true;
}

void Walkers::set_target(std::uint32_t walker, int target) {
  if (target >= 0 && static_cast<std::uint32_t>(target) < walkers_[walker].route_size) {
    walkers_[walker].target = static_cast<std::uint32_t>(target);
    aim(walker);
  }
}

void Walkers::unfollow(std::uint32_t walker) {
  Walker& w = walkers_[walker];
  w.follower = nullptr;
  w.target_out = nullptr;
  w.follows = false;
  w.route_size = 0;
  settle(walker);
}

// --- Once a frame ---

// One walker after another in their order, each as its own steps would run: the agent's walk,
// then the mover's check, or the other way round where the mover came first. The packed loop
// runs over the walkers that keep their objects' writes, up to one that reached its waypoint
// or must step through its object; that one steps, then the loop goes on after it. A walk
// reads only its own walker and a mover's call changes only its own agent and what hangs below
// its object, so each walker steps from where the ones before it left everything.
void Walkers::run_frame() {
  if (removed_ > 0) drop_removed();
  if (walkers_.empty()) return;
  if (reread_ || engine_->lists_version() != seen_version_) reread_components();
  const float dt = engine_->delta_time();
  // The packed loop's walks are plain shifts only for a finite step forwards.
  const bool packed = dt >= 0 && dt < kPlainLimit;
  // By index: a follower's call may add walkers or remove one. Once such a call changed what
  // runs, each walker is checked again before it steps, as the engine's own steps would.
  bool changed = false;
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    if (packed && !changed) {
      const Stop stop = step_packed(i, dt);
      i = stop.walker;
      if (i >= walkers_.size()) break;
      if (stop.check) {
        if (within_reach(i, paces_[i].at)) {
          move_on(i);
          changed = changed || engine_->lists_dirty();
        } else {
          clearance(i);
        }
        continue;
      }
    }
    step_full(i, dt, changed);
  }
}

// The walks of the walkers from `from` on that keep their objects' writes, from their packed
// data alone, as their writes would work them out (HeldParent::plan, a plain shift: see
// plain_walks), until one could be within reach of its waypoint or steps otherwise.
Walkers::Stop Walkers::step_packed(std::size_t from, float dt) {
  const std::size_t count = paces_.size();
  const float jitter = extent_ * kRounding;
  for (std::size_t i = from; i < count; ++i) {
    Pace& p = paces_[i];
    if (p.lane != Lane::kPacked) {
      if (p.lane == Lane::kStill) continue;
      return {i, false};
    }
    const float step = p.speed * dt;
    p.at = HeldParent::shift(p.origin, next_position(p.at, p.destination, step), p.local);
    ++p.kept;
    if (p.checks) {
      p.clear -= step * kStepBound + jitter;
      if (p.clear < 0) return {i, true};
    }
  }
  return {count, false};
}

// A walker's steps through its object and components, its object's writes handed back first.
void Walkers::step_full(std::size_t walker, float dt, bool& changed) {
  if (changed) recheck_components(walker);
  if (!walkers_[walker].live) return;
  hand_back_kept(walker);
  const auto step_on = [&] {
    move_on(walker);
    changed = changed || engine_->lists_dirty();
  };
  if (walkers_[walker].follower_first) {
    if (reaches_waypoint(walker)) step_on();
    if (changed) recheck_components(walker);
    if (walkers_[walker].live) walk(walker, dt);
  } else {
    walk(walker, dt);
    if (reaches_waypoint(walker)) step_on();
  }
  if (walkers_[walker].live) try_keeping(walker);
}

// What a change during the pass can do to a walker's steps this frame: stop them. One switched
// on steps from the next frame, when the lists are built again.
void Walkers::recheck_components(std::size_t walker) {
  Walker& w = walkers_[walker];
  if (!w.live) return;
  if (w.walks && !w.agent->active_and_enabled()) w.walks = false;
  if (w.follows && !w.follower->follows_now()) w.follows = false;
  settle(walker);
}

// How it steps, from all that decides it; again after every change of any of it.
void Walkers::settle(std::size_t walker) {
  Walker& w = walkers_[walker];
  Pace& p = paces_[walker];
  w.moving = w.walks && !w.stopped && w.has_destination && p.speed > 0;
  p.checks = w.follows && !w.hold_stopped && !w.point_gone;
  p.clear = -1;  // anything may have changed: checked at the next walk
  if (!w.live || (!w.moving && !w.follows))
    p.lane = Lane::kStill;
  else if (w.keeps && walks_packed(w) && plain_walks(walker))
    p.lane = Lane::kPacked;
  else
    p.lane = Lane::kFull;
}

// Whether its steps are a walk alone, with nothing that reads or stops its object in between.
bool Walkers::walks_packed(const Walker& w) {
  return w.moving && !w.follower_first && !(w.follows && w.hold_stopped);
}

// Whether every walk from where it stands to its destination, with a finite step forwards, is a
// plain shift under its parent: the offset finite and never -0. Between points this near the
// origin every walk ends between them, finite. A shift's offset is -0 only where the walk ends
// at -0 over a parent at +0, and its world position never is -0; a walk ends at -0 only at a -0
// destination or from a -0 start, so neither may be.
bool Walkers::plain_walks(std::size_t walker) const {
  const Pace& p = paces_[walker];
  return within_limit(p.origin) && within_limit(p.at) && Quat::no_turn_keeps(p.at) &&
         within_limit(p.destination) && Quat::no_turn_keeps(p.destination) &&
         std::isfinite(p.speed);
}

// The waypoint it heads for, copied beside the rest of the walker; again whenever the target
// or the waypoints' presence changes.
void Walkers::aim(std::size_t walker) {
  Walker& w = walkers_[walker];
  if (w.target >= w.route_size) {
    w.point_gone = true;  // no such waypoint: nothing to reach
  } else {
    const std::size_t point = w.route_begin + w.target;
    aims_[walker].point = points_[point];
    w.point_gone = point_gone_[point] != 0;
  }
  settle(walker);
}

inline Vec3 Walkers::next_position(Vec3 from, Vec3 destination, float step) {
  const Vec3 to_go = destination - from;
  const float distance = to_go.length();
  return distance <= step ? destination : from + to_go * (step / distance);
}

// On from wherever its object stands: where this pass put it, or where anything else did since.
void Walkers::walk(std::size_t walker, float dt) {
  Walker& w = walkers_[walker];
  if (!w.moving) return;
  const Pace& p = paces_[walker];
  w.object->set_position(next_position(w.object->position(), p.destination, p.speed * dt), w.held);
}

// The follower's own check: whether the walker is within reach of the waypoint it heads for.
bool Walkers::reaches_waypoint(std::size_t walker) {
  Walker& w = walkers_[walker];
  if (!w.follows) return false;
  if (w.hold_stopped) {
    if (!w.stopped) w.agent->stop();
    return false;
  }
  return !w.point_gone && within_reach(walker, w.object->position());
}

// The same answer as the distance's, without its square root.
bool Walkers::within_reach(std::size_t walker, Vec3 at) const {
  const Aim& a = aims_[walker];
  return (at - a.point).length_squared() < a.reach_bound;
}

// Out of reach of its waypoint: how far it may walk before the check could say otherwise. A
// squared distance is worked out to within a relative 5e-7 of the true one, so the true
// distance is at least the worked-out one less that, and the check cannot pass while it stays
// above the bound's root and that again. A frame's walk moves it by at most its step (to a
// relative 1e-7) and the rounding of its sum and shift, 4.2e-7 of its largest coordinate:
// each frame takes off `step * kStepBound + extent_ * kRounding`, more than that. `extent_`
// bounds every coordinate of the walk, and such a charge always changes the clearance's bits.
void Walkers::clearance(std::size_t walker) {
  Pace& p = paces_[walker];
  const Aim& a = aims_[walker];
  const auto largest = [](Vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
  };
  extent_ = std::max(
      {extent_, largest(p.at), largest(p.destination), largest(p.origin), largest(a.point)});
  const double distance = std::sqrt(static_cast<double>((p.at - a.point).length_squared()));
  const double reach = std::sqrt(static_cast<double>(a.reach_bound));
  const double clear = (distance * (1 - 4e-6) - reach * (1 + 4e-6)) * (1 - 4e-6);
  p.clear = clear > 0 && clear < kPlainLimit * 4 ? static_cast<float>(clear) : -1.0f;
}

// Within reach: on to the next waypoint as the mover chooses it, with the same random draw,
// then towards where that waypoint now stands. Only the end of a route in order calls the mover.
void Walkers::move_on(std::size_t walker) {
  Walker* w = &walkers_[walker];
  if (!w->in_order) {
    const int count = static_cast<int>(w->route_size);
    w->target = static_cast<std::uint32_t>(engine_->application().random_range(0, count));
  } else if (w->target + 1 < w->route_size) {
    ++w->target;
  } else {
    w->follower->reached_end_of_route();
    w = &walkers_[walker];  // by index again: its call may have changed the walkers
    if (!w->live || w->route_size == 0) return;
    w->target = 0;
  }
  if (w->target_out != nullptr) *w->target_out = static_cast<int>(w->target);
  aim(walker);
  const std::size_t point = w->route_begin + w->target;
  if (!stands_current()) reread_stands();
  if (stands_gone_[point] != 0) return;
  const Vec3 destination = stands_[point];
  w->agent->head_for(destination, w->route_speed);
  w = &walkers_[walker];
  Pace& p = paces_[walker];
  p.destination = destination;
  p.speed = w->route_speed;
  w->has_destination = true;
  settle(walker);
  // Its walker at hand, how far it is from its new waypoint, rather than at its next walk.
  if (p.lane == Lane::kPacked && p.checks) clearance(walker);
}

// Its object's writes are kept from the next walk on, when that walk would be a plain shift and
// the walker steps in the packed loop: right after a write, before anything else reads it.
void Walkers::try_keeping(std::size_t walker) {
  Walker& w = walkers_[walker];
  if (w.keeps || !walks_packed(w)) return;
  Pace& p = paces_[walker];
  p.at = w.object->position();
  p.origin = w.held.origin();
  p.local = w.object->local_position();
  // Where it stands must be what a shift works out from its parent and local position.
  if (!same_bits(p.origin + p.local, p.at) || !plain_walks(walker)) return;
  if (!w.object->keep_writes_with(*this, static_cast<std::uint32_t>(walker), w.held)) return;
  w.keeps = true;
  p.kept = 0;
  settle(walker);
}

void Walkers::hand_back(Object& object, std::uint32_t walker) {
  if (walker < walkers_.size() && walkers_[walker].object == &object) hand_back_kept(walker);
}

void Walkers::hand_back_kept(std::size_t walker) {
  Walker& w = walkers_[walker];
  if (!w.keeps) return;
  Pace& p = paces_[walker];
  w.keeps = false;
  w.object->take_kept({p.local, p.at, true}, p.kept, w.held);
  p.kept = 0;
  settle(walker);
}

void Walkers::hand_back_all() {
  for (std::size_t i = 0; i < walkers_.size(); ++i) hand_back_kept(i);
}

// Only when something that runs may have changed: whether each agent and follower steps, and
// whether each waypoint is still there.
void Walkers::reread_components() {
  reread_ = false;
  seen_version_ = engine_->lists_version();
  for (std::size_t i = 0; i < point_refs_.size(); ++i) point_gone_[i] = point_refs_[i] ? 0 : 1;
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    Walker& w = walkers_[i];
    if (!w.live) continue;
    w.walks = w.started && w.agent->active_and_enabled();
    w.follows = w.follower != nullptr && w.route_size > 0 && w.follower->follows_now();
    aim(i);
  }
}

bool Walkers::stands_current() const {
  return stands_known_ && stands_moves_ == engine_->watched_moves() &&
         stands_structure_ == engine_->structure_version();
}

void Walkers::reread_stands() {
  for (std::size_t i = 0; i < point_refs_.size(); ++i) {
    const Object* point = point_refs_[i].get();
    stands_gone_[i] = point == nullptr ? 1 : 0;
    if (point != nullptr) stands_[i] = point->position();
  }
  stands_known_ = true;
  stands_moves_ = engine_->watched_moves();
  stands_structure_ = engine_->structure_version();
}

void Walkers::drop_removed() {
  hand_back_all();  // the walkers move up, and their objects know them by their places
  removed_ = 0;
  kept_.clear();
  kept_paces_.clear();
  kept_aims_.clear();
  kept_points_.clear();
  kept_refs_.clear();
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    const Walker& w = walkers_[i];
    if (!w.live) continue;
    Walker moved = w;
    moved.route_begin = static_cast<std::uint32_t>(kept_points_.size());
    for (std::uint32_t p = 0; p < w.route_size; ++p) {
      kept_points_.push_back(points_[w.route_begin + p]);
      kept_refs_.push_back(point_refs_[w.route_begin + p]);
    }
    moved.agent->walker_ = static_cast<std::uint32_t>(kept_.size());
    kept_.push_back(moved);
    kept_paces_.push_back(paces_[i]);
    kept_aims_.push_back(aims_[i]);
  }
  walkers_.swap(kept_);
  paces_.swap(kept_paces_);
  aims_.swap(kept_aims_);
  points_.swap(kept_points_);
  point_refs_.swap(kept_refs_);
  point_gone_.assign(points_.size(), 0);
  stands_.resize(points_.size());
  stands_gone_.resize(points_.size());
  stands_known_ = false;
  reread_ = true;
}

}  // namespace gb
