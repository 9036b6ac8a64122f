/*
 * Checks the words of a script line against tables of forms and turns them into named arguments or
 * one error message. find_form() picks the form by its keywords, and match_form() tries that
 * form's patterns in order on the words that follow. A pattern is parsed from its text at each
 * try, expanded over its optional groups and compared word by word, with check_kind() judging the
 * placeholders. A form's own check then looks at the matched words together. Nothing is run here:
 * a `$NAME` word has its name and sometimes its type checked, but its value is not read.
 */
#include "app/grammar.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "app/values.h"
#include "services/RemoteConfig.h"

namespace gb {

// --- Args ---

const Word* Args::find(std::string_view name) const {
  for (const auto& [key, word] : items_)
    if (key == name) return &word;
  return nullptr;
}

const Word& Args::at(std::string_view name) const {
  // For a placeholder in an optional group, or in only some of a form's patterns, ask with find()
  // or has() instead, as check_remote_key() does for KEY.
  if (const Word* w = find(name)) return *w;
  throw std::logic_error("no word for " + std::string(name));
}

bool Args::reads_values() const {
  for (const auto& item : items_)
    if (variable_name(item.second)) return true;
  return false;
}

namespace {

using Error = std::optional<std::string>;

std::string quoted_name(std::string_view text) {
  return excerpt(text);
}

// --- Patterns ---

struct Token {
  std::string_view key;   // the placeholder's name, or the literal word
  std::string_view kind;  // empty for a literal
};

// Tokens that are kept or left out together: a whole `[...]` group, or a single token outside any
// group. The views in them point into the pattern's text, which must outlive them.
struct Element {
  std::vector<Token> tokens;
  bool optional = false;
};

// Runs of blanks give no empty pieces, so parse_pattern() can call front() and back() on each
// piece. An empty text gives an empty list, which is how the pattern "" comes to accept only a
// line with no further words.
std::vector<std::string_view> split_blanks(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

Token make_token(std::string_view text) {
  // A capital first letter makes a placeholder, so fixed words in the tables must not start with
  // one. `by` is a literal, `OBJECT` gets the kind "word", and `N:count` splits into key N and
  // kind count.
  if (text.empty() || !std::isupper(static_cast<unsigned char>(text.front()))) return {text, {}};
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return {text, "word"};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

// For `OBJECT [by TAG]`, OBJECT makes a required element, `[by` starts an optional one and `TAG]`
// joins it and closes it. Groups do not nest: a bracket opened inside a group starts no new
// element.
std::vector<Element> parse_pattern(std::string_view pattern) {
  std::vector<Element> out;
  bool in_group = false;
  for (std::string_view t : split_blanks(pattern)) {
    const bool opens = t.front() == '[';
    const bool closes = t.back() == ']';
    if (opens) t.remove_prefix(1);
    if (closes) t.remove_suffix(1);
    if (!in_group) out.push_back({{}, opens});
    out.back().tokens.push_back(make_token(t));
    // A token that both opens and closes, such as `[ARG:arg]`, leaves in_group false, so the next
    // token starts its own element.
    in_group = (in_group || opens) && !closes;
  }
  return out;
}

std::string display(const Token& t) {
  // A choice is shown by its words and any other placeholder by its name: `SWITCH:on|off` reads
  // `on|off`, while `N:count` reads `N`.
  if (t.kind.find('|') != std::string_view::npos) return std::string(t.kind);
  return std::string(t.key);
}

// Rebuilds the pattern without its kinds: `Component.operation:binding [ARG:arg]` becomes
// `Component.operation [ARG]`.
std::string pattern_usage(std::string_view pattern) {
  std::string out;
  for (const Element& e : parse_pattern(pattern)) {
    std::string part;
    for (const Token& t : e.tokens) part += (part.empty() ? "" : " ") + display(t);
    if (e.optional) part = "[" + part + "]";
    out += (out.empty() ? "" : " ") + part;
  }
  return out;
}

// --- Kinds of placeholder ---

Error check_variable(std::string_view name, bool numeric) {
  // With `numeric`, the value must be a Number or Seconds. Without it, a value of any type passes
  // as long as it is known and available in this build.
  const ValueDef* def = find_value(name);
  if (def == nullptr) return "unknown value " + quoted_name("$" + std::string(name));
  if (!def->available()) return "value " + quoted_name(name) + " is not available in this build";
  if (numeric && def->type != ValueType::Number && def->type != ValueType::Seconds)
    return quoted_name("$" + std::string(name)) + " is not a number";
  return std::nullopt;
}

Error check_choice(std::string_view choices, const Word& w) {
  std::vector<std::string_view> options;
  std::size_t start = 0;
  while (true) {
    const auto bar = choices.find('|', start);
    // For the last choice `bar` is npos, and substr() cuts the oversized length down to the end of
    // the text.
    options.push_back(choices.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  for (std::string_view o : options)
    if (w.text == o) return std::nullopt;
  std::string list;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // The last choice is joined with "or": `1|2|3` gives "is not one of 1, 2 or 3", and `on|off`
    // gives "is not on or off".
    if (i > 0) list += i + 1 == options.size() ? " or " : ", ";
    list += options[i];
  }
  return quoted_name(w.text) + " is not " + (options.size() > 2 ? "one of " : "") + list;
}

Error check_duration(std::string_view text) {
  const std::optional<double> d = parse_duration(text);
  if (!d) return quoted_name(text) + " is not a duration (seconds, or a number with ms, s, m or h)";
  if (*d > kMaxDuration) return quoted_name(text) + " is longer than 1000h";
  return std::nullopt;
}

Error check_kind(std::string_view kind, const Word& w) {
  // Choices are recognised by their bar, so they come before the named kinds. A `$NAME` is not
  // looked up for them: the word must equal one of the choices.
  if (kind.find('|') != std::string_view::npos) return check_choice(kind, w);
  if (kind == "word" || kind == "any") return std::nullopt;
  const std::optional<std::string_view> variable = variable_name(w);
  const std::string& t = w.text;
  // An argument is free text unless it is written as `$NAME`; then the name must be a known value,
  // of whatever type.
  if (kind == "arg") return variable ? check_variable(*variable, false) : std::nullopt;
  if (kind == "value") {
    const ValueDef* def = find_value(t);
    if (def == nullptr) return "unknown value " + quoted_name(t);
    if (!def->available()) return "value " + quoted_name(t) + " is not available in this build";
    return std::nullopt;
  }
  if (kind == "op") {
    if (t == "<" || t == "<=" || t == ">" || t == ">=" || t == "!=") return std::nullopt;
    return quoted_name(t) + " is not one of < <= > >= !=";
  }
  if (kind == "binding") {
    // Exactly one dot with text on both sides: `A.b` passes, while `.b`, `A.`, `Ab` and `A.b.c`
    // are refused. Whether such a component or operation exists is not checked here.
    const auto dot = t.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == t.size() ||
        t.find('.', dot + 1) != std::string::npos)
      return quoted_name(t) + " is not Component.operation";
    return std::nullopt;
  }
  if (kind == "input") {
    for (std::string_view name : named_inputs())
      if (t == name) return std::nullopt;
    std::string list;
    for (std::string_view name : named_inputs())
      list += (list.empty() ? "" : ", ") + std::string(name);
    return quoted_name(t) + " is not a named input (" + list + ")";
  }
  // The shortest offset is a plus and one more character. The rest is read as a duration, so `+5m`
  // is checked as `5m`. It is tested before the `$NAME` step below, so an offset takes no
  // variable.
  if (kind == "offset") {
    if (t.size() < 2 || t.front() != '+') return quoted_name(t) + " is not +DURATION";
    return check_duration(std::string_view(t).substr(1));
  }
  // The numeric kinds take `$NAME` too.
  if (variable) return check_variable(*variable, true);
  // From here the word is a written number. A `$NAME` has already returned with only its type
  // checked, so the ranges below are not enforced on it: a stick given as `$NAME` may turn out to
  // be beyond 1.
  if (kind == "number") {
    if (!parse_number(t)) return quoted_name(t) + " is not a number";
    return std::nullopt;
  }
  if (kind == "stick") {
    const std::optional<double> n = parse_number(t);
    if (!n || *n < -1 || *n > 1) return quoted_name(t) + " is not a stick position from -1 to 1";
    return std::nullopt;
  }
  if (kind == "count") {
    if (!parse_integer(t, 0, static_cast<std::int64_t>(kMaxCount)))
      return quoted_name(t) + " is not a whole number from 0 to 1000000000";
    return std::nullopt;
  }
  if (kind == "int") {
    if (!parse_integer(t, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max()))
      return quoted_name(t) + " is not a 32-bit whole number";
    return std::nullopt;
  }
  if (kind == "duration") return check_duration(t);
  // A mistake in the tables, not in the script, hence not a returned message. A new kind needs its
  // branch above this line, and one that should take `$NAME` as a number belongs after the
  // variable check.
  throw std::logic_error("unknown placeholder kind " + std::string(kind));
}

// --- Matching ---

struct Attempt {
  // Set only when every word fits. An Attempt with no args, no error and no short_line means that
  // the line does not have the pattern's shape, and it has nothing to tell.
  std::optional<Args> args;
  Error error;  // set when the words have the pattern's shape but one does not fit
  // Fixed words of the pattern that the line has: the error of the likeliest pattern is told.
  std::size_t keywords = 0;
  bool short_line = false;  // the line stops before the pattern does: its usage is told

  bool told() const { return error.has_value() || short_line; }
  // The comparison is strict, so among equals the attempt made first is kept: the earlier pattern,
  // or the fuller choice of its groups.
  bool likelier_than(const Attempt& other) const {
    return told() && (!other.told() || keywords > other.keywords);
  }
};

// Quoting a word stops it from being read as a fixed word. `damage hero 5` takes the pattern `hero
// N`, while `damage "hero" 5` falls through to `OBJECT N` with an object of that name.
bool is_keyword(const Token& t, const Word& w) {
  return !w.quoted && w.text == t.key;
}

// A line that stops early, after one of the pattern's fixed words, lacks a word of it.
Attempt try_short_line(const std::vector<Token>& tokens, std::span<const Word> words) {
  // try_tokens() calls this only with fewer words than tokens, so tokens[i] is in range.
  // Placeholder words are passed over unchecked, since only the fixed words say which pattern was
  // meant.
  std::size_t keywords = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!tokens[i].kind.empty()) continue;
    if (!is_keyword(tokens[i], words[i])) return {};
    ++keywords;
  }
  if (keywords == 0 || words.empty()) return {};
  // For `ads rewarded 1 error`, the pattern ending in `fill|nofill` complains about `error` with
  // no fixed word matched. The pattern `error TEXT` is one word short but has matched one, so it
  // wins and the usage is told.
  return {std::nullopt, std::nullopt, keywords, true};
}

Attempt try_tokens(const std::vector<Token>& tokens, std::span<const Word> words) {
  if (tokens.size() > words.size()) return try_short_line(tokens, words);
  if (tokens.size() != words.size()) return {};
  // The fixed words are compared in a pass of their own, before any placeholder. An error about a
  // placeholder is then reported only for a line of the right shape, and it carries the full count
  // of fixed words.
  std::size_t keywords = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].kind.empty()) continue;
    if (!is_keyword(tokens[i], words[i])) return {};
    ++keywords;
  }
  Args args;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind.empty()) continue;
    // The first word that does not fit ends the attempt, so the message is about the leftmost one.
    if (Error e = check_kind(tokens[i].kind, words[i])) return {std::nullopt, e, keywords};
    args.add(std::string(tokens[i].key), words[i]);
  }
  return {std::move(args), std::nullopt};
}

// Tries every choice of the optional groups, the fullest first.
Attempt try_pattern(std::string_view pattern, std::span<const Word> words) {
  const std::vector<Element> elements = parse_pattern(pattern);
  std::vector<std::size_t> optional;
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (elements[i].optional) optional.push_back(i);
  Attempt best;
  // One bit for each optional group, so the work doubles with every group added to a pattern. With
  // no group there is one choice, mask 0.
  const std::size_t choices = std::size_t{1} << optional.size();
  // The body sees choices - 1 down to 0. For two groups that is 3 (both), 2 (the second only), 1
  // (the first only) and 0 (neither).
  for (std::size_t mask = choices; mask-- > 0;) {
    std::vector<Token> tokens;
    for (std::size_t i = 0, k = 0; i < elements.size(); ++i) {
      // `k` moves on only at optional elements, because `||` skips the right side for required
      // ones. That keeps bit k tied to the k-th group.
      const bool included = !elements[i].optional || ((mask >> k++) & 1u);
      if (included)
        tokens.insert(tokens.end(), elements[i].tokens.begin(), elements[i].tokens.end());
    }
    Attempt a = try_tokens(tokens, words);
    if (a.args) return a;
    if (a.likelier_than(best)) best = std::move(a);
  }
  return best;
}

// --- Whole-form checks ---

bool is_bool_word(const std::string& t) {
  return t == "true" || t == "false";
}

// `expect value NAME [OP] VALUE`: VALUE must be of NAME's type, and only numbers order.
Error check_value_expectation(const Args& args) {
  // The check runs after the pattern has matched, so NAME has passed the kind `value` and
  // find_value() finds it.
  const ValueDef* def = find_value(args.at("NAME").text);
  const Word& expected = args.at("VALUE");
  const Word* op = args.find("OP");
  // No operator means equality, and `!=` is its opposite; the other four operators need an order.
  const bool ordering = op != nullptr && op->text != "!=";
  const std::optional<std::string_view> variable = variable_name(expected);
  const ValueDef* other = variable ? find_value(*variable) : nullptr;
  // This must come before the switch. Once past it, a null `other` can only mean that VALUE is a
  // written word and not an unknown `$NAME`.
  if (variable) {
    if (Error e = check_variable(*variable, false)) return e;
  }
  const auto numeric = [](ValueType t) {
    return t == ValueType::Number || t == ValueType::Seconds;
  };
  switch (def->type) {
    case ValueType::Number:
    case ValueType::Seconds:
      // Number and Seconds compare with each other. The word `never` is taken only for Seconds and
      // only without an order: `!= never` passes and `< never` is refused.
      if (other != nullptr) {
        if (!numeric(other->type)) return quoted_name(expected.text) + " is not a number";
      } else if (!parse_number(expected.text) &&
                 !(def->type == ValueType::Seconds && expected.text == "never" && !ordering)) {
        return quoted_name(expected.text) + " is not a number" +
               (def->type == ValueType::Seconds && !ordering ? " or never" : "");
      }
      return std::nullopt;
    case ValueType::Bool:
      if (ordering) return std::string(def->name) + " is true or false: only != compares it";
      // A `$NAME` must itself be a Bool; a written word must be exactly `true` or `false`.
      if (other != nullptr ? other->type != ValueType::Bool : !is_bool_word(expected.text))
        return quoted_name(expected.text) + " is not true or false";
      return std::nullopt;
    case ValueType::Text:
      if (ordering) return std::string(def->name) + " is a text: only != compares it";
      return std::nullopt;
  }
  return std::nullopt;
}

// `expect position|facing OBJECT X Y Z [TOL]`: a tolerance is not negative; a direction is
// not the zero vector.
Error check_tolerance(const Args& args) {
  // TOL has passed the kind `number`, so parse_number() has a result to dereference. A `$NAME`
  // tolerance has no value yet and its sign is not checked.
  if (const Word* tol = args.find("TOL");
      tol && !variable_name(*tol) && *parse_number(tol->text) < 0)
    return quoted_name(tol->text) + " is a negative tolerance";
  return std::nullopt;
}

Error check_direction(const Args& args) {
  bool zero = true;
  for (std::string_view axis : {"X", "Y", "Z"}) {
    const Word& w = args.at(axis);
    // Only three written zeros are refused. `0 0 $NAME` passes, because the value is not known
    // until the script runs.
    zero = zero && !variable_name(w) && *parse_number(w.text) == 0;
  }
  if (zero) return std::string("(0, 0, 0) is not a direction");
  return check_tolerance(args);
}

// `remote KEY VALUE`: KEY is one of the nine switches the game reads; `remote raw` sends any.
Error check_remote_key(const Args& args) {
  const Word* key = args.find("KEY");
  // The pattern `fail|pending` has no KEY, so there is nothing to check.
  if (key == nullptr) return std::nullopt;
  // A scratch object, needed only to ask switch_for() whether it knows the key. kKeys below serves
  // the suggestion alone: a switch missing from it would still be accepted but never suggested.
  RemoteSwitches switches;
  if (RemoteConfig::switch_for(switches, key->text) != nullptr) return std::nullopt;
  static const std::vector<std::string> kKeys = {
      "banner",   "interstitial", "mediumbanner", "rewarded",       "rewarded_interstitial",
      "cp_small", "cp_big",       "appopen",      "consent_message"};
  return "no remote switch " + message_word(key->text) + " (did you mean " +
         nearest_word(key->text, kKeys) + "? remote raw sends any key)";
}

// `expect ad-slot KIND [K] STATE`: the primary network's kinds have three slots, the second
// network's placements one each.
Error check_slot_number(const Args& args) {
  const std::string& kind = args.at("KIND").text;
  const bool numbered = !kind.starts_with("second-");
  // The pattern has K as optional, so both shapes get this far. `rewarded loaded` is refused for
  // want of a number, and `second-rewarded 1 loaded` for having one.
  if (numbered && !args.has("K")) return kind + " needs its slot number: 1, 2 or 3";
  if (!numbered && args.has("K")) return kind + " is one slot: it takes no number";
  return std::nullopt;
}

// --- The tables ---

#define AD_SLOT_KINDS "interstitial|rewarded|rewarded-interstitial|app-open"
// These macros are string literals that join their neighbours into one pattern. They must hold no
// blanks, which would split the token, and a neighbour that starts a new token needs its own
// leading blank.
#define AD_SLOT_STATES "none|loading|loaded|failed|on-screen"

// The order of forms does not matter, since the longest keywords win: `expect refused` is found
// ahead of `expect`. The order of patterns within a form does: `hero N` stands before `OBJECT N`,
// which would otherwise take a bare `hero` as an object.
const std::vector<Form> kCommands = {
    // Time.
    {.keywords = "wait", .patterns = {"D:duration"}},
    {.keywords = "frames", .patterns = {"N:count"}},
    {.keywords = "wait until",
     .patterns = {"EXPECTATION within D:duration"},
     .shape = FormShape::WaitUntil},
    // Player.
    {.keywords = "tap", .patterns = {"Component.operation:binding [ARG:arg]"}},
    {.keywords = "expect refused", .patterns = {"Component.operation:binding [ARG:arg]"}},
    {.keywords = "call", .patterns = {"Component.operation:binding [ARG:arg]"}},
    {.keywords = "stick", .patterns = {"X:stick Y:stick"}},
    {.keywords = "hold", .patterns = {"INPUT:input"}},
    {.keywords = "release", .patterns = {"INPUT:input"}},
    {.keywords = "push", .patterns = {"INPUT:input"}},
    {.keywords = "pointer down", .patterns = {"X:number Y:number"}},
    {.keywords = "pointer move", .patterns = {"X:number Y:number"}},
    {.keywords = "pointer up", .patterns = {""}},
    // World.
    {.keywords = "kill", .patterns = {"N:count"}},
    {.keywords = "damage", .patterns = {"hero N:number", "OBJECT N:number"}},
    {.keywords = "enter", .patterns = {"OBJECT [by TAG]"}},
    {.keywords = "leave", .patterns = {"OBJECT [by TAG]"}},
    {.keywords = "collide", .patterns = {"OBJECT [by TAG]"}},
    {.keywords = "move", .patterns = {"OBJECT X:number Y:number Z:number"}},
    {.keywords = "load", .patterns = {"SCENE"}},
    {.keywords = "set stored", .patterns = {"KEY VALUE:int"}, .prepare = true},
    {.keywords = "delete stored", .patterns = {"KEY"}, .prepare = true},
    {.keywords = "wipe stored", .patterns = {""}, .prepare = true},
    {.keywords = "relaunch", .patterns = {""}},
    {.keywords = "background", .patterns = {""}},
    {.keywords = "foreground", .patterns = {""}},
    {.keywords = "clock", .patterns = {"OFFSET:offset"}, .prepare = true},
    // Network and services.
    {.keywords = "ads",
     .patterns = {"auto SWITCH:on|off", "KIND:" AD_SLOT_KINDS " K:1|2|3 ANSWER:fill|nofill",
                  "KIND:" AD_SLOT_KINDS " K:1|2|3 error TEXT",
                  "KIND:" AD_SLOT_KINDS " K:1|2|3 latency D:duration", "UNIT ANSWER:fill|nofill",
                  "UNIT error TEXT", "UNIT latency D:duration"},
     .prepare = true},
    {.keywords = "ad",
     .patterns = {"EVENT:impression|click|reward|skip|close", "paid VALUE:number CURRENCY",
                  "fail-open TEXT"}},
    {.keywords = "remote",
     .patterns = {"MODE:fail|pending", "KEY VALUE"},
     .prepare = true,
     .check = check_remote_key},
    {.keywords = "remote raw", .patterns = {"KEY VALUE"}, .prepare = true},
    {.keywords = "consent",
     .patterns = {"ANSWER:required|not-required|deny", "ERROR:update-error|form-error TEXT"},
     .prepare = true},
    {.keywords = "second-network", .patterns = {"init-fail NAME TEXT"}, .prepare = true},
    // Checks and output.
    {.keywords = "expect", .patterns = {"EXPECTATION"}, .shape = FormShape::Expectation},
    {.keywords = "mark", .patterns = {""}},
    {.keywords = "print", .patterns = {"NAME:value"}},
    {.keywords = "print stored", .patterns = {"KEY"}},
    {.keywords = "print text", .patterns = {"OBJECT"}},
    {.keywords = "print position", .patterns = {"OBJECT"}},
};

// The same rules hold for the words of an expectation. `consent ads` gives the usage and not a
// complaint about the status, because the second pattern matched its fixed word `ads` before the
// line ran out.
const std::vector<Form> kExpectations = {
    {.keywords = "scene", .patterns = {"NAME"}},
    {.keywords = "stored", .patterns = {"KEY absent", "KEY VALUE:int"}},
    {.keywords = "shown", .patterns = {"OBJECT"}},
    {.keywords = "hidden", .patterns = {"OBJECT"}},
    {.keywords = "text", .patterns = {"OBJECT TEXT"}},
    {.keywords = "image", .patterns = {"OBJECT SWITCH:on|off"}},
    {.keywords = "fill", .patterns = {"OBJECT F:number"}},
    {.keywords = "interactable", .patterns = {"OBJECT ANSWER:yes|no"}},
    {.keywords = "value",
     .patterns = {"NAME:value [OP:op] VALUE:any"},
     .check = check_value_expectation},
    {.keywords = "log", .patterns = {"TEXT"}},
    {.keywords = "error", .patterns = {"TEXT"}},
    {.keywords = "no-log", .patterns = {"TEXT"}},
    {.keywords = "log-count", .patterns = {"TEXT N:count"}},
    {.keywords = "opened", .patterns = {"ADDRESS"}},
    {.keywords = "anim", .patterns = {"OBJECT STATE"}},
    {.keywords = "anim-bool", .patterns = {"OBJECT NAME FLAG:true|false"}},
    {.keywords = "trigger", .patterns = {"OBJECT NAME"}},
    {.keywords = "playing", .patterns = {"OBJECT ANSWER:yes|no"}},
    {.keywords = "quit", .patterns = {""}},
    {.keywords = "count", .patterns = {"TAG N:count"}},
    {.keywords = "named", .patterns = {"NAME N:count"}},
    {.keywords = "gone", .patterns = {"OBJECT"}},
    {.keywords = "position",
     .patterns = {"OBJECT X:number Y:number Z:number [TOL:number]"},
     .check = check_tolerance},
    {.keywords = "facing",
     .patterns = {"OBJECT X:number Y:number Z:number [TOL:number]"},
     .check = check_direction},
    {.keywords = "enabled", .patterns = {"OBJECT COMPONENT ANSWER:yes|no"}},
    {.keywords = "event", .patterns = {"NAME"}},
    {.keywords = "event-count", .patterns = {"NAME N:count"}},
    {.keywords = "notice", .patterns = {"TEXT"}},
    {.keywords = "banner",
     .patterns = {"small destroyed",
                  "SIZE:small|medium STATE:shown|hidden "
                  "[POSITION:top|bottom|top-left|top-right|bottom-left|bottom-right|center]"}},
    {.keywords = "ad-on-screen",
     .patterns = {"KIND:interstitial|rewarded|rewarded-interstitial|app-open|second-interstitial|"
                  "second-rewarded"}},
    {.keywords = "no-ad-on-screen", .patterns = {""}},
    {.keywords = "ad-slot",
     .patterns = {"KIND:" AD_SLOT_KINDS "|second-interstitial|second-rewarded [K:1|2|3] "
                  "STATE:" AD_SLOT_STATES},
     .check = check_slot_number},
    {.keywords = "consent",
     .patterns = {"STATUS:unknown|not-required|required|obtained|denied", "ads ANSWER:yes|no"}},
    {.keywords = "initialized", .patterns = {"NETWORK:primary|second"}},
};

// check_kind() both compares with this list and prints it in its message, so a name added here is
// accepted and shown at once. Case counts.
const std::vector<std::string_view> kInputs = {"flyInput", "flyUpInput", "flyDownInput", "jump",
                                               "crouch",   "roll",       "attack"};

}  // namespace

const std::vector<Form>& command_forms() {
  return kCommands;
}
const std::vector<Form>& expectation_forms() {
  return kExpectations;
}
const std::vector<std::string_view>& named_inputs() {
  return kInputs;
}

// How many words to drop from the front of a line before match_form(): 2 for `set stored`.
std::size_t keyword_count(const Form& form) {
  return split_blanks(form.keywords).size();
}

const Form* find_form(const std::vector<Form>& forms, std::span<const Word> words) {
  const Form* best = nullptr;
  std::size_t best_count = 0;
  for (const Form& f : forms) {
    const std::vector<std::string_view> keys = split_blanks(f.keywords);
    // Skipping forms that are no longer than the best makes the longest win and, between equals,
    // the first. For `print stored KEY`, `print` fits with one word and is then replaced by `print
    // stored` with two. No words at all give nullptr.
    if (keys.size() > words.size() || keys.size() <= best_count) continue;
    bool fits = true;
    for (std::size_t i = 0; i < keys.size() && fits; ++i)
      fits = !words[i].quoted && words[i].text == keys[i];
    if (fits) {
      best = &f;
      best_count = keys.size();
    }
  }
  return best;
}

Args match_form(const Form& form, std::span<const Word> words) {
  Attempt best;
  for (std::string_view pattern : form.patterns) {
    Attempt a = try_pattern(pattern, words);
    if (a.args) {
      // A failed check ends the match at once: later patterns are not tried, even if one of them
      // would fit.
      if (form.check != nullptr)
        if (Error e = form.check(*a.args)) throw SyntaxError(*e);
      return std::move(*a.args);
    }
    if (a.likelier_than(best)) best = std::move(a);
  }
  // Reached when no pattern fits. The usage covers both a line that stopped short and one with no
  // pattern's shape.
  throw SyntaxError(best.error ? *best.error : usage(form));
}

std::string usage(const Form& form, std::string_view prefix, std::string_view suffix) {
  // For `damage` this gives "usage: damage hero N; damage OBJECT N". The prefix and suffix are
  // added to every pattern as they are, so they must bring their own blanks.
  std::string out = "usage: ";
  bool first = true;
  for (std::string_view pattern : form.patterns) {
    if (!first) out += "; ";
    first = false;
    out += std::string(prefix) + std::string(form.keywords);
    const std::string rest = pattern_usage(pattern);
    if (!rest.empty()) out += " " + rest;
    out += suffix;
  }
  return out;
}

}  // namespace gb
