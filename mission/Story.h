#pragma once
// A story panel inside a level: opens when the kill count reaches its threshold, takes the
// hero's controls away while it types, and releases its enemy group once a story is continued.
#include <string>

#include "platform/audio.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace gb {

class Story : public Component {
 public:
  std::string_view type_name() const override { return "Story"; }
  const Wiring& wiring() const override;
  void start() override;
  void update() override;

  ObjectRef story_canvas;
  ObjectRef mobile_control;  // the hero form's controls
  Ref<Text> story_statement_text;
  Ref<AudioSource> tik;
  std::string missionStatements;   // the story text
  int story_start_on_enemies = 0;  // the value of `kill` that opens the story
  ObjectRef new_enemies_on;        // released when a story is continued
  bool conditiion_checker = true;  // the release has not happened yet
  ObjectRef play_Btn;              // the continue control, shown when the typing is done
  bool check = false;              // the story has been opened
  float letterPause = 0.1f;

 private:
  void open();
  void release();
  // A story continued after its group was already released gives the controls back itself.
  void restore_after_late_continue();
  Sequence opening();
  // Hides the hero's controls and turns their joystick images off.
  void take_controls();
  void give_controls();
  // In vehicle form the hero's controls stay away; the vehicle's own are not touched.
  void give_controls_unless_vehicle();

  bool controls_held_ = false;  // opened and not yet given back
  bool typed_ = false;          // the continue control has been offered
};

}  // namespace gb
