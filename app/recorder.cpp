#include "app/recorder.h"

#include <optional>

#include "app/ad_expectations.h"
#include "app/checked_output.h"
#include "app/screen_state.h"
#include "app/stored_keys.h"
#include "app/words.h"

namespace gb {

Recorder::Recorder(std::ostream& out, Store& store, const GameContent& content)
    : out_(out), content_(content) {
  out_ << "# Recorded by gearbots play; replay with: gearbots run FILE\n";
  // The replay starts from the store as this session found it.
  out_ << "wipe stored\n";
  for (const std::string& key : progress_keys(content))
    if (std::optional<std::int32_t> v = store.find(key))
      out_ << "set stored " << script_word(key) << ' ' << *v << '\n';
  flush_checked(out_);  // a file that takes nothing is found out before anything is played
}

void Recorder::line(const std::string& text) {
  out_ << text << '\n';
  flush_checked(out_);
}

void Recorder::frames(std::uint64_t count) {
  if (count > 0) line("frames " + std::to_string(count));
}

void Recorder::command(const Command& c, const Outcome& o, std::uint64_t frames_ran) {
  if (o.refused) {
    // The replay checks that the press is still refused; it runs the tap's frame too.
    line("expect refused" + c.text.substr(c.name().size()));
  } else if (!o.ok) {
    // The frames it ran stay in the replay: a `wait until` that ran out still took its time.
    line("# failed: " + c.text);
    frames(frames_ran);
  } else {
    line(c.text);
  }
}

void Recorder::settle(std::uint64_t count) {
  frames(count);
}

void Recorder::note_slots(Session& session) {
  start_slots_ = slot_states(session);
}

void Recorder::end_state(Session& session) {
  out_ << "# The state the session reached.\n";
  if (session.started()) {
    Engine& e = session.engine();
    out_ << "expect scene " << script_word(e.active_scene()) << '\n';
    for (const Object* o : e.objects())
      if (!o->removed() && o->active_in_hierarchy() && is_screen_or_panel(*o))
        out_ << "expect shown " << script_word(o->path()) << '\n';
    if (session.has_quit()) out_ << "expect quit\n";
    for (const std::string& check : banner_checks(session)) out_ << check << '\n';
    const std::string ad = ad_on_screen_kind(session);
    if (ad.empty())
      out_ << "expect no-ad-on-screen\n";
    else if (ad.find(' ') == std::string::npos)  // a placement of no slot has no check
      out_ << "expect ad-on-screen " << ad << '\n';
    for (const std::string& check : ad_slot_checks(session, start_slots_)) out_ << check << '\n';
  }
  for (const std::string& key : progress_keys(content_))
    if (std::optional<std::int32_t> v = session.store().find(key))
      out_ << "expect stored " << script_word(key) << ' ' << *v << '\n';
  flush_checked(out_);
}

}  // namespace gb
