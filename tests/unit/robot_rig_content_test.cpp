// The robot rig's tuning file: the shipped one loads, and every fault names file and field.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "content/json_reader.h"
#include "content/rig_content.h"

namespace gb {
namespace {

// One robot as JSON text. The argument replaces the whole muzzles array and is inserted as it
// stands, so a test can plant a fault there while the other fields stay valid.
std::string robot(const std::string& muzzles = "[[0,1,1],[0,1,1]]") {
  return R"({"power_marker": [0,1,1], "vehicle_marker": [0,0,1], "muzzles": )" + muzzles + "}";
}

// Builds the whole file around its two parts. The outer braces and the array brackets are added
// here, so callers pass the robots joined by commas and the remaining fields without any of them.
std::string rig(const std::string& robots,
                const std::string& rest = R"("projectile_position": [0,1,2], )"
                                          R"("hero_blend_seconds": 0.25)") {
  return "{\"robots\": [" + robots + "], " + rest + "}";
}

// Three valid robots and the given one at the end, so a fault planted in it must be reported at
// robots[3].
std::string four(const std::string& last = robot()) {
  return robot() + "," + robot() + "," + robot() + "," + last;
}

std::string error_of(const std::string& text) {
  // The process id keeps test processes running side by side from overwriting each other's file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("gearbots-rig-" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
  // closes the file before load_rig opens it.
  std::ofstream(file) << text;
  try {
    load_rig(file);
  } catch (const ContentError& e) {
    // The text is copied into the returned string before the exception goes away. Other exception
    // types are not caught and fail the test.
    return e.what();
  }
  return "no error";
}

TEST(RigContent, ShippedRigHasEveryRobot) {
  const RigContent rig = load_rig(content_dir() / "rig.json");
  ASSERT_EQ(rig.robots.size(), 4u);
  EXPECT_GE(rig.hero_blend_seconds, 0);
}

TEST(RigContent, FaultsNameTheFieldAndWhatWasExpected) {
  struct Case {
    std::string json;
    // Searched for as a part of the message, because the path in front of it differs from run to
    // run.
    std::string tail;
  };
  const Case cases[] = {
      {rig(robot()), "robots: expected an array of 4 robots"},
      {rig(four(robot("[[0,1,1]]"))), "robots[3].muzzles: expected an array of 2 muzzle offsets"},
      {rig(four(robot("[[0,1,1],[0,1e9,1]]"))),
       "robots[3].muzzles[1]: expected an offset [x, y, z] with every coordinate within"},
      {rig(four(), R"("projectile_position": [0,1], "hero_blend_seconds": 0.25)"),
       "projectile_position: expected a position [x, y, z]"},
      {rig(four(), R"("projectile_position": [0,1,2], "hero_blend_seconds": -1)"),
       "hero_blend_seconds: expected a blend time from 0 to 2 seconds"},
      {rig(four(), R"("projectile_position": [0,1,2])"),
       "hero_blend_seconds: expected a value, but the field is missing"},
  };
  for (const Case& c : cases) {
    const std::string error = error_of(c.json);
    EXPECT_NE(error.find("gearbots-rig-"), std::string::npos) << error;
    EXPECT_NE(error.find(c.tail), std::string::npos) << error;
  }
  // The same builders without a planted fault load cleanly, so each error above comes from the one
  // field its row changed.
  EXPECT_EQ(error_of(rig(four())), "no error");
}

}  // namespace
}  // namespace gb
