// The full-screen ad slots as scripts see them: their states over a real failover, the checks
// a recording writes of them, and the lines that name a slot wrongly.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ad_slots.h"
#include "app/commands.h"
#include "app/recorder.h"
#include "app/script.h"
#include "content/json_reader.h"
#include "platform/headless/memory_store.h"
#include "tests/unit/parse_error.h"

namespace gb {
namespace {

const GameContent& content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

void run(Session& session, std::string_view line) {
  const std::optional<Command> c = parse_line(line);
  ASSERT_TRUE(c) << line;
  const Outcome o = execute(session, *c);
  ASSERT_TRUE(o.ok) << line << ": " << o.got;
}

SlotState state_of(Session& session, std::string_view kind, int number) {
  return slot_state(session.process(), content().ads, {kind, number});
}

// Unit 1 finds no fill, unit 2 answers an error, unit 3 fills; each answers 0.5 s after it is
// asked. The shown ad is used up, and its close clears the kind and asks unit 1 again.
TEST(AdSlots, StatesFollowTheInterstitialFailover) {
  using enum SlotState;
  struct Row {
    const char* line;  // run, then the states of interstitial 1, 2 and 3 are read
    SlotState one, two, three;
  };
  const Row rows[] = {
      {"frames 1", Loading, None, None},  // the start-up asks unit 1
      {"wait 0.25", Loading, None, None},
      {"wait 0.5", Failed, Loading, None},
      {"wait 0.5", Failed, Failed, Loading},
      {"wait 0.5", Failed, Failed, Loaded},
      {"call AdsManager.ShowInterstitialAd", Failed, Failed, OnScreen},
      {"ad close", Failed, Failed, OnScreen},  // the close arrives on the next frame
      {"frames 1", Loading, Failed, None},
      {"wait 0.75", Failed, Loading, None},
  };
  MemoryStore store;
  std::ostringstream out;
  Session session(store, content(), out, {});
  run(session, "ads interstitial 1 nofill");
  run(session, "ads interstitial 2 error \"Timeout\"");
  run(session, "ads auto off");
  for (const Row& r : rows) {
    run(session, r.line);
    EXPECT_EQ(state_of(session, "interstitial", 1), r.one) << r.line;
    EXPECT_EQ(state_of(session, "interstitial", 2), r.two) << r.line;
    EXPECT_EQ(state_of(session, "interstitial", 3), r.three) << r.line;
  }
}

// A recorder that starts on a running session writes only the slots that changed since: the
// interstitial it saw loaded went on screen; the rewarded ad it saw loaded is loaded still.
TEST(AdSlots, ARecorderChecksOnlyTheSlotsThatChangedSinceItStarted) {
  MemoryStore store;
  std::ostringstream out;
  Session session(store, content(), out, {});
  run(session, "ads auto off");
  run(session, "wait 1");
  ASSERT_EQ(state_of(session, "rewarded", 1), SlotState::Loaded);
  std::ostringstream noted, unnoted;
  Recorder recorder(noted, store, content());
  Recorder from_none(unnoted, store, content());
  recorder.note_slots(session);
  run(session, "call AdsManager.ShowInterstitialAd");
  recorder.end_state(session);
  from_none.end_state(session);

  const std::string r = noted.str();
  EXPECT_TRUE(
      r.ends_with("expect ad-on-screen interstitial\nexpect ad-slot interstitial 1 on-screen\n"))
      << r;
  // Counted from a process not started, every slot that is not none has changed.
  const std::string u = unnoted.str();
  for (const char* line :
       {"expect ad-slot interstitial 1 on-screen\n", "expect ad-slot rewarded 1 loaded\n",
        "expect ad-slot second-rewarded loaded\n"})
    EXPECT_NE(u.find(line), std::string::npos) << line << u;
  EXPECT_EQ(u.find("expect ad-slot rewarded 2"), std::string::npos) << u;
}

TEST(AdSlots, LinesThatNameASlotWrongly) {
  EXPECT_EQ(parse_error("expect ad-slot interstitial 2 loaded"), "(accepted)");
  EXPECT_EQ(parse_error("wait until ad-slot second-rewarded on-screen within 3"), "(accepted)");
  const std::pair<const char*, const char*> cases[] = {
      {"expect ad-slot interstitial 4 loaded", "'4' is not one of 1, 2 or 3"},
      {"expect ad-slot rewarded 1 ready",
       "'ready' is not one of none, loading, loaded, failed or on-screen"},
      {"expect ad-slot app-open loaded", "app-open needs its slot number: 1, 2 or 3"},
      {"expect ad-slot second-interstitial 1 failed",
       "second-interstitial is one slot: it takes no number"},
      {"expect ad-slot banner loaded",
       "'banner' is not one of interstitial, rewarded, rewarded-interstitial, app-open, "
       "second-interstitial or second-rewarded"},
  };
  for (const auto& [line, message] : cases) EXPECT_EQ(parse_error(line), message) << line;
}

}  // namespace
}  // namespace gb
