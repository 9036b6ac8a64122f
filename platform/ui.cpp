#include "platform/ui.h"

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

bool Button::press() {
  if (!takes_press()) return false;
  if (Component* target = target_.get_base()) target->invoke(operation_, argument_);
  for (const auto& [listener, operation] : listeners_)
    if (Component* c = listener.get_base()) c->invoke(operation, {});
  return true;
}

}  // namespace gb
