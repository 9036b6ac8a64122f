// The browser view's game thread: commands that play time spread over the loop's frames,
// recordings that replay, and updates that carry only what changed and never wait for a tab.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "app/ad_slots.h"
#include "app/runner.h"
#include "app/view_diff.h"
#include "platform/ui.h"
#include "tests/unit/view_fixture.h"

namespace gb {
namespace {

using nlohmann::json;
constexpr std::chrono::milliseconds kNow{0};

// The results of the commands in every update the tab has been sent so far.
std::vector<json> command_results(ViewBroadcast& broadcast, std::uint64_t tab) {
  std::vector<json> out;
  while (std::optional<std::string> update = broadcast.next(tab, kNow)) {
    const json parsed = json::parse(*update);
    for (const json& entry : parsed["log"])
      if (entry["k"] == "cmd" && entry.contains("status")) out.push_back(entry);
  }
  return out;
}

TEST(ViewGame, TimedCommandsPlayOverTheLoopsFrames) {
  ViewFixture f;
  const std::uint64_t tab = *f.broadcast.subscribe();
  ASSERT_EQ(f.command("wait 1").status, 202);
  ASSERT_EQ(f.command("wait until scene InappScene within 0.5").status, 202);
  ASSERT_EQ(f.command("expect scene MainMenu").status, 202);
  f.game.advance(59);
  EXPECT_TRUE(command_results(f.broadcast, tab).empty()) << "the wait ended early";
  f.game.advance(1);
  std::vector<json> results = command_results(f.broadcast, tab);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["x"], "wait 1");
  EXPECT_EQ(results[0]["status"], "ok");
  f.game.advance(30);
  results = command_results(f.broadcast, tab);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0]["status"], "failed");
  EXPECT_NE(results[0]["detail"].get<std::string>().find("after 0.5 s"), std::string::npos);
  // The command after it ran at once, in the same pass.
  EXPECT_EQ(results[1]["x"], "expect scene MainMenu");
  EXPECT_EQ(results[1]["status"], "ok");
  EXPECT_EQ(f.session.frames_run(), 90u);
}

TEST(ViewGame, PauseHoldsFramesAndStepRunsOne) {
  ViewFixture f;
  ASSERT_EQ(f.control("pause").status, 202);
  f.game.advance(0);
  const std::uint64_t before = f.session.frames_run();
  ASSERT_EQ(f.control("step", 3).status, 202);
  f.game.advance(0);
  EXPECT_EQ(f.session.frames_run(), before + 3);
  EXPECT_TRUE(f.game.paused());
}

// The game takes every queued command while a long one plays; they still count against the
// queue's limit until they start, so a flood cannot grow the game's memory without end.
TEST(ViewGame, CommandsWaitingBehindALongOneStillFillTheQueue) {
  ViewFixture f;  // room for 1000
  ASSERT_EQ(f.command("wait 100").status, 202);
  f.game.advance(1);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(f.command("expect scene MainMenu").status, 202) << i;
  f.game.advance(1);
  EXPECT_EQ(f.command("expect scene MainMenu").status, 503);
  // Once they have run, there is room again.
  f.game.advance(100 * 60);
  EXPECT_EQ(f.command("expect scene MainMenu").status, 202);
}

// The inspector's ad slots are the states `expect ad-slot` checks, named as scripts name them.
TEST(ViewGame, AdSlotsAreTheStatesScriptsCheck) {
  ViewFixture f;
  ASSERT_EQ(f.command("ads interstitial 1 nofill").status, 202);
  ASSERT_EQ(f.command("ads auto off").status, 202);
  f.game.advance(45);  // unit 1 answered no fill at 0.5 s; unit 2 is asked
  const std::uint64_t tab = *f.broadcast.subscribe();
  f.game.advance(0);
  const json whole = json::parse(*f.broadcast.next(tab, kNow));
  const json& slots = whole["set"]["adslots"];
  EXPECT_EQ(slots["interstitial 1"]["state"], "failed") << slots;
  EXPECT_EQ(slots["interstitial 2"]["state"], "loading") << slots;
  EXPECT_EQ(slots["rewarded 1"]["state"], "loaded") << slots;
  EXPECT_EQ(slots["rewarded 2"]["state"], "none") << slots;
  EXPECT_EQ(slots.size(), ad_slots().size());
}

TEST(ViewGame, ARecordingReplaysToPass) {
  ViewFixture f;
  f.game.advance(10);
  ASSERT_EQ(f.control("record-start").status, 202);
  f.game.advance(40);
  ASSERT_EQ(f.command("tap Handle.play").status, 202);
  ASSERT_EQ(f.command("wait until scene InappScene within 10").status, 202);
  f.game.advance(400);
  ASSERT_EQ(f.control("record-stop").status, 202);
  f.game.advance(0);
  const std::string recording = f.game.recording();
  EXPECT_NE(recording.find("tap Handle.play\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("expect scene InappScene\n"), std::string::npos) << recording;

  std::ostringstream out, err;
  EXPECT_EQ(run_scripts({{"recorded.play", recording}}, {}, out, err), kAllPassed)
      << out.str() << err.str() << recording;
}

TEST(ViewDiff, OnlyWhatChangedIsSent) {
  const ViewSections before = {{"a", "1"}, {"b", "[2]"}, {"c", "{}"}, {"w/x", "3"}};
  const ViewSections after = {{"a", "1"}, {"b", "[5]"}, {"d", "\"new\""}, {"w/x", "3"}};
  const SectionsDiff diff = diff_sections(before, after);
  EXPECT_EQ(json::parse(diff.set), json::parse(R"({"b":[5],"d":"new"})"));
  EXPECT_EQ(json::parse(diff.removed), json::parse(R"(["c"])"));
  EXPECT_TRUE(diff_sections(after, after).empty());
  EXPECT_EQ(json::parse(diff_sections({}, after).set), json::parse(all_sections(after)));
}

TEST(ViewBroadcast, AStalledTabDropsUpdatesAndStartsOverFromTheWholeState) {
  ViewBroadcast broadcast({4, 8, 10});
  const std::uint64_t stalled = *broadcast.subscribe();
  const std::uint64_t reader = *broadcast.subscribe();
  auto state = std::make_shared<const ViewSections>(ViewSections{{"n", "0"}});
  broadcast.publish(R"({"n":0})", state, {});
  ASSERT_NE(broadcast.next(stalled, kNow)->find(R"("whole":true)"), std::string::npos);
  ASSERT_NE(broadcast.next(reader, kNow)->find(R"("whole":true)"), std::string::npos);
  for (int i = 1; i <= 100; ++i) {
    state = std::make_shared<const ViewSections>(ViewSections{{"n", std::to_string(i)}});
    broadcast.publish(R"({"n":)" + std::to_string(i) + "}", state, {});
    // The reading tab gets every update, in order.
    EXPECT_EQ(*broadcast.next(reader, kNow), R"({"n":)" + std::to_string(i) + "}");
  }
  EXPECT_GE(broadcast.dropped(), 4u);
  // The stalled tab, reading again, is sent the state as it is now, then nothing old.
  const std::optional<std::string> caught_up = broadcast.next(stalled, kNow);
  ASSERT_TRUE(caught_up);
  EXPECT_NE(caught_up->find(R"("whole":true,"set":{"n":100})"), std::string::npos) << *caught_up;
  EXPECT_FALSE(broadcast.next(stalled, kNow));
}

TEST(ViewBroadcast, TabsAreLimitedAndCloseEndsTheirStreams) {
  ViewBroadcast broadcast({4, 2, 10});
  const std::uint64_t tab = *broadcast.subscribe();
  ASSERT_TRUE(broadcast.subscribe());
  EXPECT_FALSE(broadcast.subscribe());
  broadcast.unsubscribe(tab);
  EXPECT_TRUE(broadcast.subscribe());
  broadcast.close();
  EXPECT_TRUE(broadcast.closed());
  EXPECT_FALSE(broadcast.subscribe());
}

}  // namespace
}  // namespace gb

namespace gb {
namespace {

TEST(ViewSnapshot, EveryNameReadsBackAsWritten) {
  ViewFixture f;
  f.session.start();
  const std::string odd = "quote\" back\\ line\n tab\t bell\x07 end";
  Object& o = f.session.engine().create(odd);
  o.add<Text>().text = odd;
  const ViewSections sections = take_snapshot(f.session);
  bool found = false;
  for (const auto& [key, text] : sections) {
    const json value = json::parse(text);  // every section is valid JSON
    if (key.starts_with("tree/") && value["n"] == odd) {
      found = true;
      EXPECT_EQ(value["c"][0]["t"], "Text");
      EXPECT_EQ(value["c"][0]["f"]["text"], odd);
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace gb
