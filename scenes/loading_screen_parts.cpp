/*
 * Builds the root canvas with the shared loading art and returns it, so that a scene can add its
 * own windows.
 */
#include "scenes/loading_screen_parts.h"

#include "scenes/scene_kit.h"

namespace gb {

Object& build_loading_art(Engine& engine) {
  Object& canvas = make_object(engine, "Canvas", nullptr);
  make_image(engine, "background", &canvas);
  make_image(engine, "loading_img", &canvas);
  return canvas;
}

}  // namespace gb
