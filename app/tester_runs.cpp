/*
 * Plays the game headless and writes what it did as Markdown tables. Each table gets its own Run,
 * so nothing one table does to the ads or the scene shows in another. The ad tables share a
 * pattern: mark the log, act, run frames, and turn the lines written since the mark into cells.
 * The dialog table watches objects instead and notes when they turn active. Within one Run the
 * state carries over from row to row, so the order of kinds, cases and dialogs is part of the
 * result.
 */
#include "app/tester_runs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppOpenAdManager.h"
#include "app/game_process.h"
#include "core/keys.h"
#include "platform/headless/memory_store.h"
#include "platform/ui.h"

namespace gb {

namespace {

constexpr double kFrame = 1.0 / 60;

// A fresh process on its own store and network that keeps its information and error lines.
class Run {
 public:
  // The process is given the address of network_ and a callback that holds this, so a Run must
  // stay where it was built.
  explicit Run(const GameContent& content) {
    ProcessOptions options;
    options.network = &network_;
    options.trace = [this](const TraceLine& l) {
      if (l.kind == TraceKind::Info || l.kind == TraceKind::Error) lines_.push_back(l);
    };
    process_ = std::make_unique<GameProcess>(store_, content, options);
  }

  // Steps whole frames until the time is used up: a span of one kFrame gives exactly one frame,
  // and zero gives none.
  void frames_for(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) process_->frame(kFrame);
  }
  std::size_t mark() const { return lines_.size(); }
  std::vector<TraceLine> since(std::size_t from) const {
    return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
  }
  double now() { return process_->engine().unscaled_time(); }
  Engine& engine() { return process_->engine(); }
  HeadlessAdSdk& ad_sdk() { return process_->ad_sdk(); }
  SimulatedNetwork& network() { return network_; }

 private:
  MemoryStore store_;
  SimulatedNetwork network_;
  std::vector<TraceLine> lines_;
  // Declared last so that it is destroyed first, while the store, the network and the log its
  // trace writes to still exist.
  std::unique_ptr<GameProcess> process_;
};

std::string cell_line(const TraceLine& l) {
  std::string text;
  // A bare pipe would end the table cell, so it gets a backslash in front.
  for (char c : l.text) text += c == '|' ? std::string("\\|") : std::string(1, c);
  return (l.kind == TraceKind::Error ? "error `" : "`") + text + "`";
}

std::string cell(const std::vector<TraceLine>& lines) {
  std::string out;
  // Joined with a break tag because a Markdown table row has to stay on one source line.
  for (const TraceLine& l : lines) out += (out.empty() ? "" : "<br>") + cell_line(l);
  return out.empty() ? "nothing" : out;
}

std::string seconds_text(double seconds) {
  char text[32];
  // Rounding first sends halves away from zero: 3.25 becomes 32.5, then 33, and prints as "3.3",
  // where printf alone may give "3.2".
  std::snprintf(text, sizeof text, "%.1f", std::round(seconds * 10) / 10);
  return text;
}

// The lines of each frame that wrote any, with the frame's time since `start`.
std::vector<std::pair<double, std::vector<TraceLine>>> by_frame(const std::vector<TraceLine>& lines,
                                                                double start) {
  std::vector<std::pair<double, std::vector<TraceLine>>> out;
  for (const TraceLine& l : lines) {
    // A new group starts when the frame number changes. The inner back() has an element to read
    // because each group gets its first line right after it is pushed. Lines of frames 7, 7 and 9
    // give two groups, each timed by its first line.
    if (out.empty() || out.back().second.back().frame != l.frame)
      out.push_back({l.unscaled_time - start, {}});
    out.back().second.push_back(l);
  }
  return out;
}

// One ad kind, with its operations both as text for the table and as functions to call. The two
// must change together, or a row names a call that was not made.
struct KindRun {
  std::string_view kind;
  std::string_view reload;  // the operation that clears the slots and starts at unit 1
  std::string_view show;    // the show operation the screens call
  std::function<const std::vector<std::string>&(Engine&)> units;
  std::function<void(Engine&)> do_reload;
  std::function<void(Engine&)> do_show;
};

// Dereferences without a check, so the tables test find_ads_manager() before they get here.
AdsManager& ads_of(Engine&) {
  return *find_ads_manager();
}
AppOpenAdManager& app_open_of(Engine& e) {
  return *e.find_component_with_tag<AppOpenAdManager>(tags::kAdsManager);
}

const std::vector<KindRun>& kind_runs() {
  static const std::vector<KindRun> runs = {
      {"interstitial", "LoadInterstitialAd()", "ShowInterstitialAd()",
       [](Engine& e) -> const std::vector<std::string>& {
         return ads_of(e).AD_ID.AD_INTERTITIAL_AD_ID;
       },
       [](Engine& e) { ads_of(e).LoadInterstitialAd(); },
       [](Engine& e) { ads_of(e).ShowInterstitialAd(); }},
      {"rewarded", "LoadRewardedAd()", "ShowRewardedAd()",
       [](Engine& e) -> const std::vector<std::string>& {
         return ads_of(e).AD_ID.AD_REWARDED_AD_ID;
       },
       [](Engine& e) { ads_of(e).LoadRewardedAd(); },
       [](Engine& e) { ads_of(e).ShowRewardedAd(); }},
      // Run after the rewarded kind, whose units then answer no ad too: its fallback is the
      // rewarded path.
      {"rewarded interstitial", "LoadRewardedInterstitialAd()",
       "ShowRewardedInterstitialAd(\"Coins\")",
       [](Engine& e) -> const std::vector<std::string>& {
         return ads_of(e).AD_ID.AD_REWARDED_INTERSTITIAL;
       },
       [](Engine& e) { ads_of(e).LoadRewardedInterstitialAd(); },
       [](Engine& e) { ads_of(e).ShowRewardedInterstitialAd("Coins"); }},
      {"app-open", "LoadAppOpenAd()", "ShowAppOpenAd()",
       [](Engine& e) -> const std::vector<std::string>& { return app_open_of(e)._adUnitId; },
       [](Engine& e) { app_open_of(e).LoadAppOpenAd(); },
       [](Engine& e) { app_open_of(e).ShowAppOpenAd(); }},
  };
  return runs;
}

std::string row(std::string_view kind, const std::string& step, const std::string& lines) {
  return "| " + std::string(kind) + " | " + step + " | " + lines + " |\n";
}

std::string kind_rows(Run& run, const KindRun& k) {
  Engine& e = run.engine();
  // Nothing here resets these answers, so they hold for the kinds that come later in the same Run.
  for (const std::string& unit : k.units(e)) run.network().set_answer(unit, FillAnswer::NoFill);
  std::string out;
  // Each step takes its mark just before it acts, so a line lands in one row only. Lines written
  // during the call itself go to the call's row, and those of later frames are grouped by frame.
  std::size_t from = run.mark();
  k.do_reload(e);
  out += row(k.kind, "`" + std::string(k.reload) + "`", cell(run.since(from)));
  from = run.mark();
  double start = run.now();
  run.frames_for(2.0);
  int unit = 0;
  // The number counts the frames that wrote lines: the first three are labelled as units 1 to 3,
  // and a fourth becomes "then".
  for (const auto& [at, lines] : by_frame(run.since(from), start))
    out += row(k.kind, ++unit <= 3 ? "unit " + std::to_string(unit) + " answers no ad" : "then",
               cell(lines));
  from = run.mark();
  k.do_show(e);
  out += row(k.kind, "`" + std::string(k.show) + "`, nothing ready", cell(run.since(from)));
  from = run.mark();
  start = run.now();
  run.frames_for(7.0);
  for (const auto& [at, lines] : by_frame(run.since(from), start))
    out += row(k.kind, seconds_text(at) + " s after the show", cell(lines));
  return out;
}

// When each part of `dialog` first shows, in seconds after `open` is pressed.
std::string dialog_rows(Run& run, Object& dialog, Button& open) {
  std::vector<std::pair<Object*, double>> parts;
  // Goes depth first, so a parent's row comes before its children's. The time -1 marks a part not
  // seen yet.
  const std::function<void(Object&)> collect = [&](Object& o) {
    parts.push_back({&o, -1.0});
    for (Object* c : o.children()) collect(*c);
  };
  collect(dialog);
  const double start = run.now();
  open.press();
  for (double t = 0; t < 8.0; t += kFrame) {
    // One frame per turn, so a part is caught in the frame that shows it. The test for a negative
    // time keeps the first showing if the part hides and comes back. A part active from the 90th
    // frame on reads about 1.5 s.
    run.frames_for(kFrame);
    for (auto& [object, shown_at] : parts)
      if (shown_at < 0 && object->active_in_hierarchy()) shown_at = run.now() - start;
  }
  std::string out;
  for (const auto& [object, shown_at] : parts) {
    const Button* button = object->get<Button>();
    const std::string tap =
        button != nullptr && !button->binding().empty() ? "`tap " + button->binding() + "`" : "";
    out += "| `" + dialog.name() + "` | `" + object->name() + "` | " +
           (shown_at < 0 ? std::string("never") : seconds_text(shown_at) + " s") + " | " + tap +
           " |\n";
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out;
  // tolower needs a value in the unsigned char range; a negative char, such as a UTF-8 byte where
  // char is signed, would be undefined behaviour.
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The lines of `lines` that come more than once, counting texts that differ only in case as one.
std::string repeated(const std::vector<TraceLine>& lines) {
  // The map groups by lowered text, while order keeps first appearance, since the map alone would
  // sort the groups by text. "Ad closed", "ad closed" and "Loaded" give one group of two, shown in
  // their own case, and "Loaded" is left out.
  std::map<std::string, std::vector<TraceLine>> groups;
  std::vector<std::string> order;
  for (const TraceLine& l : lines) {
    std::vector<TraceLine>& group = groups[lower(l.text)];
    if (group.empty()) order.push_back(lower(l.text));
    group.push_back(l);
  }
  std::string out;
  for (const std::string& key : order)
    if (groups[key].size() > 1) out += (out.empty() ? "" : "<br>") + cell(groups[key]);
  return out;
}

struct TwiceCase {
  std::string_view when;
  std::function<void(Run&)> act;  // does it and runs the frames it takes
};

// The cases run one after another in one Run. Each must run enough frames for its events to end,
// or a late line is counted in the next case.
const std::vector<TwiceCase>& twice_cases() {
  static const std::vector<TwiceCase> cases = {
      {"the app comes back to the foreground",
       [](Run& r) {
         r.ad_sdk().set_app_state(AppState::Background);
         // Without frames between the two changes, the game would not run at all while in the
         // background.
         r.frames_for(0.1);
         r.ad_sdk().set_app_state(AppState::Foreground);
         r.frames_for(7.0);
       }},
      {"a shown interstitial closes",
       [](Run& r) {
         ads_of(r.engine()).ShowInterstitialAd();
         r.frames_for(7.0);
       }},
      {"a rewarded ad closes after its reward",
       [](Run& r) {
         ads_of(r.engine()).ShowRewardedAd();
         r.frames_for(7.0);
       }},
      {"a rewarded interstitial closes after its reward",
       [](Run& r) {
         ads_of(r.engine()).ShowRewardedInterstitialAd("Coins");
         r.frames_for(7.0);
       }},
      {"a shown interstitial fails to open",
       [](Run& r) {
         ads_of(r.engine()).ShowInterstitialAd();
         r.ad_sdk().fail_open("Ad expired");
         r.frames_for(2.0);
       }},
  };
  return cases;
}

// Null both when nothing is at the path and when the object there has no button, so callers need
// one check.
Button* button_at(Engine& e, std::string_view path) {
  Object* o = e.find_path(path);
  return o != nullptr ? o->get<Button>() : nullptr;
}

}  // namespace

std::string fallback_table(const GameContent& content) {
  Run run(content);
  // The start-up loads and the first-run display's app-open ad (shown at 3 s, 5 s long) end first.
  run.frames_for(10.0);
  std::string out = "| Kind | Step | Lines written |\n|---|---|---|\n";
  // The kinds use both managers unchecked, so without them the table stays at its header.
  if (find_ads_manager() == nullptr ||
      run.engine().find_component_with_tag<AppOpenAdManager>(tags::kAdsManager) == nullptr)
    return out;
  for (const KindRun& k : kind_runs()) out += kind_rows(run, k);
  return out;
}

std::string twice_table(const GameContent& content) {
  Run run(content);
  run.frames_for(10.0);
  std::string out = "| When | Lines |\n|---|---|\n";
  if (find_ads_manager() == nullptr) return out;
  for (const TwiceCase& c : twice_cases()) {
    // The mark is taken per case, so a line counts as repeated only when both copies fall in the
    // same case.
    const std::size_t from = run.mark();
    c.act(run);
    const std::string lines = repeated(run.since(from));
    out += "| " + std::string(c.when) + " | " + (lines.empty() ? "none" : lines) + " |\n";
  }
  return out;
}

std::string dialogs_table(const GameContent& content) {
  Run run(content);
  run.frames_for(kFrame);
  std::string out = "| Dialog | Part | Shown after | Tap |\n|---|---|---|---|\n";
  Object* rate = run.engine().find_path("Canvas/rate_exit_canvas");
  Object* quit = run.engine().find_path("Canvas/exit_canvas");
  Button* leave = button_at(run.engine(), "Canvas/rate_exit");
  if (rate == nullptr || quit == nullptr || leave == nullptr) return out;
  out += dialog_rows(run, *rate, *leave);
  // The button that opens the quit dialog sits inside the rate dialog, so the rate dialog's rows
  // come first: making them presses the button that opens it.
  if (Button* no = button_at(run.engine(), "Canvas/rate_exit_canvas/btns/rate_no_exit"))
    out += dialog_rows(run, *quit, *no);
  return out;
}

}  // namespace gb
