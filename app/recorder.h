#pragma once
// The recording of a played session: a script that replays to the same state and ends with the
// checks of that state, so a recording is a regression test. Any front-end that runs commands
// on a session can drive one.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/ad_slots.h"
#include "app/commands.h"
#include "app/session.h"
#include "content/game_content.h"
#include "platform/headless/store.h"

namespace gb {

class Recorder {
 public:
  // Writes the header and the store as the session finds it; `out` must outlive the recorder.
  Recorder(std::ostream& out, Store& store, const GameContent& content);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // What one command did, with the frames it ran itself: a failed command stays in the replay
  // as a comment and the time it took, a refused tap as the check that it is refused.
  void command(const Command& c, const Outcome& o, std::uint64_t frames_ran);
  // Frames the front-end ran after a command so that its effect shows.
  void settle(std::uint64_t frames);
  // The checks of the state the session reached; written once, when the session ends. Of the
  // full-screen ad slots, only those whose state changed since the recording started.
  void end_state(Session& session);
  // Notes the ad slots' states as they are when the recording starts on a session that runs
  // already; until then every slot counts as none, as in a process not yet started.
  void note_slots(Session& session);

 private:
  void line(const std::string& text);
  void frames(std::uint64_t count);

  std::ostream& out_;
  const GameContent& content_;
  std::vector<SlotState> start_slots_ = std::vector<SlotState>(ad_slots().size(), SlotState::None);
};

}  // namespace gb
