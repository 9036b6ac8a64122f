/*
 * Decides whether a button takes a press and delivers it. Binding and listeners store a component
 * handle with an operation name. A press first asks for a refusal and stops if there is one, then
 * invokes the bound operation and after it the listeners.
 */
#include "platform/ui.h"

#include <optional>

#include "platform/engine.h"
#include "platform/input.h"

namespace gb {

void Button::bind(Component& target, std::string operation, std::string argument) {
  target_ = ComponentRefBase(&target);
  // Built before the next line moves `operation` away.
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

bool Button::press() {
  if (!takes_press()) return false;
  // A target that no longer resolves is skipped; the listeners still run, with an empty argument.
  if (Component* target = target_.get_base()) target->invoke(operation_, argument_);
  for (const auto& [listener, operation] : listeners_)
    if (Component* c = listener.get_base()) c->invoke(operation, {});
  return true;
}

}  // namespace gb
