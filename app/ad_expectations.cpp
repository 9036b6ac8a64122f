#include "app/ad_expectations.h"

#include <unordered_map>

#include "app/ad_units.h"
#include "app/arguments.h"
#include "app/world.h"
#include "platform/headless/headless_native_bridge.h"
#include "services/ToastHelper.h"

namespace gb {

namespace {

const std::string& word(const Args& a, std::string_view name) {
  return a.at(name).text;
}

// The name of an analytics line ("NAME 1=1").
std::string_view event_name(const TraceLine& l) {
  std::string_view text = l.text;
  return text.substr(0, text.find(' '));
}

std::size_t count_events(Session& s, std::string_view name, std::string& seen) {
  std::size_t n = 0;
  for (const TraceLine& l : s.since_mark()) {
    if (l.kind != TraceKind::Analytics) continue;
    if (event_name(l) == name) ++n;
    seen += (seen.empty() ? "" : ", ") + std::string(event_name(l));
  }
  return n;
}

std::string events_seen(const std::string& seen) {
  return seen.empty() ? "no event since the mark" : "events " + seen;
}

Check event(Session& s, const Args& a) {
  std::string seen;
  const std::size_t n = count_events(s, word(a, "NAME"), seen);
  return {n > 0, events_seen(seen)};
}

Check event_count(Session& s, const Args& a) {
  std::string seen;
  const std::size_t n = count_events(s, word(a, "NAME"), seen);
  return {n == count_arg(s.engine(), a.at("N")), std::to_string(n) + " such events"};
}

std::string banner_state(const BannerState* b, std::string_view size) {
  if (b == nullptr) return "no " + std::string(size) + " banner view (destroyed or never made)";
  std::string out = std::string(size) + " banner " + (b->shown ? "shown" : "hidden") + " " +
                    std::string(ad_position_name(b->position));
  if (!b->loaded) out += ", not loaded";
  return out;
}

Check banner(Session& s, const Args& a) {
  const std::string size = a.has("SIZE") ? word(a, "SIZE") : "small";
  const AdSize dimensions = size == "small" ? AdSize::banner() : AdSize::medium_rectangle();
  const HeadlessAdSdk& sdk = s.process().ad_sdk();
  const BannerState* b = sdk.live_banner(dimensions);
  std::string got = banner_state(b, size);
  if (!a.has("STATE")) return {b == nullptr, got};  // `small destroyed`
  if (b == nullptr) return {false, got};
  const bool shown = word(a, "STATE") == "shown";
  // Hidden means none of that size on screen, an older view left behind included.
  const int on_screen = sdk.banners_on_screen(dimensions);
  if (on_screen > (b->shown ? 1 : 0)) got += ", and an older view on screen";
  bool held = shown ? b->shown : on_screen == 0;
  if (const Word* position = a.find("POSITION"))
    held = held && ad_position_name(b->position) == position->text;
  return {held, got};
}

// The kind of ad on screen as scripts name it, or empty.
}  // namespace

std::string ad_on_screen_kind(Session& s) {
  GameProcess& p = s.process();
  if (auto kind = p.ad_sdk().on_screen()) return std::string(ad_kind_name(*kind));
  const std::string* placement = p.second_ad_sdk().on_screen();
  if (placement == nullptr) return {};
  const AdsContent& ads = s.content().ads;
  if (*placement == slot_unit(ads, "second-interstitial")) return "second-interstitial";
  if (*placement == slot_unit(ads, "second-rewarded")) return "second-rewarded";
  return "second-network placement " + *placement;
}

std::vector<std::string> banner_checks(Session& s) {
  const HeadlessAdSdk& sdk = s.process().ad_sdk();
  std::vector<std::string> out;
  for (const bool small : {true, false}) {
    const AdSize size = small ? AdSize::banner() : AdSize::medium_rectangle();
    const std::string name = small ? "small" : "medium";
    const BannerState* b = sdk.live_banner(size);
    if (b == nullptr) {
      if (small) out.push_back("expect banner small destroyed");
    } else if (b->shown) {
      out.push_back("expect banner " + name + " shown " +
                    std::string(ad_position_name(b->position)));
    } else if (sdk.banners_on_screen(size) == 0) {
      out.push_back("expect banner " + name + " hidden");
    }
  }
  return out;
}

std::vector<std::string> ad_slot_checks(Session& s, const std::vector<SlotState>& before) {
  std::vector<std::string> out;
  const std::vector<SlotState> now = slot_states(s);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (i >= before.size() || now[i] != before[i])
      out.push_back("expect ad-slot " + ad_slots()[i].name() + " " +
                    std::string(slot_state_name(now[i])));
  return out;
}

namespace {

Check ad_on_screen(Session& s, const Args& a) {
  const std::string kind = ad_on_screen_kind(s);
  return {kind == word(a, "KIND"), kind.empty() ? "no ad on screen" : kind + " on screen"};
}

Check no_ad_on_screen(Session& s, const Args&) {
  const std::string kind = ad_on_screen_kind(s);
  return {kind.empty(), kind + " on screen"};
}

Check ad_slot(Session& s, const Args& a) {
  const int number = a.has("K") ? word(a, "K").front() - '0' : 0;  // K is one of 1, 2, 3
  const AdSlot slot{word(a, "KIND"), number};
  const SlotState state = slot_state(s.process(), s.content().ads, slot);
  return {slot_state_name(state) == word(a, "STATE"),
          slot.name() + " " + std::string(slot_state_name(state))};
}

Check notice(Session& s, const Args& a) {
  const std::string call = std::string(ToastHelper::kClass) + "." + ToastHelper::kMethod + "(" +
                           quoted_message(word(a, "TEXT")) + ",";
  std::string seen;
  for (const TraceLine& l : s.since_mark()) {
    if (l.kind != TraceKind::Native) continue;
    if (l.text.starts_with(call)) return {true, {}};
    seen += (seen.empty() ? "" : ", ") + l.text;
  }
  return {false, seen.empty() ? "no notice since the mark" : "native calls " + seen};
}

// "required, ads may not be requested": both halves, whichever the check asked about.
std::string consent_state(Session& s) {
  HeadlessConsentSdk& consent = s.process().consent_sdk();
  return std::string(consent.status()) + ", ads may" + (consent.can_request_ads() ? "" : " not") +
         " be requested";
}

Check consent(Session& s, const Args& a) {
  HeadlessConsentSdk& sdk = s.process().consent_sdk();
  const bool held = a.has("ANSWER") ? sdk.can_request_ads() == (word(a, "ANSWER") == "yes")
                                    : sdk.status() == word(a, "STATUS");
  return {held, "consent " + consent_state(s)};
}

Check initialized(Session& s, const Args& a) {
  const bool primary = word(a, "NETWORK") == "primary";
  GameProcess& p = s.process();
  const bool done = primary ? p.ad_sdk().initialized() : p.second_ad_sdk().initialized();
  return {done, word(a, "NETWORK") + " network not initialized"};
}

const std::unordered_map<std::string_view, Evaluator> kAdEvaluators = {
    {"consent", consent},
    {"initialized", initialized},
    {"event", event},
    {"event-count", event_count},
    {"banner", banner},
    {"ad-on-screen", ad_on_screen},
    {"no-ad-on-screen", no_ad_on_screen},
    {"ad-slot", ad_slot},
    {"notice", notice},
};

}  // namespace

Evaluator ad_expectation(std::string_view name) {
  const auto found = kAdEvaluators.find(name);
  return found == kAdEvaluators.end() ? nullptr : found->second;
}

}  // namespace gb
