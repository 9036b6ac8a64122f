/*
 * Decides whether one expectation from a script holds at this moment in a running session, and
 * describes what was found instead. evaluate looks the expectation's name up in a table of small
 * functions, falls back to the ad expectations, and calls the match with the parsed arguments.
 * Those functions read the session's engine, store, or trace lines since the mark and return a
 * Check. Helpers that cannot use an argument throw Unmet, which evaluate turns into a check that
 * does not hold, with the exception's words as the finding.
 */
#include "app/expectations.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/ad_expectations.h"
#include "app/arguments.h"
#include "app/world.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/ui.h"

namespace gb {

// The tolerance grows with the larger magnitude: 1000000 and 1000000.5 are equal, since 1.0 is
// allowed there. Below a magnitude of 0.1 the fixed floor takes over, so 0 and 0.00000005 are
// equal too. NaN equals nothing, itself included.
bool numbers_equal(double a, double b) {
  const double tolerance = std::max(1e-6 * std::max(std::fabs(a), std::fabs(b)), 1e-7);
  return std::fabs(a - b) <= tolerance;
}

std::string format_vector(Vec3 v) {
  const auto axis = [](float a) {
    // Widening to double before rounding keeps float error out of the text: 0.1f widens to about
    // 0.1000000015 and rounds back to 0.1. A tiny negative such as -0.0000002 rounds to negative
    // zero, which the next line replaces.
    const double rounded = std::round(static_cast<double>(a) * 1e6) / 1e6;
    return format_number(rounded == 0 ? 0.0 : rounded);  // no "-0"
  };
  return "(" + axis(v.x) + ", " + axis(v.y) + ", " + axis(v.z) + ")";
}

namespace {

// Callers build the finding before they know whether it is needed, so the text may describe the
// failing case alone, as trigger and quit do.
Check held_if(bool held, std::string got) {
  return {held, std::move(got)};
}
const std::string& word(const Args& a, std::string_view name) {
  return a.at(name).text;
}

// --- The scene and its objects ---

Check scene(Session& s, const Args& a) {
  const std::string& active = s.engine().active_scene();
  return held_if(active == word(a, "NAME"), "scene " + active);
}

// Without VALUE the check is that the key is absent, so a key stored as 0 does not pass it. With
// VALUE the key must exist and match; an absent key is not treated as 0.
Check stored(Session& s, const Args& a) {
  const std::string& key = word(a, "KEY");
  const std::optional<std::int32_t> value = s.store().find(key);
  const std::string got = key + (value ? " = " + std::to_string(*value) : " absent");
  if (!a.has("VALUE")) return held_if(!value, got);
  return held_if(value && *value == int_arg(s.engine(), a.at("VALUE")), got);
}

// Both forms need the object to exist: a missing one is not hidden, and gone is the check for
// that. The state counts the parents too, so an active object under an inactive one is hidden.
Check shown_as(Session& s, const Args& a, bool shown) {
  const Object& o = object_at(s.engine(), word(a, "OBJECT"));
  const bool active = o.active_in_hierarchy();
  return held_if(active == shown, word(a, "OBJECT") + (active ? " shown" : " hidden"));
}
Check shown(Session& s, const Args& a) {
  return shown_as(s, a, true);
}
Check hidden(Session& s, const Args& a) {
  return shown_as(s, a, false);
}

Check text(Session& s, const Args& a) {
  const Text& t = component_at<Text>(s.engine(), word(a, "OBJECT"), "Text");
  return held_if(t.text == word(a, "TEXT"), in_quotes(t.text));
}

Check image(Session& s, const Args& a) {
  const Image& i = component_at<Image>(s.engine(), word(a, "OBJECT"), "Image");
  // A word other than "on" means off; the yes and true answers in the checks below work the same
  // way.
  return held_if(i.enabled() == (word(a, "SWITCH") == "on"),
                 i.enabled() ? "image on" : "image off");
}

Check fill(Session& s, const Args& a) {
  const Image& i = component_at<Image>(s.engine(), word(a, "OBJECT"), "Image");
  const double expected = number_arg(s.engine(), a.at("F"));
  // The extra 1e-9 lets a difference of exactly 0.001 pass: 0.501 minus 0.5 can come out a hair
  // above 0.001 in binary.
  return held_if(std::fabs(i.fill_amount - expected) <= 0.001 + 1e-9,
                 "fill " + format_number(i.fill_amount));
}

Check interactable(Session& s, const Args& a) {
  const Button& b = component_at<Button>(s.engine(), word(a, "OBJECT"), "Button");
  return held_if(b.interactable == (word(a, "ANSWER") == "yes"),
                 b.interactable ? "interactable yes" : "interactable no");
}

Check anim(Session& s, const Args& a) {
  const Animator& an = component_at<Animator>(s.engine(), word(a, "OBJECT"), "Animator");
  return held_if(an.state() == word(a, "STATE"),
                 an.state().empty() ? "no state played" : "state " + in_quotes(an.state()));
}

Check anim_bool(Session& s, const Args& a) {
  const Animator& an = component_at<Animator>(s.engine(), word(a, "OBJECT"), "Animator");
  const bool value = an.get_bool(word(a, "NAME"));
  return held_if(value == (word(a, "FLAG") == "true"),
                 word(a, "NAME") + " = " + (value ? "true" : "false"));
}

Check trigger(Session& s, const Args& a) {
  const Animator& an = component_at<Animator>(s.engine(), word(a, "OBJECT"), "Animator");
  return held_if(an.trigger_was_set(word(a, "NAME")), "trigger " + word(a, "NAME") + " not set");
}

Check playing(Session& s, const Args& a) {
  const AudioSource& au = component_at<AudioSource>(s.engine(), word(a, "OBJECT"), "AudioSource");
  return held_if(au.playing() == (word(a, "ANSWER") == "yes"),
                 au.playing() ? "playing yes" : "playing no");
}

Check quit(Session& s, const Args&) {
  return held_if(s.has_quit(), "the application is running");
}

Check count(Session& s, const Args& a) {
  const std::size_t n = s.engine().count_with_tag(word(a, "TAG"));
  return held_if(n == count_arg(s.engine(), a.at("N")),
                 std::to_string(n) + " active objects tagged " + word(a, "TAG"));
}

Check named(Session& s, const Args& a) {
  const std::string& name = word(a, "NAME");
  std::size_t n = 0;
  // Inactive and removed objects are skipped, so a match must be visible to the hierarchy as well
  // as carry the exact name.
  for (const Object* o : s.engine().objects())
    if (!o->removed() && o->active_in_hierarchy() && o->name() == name) ++n;
  return held_if(n == count_arg(s.engine(), a.at("N")),
                 std::to_string(n) + " active objects named " + name);
}

// An object that is merely hidden is still found, so it does not count as gone; the finding says
// which state it is in.
Check gone(Session& s, const Args& a) {
  const Object* o = s.engine().find_path(word(a, "OBJECT"));
  if (o == nullptr) return {true, {}};
  return {false, word(a, "OBJECT") + (o->active_in_hierarchy() ? " shown" : " hidden")};
}

Vec3 vector_arg(Session& s, const Args& a) {
  const auto axis = [&](std::string_view name) {
    return static_cast<float>(number_arg(s.engine(), a.at(name)));
  };
  return {axis("X"), axis("Y"), axis("Z")};
}

double tolerance_arg(Session& s, const Args& a) {
  const double tol = a.has("TOL") ? number_arg(s.engine(), a.at("TOL")) : 0.001;
  // Written as a negated comparison so that NaN is rejected along with negative values.
  if (!(tol >= 0)) throw Unmet("tolerance " + format_number(tol) + " is negative");
  return tol;
}

// The tolerance applies per axis, a box and not a sphere: with 0.001, an offset of 0.001 on all
// three axes holds although the distance is about 0.0017.
bool within(Vec3 got, Vec3 expected, double tol) {
  // A hair more than the tolerance absorbs the float error of decimal positions.
  const double t = tol + 1e-6;
  return std::fabs(got.x - expected.x) <= t && std::fabs(got.y - expected.y) <= t &&
         std::fabs(got.z - expected.z) <= t;
}

Check position(Session& s, const Args& a) {
  const Vec3 got = object_at(s.engine(), word(a, "OBJECT")).position();
  return held_if(within(got, vector_arg(s, a), tolerance_arg(s, a)), "at " + format_vector(got));
}

// The expected direction is scaled to length 1 before comparing, so a script may write (0, 0, 5)
// for (0, 0, 1). The tolerance is therefore on the components of a unit vector, not an angle.
Check facing(Session& s, const Args& a) {
  const Vec3 got = object_at(s.engine(), word(a, "OBJECT")).forward();
  const Vec3 direction = vector_arg(s, a);
  const float length = direction.length();
  // A zero vector has no direction, and dividing by its length would spoil the comparison; the
  // negated test catches NaN as well.
  if (!(length > 0)) throw Unmet(format_vector(direction) + " is not a direction");
  return held_if(within(got, direction * (1.0f / length), tolerance_arg(s, a)),
                 "facing " + format_vector(got));
}

Check enabled(Session& s, const Args& a) {
  const std::string& path = word(a, "OBJECT");
  const std::string& type = word(a, "COMPONENT");
  for (const auto& c : object_at(s.engine(), path).components()) {
    // The first component of the type decides; later ones of the same type are not looked at.
    if (c->type_name() != type) continue;
    return held_if(c->enabled() == (word(a, "ANSWER") == "yes"),
                   type + (c->enabled() ? " enabled" : " disabled"));
  }
  throw Unmet(path + " has no " + type);
}

// --- Values ---

bool compare(double actual, std::string_view op, double expected) {
  // Near-equal numbers count as equal for the ordering operators too: 1 against 1.0000005 fails
  // "<" but passes "<=". An empty or other operator falls through to plain equality.
  const bool equal = numbers_equal(actual, expected);
  if (op == "!=") return !equal;
  if (op == "<") return actual < expected && !equal;
  if (op == "<=") return actual < expected || equal;
  if (op == ">") return actual > expected && !equal;
  if (op == ">=") return actual > expected || equal;
  return equal;
}

// A variable is read live and keeps its own kind, whatever kind was asked for. A literal is read
// as the kind of the actual value, so the word 5 becomes a number beside a number and a text
// beside a text.
Value expected_value(Engine& e, const Word& w, Value::Kind kind) {
  if (auto name = variable_name(w)) return read_value(e, *name);
  switch (kind) {
    case Value::Kind::Number:
      if (auto n = parse_number(w.text)) return Value::of_number(*n);
      return Value::of_text(w.text);  // "never" for a time-out
    case Value::Kind::Bool:
      return Value::of_bool(w.text == "true");
    case Value::Kind::Text:
      return Value::of_text(w.text);
  }
  return Value::of_text(w.text);
}

Check value(Session& s, const Args& a) {
  Engine& e = s.engine();
  const std::string& name = word(a, "NAME");
  // Read first, because its kind decides how the expected word is understood.
  const Value actual = read_value(e, name);
  const Value expected = expected_value(e, a.at("VALUE"), actual.kind);
  const std::string op = a.has("OP") ? word(a, "OP") : "";
  bool held = false;
  if (actual.kind == Value::Kind::Number && expected.kind == Value::Kind::Number) {
    held = compare(actual.number, op, expected.number);
  } else {
    // Texts, flags, and a time-out of "never" against a number: equal or not.
    const bool equal = actual.kind == expected.kind && actual.str() == expected.str();
    held = op == "!=" ? !equal : equal;
  }
  return held_if(held, name + " = " + actual.str());
}

// --- Log and addresses since the mark ---

bool is_log(const TraceLine& l) {
  return l.kind == TraceKind::Info || l.kind == TraceKind::Error;
}

// Gives the failure line some context: how many info and error lines there were and the last three
// of them. With five lines, first is 2 and the lines at 2, 3 and 4 are shown; the size test keeps
// the unsigned subtraction from wrapping for short logs.
std::string recent_log(Session& s) {
  std::vector<const TraceLine*> log;
  for (const TraceLine& l : s.since_mark())
    if (is_log(l)) log.push_back(&l);
  if (log.empty()) return "no log line since the mark";
  std::string out = std::to_string(log.size()) + " other lines since the mark, the last: ";
  const std::size_t first = log.size() > 3 ? log.size() - 3 : 0;
  for (std::size_t i = first; i < log.size(); ++i) {
    if (i > first) out += ", ";
    out += std::string(trace_kind_name(log[i]->kind)) + " " + in_quotes(log[i]->text);
  }
  return out;
}

// The whole text must match, not a part of it. The filter is a plain function pointer, so a lambda
// passed here cannot capture.
std::size_t count_lines(Session& s, const std::string& text, bool (*kind)(const TraceLine&)) {
  std::size_t n = 0;
  for (const TraceLine& l : s.since_mark())
    if (kind(l) && l.text == text) ++n;
  return n;
}

Check log_line(Session& s, const Args& a) {
  const auto info = [](const TraceLine& l) { return l.kind == TraceKind::Info; };
  return held_if(count_lines(s, word(a, "TEXT"), info) > 0, recent_log(s));
}

Check error_line(Session& s, const Args& a) {
  const auto error = [](const TraceLine& l) { return l.kind == TraceKind::Error; };
  return held_if(count_lines(s, word(a, "TEXT"), error) > 0, recent_log(s));
}

// Counts info and error lines alike, as log_count does, whereas log_line and error_line accept one
// kind each.
Check no_log(Session& s, const Args& a) {
  const std::size_t n = count_lines(s, word(a, "TEXT"), is_log);
  return held_if(n == 0, std::to_string(n) + " such lines");
}

Check log_count(Session& s, const Args& a) {
  const std::size_t n = count_lines(s, word(a, "TEXT"), is_log);
  return held_if(n == count_arg(s.engine(), a.at("N")), std::to_string(n) + " such lines");
}

// The prefix is dropped from the traced line, so a script gives the bare address. When nothing
// matches, the finding lists the addresses seen, in order.
Check opened(Session& s, const Args& a) {
  constexpr std::string_view kOpen = "Open address: ";
  std::string seen;
  for (const TraceLine& l : s.since_mark()) {
    if (l.kind != TraceKind::Address) continue;
    std::string_view address = l.text;
    if (address.starts_with(kOpen)) address.remove_prefix(kOpen.size());
    if (address == word(a, "ADDRESS")) return {true, {}};
    seen += (seen.empty() ? "opened " : ", ") + in_quotes(address);
  }
  return {false, seen.empty() ? "nothing opened since the mark" : seen};
}

// The keys are views of string literals, so they stay valid. An entry here takes precedence over
// an ad expectation of the same name, and a new check can be reached once it is listed.
const std::unordered_map<std::string_view, Evaluator> kEvaluators = {
    {"scene", scene},         {"stored", stored},
    {"shown", shown},         {"hidden", hidden},
    {"text", text},           {"image", image},
    {"fill", fill},           {"interactable", interactable},
    {"value", value},         {"log", log_line},
    {"error", error_line},    {"no-log", no_log},
    {"log-count", log_count}, {"opened", opened},
    {"anim", anim},           {"anim-bool", anim_bool},
    {"trigger", trigger},     {"playing", playing},
    {"quit", quit},           {"count", count},
    {"named", named},         {"gone", gone},
    {"position", position},   {"facing", facing},
    {"enabled", enabled},
};

// Null means that neither the table nor the ad expectations know the name; both callers test for
// it.
Evaluator evaluator(std::string_view name) {
  const auto found = kEvaluators.find(name);
  return found != kEvaluators.end() ? found->second : ad_expectation(name);
}

}  // namespace

bool can_evaluate(std::string_view name) {
  return evaluator(name) != nullptr;
}

Check evaluate(Session& session, const Expectation& expectation) {
  const Evaluator found = evaluator(expectation.name());
  if (found == nullptr)
    return {false, "'" + std::string(expectation.name()) + "' is not available in this build"};
  // Argument errors end up here as well as missing things: a TOL of -1 gives a failed check
  // reading "tolerance -1 is negative". Exceptions other than Unmet pass through to the caller.
  try {
    return found(session, expectation.args);
  } catch (const Unmet& e) {
    return {false, e.what()};
  }
}

}  // namespace gb
