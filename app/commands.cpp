/*
 * Runs script commands by mapping each name to a handler that acts on the session. execute() finds
 * the handler, starts the session unless the command only prepares the world, and turns exceptions
 * into failed outcomes, except store errors, which pass through. Handlers read their arguments
 * with the functions of app/arguments.h, whose Unmet exceptions end up as the outcome's text.
 * Device input is queued with Input::arrive and takes effect in a frame: the press commands run
 * that frame themselves, while the stick, key and pointer commands leave it to the caller.
 */
#include "app/commands.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

#include "app/arguments.h"
#include "app/expectations.h"
#include "app/network_commands.h"
#include "app/world.h"
#include "platform/headless/sqlite_store.h"
#include "platform/input.h"
#include "platform/kits/enemy_character.h"
#include "platform/kits/hero_controller.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace gb {

namespace {

using Handler = Outcome (*)(Session&, const Command&);

// Gives the text as written: a `$NAME` is not looked up here, unlike in the functions that read
// numbers and texts.
const std::string& word(const Command& c, std::string_view name) {
  return c.args.at(name).text;
}
float float_arg(Session& s, const Command& c, std::string_view name) {
  const double v = number_arg(s.engine(), c.args.at(name));
  // The negated comparison also rejects NaN, which fails every ordered comparison. Without this
  // test the cast below would be undefined for a double beyond the range of float.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
    throw Unmet(std::string(name) + " " + format_number(v) + " is out of range");
  return static_cast<float>(v);
}

// --- Time ---

Outcome wait(Session& s, const Command& c) {
  s.run_frames(s.frames_for(duration_arg(s.engine(), c.args.at("D"))));
  return {};
}

Outcome frames(Session& s, const Command& c) {
  s.run_frames(count_arg(s.engine(), c.args.at("N")));
  return {};
}

Outcome expect(Session& s, const Command& c) {
  const Check check = evaluate(s, *c.expectation);
  return {check.held, true, check.got};
}

// A scene counts once its first frame has run, so the check after it sees it started.
Check evaluate_ready(Session& s, const Expectation& expectation) {
  Check check = evaluate(s, expectation);
  if (check.held && expectation.name() == "scene" && !s.scene_started())
    return {false, "scene " + s.engine().active_scene() + " loaded, its first frame not run"};
  return check;
}

Outcome wait_until(Session& s, const Command& c) {
  const double seconds = duration_arg(s.engine(), c.args.at("D"));
  // The limit is fixed before the first check. With a limit of 3 the condition is tested up to
  // four times, once before any frame and once after each; with 0 it is still tested once.
  const std::uint64_t limit = s.frames_for(seconds);
  Check check = evaluate_ready(s, *c.expectation);
  // Once the application has quit no frame changes anything.
  for (std::uint64_t i = 0; i < limit && !check.held && !s.has_quit(); ++i) {
    s.run_frames(1);
    check = evaluate_ready(s, *c.expectation);
  }
  if (check.held) return {true, true, {}};
  return {false, true, check.got + " after " + format_number(seconds) + " s"};
}

// --- Player ---

std::string binding_text(const std::string& binding, const std::optional<std::string>& argument) {
  return argument ? binding + " " + script_word(*argument) : binding;
}

// What became of a finger's press on the controls bound to one operation.
struct Press {
  bool taken = false;
  std::string refusal;  // why none took it: "the control PATH is hidden"
};

// The first control that refuses for a reason other than being hidden speaks for them all:
// it is the one a tester looks at.
std::string refusal_of(const std::vector<Ref<Button>>& bound) {
  std::string first;
  for (const Ref<Button>& b : bound) {
    const Button* button = b.get();
    if (button == nullptr) continue;
    const std::string why = "the control " + button->object().path() + " " + button->refusal();
    if (button->object().active_in_hierarchy()) return why;
    if (first.empty()) first = why;
  }
  // Nothing was recorded only when every reference came back null, so no control is left to name.
  return first.empty() ? "the control bound to it is gone" : first;
}

// Lands a finger on the control bound to the command's operation and runs the frame that
// sees it; nullopt when no control is bound to it.
std::optional<Press> press(Session& s, const Command& c, std::string& binding_shown) {
  Engine& e = s.engine();
  const std::string& binding = word(c, "Component.operation");
  std::optional<std::string> argument;
  // An absent ARG is not the same as an empty one: absent matches a control whatever its argument,
  // while empty matches only a control whose argument is empty.
  if (const Word* a = c.args.find("ARG")) argument = text_arg(e, *a);
  // Set before any return, so the caller can name the binding even when no control matches it.
  binding_shown = binding_text(binding, argument);
  // Held as references, not raw pointers, because they are used later, inside the frame, where
  // each is tested for null before use.
  std::vector<Ref<Button>> bound;
  for (Button* b : e.find_components<Button>())
    if (b->binding() == binding && (!argument || b->argument() == *argument)) bound.emplace_back(b);
  if (bound.empty()) return std::nullopt;
  // The finger lands now and the next frame sees it: it presses the first control that takes
  // the press then.
  auto result = std::make_shared<Press>();
  // The action writes its result during the frame and this function reads it afterwards. Shared
  // ownership keeps the result valid for both, whichever finishes last.
  e.input().arrive([bound = std::move(bound), result] {
    for (const Ref<Button>& b : bound)
      if (Button* button = b.get(); button != nullptr && button->press()) {
        result->taken = true;
        return;
      }
    result->refusal = refusal_of(bound);
  });
  s.run_frames(1);
  return *result;
}

Outcome tap(Session& s, const Command& c) {
  std::string binding;
  const std::optional<Press> p = press(s, c, binding);
  if (!p) return {false, false, "no control bound to " + binding};
  if (p->taken) return {};
  Outcome o{false, false, p->refusal};
  // Sets a press that ran its frame and was turned down apart from a binding that matched nothing.
  // The console prints the first as refused and goes on to settle the world, but prints the second
  // as FAIL and stops there.
  o.refused = true;
  return o;
}

// A deliberate test of gating: the press must be refused.
Outcome expect_refused(Session& s, const Command& c) {
  std::string binding;
  const std::optional<Press> p = press(s, c, binding);
  // A missing control fails the check instead of counting as a refusal; otherwise a misspelt
  // operation would pass.
  if (!p) return {false, true, "no control bound to " + binding};
  if (p->taken) return {false, true, "a control bound to " + binding + " took the press"};
  return {true, true, {}};
}

Outcome call(Session& s, const Command& c) {
  Engine& e = s.engine();
  const std::string& binding = word(c, "Component.operation");
  // Splits the binding at its first dot: in "Door.open" the dot is at 4, so the type is the first
  // 4 characters and the operation starts at 5. Both views point into the command's own text,
  // which outlives this call.
  const auto dot = binding.find('.');
  const std::string_view type = std::string_view(binding).substr(0, dot);
  const std::string_view operation = std::string_view(binding).substr(dot + 1);
  const std::string argument = c.args.has("ARG") ? text_arg(e, c.args.at("ARG")) : std::string();
  // Only the first active component of the type is asked. If it does not accept the operation the
  // command fails, without trying others of the same type.
  for (Component* comp : e.find_components<Component>()) {
    if (comp->type_name() != type || !comp->object().active_in_hierarchy()) continue;
    if (comp->invoke(operation, argument)) return {};
    return {false, false, std::string(type) + " has no operation " + std::string(operation)};
  }
  return {false, false, "no active " + std::string(type)};
}

Outcome stick(Session& s, const Command& c) {
  const float x = float_arg(s, c, "X"), y = float_arg(s, c, "Y");
  // Checked before anything is queued, so a position out of range fails the command and leaves the
  // stick as it was.
  if (x < -1 || x > 1 || y < -1 || y > 1)
    return {false, false, "stick position " + format_number(x) + " " + format_number(y)};
  Input& input = s.engine().input();
  // The coordinates are captured by value because the action can run after this handler has
  // returned.
  input.arrive([&input, x, y] { input.touch_stick({x, y}); });
  return {};
}

// Device input reaches the game in the next frame's input step.
template <void (Input::*Change)(std::string_view)>
Outcome named_input(Session& s, const Command& c) {
  Input& input = s.engine().input();
  // The capture makes its own copy of the name, so the view passed to Input stays valid even if
  // the command is gone when the action runs.
  input.arrive([&input, name = word(c, "INPUT")] { (input.*Change)(name); });
  return {};
}

Outcome pointer_down(Session& s, const Command& c) {
  Input& input = s.engine().input();
  const Vec2 at{float_arg(s, c, "X"), float_arg(s, c, "Y")};
  input.arrive([&input, at] { input.pointer_press(at); });
  return {};
}
Outcome pointer_move(Session& s, const Command& c) {
  Input& input = s.engine().input();
  const Vec2 to{float_arg(s, c, "X"), float_arg(s, c, "Y")};
  input.arrive([&input, to] { input.pointer_move(to); });
  return {};
}
Outcome pointer_up(Session& s, const Command&) {
  Input& input = s.engine().input();
  input.arrive([&input] { input.pointer_release(); });
  return {};
}

// --- World ---

Outcome kill(Session& s, const Command& c) {
  const std::uint64_t n = count_arg(s.engine(), c.args.at("N"));
  std::vector<EnemyCharacter*> living;
  for (EnemyCharacter* enemy : s.engine().find_components<EnemyCharacter>())
    if (enemy->object().active_in_hierarchy() && enemy->current_health > 0) living.push_back(enemy);
  // Tested before any health changes: asking for 5 with 3 living fails and leaves all 3 untouched.
  if (living.size() < n)
    return {false, false, std::to_string(living.size()) + " living, active enemies"};
  // Writes the health field directly, without take_damage, and takes the enemies in the order
  // find_components listed them.
  for (std::uint64_t i = 0; i < n; ++i) living[i]->current_health = 0;
  return {};
}

Outcome damage(Session& s, const Command& c) {
  const float amount = float_arg(s, c, "N");
  if (c.args.has("OBJECT")) {
    component_at<EnemyCharacter>(s.engine(), word(c, "OBJECT"), "EnemyCharacter")
        .take_damage(amount);
  } else {
    require_hero(s.engine()).take_damage(amount);
  }
  return {};
}

// The object that touches OBJECT: the active hero, or a stand-in carrying TAG (a new one for
// every touch, the newest for a leave).
Object& toucher(Session& s, const Command& c, Object& at, bool fresh) {
  if (const Word* tag = c.args.find("TAG")) return s.stand_in(at, tag->text, fresh);
  return require_hero(s.engine()).object();
}

Outcome enter(Session& s, const Command& c) {
  Object& trigger = object_at(s.engine(), word(c, "OBJECT"));
  s.engine().physics().enter(trigger, toucher(s, c, trigger, true));
  return {};
}
Outcome leave(Session& s, const Command& c) {
  Object& trigger = object_at(s.engine(), word(c, "OBJECT"));
  s.engine().physics().leave(trigger, toucher(s, c, trigger, false));
  return {};
}
Outcome collide(Session& s, const Command& c) {
  Object& body = object_at(s.engine(), word(c, "OBJECT"));
  s.engine().physics().collide(body, toucher(s, c, body, true));
  return {};
}

Outcome move(Session& s, const Command& c) {
  // All three coordinates are read before set_position is called, so one that does not fit leaves
  // the object where it was.
  object_at(s.engine(), word(c, "OBJECT"))
      .set_position({float_arg(s, c, "X"), float_arg(s, c, "Y"), float_arg(s, c, "Z")});
  return {};
}

// A scene loads at the end of the frame after the request and starts in the next one.
constexpr int kFramesToStartAScene = 10;

Outcome load(Session& s, const Command& c) {
  Engine& e = s.engine();
  const std::string& name = word(c, "SCENE");
  // Taken before the request so that loading the scene that is already active is noticed too: its
  // name would stay the same, but the count changes.
  const std::uint64_t loads = s.scene_loads();
  e.load_scene(name);  // an unknown name writes the game's error line
  std::string scenes;
  bool known = false;
  for (const SceneEntry& entry : e.build_list()) {
    known = known || entry.name == name;
    scenes += (scenes.empty() ? "" : ", ") + entry.name;
  }
  if (!known)
    return {false, false, "no scene named " + name + " in the build list (" + scenes + ")"};
  // Ready when a tester looks: loaded, and its components started.
  for (int i = 0; i < kFramesToStartAScene && !s.has_quit(); ++i) {
    // Both tests are needed. The count alone would accept a scene whose components have not
    // started, and scene_started() alone could still be speaking of the previous scene.
    if (s.scene_loads() != loads && s.scene_started()) return {};
    s.run_frames(1);
  }
  // The loop tests before each frame, so what the last frame brought is seen only here. It also
  // comes before the quit test, so a scene that started counts even if the application then ended.
  if (s.scene_loads() != loads && s.scene_started()) return {};
  if (s.has_quit()) return {false, false, "the application has ended; " + name + " not started"};
  return {false, false,
          "scene " + e.active_scene() + " after " + std::to_string(kFramesToStartAScene) +
              " frames, " + name + " not started"};
}

Outcome set_stored(Session& s, const Command& c) {
  // Only a `$NAME` needs the running game; a literal must not start it.
  const Word& w = c.args.at("VALUE");
  const std::int32_t value =
      c.args.reads_values()
          ? int_arg(s.engine(), w)
          : static_cast<std::int32_t>(parse_integer(w.text, INT32_MIN, INT32_MAX).value_or(0));
  s.set_stored(word(c, "KEY"), value);
  return {};
}

Outcome delete_stored(Session& s, const Command& c) {
  s.delete_stored(word(c, "KEY"));
  return {};
}

Outcome wipe_stored(Session& s, const Command&) {
  s.wipe_stored();
  return {};
}

Outcome relaunch(Session& s, const Command&) {
  s.relaunch();
  return {};
}

// --- Output ---

Outcome mark(Session& s, const Command&) {
  s.mark();
  return {};
}

Outcome print_value(Session& s, const Command& c) {
  const std::string& name = word(c, "NAME");
  // Read first: a failing read prints nothing, so the FAIL line stands on its own.
  const std::string value = read_value(s.engine(), name).str();
  s.out() << name << " = " << value << '\n';
  return {};
}

Outcome print_stored(Session& s, const Command& c) {
  const std::string& key = word(c, "KEY");
  // A missing key is printed as absent, not as 0, so that a stored zero can be told from no entry.
  const std::optional<std::int32_t> v = s.store().find(key);
  s.out() << key << (v ? " = " + std::to_string(*v) : std::string(" absent")) << '\n';
  return {};
}

Outcome print_text(Session& s, const Command& c) {
  const std::string& path = word(c, "OBJECT");
  // Fetched before anything is written, so a lookup that throws leaves no half-printed line.
  const std::string text = in_quotes(component_at<Text>(s.engine(), path, "Text").text);
  s.out() << path << " = " << text << '\n';
  return {};
}

Outcome print_position(Session& s, const Command& c) {
  const std::string& path = word(c, "OBJECT");
  s.out() << path << " = " << format_vector(object_at(s.engine(), path).position()) << '\n';
  return {};
}

// Keys are the full command forms, such as "wait until", and must equal what Command::name()
// gives. They are views of string literals, which live as long as the program; a key built at run
// time would dangle.
const std::unordered_map<std::string_view, Handler> kHandlers = {
    {"wait", wait},
    {"frames", frames},
    {"wait until", wait_until},
    {"tap", tap},
    {"expect refused", expect_refused},
    {"call", call},
    {"stick", stick},
    {"hold", named_input<&Input::hold>},
    {"release", named_input<&Input::release>},
    {"push", named_input<&Input::push>},
    {"pointer down", pointer_down},
    {"pointer move", pointer_move},
    {"pointer up", pointer_up},
    {"kill", kill},
    {"damage", damage},
    {"enter", enter},
    {"leave", leave},
    {"collide", collide},
    {"move", move},
    {"load", load},
    {"set stored", set_stored},
    {"delete stored", delete_stored},
    {"wipe stored", wipe_stored},
    {"relaunch", relaunch},
    {"expect", expect},
    {"mark", mark},
    {"print", print_value},
    {"print stored", print_stored},
    {"print text", print_text},
    {"print position", print_position},
};

Handler handler(std::string_view name) {
  const auto found = kHandlers.find(name);
  // A name not in the table is passed on to network_command, and a null result from there means
  // that this build cannot run it.
  return found != kHandlers.end() ? found->second : network_command(name);
}

}  // namespace

// Uses the same lookup as execute(), so the two agree on which names are available.
bool can_execute(std::string_view name) {
  return handler(name) != nullptr;
}

Outcome execute(Session& session, const Command& command) {
  const Handler found = handler(command.name());
  // Tested before the session starts, so an unavailable command does not launch the game.
  if (found == nullptr)
    return {false, false, "'" + std::string(command.name()) + "' is not available in this build"};
  // Stands outside the try block: an exception thrown while starting leaves execute() instead of
  // becoming a failed outcome.
  if (!command.prepare()) session.start();
  try {
    return found(session, command);
  } catch (const Unmet& e) {
    return {false, false, e.what()};
  } catch (const StoreError&) {
    // Catch clauses are tried in order, so this one has to stay above the general one, which could
    // otherwise turn a store error into an ordinary failed command.
    throw;  // the store is unusable: the run ends
  } catch (const std::exception& e) {
    // The prefix tells an exception thrown while the command ran from an Unmet, whose message is
    // given bare.
    return {false, false, std::string("the game threw: ") + e.what()};
  }
}

}  // namespace gb
