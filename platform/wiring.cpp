/*
 * Runs operations by name from a component's declarations and finds bindings and references that a
 * scene left unusable. Dispatch and the scene check look names up in the same declarations and
 * parse mission numbers with the same function. The scene check walks the engine's objects and
 * their components, gathers the fault texts into one list and throws them together.
 */
#include "platform/wiring.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace gb {

std::string_view argument_kind_name(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "none";
    case ArgumentKind::MissionNumber:
      return "mission number";
    case ArgumentKind::Text:
      return "text";
  }
  return "none";
}

std::optional<int> parse_mission_number(std::string_view text) {
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  // The whole text must be consumed: "12" gives 12, while "12a" stops at the 'a' and a number
  // beyond int's range sets the error.
  if (text.empty() || error != std::errc{} || at != end) return std::nullopt;
  return number;
}

const OperationDecl* Wiring::find(std::string_view name) const {
  for (const OperationDecl& op : operations)
    if (op.name == name) return &op;
  return nullptr;
}

const Wiring& no_wiring() {
  // Both spans are empty, so a lookup finds nothing and no reference is checked.
  static const Wiring kNone{};
  return kNone;
}

RunResult run_operation(Component& self, std::string_view operation, std::string_view argument) {
  const OperationDecl* op = self.wiring().find(operation);
  if (op == nullptr) return RunResult::NotDeclared;
  // Checked here because the wrapper that calls the member falls back to 0 for text that does not
  // parse; "x" stops here instead of running mission 0.
  if (op->argument == ArgumentKind::MissionNumber && !parse_mission_number(argument)) {
    self.engine().log().error(std::string(self.type_name()) + "." + std::string(operation) + ": '" +
                              std::string(argument) + "' is not a mission number");
    return RunResult::BadArgument;
  }
  op->run(self, argument);
  return RunResult::Ran;
}

std::string binding_fault(const Component* target, std::string_view operation,
                          std::string_view argument) {
  if (target == nullptr) return "its component is gone";
  const OperationDecl* op = target->wiring().find(operation);
  const std::string type(target->type_name());
  if (op == nullptr) return type + " does not declare " + std::string(operation);
  // Stricter than dispatch, which runs such an operation and drops the argument.
  if (op->argument == ArgumentKind::None && !argument.empty())
    return type + "." + std::string(operation) + " takes no argument";
  if (op->argument == ArgumentKind::MissionNumber && !parse_mission_number(argument))
    return type + "." + std::string(operation) + " needs a mission number";
  return {};
}

namespace {

void button_faults(const Button& button, std::vector<std::string>& out) {
  const std::string at = button.object().path() + ": ";
  // An unbound button has no fault here; one whose target has gone keeps its binding text and is
  // reported.
  if (!button.binding().empty()) {
    const std::string fault = binding_fault(button.target(), button.operation(), button.argument());
    if (!fault.empty()) out.push_back(at + "control bound to " + button.binding() + ": " + fault);
  }
  for (const auto& [listener, operation] : button.listeners()) {
    // Checked with the empty argument that a press hands to listeners, so an operation that needs
    // a mission number is a fault here.
    const std::string fault = binding_fault(listener.get_base(), operation, {});
    if (!fault.empty()) out.push_back(at + "listener " + operation + ": " + fault);
  }
}

void component_faults(const Component& c, std::vector<std::string>& out) {
  if (const auto* button = dynamic_cast<const Button*>(&c)) button_faults(*button, out);
  for (const ReferenceDecl& ref : c.wiring().references)
    if (!ref.filled(c))
      out.push_back(c.object().path() + ": " + std::string(c.type_name()) + " needs " +
                    std::string(ref.name));
}

}  // namespace

std::vector<std::string> wiring_faults(const Engine& engine) {
  std::vector<std::string> faults;
  for (const Object* o : engine.objects())
    for (const auto& c : o->components()) component_faults(*c, faults);
  return faults;
}

void check_wiring(const Engine& engine, std::string_view scene) {
  const std::vector<std::string> faults = wiring_faults(engine);
  if (faults.empty()) return;
  std::string text = "scene '" + std::string(scene) + "' is wired wrongly:";
  for (const std::string& f : faults) text += "\n  " + f;
  throw WiringError(text);
}

}  // namespace gb
