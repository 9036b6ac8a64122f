// "Loading": the hand-over into the mission, with the tutorial window before the first one.
#include "menus/loading_handler.h"
#include "scenes/build_list.h"
#include "scenes/loading_screen_parts.h"
#include "scenes/scene_kit.h"

namespace gb {

namespace {

constexpr const char* kTutorialText =
    "Move with the left stick, jump and take to the air, and tap the bike button to turn into a "
    "motorbike with guns. Defeat every enemy to win the mission.";

}  // namespace

void build_loading(Engine& engine, const GameContent&) {
  loading_handler& gate = make_object(engine, "loading_handler", nullptr).add<loading_handler>();
  Object& canvas = build_loading_art(engine);
  Object& window = make_object(engine, "TutorialWindow", &canvas, false);
  gate.TutorialWindow = &window;
  make_text(engine, "TutorialText", &window, kTutorialText);
  make_control(engine, "SkipButton", &window, gate, "SkipButton");
}

}  // namespace gb
