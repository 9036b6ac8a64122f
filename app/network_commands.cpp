/*
 * Carries out the script commands that act on a session's simulated network, ad SDKs, app state
 * and clock. network_command looks a name up in a table and returns a plain function, which takes
 * the session and the parsed command. A handler with several forms tells them apart by which named
 * arguments are present. Some handlers only store settings on the simulated network, while `ad`
 * and the app-state commands call the headless SDKs at once.
 */
#include "app/network_commands.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "app/ad_units.h"
#include "app/arguments.h"
#include "app/world.h"

namespace gb {

namespace {

const std::string& word(const Command& c, std::string_view name) {
  return c.args.at(name).text;
}

// Literal words were checked when parsed; a `$NAME` needs the running game.
double duration_of(Session& s, const Command& c, std::string_view name) {
  const Word& w = c.args.at(name);
  if (c.args.reads_values()) return duration_arg(s.engine(), w);
  // A literal that does not parse counts as 0.
  return parse_duration(w.text).value_or(0.0);
}

// Two forms name a unit: KIND with slot number K, which throws Unmet when that slot has no unit,
// or UNIT alone, which is first tried as the name of a slot.
std::string unit_of(Session& s, const Command& c) {
  if (const Word* kind = c.args.find("KIND")) {
    const int slot = std::stoi(word(c, "K"));
    if (auto unit = slot_unit(s.content().ads, kind->text, slot)) return *unit;
    throw Unmet("no unit for " + kind->text + " " + word(c, "K"));
  }
  const std::string& unit = word(c, "UNIT");
  if (auto slot = slot_unit(s.content().ads, unit)) return *slot;
  // No slot goes by this name, so the text itself is used as the unit.
  return unit;
}

Outcome ads(Session& s, const Command& c) {
  SimulatedNetwork& n = s.network();
  // The switch form names no unit, so it has to return before unit_of looks for one.
  if (const Word* on = c.args.find("SWITCH")) {
    n.auto_play = on->text == "on";
    return {};
  }
  const std::string unit = unit_of(s, c);
  if (const Word* answer = c.args.find("ANSWER")) {
    n.set_answer(unit, answer->text == "fill" ? FillAnswer::Fill : FillAnswer::NoFill);
  } else if (c.args.has("TEXT")) {
    n.set_answer(unit, FillAnswer::Error, word(c, "TEXT"));
  } else {
    n.set_latency(unit, duration_of(s, c, "D"));
  }
  return {};
}

// A literal is read exactly, past the 2^53 that a double holds; a `$NAME` as the number it is.
std::optional<std::int64_t> paid_value(Session& s, const Word& w) {
  if (!variable_name(w))
    return parse_integer(w.text, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max());
  const double v = number_arg(s.engine(), w);
  // The bound lies just under 2^63, about 9.22e18, so the cast below cannot overflow. Writing the
  // test as a negated `<` also turns away NaN, and the floor test turns away fractions: 2.5
  // differs from 2 and gives nullopt.
  if (!(std::fabs(v) < 9.2e18) || v != std::floor(v)) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

Outcome nothing_on_screen() {
  return {false, false, "no ad on screen"};
}

// An event of the second network's ad on screen.
Outcome second_ad_event(HeadlessSecondAdSdk& second, std::string_view event) {
  // Close and skip differ only in the completion state passed on; for the primary ad both are the
  // same call.
  if (event == "close") second.finish(SecondAdsCompletionState::Completed);
  if (event == "skip") second.finish(SecondAdsCompletionState::Skipped);
  if (event == "click") second.click();
  if (event == "close" || event == "skip" || event == "click" || event == "impression")
    return {};  // its start, the impression, was reported when it showed
  return {false, false, "a second-network ad takes impression, click, skip or close"};
}

Outcome ad(Session& s, const Command& c) {
  HeadlessAdSdk& primary = s.process().ad_sdk();
  HeadlessSecondAdSdk& second = s.process().second_ad_sdk();
  const Word* event = c.args.find("EVENT");
  const bool full_screen = primary.on_screen().has_value();
  // The primary ad comes first: the second network's ad gets the command only when the primary has
  // none on screen. With neither showing, control goes on to the primary's calls, where a false
  // result becomes "no ad on screen".
  if (!full_screen && second.on_screen() != nullptr) {
    if (event == nullptr) return {false, false, "a second-network ad takes no " + c.text};
    return second_ad_event(second, event->text);
  }
  bool taken = false;
  // The VALUE and TEXT forms are tried before the event is read, because `event` is null when the
  // command has no EVENT.
  if (c.args.has("VALUE")) {
    const std::optional<std::int64_t> value = paid_value(s, c.args.at("VALUE"));
    if (!value)
      return {false, false,
              "paid value " + c.args.at("VALUE").text + " is not a 64-bit whole number"};
    taken = primary.paid(*value, word(c, "CURRENCY"));
  } else if (c.args.has("TEXT")) {
    taken = primary.fail_open(word(c, "TEXT"));
  } else if (event->text == "impression") {
    taken = primary.impression();
  } else if (event->text == "click") {
    taken = primary.click();
  } else if (event->text == "reward") {
    taken = primary.reward();
  } else {  // skip and close end the ad without a further reward
    taken = primary.close();
  }
  return taken ? Outcome{} : nothing_on_screen();
}

Outcome remote(Session& s, const Command& c) {
  SimulatedNetwork& n = s.network();
  if (const Word* mode = c.args.find("MODE")) {
    n.remote_fetch = mode->text == "fail" ? RemoteFetchAnswer::Fail : RemoteFetchAnswer::Pending;
    return {};
  }
  n.remote_values[word(c, "KEY")] = word(c, "VALUE");
  return {};
}

Outcome consent(Session& s, const Command& c) {
  SimulatedNetwork& n = s.network();
  if (const Word* answer = c.args.find("ANSWER")) {
    if (answer->text == "required") n.consent_required = true;
    if (answer->text == "not-required") n.consent_required = false;
    // Denying leaves consent_required as it was.
    if (answer->text == "deny") n.consent_denied = true;
  } else if (word(c, "ERROR") == "update-error") {
    n.consent_update_error = word(c, "TEXT");
  } else {
    n.consent_form_error = word(c, "TEXT");
  }
  return {};
}

Outcome second_network(Session& s, const Command& c) {
  s.network().second_init_failure = {word(c, "NAME"), word(c, "TEXT")};
  return {};
}

Outcome background(Session& s, const Command&) {
  s.process().ad_sdk().set_app_state(AppState::Background);
  return {};
}

Outcome foreground(Session& s, const Command&) {
  s.process().ad_sdk().set_app_state(AppState::Foreground);
  return {};
}

Outcome clock(Session& s, const Command& c) {
  const Word& w = c.args.at("OFFSET");
  // The first character is cut off and the rest read as a duration; OFFSET must not be empty, or
  // substr(1) throws. Repeated commands add up: 10 and then 5 make 15.
  const std::string_view text = std::string_view(w.text).substr(1);
  s.network().clock_offset += parse_duration(text).value_or(0.0);
  return {};
}

// Names match whole, so `remote raw` with its space is a key of its own, though it shares a
// handler with `remote`.
const std::unordered_map<std::string_view, CommandHandler> kNetworkCommands = {
    {"ads", ads},
    {"ad", ad},
    {"remote", remote},
    {"remote raw", remote},
    {"consent", consent},
    {"second-network", second_network},
    {"background", background},
    {"foreground", foreground},
    {"clock", clock},
};

}  // namespace

CommandHandler network_command(std::string_view name) {
  const auto found = kNetworkCommands.find(name);
  return found == kNetworkCommands.end() ? nullptr : found->second;
}

}  // namespace gb
