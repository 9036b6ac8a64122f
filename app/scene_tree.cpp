/*
 * Builds one named scene in a temporary engine and prints its objects as an indented tree with
 * their components. The print_scene that takes no content loads it, calls the other one and turns
 * content and wiring errors into a message and status 2. That other one finds the scene in the
 * build list, builds it and passes the engine to print_object_tree, which starts at the root
 * objects and recurses through their children.
 */
#include "app/scene_tree.h"

#include <algorithm>

#include "app/words.h"
#include "content/json_reader.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/ui.h"
#include "platform/wiring.h"
#include "scenes/build_list.h"

namespace gb {

namespace {

// A button bound to `open` with argument `shop` gives its type name followed by `[open shop]`;
// without a binding the brackets are left out.
std::string component_text(const Component& c) {
  std::string out(c.type_name());
  if (const auto* b = dynamic_cast<const Button*>(&c); b != nullptr && !b->binding().empty()) {
    out += "[" + b->binding();
    if (!b->argument().empty()) out += " " + script_word(b->argument());
    out += "]";
  }
  if (!c.enabled()) out += " (disabled)";
  return out;
}

// Each level indents by two spaces, so an object at depth 2 starts after four. Tag id 0 prints no
// tag.
void print_object(const Object& o, int depth, std::ostream& out) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << script_word(o.name());
  if (o.tag_id() != 0) out << " #" << o.tag();
  if (!o.active_self()) out << " (inactive)";
  bool first = true;
  for (const auto& c : o.components()) {
    out << (first ? ": " : ", ") << component_text(*c);
    first = false;
  }
  out << '\n';
  for (const Object* child : o.children()) print_object(*child, depth + 1, out);
}

}  // namespace

void print_object_tree(const Engine& engine, std::ostream& out) {
  // Only roots start a tree, since the recursion reaches the children; without the parent test
  // they would be printed again.
  for (const Object* o : engine.objects())
    if (o->parent() == nullptr && !o->removed()) print_object(*o, 0, out);
}

int print_scene(std::string_view name, const GameContent& content, std::ostream& out,
                std::ostream& err) {
  // The engine is given the addresses of the store and the application, so both are declared
  // before it and outlive it.
  MemoryStore store;
  HeadlessApplication application(nullptr, content.info.product_name, 0);
  Engine engine({&store, &application});
  const std::vector<SceneEntry> scenes = build_list(content);
  const auto entry = std::find_if(scenes.begin(), scenes.end(),
                                  [&](const SceneEntry& s) { return s.name == name; });
  if (entry == scenes.end()) {
    err << "gearbots: no scene named '" << name << "'; the scenes are:";
    for (const SceneEntry& s : scenes) err << ' ' << s.name;
    err << '\n';
    return 2;
  }
  // Printed inside the construction: as built, before any awake hook has run.
  Engine::Construction construction(engine);
  entry->build(engine);
  out << "scene " << entry->name << '\n';
  print_object_tree(engine, out);
  return 0;
}

int print_scene(std::string_view name, std::ostream& out, std::ostream& err) {
  try {
    const GameContent content = load_game_content(content_dir());
    return print_scene(name, content, out, err);
  } catch (const ContentError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  } catch (const WiringError& e) {
    err << "gearbots: " << e.what() << '\n';
    return 2;
  }
}

}  // namespace gb
