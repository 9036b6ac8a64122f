#pragma once
// Device input as the game reads it: the movement stick, named inputs and the primary pointer.
//
// A named input ("jump", "flyInput"...) can be driven by its name (scripts, tests) or by any of
// its bindings: a keyboard key, a gamepad button or an on-screen touch control.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace gb {

struct Vec2 {
  float x = 0, y = 0;
};

enum class InputDevice { Keyboard, Gamepad, Touch };

// The controls of each device that drive one named input.
struct InputBinding {
  std::string keyboard;
  std::string gamepad;
  std::string touch;
};

// The state of one control or named input this frame.
struct ControlState {
  bool held = false, pressed = false, released = false, release_after_frame = false;
  bool listed = false;  // among the controls whose edges the end of the frame clears
};

// A named input as a controller declares it: its name and its bindings (scene settings). The
// first read resolves it to its controls; bindings changed after that are not seen.
struct NamedInput {
  std::string name;
  InputBinding binding;

  // Filled by the input system on the first read: whose controls, and which (name first).
  struct Resolved {
    std::uint64_t input = 0;
    const ControlState* controls[4] = {};
  };
  mutable Resolved resolved{};
};

class Input {
 public:
  Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The movement stick, each axis -1 to 1; an axis that is not a finite number reads 0.
  Vec2 stick() const { return stick_; }
  void set_stick(Vec2 v);

  // Named inputs by name only: held now, went down this frame, went up this frame.
  bool held(std::string_view name) const;
  bool pressed(std::string_view name) const;
  bool released(std::string_view name) const;
  void hold(std::string_view name);
  void release(std::string_view name);
  // Down for exactly the next frame.
  void push(std::string_view name);

  // True while no control was driven since the end of the last frame and none is held: every
  // named input then reads as not held, not pressed and not released. Costs two loads.
  bool at_rest() const { return listed_.empty() && held_count_ == 0; }

  // A named input through its name or any of its bindings.
  bool held(const NamedInput& input) const;
  bool pressed(const NamedInput& input) const;
  bool released(const NamedInput& input) const;

  // The controls of the devices: a key, a gamepad button, an on-screen touch control.
  bool control_held(InputDevice device, std::string_view control) const;
  void hold_control(InputDevice device, std::string_view control);
  void release_control(InputDevice device, std::string_view control);
  void push_control(InputDevice device, std::string_view control);

  // The primary pointer, in screen pixels.
  bool pointer_down() const { return pointer_.down; }
  bool pointer_held() const { return pointer_.held; }
  bool pointer_up() const { return pointer_.up; }
  Vec2 pointer_position() const { return pointer_.position; }
  void pointer_press(Vec2 at);
  void pointer_move(Vec2 to) { pointer_.position = to; }
  void pointer_release();

  // Touches and presses that arrive between frames wait here; the engine's input step
  // delivers them in the order they came, after that frame's physics steps.
  void arrive(std::function<void()> delivery) { arrivals_.push_back(std::move(delivery)); }
  // A finger on the on-screen joystick at a reading; {0, 0} lets go. While a finger is on it
  // the stick reads the finger if a joystick control is shown, and rest while none is.
  void touch_stick(Vec2 reading);
  // An on-screen joystick: it takes the finger while its object is shown.
  void add_stick_control(Component& control);

  // What the device shows over the game ("interstitial"), asked when a touch lands: while it
  // answers something, no control of the game takes a press.
  void set_screen_cover(std::function<std::optional<std::string>()> cover) {
    cover_ = std::move(cover);
  }
  std::optional<std::string> screen_cover() const { return cover_ ? cover_() : std::nullopt; }

  // Called by the engine: the input step of a frame, and the end of a frame (this frame's
  // edges are gone).
  void deliver();
  void end_frame();

 private:
  using Button = ControlState;
  struct Pointer {
    bool down = false, held = false, up = false;
    Vec2 position;
  };
  // Looked up by string_view without building a string: inputs are read every frame.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Names to states; the states themselves sit together in `states_`, so that the controls
  // of one named input are read from a few neighbouring bytes.
  using Buttons = std::unordered_map<std::string, Button*, NameHash, std::equal_to<>>;
  static constexpr int kDevices = 3;

  static const Button* find(const Buttons& buttons, std::string_view name);
  // The state of a name, made on first use.
  Button& state(Buttons& buttons, std::string_view name) const;
  void hold_in(Buttons& buttons, std::string_view name);
  void release_in(Buttons& buttons, std::string_view name);
  void push_in(Buttons& buttons, std::string_view name);
  // Lists a control that was just driven, so that the end of the frame visits only those.
  void list(Button& b);
  const Buttons& controls(InputDevice device) const { return controls_[static_cast<int>(device)]; }
  Buttons& controls(InputDevice device) { return controls_[static_cast<int>(device)]; }
  // True when the input or a control bound to it on any device passes the test.
  template <class Test>
  bool any_bound(const NamedInput& input, Test test) const;
  // Its name and controls, resolved on the first read. Controls are made on the way: one never
  // touched reads as not held, as a missing one would, and none is ever erased, so the
  // pointers stay good for the life of this input system.
  const NamedInput::Resolved& resolve(const NamedInput& input) const;

  bool stick_control_shown();

  std::uint64_t serial_;  // tells the resolutions of two input systems apart
  Vec2 stick_;
  std::vector<std::function<void()>> arrivals_;
  std::vector<std::function<void()>> delivering_;
  std::optional<Vec2> finger_on_stick_;
  std::vector<ComponentRefBase> stick_controls_;
  mutable std::deque<Button> states_;  // never shrinks: its elements never move
  mutable Buttons buttons_;
  mutable Buttons controls_[kDevices];
  std::vector<Button*> listed_;
  std::size_t held_count_ = 0;  // controls held now, of every device and name
  Pointer pointer_;
  std::function<std::optional<std::string>()> cover_;
};

// The on-screen movement joystick: a finger's stick reading counts only while it is shown.
class TouchStick : public Component {
 public:
  std::string_view type_name() const override { return "TouchStick"; }
  void awake() override;
};

// An on-screen touch control: a button bound to `push` with the control's touch name as its
// argument presses that touch control for one frame ("TouchInput.push Fly_button").
class TouchInput : public Component {
 public:
  std::string_view type_name() const override { return "TouchInput"; }
  const Wiring& wiring() const override;

  // The touch control named `control` is pressed for one frame, held, or let go.
  void push(std::string_view control);
  void hold(std::string_view control);
  void release(std::string_view control);
};

}  // namespace gb
