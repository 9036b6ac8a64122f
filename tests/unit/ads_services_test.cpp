// The ads and services below the scenario scripts: test mode end to end, and the small
// rules that scripts cannot reach with every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ads/AdsManager.h"
#include "app/commands.h"
#include "app/game_process.h"
#include "app/script.h"
#include "app/session.h"
#include "content/json_reader.h"
#include "platform/dispatch.h"
#include "platform/headless/memory_store.h"
#include "platform/ui.h"
#include "services/LogmyEventsToAnalytics.h"

namespace gb {
namespace {

// Frame length in seconds: 60 frames make one second of game time.
constexpr double kFrame = 1.0 / 60;

// Loaded at the first call and shared by the tests that use it, so a test that needs other
// settings changes its own copy.
const GameContent& shipped() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

TEST(AdsTestMode, EveryRequestUsesTheTestUnitsAndNoEventIsSent) {
  GameContent content = shipped();
  // App-open ads have a test flag of their own, so both are set.
  content.ads.test_mode = true;
  content.ads.app_open_test_mode = true;
  MemoryStore store;
  // Declared before `process` so that it outlives the trace callback, which holds a reference to
  // it.
  std::vector<TraceLine> events;
  ProcessOptions options;
  options.trace = [&events](const TraceLine& l) {
    if (l.kind == TraceKind::Analytics) events.push_back(l);
  };
  GameProcess process(store, content, options);
  // One second of game time for start-up before the ad manager is looked up.
  for (int i = 0; i < 60; ++i) process.frame(kFrame);

  AdsManager* ads = find_ads_manager();
  ASSERT_NE(ads, nullptr);
  ads->ShowSmallBanner(AdPosition::Top);
  ads->ShowInterstitialAd();
  for (int i = 0; i < 30; ++i) process.frame(kFrame);
  if (LogmyEventsToAnalytics* analytics = find_analytics()) {
    analytics->LogEventToAnalyticsOnStart();
    analytics->AppOPenAdRecieved();
  }

  const auto& requests = process.ad_sdk().requests();
  ASSERT_GE(requests.size(), 6u);  // both banners, three full-screen kinds, the app-open ad
  for (const auto& [unit, request] : requests) {
    EXPECT_TRUE(unit.starts_with("test-")) << unit;
    // App-open requests carry no keyword; every other one the same single keyword.
    const std::vector<std::string> keywords = unit.starts_with("test-app-open")
                                                  ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"action-game"};
    EXPECT_EQ(request.keywords, keywords) << unit;
  }
  EXPECT_TRUE(process.ad_sdk().live_banner(AdSize::banner())->shown);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(events.empty()) << events.front().text;
}

// Keeps info and error lines in log order; other trace kinds are left out, so they cannot satisfy
// a check on log text.
std::vector<std::string> log_texts(const Log& log) {
  std::vector<std::string> out;
  for (const TraceLine& l : log.lines())
    if (l.kind == TraceKind::Info || l.kind == TraceKind::Error) out.push_back(l.text);
  return out;
}

// Matches a whole line, not a part of one.
bool has(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Every banner event reaches its handler once a show has attached them, for either banner.
TEST(AdsBanners, EveryEventOfAShownBannerIsLogged) {
  MemoryStore store;
  GameProcess process(store, shipped(), {});
  process.frame(kFrame);
  AdsManager* ads = find_ads_manager();
  ASSERT_NE(ads, nullptr);
  ads->DestroyAd();
  ads->ShowSmallBanner(AdPosition::Top);  // recreated, loading, no handlers yet
  ads->ShowSmallBanner(AdPosition::Top);  // shown: its handlers see the load complete
  ads->ShowMediumBanner(AdPosition::BottomLeft);
  // Forty frames, about 0.67 s, let both loads finish before the events are raised by hand.
  for (int i = 0; i < 40; ++i) process.frame(kFrame);
  for (BannerView* view : {ads->SmallBanner.get(), ads->MediumBanner.get()}) {
    ASSERT_NE(view, nullptr);
    // Only these three events are raised by the test; the load and impression lines checked below
    // come from the frames run above.
    view->events.full_screen_opened.raise();
    view->events.full_screen_closed.raise();
    // A negative amount shows that the value is logged as given, with no clamping.
    view->events.paid.raise(AdValue{-7, "JPY"});
  }
  const std::vector<std::string> lines = log_texts(process.engine().log());
  EXPECT_TRUE(
      has(lines, "Banner view loaded an ad with response : { adUnit: gearbots-android-banner }"));
  // Two means one line for each banner, small and medium. A handler attached twice would raise the
  // count, which a plain search for the line would miss.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Banner view full screen content opened."), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Banner view full screen content closed."), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Banner view paid -7 JPY."), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Banner view recorded an impression."), 2);
}

// Gives nullptr if the canvas, the child or its Button is missing, so one check in the caller
// covers all three.
Button* privacy_button(Engine& engine) {
  Object* canvas = engine.find("Canvas");
  Object* button = canvas != nullptr ? canvas->find_child("PrivacyButton") : nullptr;
  return button != nullptr ? button->get<Button>() : nullptr;
}

// The privacy button is the consent flow's: unbound until the flow starts, and for good when
// the remote switch keeps the flow from running.
TEST(Consent, ThePrivacyButtonOpensNothingBeforeTheFlowStarts) {
  for (const bool consent_on : {true, false}) {
    SCOPED_TRACE(consent_on ? "consent flow" : "no consent flow");
    SimulatedNetwork network;
    // Only the "off" case sets a remote value; the other relies on the simulated network's
    // defaults leaving consent on.
    if (!consent_on) network.remote_values["consent_message"] = "false";
    MemoryStore store;
    ProcessOptions options;
    options.network = &network;
    GameProcess process(store, shipped(), options);
    // A single frame brings the scene up but leaves the consent flow unstarted, so the binding is
    // still empty in both cases.
    process.frame(kFrame);
    Button* button = privacy_button(process.engine());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->binding(), "");
    button->press();
    // Two seconds of game time: long enough for a late effect of the press to reach the log, and
    // for the flow to bind the button when consent is on.
    for (int i = 0; i < 120; ++i) process.frame(kFrame);
    EXPECT_FALSE(has(log_texts(process.engine().log()), "Showing privacy options form."));
    EXPECT_EQ(button->binding(), consent_on ? "ManageConsent.ShowPrivacyOptionsForm" : "");
    // With the flow on, the button ends bound but not interactable; without it, it stays
    // interactable and bound to nothing.
    EXPECT_EQ(button->interactable, !consent_on);
  }
}

TEST(Analytics, PrefixIsTheFirstFiveCharactersWithoutBlanks) {
  struct Case {
    const char* product;
    const char* prefix;
  };
  // "a b cdef" shows the order of the steps: the cut leaves "a b c", which gives "abc". Dropping
  // blanks first would give "abcde".
  const Case cases[] = {
      {"gearbots", "gearb"}, {"Gear Bots", "Gear"}, {"a b cdef", "abc"}, {"bot", "bot"}, {"", ""},
      {"  x", "x"}};
  for (const Case& c : cases)
    EXPECT_EQ(LogmyEventsToAnalytics::name_five(c.product), c.prefix) << c.product;
}

// There are three outcomes, not two: an empty text reads as false, while a leading space or an
// unlisted word gives no reading, which makes apply_switches skip the key.
TEST(RemoteValues, BooleanReading) {
  for (const char* t : {"1", "true", "TRUE", "t", "Yes", "y", "on", "ON"})
    EXPECT_EQ(boolean_reading(t), std::optional<bool>(true)) << t;
  for (const char* f : {"0", "false", "False", "f", "no", "N", "off", ""})
    EXPECT_EQ(boolean_reading(f), std::optional<bool>(false)) << f;
  for (const char* n : {"2", "yess", " true", "nil", "-"})
    EXPECT_EQ(boolean_reading(n), std::nullopt) << n;
}

// Whole amounts are written without a decimal point, and very large ones switch to an exponent.
TEST(Rewards, AmountsAsTheNetworkWritesThem) {
  EXPECT_EQ(reward_amount_text(1), "1");
  EXPECT_EQ(reward_amount_text(1000), "1000");
  EXPECT_EQ(reward_amount_text(2.5), "2.5");
  EXPECT_EQ(reward_amount_text(-3), "-3");
  EXPECT_EQ(reward_amount_text(1e300), "1e+300");
}

TEST(Dispatcher, DeliversInDueOrderAndLaterPostsNextTime) {
  Dispatcher d;
  std::vector<int> order;
  d.post(0.0, 0.5, [&] { order.push_back(2); });
  d.post(0.0, 0.1, [&] {
    order.push_back(1);
    d.post(0.1, 0.0, [&] { order.push_back(4); });  // due now, yet runs on the next call
  });
  d.post(0.0, 0.5, [&] { order.push_back(3); });
  d.post(0.0, 2.0, [&] { order.push_back(5); });
  // At 0.5 the post due at 0.1 runs first, then the two due at 0.5 in the order they were posted.
  // The one posted during the run waits, though its time, 0.1, has passed.
  d.run_due(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  d.run_due(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  // 1.99 falls just short of the last post's due time of 2.0, so that post is still pending.
  d.run_due(1.99);
  EXPECT_EQ(d.pending(), 1u);
}

// `expect banner ... hidden` means none of that size on screen: an older view still showing
// (kept, or dropped without being destroyed) fails it, though the newest view is hidden.
TEST(AdsBanners, HiddenHoldsOnlyWithNoOlderViewOnScreen) {
  MemoryStore store;
  std::ostringstream out;
  Session session(store, shipped(), out, {});
  // Runs one script line against the session. A line that holds no command gives a failed outcome,
  // so the empty optional is not dereferenced.
  const auto check = [&session](const std::string& line) {
    const std::optional<Command> c = parse_line(line, 1);
    return c ? execute(session, *c) : Outcome{false, false, "no command"};
  };
  ASSERT_TRUE(check("load AdTest").ok);
  ASSERT_TRUE(check("frames 2").ok);
  // The baseline: the same line holds before the extra view is made, so the later failures come
  // from that view.
  ASSERT_TRUE(check("expect banner small hidden").ok) << check("expect banner small hidden").got;
  HeadlessAdSdk& sdk = session.process().ad_sdk();
  // Made directly through the SDK, past the ad manager, so that two small banners exist at once.
  // The order of creation matters: the command describes the newest view.
  std::unique_ptr<BannerView> older = sdk.create_banner("older", AdSize::banner(), AdPosition::Top);
  older->show();
  const std::unique_ptr<BannerView> newest =
      sdk.create_banner("newest", AdSize::banner(), AdPosition::Bottom);
  struct Case {
    const char* line;
    bool held;
  };
  // "shown" fails too, because the newest view is hidden whatever the older one does. The medium
  // line holds, since views are judged by size.
  const Case with_older[] = {{"expect banner small hidden", false},
                             {"expect banner small hidden bottom", false},
                             {"expect banner small shown", false},
                             {"expect banner medium hidden", true}};
  for (const Case& c : with_older) {
    const Outcome o = check(c.line);
    EXPECT_EQ(o.ok, c.held) << c.line << ": " << o.got;
    // Both failing "hidden" lines report the same state, with "bottom" taken from the newest view;
    // the "shown" line's text is not compared.
    if (!o.ok && std::string(c.line).ends_with("hidden")) {
      EXPECT_EQ(o.got, "small banner hidden bottom, not loaded, and an older view on screen");
    }
  }
  older->hide();
  // The older view still exists here, so it is being on screen that fails the check, not being
  // alive.
  EXPECT_TRUE(check("expect banner small hidden bottom").ok);
  older->show();
  older.reset();  // dropped without being destroyed: it stays on screen with nothing to hide it
  const Outcome orphaned = check("expect banner small hidden");
  EXPECT_FALSE(orphaned.ok);
  EXPECT_NE(orphaned.got.find("and an older view on screen"), std::string::npos) << orphaned.got;
}

}  // namespace
}  // namespace gb
