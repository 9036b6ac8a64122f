/*
 * Turns a session into a map from section key to JSON text. take_snapshot writes the network and
 * the status first and stops there when no game has started; otherwise it reads the process and
 * its engine for the rest. World objects and root trees get a key each, so a change in one leaves
 * the text of the others as it was. The sections are built as JSON values and dumped by json_text,
 * except the tree, which is appended as text by hand. stored_section stands apart and is called on
 * its own.
 */
#include "app/view_snapshot.h"

#include <string_view>
#include <vector>

#include "app/screen_state.h"
#include "app/stored_keys.h"
#include "app/values.h"
#include "app/world.h"
#include "mission/Increase_Health.h"
#include "mission/Patrolligpoints.h"
#include "mission/bottle_1.h"
#include "mission/bottle_2.h"
#include "mission/key_check.h"
#include "platform/kits/enemy_character.h"
#include "platform/kits/hero_controller.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "robot/robot_hero.h"

namespace gb {

using nlohmann::json;

// Indent -1 keeps the text on one line. The replace handler writes U+FFFD for an invalid byte,
// where the default strict handler would throw.
std::string json_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

bool shown(const Object& o) {
  return !o.removed() && o.active_in_hierarchy();
}

// A missing or empty Text falls back to the object's name, so a button without a caption can still
// be told apart.
std::string button_label(const Button& b) {
  if (const Text* t = b.object().get_in_children<Text>(); t != nullptr && !t->text.empty())
    return t->text;
  return b.object().name();
}

// An object can add no item, one or two: a Button ends the function with its single item, while a
// Text and a partly filled Image on the same object are both added.
void add_item(const Object& o, json& items) {
  if (const Button* b = o.get<Button>()) {
    // The game's own reason, the one a tap is refused with.
    const std::string why = b->refusal();
    // "ok" is derived from the refusal: an empty reason means a press is accepted, so "ok" and
    // "why" cannot disagree.
    items.push_back({{"k", "button"},
                     {"path", o.path()},
                     {"label", button_label(*b)},
                     {"binding", b->binding()},
                     {"arg", b->argument()},
                     {"ok", why.empty()},
                     {"why", why}});
    return;  // its label is part of it
  }
  if (const Text* t = o.get<Text>(); t != nullptr && t->enabled())
    items.push_back({{"k", "text"}, {"path", o.path()}, {"text", t->text}});
  // A full image (1.0) is left out as plain decoration; one at 0.4 is listed with its fill.
  if (const Image* i = o.get<Image>(); i != nullptr && i->enabled() && i->fill_amount < 1.0f)
    items.push_back({{"k", "image"}, {"path", o.path()}, {"fill", i->fill_amount}});
}

// The shown controls under a panel, down to (not into) the panels nested in it.
void collect_items(const Object& o, json& items) {
  for (const Object* child : o.children()) {
    // A hidden child is skipped with everything under it. A nested panel is skipped too, because
    // screen_section meets it in its own pass and would otherwise list its controls twice.
    if (!shown(*child) || is_screen_or_panel(*child)) continue;
    add_item(*child, items);
    // There is no descent below a button, or its caption would appear a second time as a text
    // item.
    if (child->get<Button>() == nullptr) collect_items(*child, items);
  }
}

// Walks the engine's flat object list, so a nested panel becomes an entry beside its parent. With
// nothing shown the result is [], not null, because it starts as an array.
json screen_section(Engine& engine) {
  json panels = json::array();
  for (const Object* o : engine.objects()) {
    if (!shown(*o) || !is_screen_or_panel(*o)) continue;
    json items = json::array();
    // The panel itself may carry a control, and collect_items looks at children alone.
    add_item(*o, items);
    collect_items(*o, items);
    panels.push_back({{"path", o->path()}, {"items", std::move(items)}});
  }
  return panels;
}

json banners_section(GameProcess& p) {
  json out = json::array();
  // Asks for one live banner per size and skips a size that has none. The width and height sent
  // are the banner's own, not those of the size asked for.
  for (const auto& [size, name] :
       {std::pair{AdSize::banner(), "small"}, std::pair{AdSize::medium_rectangle(), "medium"}}) {
    const BannerState* b = p.ad_sdk().live_banner(size);
    if (b == nullptr) continue;
    out.push_back({{"size", name},
                   {"w", b->size.width},
                   {"h", b->size.height},
                   {"pos", ad_position_name(b->position)},
                   {"unit", b->unit},
                   {"shown", b->shown},
                   {"loaded", b->loaded}});
  }
  return out;
}

// The primary network is asked first, so its ad is the one reported if both have one on screen.
// With neither, the section is still written, as the text null, which lets a closed ad show up as
// a change.
json fullscreen_section(GameProcess& p) {
  if (auto kind = p.ad_sdk().on_screen())
    return {{"kind", ad_kind_name(*kind)},
            {"network", "primary"},
            {"unit", *p.ad_sdk().on_screen_unit()}};
  if (const std::string* placement = p.second_ad_sdk().on_screen())
    return {{"kind", "second"}, {"network", "second"}, {"unit", *placement}};
  return nullptr;
}

json position_of(const Object& o) {
  const Vec3 v = o.position();
  return {v.x, v.y, v.z};
}

// Describes a hero for the map. "form" is a single choice in which the bike wins: with the bike
// active and isFlying set, it is "bike" while "flying" stays true.
json hero_entry(const HeroController& h, Engine& engine) {
  // The flying flag belongs to RobotHero, so another kind of hero counts as not flying.
  const auto* robot = dynamic_cast<const RobotHero*>(&h);
  const bool flying = robot != nullptr && robot->isFlying;
  bool bike = false;
  // The bike state comes from the value table and not from this hero; a value that is absent or
  // unavailable counts as no bike.
  if (const ValueDef* def = find_value("bike_active"); def != nullptr && def->available())
    bike = def->read(engine).flag;
  const char* form = bike ? "bike" : flying ? "flying" : "robot";
  json e = {{"kind", "hero"},
            {"form", form},
            {"health", h.current_health},
            {"flying", flying},
            {"active", &h == active_hero(engine)}};
  return e;
}

// Either sign of death is enough: health 0 with is_dead still false gives "dead" true. The
// inspector's "is_dead" in component_fields is the bare flag, so the two can differ.
json enemy_entry(const EnemyCharacter& enemy) {
  json e = {{"kind", "enemy"},
            {"health", static_cast<float>(enemy.current_health)},
            {"dead", enemy.is_dead || !(enemy.current_health > 0)}};
  if (const auto* patrol = enemy.object().get<Patrolligpoints>()) {
    json points = json::array();
    // A waypoint whose reference no longer resolves is dropped, so positions in this array need
    // not match indexes in the patrol's own list.
    for (const ObjectRef& w : patrol->waypoints)
      if (const Object* wp = w.get()) points.push_back(position_of(*wp));
    e["waypoints"] = std::move(points);
  }
  return e;
}

// The kind of a world object as the map draws it, or nullptr for one it does not draw.
json world_entry(const Object& o, Engine& engine) {
  // The first match decides, so the order matters: a hero or a pickup that also has a trigger
  // collider is reported as what it is, not as a trigger. A collider that is no trigger falls
  // through to null.
  if (const HeroController* h = o.get<HeroController>()) return hero_entry(*h, engine);
  if (const EnemyCharacter* e = o.get<EnemyCharacter>()) return enemy_entry(*e);
  if (o.get<key_check>() != nullptr) return {{"kind", "key"}};
  if (o.get<bottle_1>() != nullptr || o.get<bottle_2>() != nullptr ||
      o.get<Increase_Health>() != nullptr)
    return {{"kind", "pickup"}};
  if (const BoxCollider* box = o.get<BoxCollider>(); box != nullptr && box->is_trigger)
    return {{"kind", "trigger"}, {"size", {box->size.x, box->size.y, box->size.z}}};
  return nullptr;
}

// Writes a section for each shown object that world_entry recognises. The path is both key and
// field, so of two objects with the same path the later one in engine order is kept.
void add_world(Engine& engine, ViewSections& out) {
  for (const Object* o : engine.objects()) {
    if (!shown(*o)) continue;
    json e = world_entry(*o, engine);
    if (e.is_null()) continue;
    e["path"] = o->path();
    e["pos"] = position_of(*o);
    out["w/" + o->path()] = json_text(e);
  }
}

// The fields the inspector shows for the component types it knows.
json component_fields(const Component& c) {
  // The casts also match derived types, which are shown with the fields of their base. An unlisted
  // type gives an empty object, written as {} in the tree.
  if (const auto* t = dynamic_cast<const Text*>(&c)) return {{"text", t->text}};
  if (const auto* i = dynamic_cast<const Image*>(&c))
    return {{"fill", i->fill_amount}, {"material", i->material}};
  if (const auto* b = dynamic_cast<const Button*>(&c))
    return {{"binding", b->binding()},
            {"argument", b->argument()},
            {"interactable", b->interactable},
            {"takes_press", b->takes_press()}};
  if (const auto* h = dynamic_cast<const HeroController*>(&c))
    return {{"health", h->current_health}, {"stamina", h->current_stamina},
            {"grounded", h->is_grounded},  {"crouching", h->is_crouching},
            {"dead", h->is_dead()},        {"lock_input", h->lock_input}};
  if (const auto* e = dynamic_cast<const EnemyCharacter*>(&c))
    return {{"health", static_cast<float>(e->current_health)},
            {"max_health", e->max_health},
            {"is_dead", e->is_dead}};
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c))
    return {{"is_trigger", box->is_trigger}, {"size", {box->size.x, box->size.y, box->size.z}}};
  if (const auto* p = dynamic_cast<const Patrolligpoints*>(&c))
    return {{"number", p->number}, {"speed", p->speed}, {"Stop", p->Stop}};
  return json::object();
}

// Names, tags and types as JSON strings; bytes that are not UTF-8 pass through (the page's
// stream decoder shows them as replacement characters).
void append_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[(c >> 4) & 0xf];
          out += kHex[c & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The tree is most of a snapshot: written straight as text, not built as a JSON value first.
void append_tree_node(const Object& o, std::string& out) {
  out += R"({"n":)";
  append_string(out, o.name());
  // This is the object's own flag: a child of an inactive parent can still read true here.
  out += o.active_self() ? R"(,"a":true)" : R"(,"a":false)";
  if (o.tag_id() != 0) {
    out += R"(,"tag":)";
    append_string(out, o.tag());
  }
  out += R"(,"c":[)";
  bool first = true;
  for (const auto& c : o.components()) {
    out += first ? R"({"t":)" : R"(,{"t":)";
    first = false;
    append_string(out, c->type_name());
    out += c->enabled() ? R"(,"e":true,"f":)" : R"(,"e":false,"f":)";
    const json fields = component_fields(*c);
    out += fields.empty() ? "{}" : json_text(fields);
    out += '}';
  }
  out += ']';
  // The flag is reused to tell whether a child was written. "k" opens at the first child that is
  // not removed, so a node without such children has no "k", and the bracket is closed just when
  // it was opened.
  first = true;
  for (const Object* child : o.children()) {
    if (child->removed()) continue;
    out += first ? R"(,"k":[)" : ",";
    first = false;
    append_tree_node(*child, out);
  }
  if (!first) out += ']';
  out += '}';
}

// Inactive roots are kept, unlike in the world sections. Numbers count the roots kept: with roots
// A, B and C, removing A makes B tree/0 and C tree/1, and the key tree/2 disappears.
void add_tree(Engine& engine, ViewSections& out) {
  std::size_t index = 0;
  for (const Object* o : engine.objects()) {
    if (o->parent() != nullptr || o->removed()) continue;
    std::string text;
    append_tree_node(*o, text);
    out["tree/" + std::to_string(index++)] = std::move(text);
  }
}

json values_section(Engine& engine) {
  json out = json::object();
  for (const ValueDef& def : value_table()) {
    if (!def.available()) continue;
    // Caught per value, so one that cannot be read now does not lose the whole snapshot. Its
    // reason takes the value's place in parentheses, as in "(no active hero)".
    try {
      out[std::string(def.name)] = def.read(engine).str();
    } catch (const Unmet& e) {
      out[std::string(def.name)] = std::string("(") + e.what() + ")";
    }
  }
  return out;
}

std::string_view fill_name(FillAnswer a) {
  switch (a) {
    case FillAnswer::Fill:
      return "fill";
    case FillAnswer::NoFill:
      return "nofill";
    case FillAnswer::Error:
      return "error";
  }
  // Reached just by a value outside the enumerators; with no default case, a compiler can warn
  // when a new one is not handled.
  return "?";
}

json unit_answer(const UnitAnswer& a) {
  json out = {{"answer", fill_name(a.answer)}, {"latency", a.latency}};
  // The error text goes out with an Error answer alone, so a reader must treat the field as
  // optional.
  if (a.answer == FillAnswer::Error) out["error"] = a.error_text;
  return out;
}

std::string_view remote_fetch_name(RemoteFetchAnswer a) {
  switch (a) {
    case RemoteFetchAnswer::Succeed:
      return "succeed";
    case RemoteFetchAnswer::Fail:
      return "fail";
    case RemoteFetchAnswer::Pending:
      return "pending";
  }
  return "?";
}

json network_section(const SimulatedNetwork& n) {
  // Starts as an object so that an empty map is sent as {}; a default JSON value would be null.
  json units = json::object();
  for (const auto& [unit, answer] : n.units) units[unit] = unit_answer(answer);
  json out = {{"all", unit_answer(n.all)},
              {"units", std::move(units)},
              {"auto_play", n.auto_play},
              {"remote", n.remote_values},
              {"remote_fetch", remote_fetch_name(n.remote_fetch)},
              {"consent_required", n.consent_required},
              {"consent_denied", n.consent_denied},
              {"clock_offset", n.clock_offset}};
  // The optional failures appear as fields when they are set, and a missing field means none. The
  // second network's failure is sent as an array of two.
  if (n.consent_update_error) out["consent_update_error"] = *n.consent_update_error;
  if (n.consent_form_error) out["consent_form_error"] = *n.consent_form_error;
  if (n.second_init_failure)
    out["second_init_failure"] = {n.second_init_failure->first, n.second_init_failure->second};
  return out;
}

}  // namespace

ViewSections take_snapshot(Session& session) {
  ViewSections out;
  // The network belongs to the session, not to the process, so it can be shown before a game
  // starts.
  out["network"] = json_text(network_section(session.network()));
  if (!session.started()) {
    out["status"] = json_text({{"started", false}});
    return out;
  }
  GameProcess& p = session.process();
  Engine& engine = p.engine();
  out["status"] = json_text(
      {{"started", true}, {"scene", engine.active_scene()}, {"quit", session.has_quit()}});
  out["screen"] = json_text(screen_section(engine));
  out["banners"] = json_text(banners_section(p));
  out["fullscreen"] = json_text(fullscreen_section(p));
  out["values"] = json_text(values_section(engine));
  add_world(engine, out);
  add_tree(engine, out);
  return out;
}

std::string stored_section(Session& session) {
  json out = json::object();
  // The optional is tested, not the number, so a key stored as 0 is still listed.
  for (const std::string& key : progress_keys(session.content()))
    if (std::optional<std::int32_t> v = session.store().find(key)) out[key] = *v;
  return json_text(out);
}

}  // namespace gb
