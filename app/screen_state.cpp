/*
 * Renders the session's visible state as plain lines: the active scene, the shown screens and
 * panels, the texts, the ads and whether the game has quit. A session that has not started gets
 * one explanatory line instead, because asking it for its engine would start the process. The
 * engine supplies objects and texts, and the process's two ad SDKs supply the ads.
 */
#include "app/screen_state.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/words.h"
#include "platform/headless/headless_ad_sdk.h"
#include "platform/headless/headless_second_ad_sdk.h"
#include "platform/ui.h"

namespace gb {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, so each char goes in as unsigned char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// "banner small shown top" for each banner on screen, "ad interstitial UNIT" for the
// full-screen ad on screen.
void print_ads(GameProcess& process, std::ostream& out) {
  for (const auto& [size, name] :
       {std::pair{AdSize::banner(), "small"}, std::pair{AdSize::medium_rectangle(), "medium"}}) {
    // Asked per size, so a banner of each size can be listed at once.
    const BannerState* b = process.ad_sdk().live_banner(size);
    if (b != nullptr && b->shown)
      out << "banner " << name << " shown " << ad_position_name(b->position) << '\n';
  }
  if (auto kind = process.ad_sdk().on_screen())
    out << "ad " << ad_kind_name(*kind) << ' ' << *process.ad_sdk().on_screen_unit() << '\n';
  if (const std::string* placement = process.second_ad_sdk().on_screen())
    out << "ad second " << *placement << '\n';
}

}  // namespace

// Looks at names and ancestry alone; the caller filters out inactive and removed objects.
// "MainCanvas/Shop" passes through its root parent, while "MainCanvas/Shop/Icon" does not, since
// its parent is no root.
bool is_screen_or_panel(const Object& object) {
  const std::string name = lower(object.name());
  if (name.ends_with("canvas") || name.ends_with("panel") || name.ends_with("pannel")) return true;
  const Object* parent = object.parent();
  return parent != nullptr && parent->parent() == nullptr &&
         lower(parent->name()).find("canvas") != std::string::npos;
}

void print_screen_state(Session& session, std::ostream& out) {
  if (!session.started()) {
    out << "not started: the game starts with the first command that is not a stored-settings "
           "change\n";
    return;
  }
  Engine& engine = session.engine();
  out << "scene " << engine.active_scene() << '\n';
  std::string shown;
  for (const Object* o : engine.objects())
    if (!o->removed() && o->active_in_hierarchy() && is_screen_or_panel(*o))
      shown += (shown.empty() ? "shown " : ", ") + script_word(o->path());
  if (!shown.empty()) out << shown << '\n';
  for (const Text* t : engine.find_components<Text>())
    if (t->active_and_enabled())
      out << "text " << script_word(t->object().path()) << ' ' << in_quotes(t->text) << '\n';
  print_ads(session.process(), out);
  if (session.has_quit()) out << "quit\n";
}

}  // namespace gb
