#include "mission/Story.h"

#include <vector>

#include "core/keys.h"
#include "core/shared_values.h"
#include "mission/typewriter.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& Story::wiring() const {
  using C = Story;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::story_canvas>("story_canvas"),
      reference<&C::mobile_control>("mobile_control"),
      reference<&C::story_statement_text>("story_statement_text"),
      reference<&C::tik>("tik"),
      reference<&C::new_enemies_on>("new_enemies_on"),
      reference<&C::play_Btn>("play_Btn"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

namespace {
constexpr double kOpeningDelay = 2.0;

// The joystick images in the order "joy1", "joy2", "joyi". Tagged objects are found only while
// shown, so callers look them up before hiding the controls that hold them.
std::vector<Ref<Image>> joystick_images(Engine& engine) {
  std::vector<Ref<Image>> images;
  for (std::string_view tag : {tags::kJoy1, tags::kJoy2, tags::kJoyi})
    if (Object* joy = engine.find_with_tag(tag))
      if (Image* image = joy->get<Image>()) images.emplace_back(image);
  return images;
}

void set_images(const std::vector<Ref<Image>>& images, bool on) {
  for (const Ref<Image>& image : images)
    if (Image* i = image.get()) i->set_enabled(on);
}
}  // namespace

void Story::start() {
  check = false;
  conditiion_checker = true;
}

void Story::update() {
  const SharedValues& values = shared();
  if (values.kill == story_start_on_enemies && !check) open();
  if (values.active_enemies && conditiion_checker) release();
  restore_after_late_continue();
}

void Story::open() {
  check = true;
  start_sequence(opening());
  take_controls();
  controls_held_ = true;
}

Sequence Story::opening() {
  co_await wait_seconds(kOpeningDelay);
  set_shown(story_canvas, true);
  // Kept in a named local: the compiler mishandles aggregate temporaries inside `co_await`.
  TypewriterSetup typing{.text = missionStatements,
                         .display = story_statement_text,
                         .tick = tik,
                         .silent = [] { return shared().continuehogya; },
                         .letter_pause = letterPause,
                         .final_control = play_Btn};
  Sequence typewriter = type_text(std::move(typing));
  co_await std::move(typewriter);
  typed_ = true;
}

void Story::release() {
  conditiion_checker = false;
  set_shown(new_enemies_on, true);
  give_controls_unless_vehicle();
}

// Without this, a story that opens after another one was continued would keep the hero's
// controls hidden for the rest of the mission: its release came before it opened.
void Story::restore_after_late_continue() {
  const Object* panel = story_canvas.get();
  if (!controls_held_ || !typed_ || conditiion_checker || (panel && panel->active_self())) return;
  give_controls_unless_vehicle();
}

void Story::give_controls_unless_vehicle() {
  controls_held_ = false;
  give_controls();
  if (shared().bike_active) take_controls();
}

void Story::take_controls() {
  const std::vector<Ref<Image>> images = joystick_images(engine());
  set_shown(mobile_control, false);
  set_images(images, false);
}

void Story::give_controls() {
  set_shown(mobile_control, true);
  set_images(joystick_images(engine()), true);
}

}  // namespace gb
