/*
 * Checks the game's rules by comparing the state before and after one step, with the step's trace
 * to explain lawful changes. take_snapshot reads the state, and standard_invariants lists the
 * checks that a caller runs on a StepRecord. A check returns nullopt when its rule holds,
 * otherwise a message and a script line for replay. Both snapshots must come from the same
 * content, since robots and missions are matched by index.
 */
#include "app/invariants.h"

#include "core/keys.h"

namespace gb {

namespace {

// An absent key and a stored 0 both mean off; other values mean on.
bool is_on(const std::optional<std::int32_t>& v) {
  return v.value_or(0) != 0;
}

// A stored write in the step's trace ("KEY = VALUE" or "every key deleted").
bool traced_write(const StepRecord& r, std::string_view prefix) {
  for (const TraceLine& line : r.trace)
    if (line.kind == TraceKind::StoredWrite && std::string_view(line.text).starts_with(prefix))
      return true;
  return false;
}

// Depends on the exact words that the trace uses for a wipe, which excuses a fall in the balance.
bool wiped(const StepRecord& r) {
  return traced_write(r, "every key deleted");
}

std::optional<Violation> coins_never_negative(const StepRecord& r) {
  // An absent balance counts as 0 and passes, so the dereference below is reached with a value
  // present.
  if (r.after.coins.value_or(0) >= 0) return std::nullopt;
  return Violation{"the coin balance is " + std::to_string(*r.after.coins),
                   stored_expectation(keys::kScore, r.before.coins)};
}

std::optional<Violation> coins_lower_only_by_purchase(const StepRecord& r) {
  // Widened to 64 bits so that the subtraction below cannot overflow.
  const std::int64_t was = r.before.coins.value_or(0);
  const std::int64_t now = r.after.coins.value_or(0);
  if (now >= was || wiped(r)) return std::nullopt;
  // A purchase makes a robot owned in the same step and costs at most the dearest robot.
  bool bought = false;
  std::int64_t dearest = 0;
  for (std::size_t i = 0; i < r.after.owned.size(); ++i) {
    if (!is_on(r.before.owned[i]) && is_on(r.after.owned[i])) bought = true;
    dearest = std::max<std::int64_t>(dearest, r.content.robots.robots[i].price);
  }
  // With a dearest robot of 500, a fall from 1000 to 500 passes if a robot became owned in this
  // step; a fall to 400 is a violation, as 600 exceeds 500.
  if (bought && was - now <= dearest) return std::nullopt;
  return Violation{"the coin balance fell from " + std::to_string(was) + " to " +
                       std::to_string(now) + " without a purchase or a wipe",
                   stored_expectation(keys::kScore, r.before.coins)};
}

std::optional<Violation> only_owned_robots_played(const StepRecord& r) {
  if (r.after.scene != scenes::kMainScene) return std::nullopt;
  // An absent key counts as robot 0.
  const std::int32_t robot = r.after.robot_in_play.value_or(0);
  const auto& robots = r.content.robots.robots;
  if (robot < 0 || static_cast<std::size_t>(robot) >= robots.size())
    return std::nullopt;  // no such robot: the mission logs it and plays without one
  const auto at = static_cast<std::size_t>(robot);
  // A robot with price 0 may be played without being owned.
  if (robots[at].price == 0 || is_on(r.after.owned[at])) return std::nullopt;
  return Violation{"robot " + robots[at].name + " is played but not owned",
                   stored_expectation(keys::item(robots[at].name), 1)};
}

std::optional<Violation> completion_only_by_completing(const StepRecord& r) {
  for (std::size_t i = 0; i < r.after.completed.size(); ++i) {
    if (is_on(r.before.completed[i]) || !is_on(r.after.completed[i])) continue;
    const int mission = static_cast<int>(i) + 1;
    // A mission completes while it is played; NextLevelOpen completes the one it opens.
    const bool completing = r.after.current_level.value_or(0) == mission &&
                            (r.before.scene == scenes::kMainScene ||
                             r.line.starts_with("tap LevelManagerFunctions.NextLevelOpen"));
    if (completing) continue;
    return Violation{
        "mission " + std::to_string(mission) + " was marked completed without being completed",
        stored_expectation(keys::level(mission), r.before.completed[i])};
  }
  return std::nullopt;
}

std::optional<Violation> once_per_process(std::size_t count, std::string_view tag) {
  // Zero passes too, so scenes without the object break no rule.
  if (count <= 1) return std::nullopt;
  return Violation{std::to_string(count) + " objects tagged " + std::string(tag),
                   "expect count " + std::string(tag) + " 1"};
}

}  // namespace

Snapshot take_snapshot(Session& session, const GameContent& content) {
  Store& store = session.store();
  Snapshot s;
  s.coins = store.find(keys::kScore);
  for (const RobotContent& robot : content.robots.robots)
    s.owned.push_back(store.find(keys::item(robot.name)));
  for (int m = 1; m <= keys::kMissionCount; ++m) s.completed.push_back(store.find(keys::level(m)));
  s.robot_in_play = store.find(keys::kCurrentItemInPlay);
  s.current_level = store.find(keys::kCurrentLevel);
  // Before the session starts the engine is left alone: the scene stays empty and both counts stay
  // 0, while the stored values are still read.
  if (session.started()) {
    Engine& engine = session.engine();
    s.scene = engine.active_scene();
    s.ad_managers = engine.count_with_tag(tags::kAdsManager);
    s.music = engine.count_with_tag(tags::kMusic);
  }
  return s;
}

std::vector<Invariant> standard_invariants() {
  return {
      {"coins never negative", coins_never_negative},
      {"coins lower only by a purchase or a wipe", coins_lower_only_by_purchase},
      {"only owned robots played", only_owned_robots_played},
      {"completion only by completing", completion_only_by_completing},
      {"one ad manager",
       [](const StepRecord& r) {
         return once_per_process(r.after.ad_managers, tags::kAdsManager);
       }},
      {"one music object",
       [](const StepRecord& r) { return once_per_process(r.after.music, tags::kMusic); }},
  };
}

std::string stored_expectation(std::string_view key, std::optional<std::int32_t> value) {
  // A stored 0 and an absent key stay distinct here, although is_on treats them alike.
  return "expect stored " + std::string(key) + " " +
         (value ? std::to_string(*value) : std::string("absent"));
}

}  // namespace gb
