#pragma once
// Scene hooks into the analytics events: the mission's start is bound to the play control,
// and its end events fire when the completion or the failure screen first shows.
#include "platform/object.h"

namespace gb {

class DummyAnalyticsEvent : public Component {
 public:
  enum class Moment { None, Completed, Failed };

  std::string_view type_name() const override { return "DummyAnalyticsEvent"; }
  const Wiring& wiring() const override;
  // Its object shows once per mission: the screen it sits on has opened.
  void start() override;

  // The mission-started event.
  void Dummy();

  Moment on_show = Moment::None;
};

}  // namespace gb
