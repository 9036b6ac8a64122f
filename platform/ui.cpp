#include "platform/ui.h"

namespace gb {

void Button::bind(Component& target, std::string operation, std::string argument) {
  target_ = ComponentRefBase(&target);
  binding_ = std::string(target.type_name()) + "." + operation;
  operation_ = std::move(operation);
  argument_ = std::move(argument);
}

bool Button::takes_press() const {
  if (!active_and_enabled() || !interactable) return false;
  const Image* image = object().get<Image>();
  return image == nullptr || image->enabled();
}

bool Button::press() {
  if (!takes_press()) return false;
  if (Component* target = target_.get_base()) target->invoke(operation_, argument_);
  return true;
}

}  // namespace gb
