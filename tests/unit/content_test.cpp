/*
 * Feeds broken and sound JSON to the content loaders and checks that a refusal says which file,
 * which field and what was expected there, and that coin sums stop at the 32-bit limits. Text goes
 * into a temporary file, a loader reads it back, and the message of the ContentError it throws is
 * searched for the expected words. Temporary names carry the process id, so test processes running
 * side by side do not overwrite one another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "content/ads_content.h"
#include "content/game_content.h"
#include "content/json_reader.h"
#include "core/coins.h"

namespace gb {
namespace {

class ContentFile : public ::testing::Test {
 protected:
  // Replaces missions.json in this process's own folder, so a path from an earlier call then leads
  // to the newer text. Some tests call it for the folder it creates.
  std::filesystem::path write(const std::string& text) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("gearbots-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "missions.json";
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before a loader opens the file.
    std::ofstream(file) << text;
    return file;
  }
  // Turns the outcome of a load into text that can be searched. Nothing but ContentError is
  // caught: a JSON library exception that got past the loader would fail the test instead of
  // passing for a refusal.
  std::string error_of(const std::string& text) {
    try {
      load_missions(write(text));
    } catch (const ContentError& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(ContentFile, ShippedContentLoads) {
  const GameContent c = load_game_content(content_dir());
  EXPECT_EQ(c.missions.missions.size(), 20u);
  EXPECT_EQ(c.robots.robots.size(), 4u);
  for (const MissionContent& m : c.missions.missions) EXPECT_GE(m.kill_target, 1);
}

TEST_F(ContentFile, ErrorsNameFileFieldAndExpectation) {
  struct Case {
    std::string json;
    std::string expected_tail;
  };
  const std::string mission =
      R"({"kill_target": 2, "briefing": "b", "start_position": [0,0,0], "enemies": []})";
  std::string twenty;
  // A comma goes before each copy but the first. With twenty missions the count check passes,
  // which leaves the field checks to be tested.
  for (int i = 0; i < 20; ++i) twenty += (i ? "," : "") + mission;
  const Case cases[] = {
      {"{}", "missions: expected a value, but the field is missing"},
      {"[1]", "(top level): expected an object with the field \"missions\""},
      {R"({"missions": 3})", "missions: expected an array"},
      {R"({"missions": [)" + mission + "]}", "missions: expected an array of 20 missions"},
      {"not json", "not valid JSON"},
      // Numbers beyond double range are the library's own exception, not a parse error.
      {"[1e400]", "not valid JSON"},
      {R"({"missions": [{"price": 1e999}]})", "not valid JSON"},
      {R"({"missions": []} {"missions": []})", "not valid JSON"},
      {R"({"missions": []} trailing)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    const std::string error = error_of(c.json);
    EXPECT_NE(error.find("missions.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected_tail), std::string::npos) << error;
  }
  std::string bad = twenty;
  // find gives the first match, so mission 0 is the one changed and the path starts with
  // missions[0]. The replaced text is 16 characters long; the number must follow any change to it.
  bad.replace(bad.find("\"kill_target\": 2"), 16, "\"kill_target\": 0");
  EXPECT_NE(error_of(R"({"missions": [)" + bad + "]}")
                .find("missions[0].kill_target: expected an integer from 1 to 10000"),
            std::string::npos);
  bad = twenty;
  // 1e300 fits a double but not a float, whose largest value is about 3.4e38. The JSON parses, and
  // the range check must refuse the second coordinate, index 1.
  bad.replace(bad.find("[0,0,0]"), 7, "[0,1e300,0]");
  EXPECT_NE(error_of(R"({"missions": [)" + bad + "]}")
                .find("missions[0].start_position[1]: expected a number within float range"),
            std::string::npos);
  bad = twenty;
  bad.replace(bad.find("\"briefing\": \"b\""), 15, "\"briefing\": 7");
  EXPECT_NE(
      error_of(R"({"missions": [)" + bad + "]}").find("missions[0].briefing: expected a text"),
      std::string::npos);
}

// The library keeps the last of two values of a key: the first would never be checked.
TEST_F(ContentFile, AKeyGivenTwiceIsRefusedWithItsPath) {
  struct Case {
    std::string json;
    std::string expected_tail;
  };
  // Paths run from the outside in: the last case goes through the second mission, its object a,
  // the list c and that list's second element to the repeated d.
  const Case cases[] = {
      {R"({"missions": [], "missions": []})", "missions.json: missions: the key is given twice"},
      {R"({"missions": [{"briefing": 7, "briefing": "b"}]})",
       "missions.json: missions[0].briefing: the key is given twice"},
      {R"({"missions": [{}, {"a": {"b": 1, "c": [1, {"d": 1, "d": 2}]}}]})",
       "missions.json: missions[1].a.c[1].d: the key is given twice"},
  };
  for (const Case& c : cases) {
    const std::string error = error_of(c.json);
    EXPECT_NE(error.find(c.expected_tail), std::string::npos) << c.json << ": " << error;
  }
  // One name in sibling objects, or as a value, is no duplicate.
  EXPECT_EQ(error_of(R"({"missions": [{"a": "a"}, {"a": {"a": 1}}], "b": "missions"})")
                .find("given twice"),
            std::string::npos);
}

// The shipped ads file with one change made to it.
std::string ads_error(void (*change)(nlohmann::json&), AdsContent* loaded = nullptr) {
  std::ifstream in(content_dir() / "ads.json");
  nlohmann::json ads = nlohmann::json::parse(in);
  change(ads);
  const auto file = std::filesystem::temp_directory_path() /
                    ("gearbots-ads-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << ads.dump();
  try {
    const AdsContent content = load_ads(file);
    if (loaded != nullptr) *loaded = content;
  } catch (const ContentError& e) {
    return e.what();
  }
  return "no error";
}

TEST(AdsContentFile, SlotListsNeedThreeUnitsAndTestModeDefaultsOn) {
  // Removing index 2 must leave the list too short, so this relies on the shipped list holding
  // exactly three units: two remain.
  EXPECT_NE(ads_error([](nlohmann::json& a) {
              a["ads_manager"]["AndroidAdIds"]["AD_REWARDED_AD_ID"].erase(2);
            })
                .find("ads_manager.AndroidAdIds.AD_REWARDED_AD_ID: expected a list of at least 3 "
                      "ad units"),
            std::string::npos);
  EXPECT_NE(ads_error([](nlohmann::json& a) {
              a["app_open"]["_testAdUnit"] = {"only-one"};
            }).find("app_open._testAdUnit: expected a list of at least 3 ad units"),
            std::string::npos);
  AdsContent absent;
  // The key is taken out rather than set, so the true checked below comes from a default and not
  // from the shipped file.
  EXPECT_EQ(ads_error([](nlohmann::json& a) { a["second_network"].erase("_testMode"); }, &absent),
            "no error");
  EXPECT_TRUE(absent.second_test_mode);
  AdsContent off;
  EXPECT_EQ(ads_error([](nlohmann::json& a) { a["second_network"]["_testMode"] = false; }, &off),
            "no error");
  EXPECT_FALSE(off.second_test_mode);
}

TEST_F(ContentFile, ABottleTwiceOrAMissionPastTwentyIsRefused) {
  std::ifstream in(content_dir() / "missions.json");
  const nlohmann::json shipped = nlohmann::json::parse(in);
  nlohmann::json more = shipped;
  // Twenty shipped missions and a copy of the first make 21: more than twenty is refused just as
  // fewer are.
  more["missions"].push_back(more["missions"][0]);
  EXPECT_NE(error_of(more.dump()).find("missions: expected an array of 20 missions"),
            std::string::npos);
  nlohmann::json bottles = shipped;
  nlohmann::json& pickups = bottles["missions"][0]["pickups"];
  // The list is replaced whole, so the two pickups below are its entire content. They differ in
  // position and share a kind, and the error names the second, index 1.
  pickups = nlohmann::json::array();
  pickups.push_back({{"kind", "bottle_2"}, {"position", {0, 0, 0}}});
  pickups.push_back({{"kind", "bottle_2"}, {"position", {1, 0, 1}}});
  EXPECT_NE(error_of(bottles.dump())
                .find("missions[0].pickups[1].kind: expected a kind that this mission has not "
                      "used yet"),
            std::string::npos)
      << error_of(bottles.dump());
}

TEST_F(ContentFile, AFolderOrAHugeIntegerIsAContentError) {
  const auto dir = write("{}").parent_path() / "folder.json";
  std::filesystem::create_directories(dir);
  try {
    load_missions(dir);
    ADD_FAILURE() << "a folder was read";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(dir.string() + ": is a directory"), std::string::npos)
        << e.what();
  }
  // Above the signed 64-bit range: must not wrap round into a small number.
  const std::string mission =
      R"({"kill_target": 18446744073709551615, "briefing": "b", "start_position": [0,0,0],)"
      R"( "enemies": [{"name": "a", "position": [0,0,0]}]})";
  // 18446744073709551615 is 2^64 - 1, which turns into -1 when forced into a signed 64-bit
  // integer. It stands in all twenty missions, and the message names the first.
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += (i ? "," : "") + mission;
  EXPECT_NE(error_of(R"({"missions": [)" + twenty + "]}")
                .find("missions[0].kill_target: expected an integer from 1 to 10000"),
            std::string::npos);
}

TEST_F(ContentFile, RobotsNeedNamesOfTheirOwn) {
  const auto file = write("").parent_path() / "robots.json";
  // The third robot repeats the first one's name at another price. The error points at the later
  // holder, robots[2].
  std::ofstream(file) << R"({"robots": [{"name": "T1", "price": 0, "animation": "a"},)"
                      << R"({"name": "T2", "price": 10, "animation": "a"},)"
                      << R"({"name": "T1", "price": 20, "animation": "a"},)"
                      << R"({"name": "T4", "price": 30, "animation": "a"}]})";
  try {
    load_robots(file);
    ADD_FAILURE() << "two robots of one name were accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("robots[2].name: expected a name that no other robot has"),
              std::string::npos)
        << e.what();
  }
}

TEST(Coins, SumsSaturateAtThe32BitLimits) {
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t a;
    std::int64_t b;
    std::int32_t sum;
  };
  // max - 10 + 500 is 2147484137 and comes back as 2147483647; min + 5 - 10 is five below the
  // lowest value and comes back as that value. The last two rows give the second operand the
  // 64-bit extremes, which must clamp and not be cut down to 32 bits first.
  const Case cases[] = {{0, 500, 500},
                        {max - 10, 500, max},
                        {max, 1, max},
                        {100, -1500, -1400},
                        {min + 5, -10, min},
                        {max, -max, 0},
                        {0, std::numeric_limits<std::int64_t>::max(), max},
                        {0, std::numeric_limits<std::int64_t>::min(), min}};
  for (const Case& c : cases) EXPECT_EQ(saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace gb
