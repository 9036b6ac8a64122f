#pragma once
// `gearbots scene NAME`: the object tree of a scene as its builder makes it.
#include <ostream>
#include <string_view>

#include "content/game_content.h"
#include "platform/engine.h"

namespace gb {

// One line per object, children indented by two blanks: name, "#tag" when tagged,
// "(inactive)" when the object itself is inactive, then its components' type names
// (a button with its binding: "Button[vGameController.Continue]").
void print_object_tree(const Engine& engine, std::ostream& out);

// Builds the scene alone, before anything in it wakes, and prints its tree. An unknown
// name is an error (exit status 2).
int print_scene(std::string_view name, const GameContent& content, std::ostream& out,
                std::ostream& err);
// The same, loading the content first.
int print_scene(std::string_view name, std::ostream& out, std::ostream& err);

}  // namespace gb
