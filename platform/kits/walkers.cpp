#include "platform/kits/walkers.h"

#include <algorithm>

#include "platform/kits/navigation.h"

namespace gb {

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
  w.destination = agent.destination();
  w.has_destination = agent.has_destination();
  w.stopped = agent.is_stopped();
  w.speed = agent.speed;
  const std::uint64_t order = Engine::creation_order(agent);
  const auto at = std::find_if(walkers_.begin(), walkers_.end(), [&](const Walker& other) {
    return other.live && Engine::creation_order(*other.agent) > order;
  });
  const auto index = static_cast<std::uint32_t>(at - walkers_.begin());
  walkers_.insert(at, w);
  for (std::size_t i = index + 1; i < walkers_.size(); ++i)
    if (walkers_[i].live) walkers_[i].agent->walker_ = static_cast<std::uint32_t>(i);
  reread_ = true;
  return index;
}

void Walkers::remove(std::uint32_t walker) {
  Walker& w = walkers_[walker];
  if (!w.live) return;
  w = Walker{};
  w.live = false;
  ++removed_;
}

void Walkers::agent_started(std::uint32_t walker) {
  walkers_[walker].started = true;
  reread_ = true;
}

void Walkers::set_destination(std::uint32_t walker, Vec3 destination) {
  Walker& w = walkers_[walker];
  w.destination = destination;
  w.has_destination = true;
  settle_moving(w);
}

void Walkers::set_stopped(std::uint32_t walker, bool stopped) {
  Walker& w = walkers_[walker];
  w.stopped = stopped;
  settle_moving(w);
}

void Walkers::set_speed(std::uint32_t walker, float speed) {
  Walker& w = walkers_[walker];
  w.speed = speed;
  settle_moving(w);
}

void Walkers::follow(std::uint32_t walker, RouteFollower& follower, const RouteSettings& route) {
  Walker& w = walkers_[walker];
  w.follower = &follower;
  w.reach_bound = squared_limit(route.reach);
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
  aim(w);
  reread_ = true;
}

void Walkers::set_target(std::uint32_t walker, int target) {
  Walker& w = walkers_[walker];
  if (target >= 0 && static_cast<std::uint32_t>(target) < w.route_size) {
    w.target = static_cast<std::uint32_t>(target);
    aim(w);
  }
}

void Walkers::unfollow(std::uint32_t walker) {
  Walker& w = walkers_[walker];
  w.follower = nullptr;
  w.target_out = nullptr;
  w.follows = false;
  w.route_size = 0;
}

// --- Once a frame ---

// One walker after another in their order, each as its own steps would run: the agent's walk,
// then the mover's check, or the other way round where the mover came first. A walk reads only
// its own walker and its object, and a mover's call changes only its own agent and what hangs
// below its object, so nothing one walker does in this pass moves another; a walk worked out
// beforehand is still checked, and walked afresh where something did.
void Walkers::run_frame() {
  if (removed_ > 0) drop_removed();
  if (walkers_.empty()) return;
  if (reread_ || engine_->lists_version() != seen_version_) reread_components();
  const float dt = engine_->delta_time();
  work_out_walks(dt);
  // By index: a follower's call may add walkers or remove one. Once such a call changed what
  // runs, each walker is checked again before it steps, as the engine's own steps would.
  bool changed = false;
  const auto step_on = [&](std::size_t i) {
    move_on(i);
    changed = changed || engine_->lists_dirty();
  };
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    Walker& w = walkers_[i];
    if (changed) recheck_components(w);
    if (w.worked_out && write_worked_out(w)) {
      if (reaches_waypoint(w)) step_on(i);
      continue;
    }
    if (!w.live) continue;
    if (w.follower_first) {
      if (reaches_waypoint(w)) step_on(i);
      if (changed) recheck_components(walkers_[i]);
      if (walkers_[i].live) walk(walkers_[i], dt);
      continue;
    }
    walk(w, dt);
    if (reaches_waypoint(w)) step_on(i);
  }
}

// What a change during the pass can do to a walker's steps this frame: stop them. One switched
// on steps from the next frame, when the lists are built again.
void Walkers::recheck_components(Walker& w) {
  if (!w.live) return;
  if (w.walks && !w.agent->active_and_enabled()) {
    w.walks = false;
    settle_moving(w);
  }
  if (w.follows && !w.follower->follows_now()) w.follows = false;
}

// The walks' arithmetic alone, over the packed walkers, for those whose walk comes first: from
// where each last write left its object, without reading any object.
void Walkers::work_out_walks(float dt) {
  for (Walker& w : walkers_) {
    w.worked_out = w.moving && !w.follower_first;
    if (w.worked_out) w.next = next_position(w.at, w, dt);
  }
}

// The walk worked out for this frame, if its object still stands where its last write left it
// and the write is a plain shift; otherwise nothing is written and it is walked afresh.
inline bool Walkers::write_worked_out(Walker& w) {
  if (!w.held.holds(*w.object)) return false;
  PlannedMove move;
  w.held.plan(w.next, move);
  if (!move.shift) return false;
  w.object->move_as_planned(move, w.held);
  w.at = move.world;
  return true;
}

// Kept up to date by every change of what it depends on, so that the pass reads one flag.
void Walkers::settle_moving(Walker& w) {
  w.moving = w.walks && !w.stopped && w.has_destination && w.speed > 0;
  w.worked_out = false;  // a walk worked out before this change is walked afresh
}

// The waypoint it heads for, copied beside the rest of the walker; again whenever the target
// or the waypoints' presence changes.
void Walkers::aim(Walker& w) const {
  if (w.target >= w.route_size) {
    w.point_gone = true;  // no such waypoint: nothing to reach
    return;
  }
  const std::size_t point = w.route_begin + w.target;
  w.point = points_[point];
  w.point_gone = point_gone_[point] != 0;
}

inline Vec3 Walkers::next_position(Vec3 from, const Walker& w, float dt) {
  const Vec3 to_go = w.destination - from;
  const float distance = to_go.length();
  const float step = w.speed * dt;
  return distance <= step ? w.destination : from + to_go * (step / distance);
}

// On from wherever its object stands: where this pass put it, or where anything else did since.
inline void Walkers::walk(Walker& w, float dt) {
  if (!w.moving) return;
  w.object->set_position(next_position(w.object->position(), w, dt), w.held);
  w.at = w.object->position();
}

// The follower's own check: whether the walker is within reach of the waypoint it heads for.
inline bool Walkers::reaches_waypoint(Walker& w) {
  if (!w.follows) return false;
  if (w.hold_stopped) {
    if (!w.stopped) w.agent->stop();
    return false;
  }
  // The same answer as the distance's, without its square root.
  return !w.point_gone && (w.object->position() - w.point).length_squared() < w.reach_bound;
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
  aim(*w);
  const std::size_t point = w->route_begin + w->target;
  if (!stands_current()) reread_stands();
  if (stands_gone_[point] != 0) return;
  const Vec3 destination = stands_[point];
  w->agent->head_for(destination, w->route_speed);
  w->destination = destination;
  w->has_destination = true;
  w->speed = w->route_speed;
  settle_moving(*w);
}

// Only when something that runs may have changed: whether each agent and follower steps, and
// whether each waypoint is still there.
void Walkers::reread_components() {
  reread_ = false;
  seen_version_ = engine_->lists_version();
  for (Walker& w : walkers_) {
    if (!w.live) continue;
    w.walks = w.started && w.agent->active_and_enabled();
    settle_moving(w);
    w.follows = w.follower != nullptr && w.route_size > 0 && w.follower->follows_now();
  }
  for (std::size_t i = 0; i < point_refs_.size(); ++i) point_gone_[i] = point_refs_[i] ? 0 : 1;
  for (Walker& w : walkers_)
    if (w.live) aim(w);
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
  removed_ = 0;
  kept_.clear();
  kept_points_.clear();
  kept_refs_.clear();
  for (const Walker& w : walkers_) {
    if (!w.live) continue;
    Walker moved = w;
    moved.route_begin = static_cast<std::uint32_t>(kept_points_.size());
    for (std::uint32_t p = 0; p < w.route_size; ++p) {
      kept_points_.push_back(points_[w.route_begin + p]);
      kept_refs_.push_back(point_refs_[w.route_begin + p]);
    }
    moved.agent->walker_ = static_cast<std::uint32_t>(kept_.size());
    kept_.push_back(moved);
  }
  walkers_.swap(kept_);
  points_.swap(kept_points_);
  point_refs_.swap(kept_refs_);
  point_gone_.assign(points_.size(), 0);
  stands_.resize(points_.size());
  stands_gone_.resize(points_.size());
  stands_known_ = false;
  reread_ = true;
}

}  // namespace gb
