/*
 * Builds scene objects in layers: make_object creates the object and sets its active state, and
 * the other helpers add components to that object and return the one the caller goes on to set up.
 */
#include "scenes/scene_kit.h"

namespace gb {

Object& make_object(Engine& engine, std::string name, Object* parent, bool active) {
  Object& o = engine.create(std::move(name), parent);
  o.set_active(active);
  return o;
}

Text& make_text(Engine& engine, std::string name, Object* parent, std::string text) {
  Text& t = make_object(engine, std::move(name), parent).add<Text>();
  t.text = std::move(text);
  return t;
}

Image& make_image(Engine& engine, std::string name, Object* parent, bool active) {
  return make_object(engine, std::move(name), parent, active).add<Image>();
}

// Takes no `active` argument, so a control starts active like a text.
Button& make_control(Engine& engine, std::string name, Object* parent, Component& target,
                     std::string operation, std::string argument) {
  Object& o = make_object(engine, std::move(name), parent);
  o.add<Image>();
  Button& b = o.add<Button>();
  b.bind(target, std::move(operation), std::move(argument));
  return b;
}

}  // namespace gb
