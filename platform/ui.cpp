#include "platform/ui.h"

#include <optional>

#include "platform/engine.h"
#include "platform/input.h"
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

std::string Button::refusal() const {
  if (!object().active_in_hierarchy()) return "is hidden";
  // What is over the screen is the first thing a finger meets.
  if (std::optional<std::string> cover = engine().input().screen_cover())
    return "is under the full-screen " + *cover + " on screen";
  if (!active_and_enabled()) return "is disabled";
  if (!interactable) return "is not interactable";
  if (const Image* image = object().get<Image>(); image != nullptr && !image->enabled())
    return "has its image off";
  return {};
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
