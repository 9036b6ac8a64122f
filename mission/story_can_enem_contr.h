#pragma once
// The continue handler of a story panel: closes it and lets every story driver of the mission
// release its enemy group.
#include "platform/object.h"

namespace gb {

class story_can_enem_contr : public Component {
 public:
  std::string_view type_name() const override { return "story_can_enem_contr"; }
  const Wiring& wiring() const override;
  // Resets the shared flags `active_enemies` and `continuehogya`.
  void start() override;

  // Bound to the story panel's continue control.
  void story_continue();

  ObjectRef story_canvas;
};

}  // namespace gb
