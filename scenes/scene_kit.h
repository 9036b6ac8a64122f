#pragma once
// Small helpers for scene builders: panels, texts, images and bound controls.
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace gb {

// An empty object under `parent`, shown or hidden as the scene starts.
Object& make_object(Engine& engine, std::string name, Object* parent, bool active = true);
Text& make_text(Engine& engine, std::string name, Object* parent, std::string text = {});
Image& make_image(Engine& engine, std::string name, Object* parent, bool active = true);
// A control: an image with a button bound to `operation` of `target`.
Button& make_control(Engine& engine, std::string name, Object* parent, Component& target,
                     std::string operation, std::string argument = {});

}  // namespace gb
