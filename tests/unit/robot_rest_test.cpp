// What the hero passes over while nothing it reads has changed, and the work it takes up again
// when the change comes from elsewhere: an input held between frames, a field written from
// outside.
#include "tests/unit/robot_fixture.h"

namespace gb {
namespace {

using HeroAtRest = BareWorld;

// Nothing new is driven while a climb stays held, yet it is read in every frame; a command
// written from outside while nothing is held is read back as none, as the inputs say.
TEST_F(HeroAtRest, HeldAndWrittenCommandsAreReadWhileNothingNewIsDriven) {
  RobotHero& hero = flying_hero(50);
  input().hold("flyUpInput");
  for (int i = 0; i < 5; ++i) {
    frames(1);
    EXPECT_EQ(hero.flyUpDownChange, 1) << "frame " << i;
  }
  input().release("flyUpInput");
  frames(2);
  ASSERT_TRUE(input().at_rest());
  hero.flyUpDownChange = -1;
  hero.flyDirectionChanged = true;
  frames(1);
  EXPECT_EQ(hero.flyUpDownChange, 0);
  EXPECT_FALSE(hero.flyDirectionChanged);
  EXPECT_TRUE(hero.isFlying);
}

}  // namespace
}  // namespace gb
