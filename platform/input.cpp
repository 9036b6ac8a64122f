#include "platform/input.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

namespace {
// A reading that is not a number counts as the stick at rest: it would spread into every
// position and velocity driven by the stick.
float stick_axis(float value) {
  return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}
std::atomic<std::uint64_t> g_next_input_serial{1};
}  // namespace

Input::Input() : serial_(g_next_input_serial.fetch_add(1, std::memory_order_relaxed)) {}

void Input::set_stick(Vec2 v) {
  stick_ = {stick_axis(v.x), stick_axis(v.y)};
}

const Input::Button* Input::find(const Buttons& buttons, std::string_view name) {
  auto it = buttons.find(name);
  return it == buttons.end() ? nullptr : it->second;
}

Input::Button& Input::state(Buttons& buttons, std::string_view name) const {
  if (auto it = buttons.find(name); it != buttons.end()) return *it->second;
  Button& made = states_.emplace_back();
  buttons.emplace(std::string(name), &made);
  return made;
}

void Input::list(Button& b) {
  if (b.listed) return;
  b.listed = true;
  listed_.push_back(&b);
}

void Input::hold_in(Buttons& buttons, std::string_view name) {
  Button& b = state(buttons, name);
  if (!b.held) {
    b.pressed = true;
    ++held_count_;
  }
  b.held = true;
  b.release_after_frame = false;
  list(b);
}

void Input::release_in(Buttons& buttons, std::string_view name) {
  Button& b = state(buttons, name);
  if (b.held) {
    b.released = true;
    --held_count_;
  }
  b.held = false;
  list(b);
}

void Input::push_in(Buttons& buttons, std::string_view name) {
  hold_in(buttons, name);
  state(buttons, name).release_after_frame = true;
}

bool Input::held(std::string_view name) const {
  const Button* b = find(buttons_, name);
  return b && b->held;
}
bool Input::pressed(std::string_view name) const {
  const Button* b = find(buttons_, name);
  return b && b->pressed;
}
bool Input::released(std::string_view name) const {
  const Button* b = find(buttons_, name);
  return b && b->released;
}

void Input::hold(std::string_view name) {
  hold_in(buttons_, name);
}
void Input::release(std::string_view name) {
  release_in(buttons_, name);
}
void Input::push(std::string_view name) {
  push_in(buttons_, name);
}

const NamedInput::Resolved& Input::resolve(const NamedInput& input) const {
  NamedInput::Resolved& r = input.resolved;
  if (r.input == serial_) return r;
  r.controls[0] = &state(buttons_, input.name);
  const std::string* bound[] = {&input.binding.keyboard, &input.binding.gamepad,
                                &input.binding.touch};
  for (int d = 0; d < kDevices; ++d)
    r.controls[d + 1] = bound[d]->empty() ? nullptr : &state(controls_[d], *bound[d]);
  r.input = serial_;
  return r;
}

template <class Test>
bool Input::any_bound(const NamedInput& input, Test test) const {
  for (const Button* b : resolve(input).controls)
    if (b != nullptr && test(*b)) return true;
  return false;
}

// With no control held, none bound to the input can be.
bool Input::held(const NamedInput& input) const {
  return held_count_ > 0 && any_bound(input, [](const Button& b) { return b.held; });
}
// An edge is set only on a control driven since the end of the last frame, and every such
// control is listed: with none listed, nothing went down or up.
bool Input::pressed(const NamedInput& input) const {
  return !listed_.empty() && any_bound(input, [](const Button& b) { return b.pressed; });
}
bool Input::released(const NamedInput& input) const {
  return !listed_.empty() && any_bound(input, [](const Button& b) { return b.released; });
}

bool Input::control_held(InputDevice device, std::string_view control) const {
  const Button* b = find(controls(device), control);
  return b && b->held;
}
void Input::hold_control(InputDevice device, std::string_view control) {
  hold_in(controls(device), control);
}
void Input::release_control(InputDevice device, std::string_view control) {
  release_in(controls(device), control);
}
void Input::push_control(InputDevice device, std::string_view control) {
  push_in(controls(device), control);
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

void Input::touch_stick(Vec2 reading) {
  const Vec2 v{stick_axis(reading.x), stick_axis(reading.y)};
  if (v.x == 0 && v.y == 0) {
    finger_on_stick_.reset();
    stick_ = {};
  } else {
    finger_on_stick_ = v;
  }
}

void Input::add_stick_control(Component& control) {
  // Those of scenes left behind go, so the list stays as long as one scene's.
  std::erase_if(stick_controls_, [](const ComponentRefBase& r) { return !r; });
  stick_controls_.emplace_back(&control);
}

bool Input::stick_control_shown() {
  std::erase_if(stick_controls_, [](const ComponentRefBase& r) { return !r; });
  return std::any_of(stick_controls_.begin(), stick_controls_.end(), [](const ComponentRefBase& r) {
    return r.get_base()->object().active_in_hierarchy();
  });
}

void Input::deliver() {
  // A delivery may queue another (a press that taps again): that one waits for the next frame.
  if (!arrivals_.empty()) {
    delivering_.clear();
    delivering_.swap(arrivals_);
    for (const auto& delivery : delivering_) delivery();
    delivering_.clear();
  }
  if (finger_on_stick_) stick_ = stick_control_shown() ? *finger_on_stick_ : Vec2{};
}

void Input::end_frame() {
  // A pushed control is released here and stays listed, for its release edge to be cleared
  // at the end of the next frame. With none listed, no edge is set.
  pointer_.down = false;
  pointer_.up = false;
  if (listed_.empty()) return;
  std::size_t kept = 0;
  for (Button* b : listed_) {
    b->pressed = false;
    b->released = false;
    if (b->release_after_frame) {
      b->release_after_frame = false;
      if (b->held) --held_count_;
      b->held = false;
      b->released = true;  // seen by the frame after the push
      listed_[kept++] = b;
    } else {
      b->listed = false;
    }
  }
  listed_.resize(kept);
}

void TouchStick::awake() {
  engine().input().add_stick_control(*this);
}

void TouchInput::push(std::string_view control) {
  engine().input().push_control(InputDevice::Touch, control);
}
void TouchInput::hold(std::string_view control) {
  engine().input().hold_control(InputDevice::Touch, control);
}
void TouchInput::release(std::string_view control) {
  engine().input().release_control(InputDevice::Touch, control);
}

const Wiring& TouchInput::wiring() const {
  using C = TouchInput;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::push>("push"),
      operation<&C::hold>("hold"),
      operation<&C::release>("release"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

}  // namespace gb
