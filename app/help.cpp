/*
 * Prints the console's help and its listings of what can be done or read at the moment of the
 * call. Command help is built from the grammar's form tables, whose packed usage text is cut into
 * one line per pattern; just the console's own commands are spelled out here. The live listings
 * walk the engine's components, the value table and the session's services. Nothing is kept
 * between calls, so each listing shows the state at that moment.
 */
#include "app/help.h"

#include <set>
#include <string>

#include "app/ad_slots.h"
#include "app/grammar.h"
#include "app/values.h"
#include "app/words.h"
#include "app/world.h"
#include "platform/ui.h"
#include "platform/wiring.h"

namespace gb {

namespace {

// Each entry must begin with its command's name and a space, because print_usage cuts the line
// there to compare it with the topic.
constexpr std::string_view kConsoleOnly[] = {
    "help [COMMAND]   the commands, or the usage of one",
    "controls         what a finger could tap now, as tap commands",
    "values           every inspectable value and ad slot state now",
    "quit             ends the console (so does the end of input)",
};

// Matches whole leading words: "set" names "set stored", but "se" does not, since the character
// after the prefix must be a space. The size test keeps that index inside the view.
bool topic_names(const Form& form, std::string_view topic) {
  const std::string_view k = form.keywords;
  return k == topic || (k.starts_with(topic) && k.size() > topic.size() && k[topic.size()] == ' ');
}

// "usage: a; b" as one line per pattern.
void print_usage_lines(const std::string& usage_text, std::ostream& out) {
  std::string_view rest = std::string_view(usage_text).substr(7);  // after "usage: "
  while (!rest.empty()) {
    const auto semicolon = rest.find("; ");
    out << "  " << rest.substr(0, semicolon) << '\n';
    // Without a further "; " the substr above has already taken the whole remainder, so an empty
    // view ends the loop. Otherwise "a; b" goes on with "b".
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 2);
  }
}

void print_expectations(std::ostream& out) {
  for (const Form& f : expectation_forms())
    if (f.available) print_usage_lines(usage(f, "expect "), out);
}

}  // namespace

void print_commands(std::ostream& out) {
  out << "Commands (help COMMAND gives its usage; help expect lists the expectations):\n";
  for (const Form& f : command_forms())
    if (f.available) print_usage_lines(usage(f), out);
  out << "Console only:\n";
  for (std::string_view line : kConsoleOnly) out << "  " << line << '\n';
}

bool print_usage(std::string_view topic, std::ostream& out) {
  // These topics also get the expectations, which come from a table of their own, so they are
  // answered before the general search and count as found.
  if (topic == "expect" || topic == "wait until") {
    for (const Form& f : command_forms())
      if (f.keywords == topic) print_usage_lines(usage(f), out);
    out << "Expectations:\n";
    print_expectations(out);
    return true;
  }
  bool found = false;
  for (const Form& f : command_forms()) {
    if (!f.available || !topic_names(f, topic)) continue;
    print_usage_lines(usage(f), out);
    found = true;
  }
  for (std::string_view line : kConsoleOnly) {
    const std::string_view name = line.substr(0, line.find(' '));
    if (name != topic) continue;
    out << "  " << line << '\n';
    found = true;
  }
  return found;
}

void print_operations(Engine& engine, std::ostream& out) {
  std::set<std::string> seen;
  for (Component* c : engine.find_components<Component>()) {
    if (!c->object().active_in_hierarchy()) continue;
    for (const OperationDecl& op : c->wiring().operations) {
      std::string line = "call " + std::string(c->type_name()) + "." + std::string(op.name);
      if (op.argument != ArgumentKind::None)
        line += " ARG   # " + std::string(argument_kind_name(op.argument));
      // The argument kind is part of the compared text, so several components of one type give one
      // line per operation.
      if (seen.insert(line).second) out << "  " << line << '\n';
    }
  }
}

void print_controls(Engine& engine, std::ostream& out) {
  std::set<std::string> seen;
  bool any = false;
  for (Button* b : engine.find_components<Button>()) {
    if (!b->takes_press() || !b->can_run()) continue;
    std::string line = "tap " + b->binding();
    if (!b->argument().empty()) line += " " + script_word(b->argument());
    // The path is not compared: of several buttons with the same binding and argument, the first
    // one's path is shown.
    if (!seen.insert(line).second) continue;
    out << line << "   # " << script_word(b->object().path()) << '\n';
    any = true;
  }
  if (!any) out << "no control takes a press now\n";
}

void print_values(Session& session, std::ostream& out) {
  GameProcess& process = session.process();
  Engine& engine = process.engine();
  // Without a hero every hero value has the same news: it is said once.
  const bool no_hero = active_hero(engine) == nullptr;
  if (no_hero) out << "hero: no active hero\n";
  for (const ValueDef& v : value_table()) {
    if (!v.available() || (no_hero && v.name.starts_with("hero."))) continue;
    try {
      out << v.name << " = " << v.read(engine).str() << '\n';
    } catch (const Unmet& e) {
      out << v.name << ": " << e.what() << '\n';
    }
  }
  // The services' own state, in the words of their expectations.
  HeadlessConsentSdk& consent = process.consent_sdk();
  out << "consent = " << consent.status() << '\n';
  out << "consent ads = " << (consent.can_request_ads() ? "yes" : "no") << '\n';
  out << "initialized primary = " << (process.ad_sdk().initialized() ? "true" : "false") << '\n';
  out << "initialized second = " << (process.second_ad_sdk().initialized() ? "true" : "false")
      << '\n';
  const std::vector<SlotState> states = slot_states(session);
  // States and slots are paired by position, so slot_states must keep the order of ad_slots().
  for (std::size_t i = 0; i < states.size(); ++i)
    out << "ad-slot " << ad_slots()[i].name() << " = " << slot_state_name(states[i]) << '\n';
}

}  // namespace gb
