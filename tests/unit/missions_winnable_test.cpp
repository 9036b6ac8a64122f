// Every shipped mission can be won by what a player does: walk into every wave releaser, take
// the key or open the cage, kill one enemy at a time and continue every story that opens.
#include "tests/unit/mission_fixture.h"

namespace gb {
namespace {

class EveryMission : public MissionScene, public ::testing::WithParamInterface<int> {
 protected:
  std::string in_level(const std::string& path) const { return level(GetParam()) + "/" + path; }
  static std::string indexed(std::string_view name, std::size_t i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
  }

  void touch_every_trigger(const MissionContent& m) {
    std::size_t counts[3] = {};
    for (const ReleaserContent& r : m.releasers)
      enter(in_level(indexed(releaser_kind_name(r.kind), counts[static_cast<int>(r.kind)]++)));
    for (const PickupContent& p : m.pickups)
      if (p.kind == PickupKind::Key) enter(in_level("key"));
    for (std::size_t i = 0; i < m.cages.size(); ++i) collide(in_level(indexed("cage", i)));
  }

  // Presses the continue control of a story panel that offers it.
  bool continue_a_story(const MissionContent& m) {
    for (std::size_t i = 0; i < m.stories.size(); ++i) {
      const std::string next = in_level(indexed("story", i) + "/story_canvas/play_Btn");
      if (shown(next)) return press(next);
    }
    return false;
  }

  bool won() { return store.get_int(keys::level(GetParam()), 0) == 1; }
};

TEST_P(EveryMission, IsWonFromItsBriefingThroughItsCompletionScreen) {
  const int n = GetParam();
  const MissionContent& m = mission(n);
  start(n);
  EXPECT_EQ(shared().enemies_count, m.kill_target);
  begin_play();
  touch_every_trigger(m);
  // One frame at a time, so that the goal's frame is known exactly.
  bool kill_pending = false;
  for (int step = 0; step < 60 * 120 && !won(); ++step) {
    if (kill_pending) {
      kill_pending = false;  // two frames hold a physics step, which counts the kill
    } else if (continue_a_story(m)) {
    } else if (shared().kill < m.kill_target && living_enemies() > 0) {
      kill(1);
      kill_pending = true;
    }
    frames(1);
  }
  ASSERT_TRUE(won()) << "kill " << shared().kill << " of " << m.kill_target << ", key "
                     << shared().key << ", " << living_enemies() << " enemies left";
  // The completion screen follows 4.5 s after the goal's frame.
  frames(269);
  EXPECT_FALSE(shown("canvas_MC"));
  frames(1);
  EXPECT_TRUE(shown("canvas_MC"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryMission, ::testing::Range(1, 21),
                         [](const auto& info) { return "Mission" + std::to_string(info.param); });

}  // namespace
}  // namespace gb
