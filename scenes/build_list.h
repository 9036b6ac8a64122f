#pragma once
// The scenes of the game in build-list order, each with its builder.
#include <functional>
#include <string_view>
#include <vector>

#include "content/game_content.h"
#include "platform/engine.h"

namespace gb {

// "MainMenu" comes first: a process starts there. `content` must outlive the engine.
std::vector<SceneEntry> build_list(const GameContent& content);

// A scene that is built by `build` and then has its wiring checked: a control bound to an
// operation that its component does not declare, or a required reference left empty, throws
// WiringError naming the scene, the object's path and the name.
SceneEntry checked_scene(std::string_view name, std::function<void(Engine&)> build);

// One builder per scene; each creates its objects and fills their settings.
void build_main_menu(Engine& engine, const GameContent& content);
void build_loading_char(Engine& engine, const GameContent& content);
void build_inapp_scene(Engine& engine, const GameContent& content);
void build_loading_lvl(Engine& engine, const GameContent& content);
void build_level_manager(Engine& engine, const GameContent& content);
void build_loading(Engine& engine, const GameContent& content);
void build_main_scene(Engine& engine, const GameContent& content);
void build_loading_menu(Engine& engine, const GameContent& content);
void build_ad_test(Engine& engine, const GameContent& content);

}  // namespace gb
