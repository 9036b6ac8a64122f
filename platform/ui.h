#pragma once
// On-screen controls: text displays, images with a fill amount, and buttons.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace gb {

class Text : public Component {
 public:
  std::string_view type_name() const override { return "Text"; }
  std::string text;
};

// An image; disabling it hides it and stops its button from taking touches.
class Image : public Component {
 public:
  std::string_view type_name() const override { return "Image"; }
  float fill_amount = 1.0f;
  std::string material;
};

// A button that runs one bound operation when pressed.
class Button : public Component {
 public:
  std::string_view type_name() const override { return "Button"; }

  // Binds the press to `operation` of `target` ("vGameController", "Continue").
  void bind(Component& target, std::string operation, std::string argument = {});
  // A further listener, run after the bound operation; scripts still name the press by its
  // binding.
  void add_listener(Component& target, std::string operation);
  // The binding as scripts name it: "vGameController.Continue".
  const std::string& binding() const { return binding_; }
  const std::string& argument() const { return argument_; }

  // True when a finger can press it: shown, image on, interactable, enabled, and nothing of
  // the device over the screen.
  bool takes_press() const { return refusal().empty(); }
  // Why a finger's press would not reach it now ("is hidden"), empty when it would.
  std::string refusal() const;
  // Presses it as a finger would; false when it does not take the press.
  bool press();

  bool interactable = true;

 private:
  ComponentRefBase target_;
  std::string operation_;
  std::string argument_;
  std::string binding_;
  std::vector<std::pair<ComponentRefBase, std::string>> listeners_;
};

}  // namespace gb
