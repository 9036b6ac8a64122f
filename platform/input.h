#pragma once
// Device input as the game reads it: the movement stick, named inputs and the primary pointer.
#include <string>
#include <string_view>
#include <unordered_map>

namespace gb {

struct Vec2 {
  float x = 0, y = 0;
};

class Input {
 public:
  // The movement stick, each axis -1 to 1.
  Vec2 stick() const { return stick_; }
  void set_stick(Vec2 v);

  // Named inputs ("jump", "flyInput"...): held now, went down this frame, went up this frame.
  bool held(std::string_view name) const;
  bool pressed(std::string_view name) const;
  bool released(std::string_view name) const;
  void hold(std::string_view name);
  void release(std::string_view name);
  // Down for exactly the next frame.
  void push(std::string_view name);

  // The primary pointer, in screen pixels.
  bool pointer_down() const { return pointer_.down; }
  bool pointer_held() const { return pointer_.held; }
  bool pointer_up() const { return pointer_.up; }
  Vec2 pointer_position() const { return pointer_.position; }
  void pointer_press(Vec2 at);
  void pointer_move(Vec2 to) { pointer_.position = to; }
  void pointer_release();

  // Called by the engine when a frame ends: this frame's edges are gone.
  void end_frame();

 private:
  struct Button {
    bool held = false, pressed = false, released = false, release_after_frame = false;
  };
  struct Pointer {
    bool down = false, held = false, up = false;
    Vec2 position;
  };
  const Button* find(std::string_view name) const;

  Vec2 stick_;
  std::unordered_map<std::string, Button> buttons_;
  Pointer pointer_;
};

}  // namespace gb
