#include "platform/input.h"

#include <algorithm>

namespace gb {

void Input::set_stick(Vec2 v) {
  stick_ = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
}

const Input::Button* Input::find(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it == buttons_.end() ? nullptr : &it->second;
}

bool Input::held(std::string_view name) const {
  const Button* b = find(name);
  return b && b->held;
}
bool Input::pressed(std::string_view name) const {
  const Button* b = find(name);
  return b && b->pressed;
}
bool Input::released(std::string_view name) const {
  const Button* b = find(name);
  return b && b->released;
}

void Input::hold(std::string_view name) {
  Button& b = buttons_[std::string(name)];
  if (!b.held) b.pressed = true;
  b.held = true;
  b.release_after_frame = false;
}

void Input::release(std::string_view name) {
  Button& b = buttons_[std::string(name)];
  if (b.held) b.released = true;
  b.held = false;
}

void Input::push(std::string_view name) {
  hold(name);
  buttons_[std::string(name)].release_after_frame = true;
}

void Input::pointer_press(Vec2 at) {
  pointer_.position = at;
  if (!pointer_.held) pointer_.down = true;
  pointer_.held = true;
}

void Input::pointer_release() {
  if (pointer_.held) pointer_.up = true;
  pointer_.held = false;
}

void Input::end_frame() {
  for (auto& [name, b] : buttons_) {
    b.pressed = false;
    b.released = false;
    if (b.release_after_frame) {
      b.release_after_frame = false;
      b.held = false;
      b.released = true;  // seen by the frame after the push
    }
  }
  pointer_.down = false;
  pointer_.up = false;
}

}  // namespace gb
