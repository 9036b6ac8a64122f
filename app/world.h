#pragma once
// How scripts find things in the running game: objects by name or path, components on them,
// the active hero.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace gb {

class HeroController;

// A command could not act, or a value could not be read; the text says what was found.
class Unmet : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The object at a name or a path ("level[2]/key"); throws Unmet ("no object named X").
Object& object_at(Engine& engine, std::string_view path);

// The T on the object at `path` itself; throws Unmet when the object or the component is missing.
template <class T>
T& component_at(Engine& engine, std::string_view path, std::string_view kind) {
  Object& object = object_at(engine, path);
  T* found = object.get<T>();
  if (found == nullptr) throw Unmet(std::string(path) + " has no " + std::string(kind));
  return *found;
}

// The first active object tagged "Player" that carries a hero controller, else the first
// active hero controller; nullptr when there is none.
HeroController* active_hero(Engine& engine);
// The same, throwing Unmet ("no active hero").
HeroController& require_hero(Engine& engine);

}  // namespace gb
