#include "platform/ui.h"

#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

void Button::bind(Component& target, std::string operation, std::string argument) {
  target_ = ComponentRefBase(&target);
  binding_ = std::string(target.type_name()) + "." + operation;
  operation_ = std::move(operation);
  argument_ = std::move(argument);
}

void Button::add_listener(Component& target, std::string operation) {
  listeners_.emplace_back(ComponentRefBase(&target), std::move(operation));
}

bool Button::takes_press() const {
  if (!active_and_enabled() || !interactable) return false;
  const Image* image = object().get<Image>();
  return image == nullptr || image->enabled();
}

namespace {

// Runs one thing a press is bound to; what cannot run writes the engine's error line.
bool run_bound(const Button& button, const ComponentRefBase& target, const std::string& operation,
               const std::string& argument) {
  Component* c = target.get_base();
  if (c != nullptr && c->invoke(operation, argument)) return true;
  std::string why = binding_fault(c, operation, argument);
  if (why.empty()) why = "it did not run";
  button.engine().log().error("Control '" + button.object().path() + "' cannot run " + operation +
                              ": " + why);
  return false;
}

}  // namespace

bool Button::can_run() const {
  return !binding_.empty() && binding_fault(target(), operation_, argument_).empty();
}

bool Button::press() {
  if (!takes_press()) return false;
  bool ran = binding_.empty() || run_bound(*this, target_, operation_, argument_);
  for (const auto& [listener, operation] : listeners_)
    ran = run_bound(*this, listener, operation, {}) && ran;
  return ran;
}

}  // namespace gb
