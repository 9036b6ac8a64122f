// Script commands and expectations against a running game, on objects the tests make.
#include <gtest/gtest.h>

#include <sstream>

#include "app/commands.h"
#include "app/expectations.h"
#include "app/session.h"
#include "content/json_reader.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/headless/memory_store.h"
#include "platform/input.h"
#include "platform/kits/enemy_character.h"
#include "platform/kits/hero_controller.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace gb {
namespace {

// The static is filled on the first call and kept until the process ends, so the tests share one
// loaded copy instead of reading the content files for every session. If the load throws, the
// static stays unset and the next call tries again.
const GameContent& content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

// Records what reaches it: operations invoked by taps and calls, and touches delivered by the
// physics step. A test compares these records afterwards to see which object was reached and in
// what order.
struct Probe : Component {
  std::string_view type_name() const override { return "Probe"; }
  // Only "hit" is accepted. Returning false for any other operation is what lets "call Probe.miss"
  // report that Probe has no such operation. The argument is copied into a string, because a
  // string_view does not keep its characters alive.
  bool invoke(std::string_view operation, std::string_view argument) override {
    if (operation != "hit") return false;
    calls.emplace_back(argument);
    return true;
  }
  void on_trigger_enter(Object& other) override { touch("enter", other); }
  void on_trigger_exit(Object& other) override { touch("leave", other); }
  void on_collision_enter(Object& other) override { touch("collide", other); }
  // Writes a touch as its kind, the other object's name and its tag, so a tagged hero entering
  // gives "enter probe_hero#Player". The text does not depend on the other object living on.
  void touch(const char* what, Object& other) {
    events.push_back(std::string(what) + " " + other.name() + "#" + other.tag());
    others.emplace_back(&other);
  }
  std::vector<std::string> calls, events;
  // Filled in step with events: others[i] is the object of events[i]. It tells one object touching
  // twice from two objects that share a name and tag.
  std::vector<ObjectRef> others;
};

// Gives each test its own started session and drives it with script lines. run() takes a line
// through the parser and the executor, while ok() and failed() add the check on the outcome.
// GoogleTest builds a new fixture per test, so objects, log and frame count do not carry over.
class RunnerCommands : public ::testing::Test {
 protected:
  RunnerCommands() { session.start(); }

  // A blank line parses to no command. It throws here, since going on would dereference an empty
  // optional, and a mistyped test line should stop the test loudly.
  Outcome run(std::string_view line) {
    std::optional<Command> c = parse_line(line, 1);
    if (!c) throw std::logic_error("blank line");
    return execute(session, *c);
  }
  void ok(std::string_view line) {
    const Outcome o = run(line);
    EXPECT_TRUE(o.ok) << line << ": got " << o.got;
  }
  // The check is not fatal, so the message is returned even when the command unexpectedly passed,
  // and the caller's comparison then shows that text too.
  std::string failed(std::string_view line) {
    const Outcome o = run(line);
    EXPECT_FALSE(o.ok) << line;
    return o.got;
  }
  Engine& engine() { return session.engine(); }
  Object& make(const char* name, Object* parent = nullptr) { return engine().create(name, parent); }
  // Makes a hero carrying the "Player" tag, which the hero commands prefer over an untagged one.
  // It has no Rigidbody, so hero.gravity cannot be read from it.
  HeroController& make_hero() {
    Object& o = make("probe_hero");
    o.set_tag("Player");
    return o.add<HeroController>();
  }

  // Members are built in the order declared and destroyed in reverse. The session is handed the
  // store and the stream, so it has to stay below both.
  MemoryStore store;
  std::ostringstream out;
  Session session{store, content(), out, {}};
};

TEST_F(RunnerCommands, WaitRunsWholeFramesOfRealTime) {
  struct Case {
    const char* line;
    std::uint64_t frames;
  };
  // The default rate here is 60 frames a second and a part of a frame counts as a whole one: 4.5 s
  // is 270 frames, 250 ms is 15, 0.01 s is 0.6 and so 1, and 2m is 120 s or 7200 frames. Only a
  // wait of 0 runs none.
  const Case cases[] = {{"wait 4.5", 270}, {"wait 0.1", 6}, {"wait 250ms", 15}, {"wait 0", 0},
                        {"wait 0.01", 1},  {"frames 7", 7}, {"wait 2m", 7200},  {"wait 1ms", 1}};
  for (const Case& c : cases) {
    const std::uint64_t before = engine().frame_count();
    ok(c.line);
    EXPECT_EQ(engine().frame_count() - before, c.frames) << c.line;
  }
  // Scaled time follows the time scale; the wait is real time.
  engine().set_time_scale(0.5f);
  // At half scale the 60 frames of a one-second wait move the game clock by 0.5 s. The tolerance
  // takes up the rounding of the summed steps.
  const double scaled = engine().time();
  ok("wait 1");
  EXPECT_NEAR(engine().time() - scaled, 0.5, 1e-6);
}

// Builds its own session rather than using the fixture, whose options are the defaults. The 30 in
// the options is the frame rate, so 4.5 s becomes 135 frames here instead of 270.
TEST(RunnerFrames, FollowTheFrameRate) {
  MemoryStore store;
  std::ostringstream out;
  Session session(store, content(), out, {0, 30, false});
  EXPECT_EQ(session.frames_for(4.5), 135u);
  EXPECT_EQ(session.frames_for(0.1), 3u);
  // Rounding up must not turn a duration of exactly one frame into two because 1/30 has no exact
  // double. A negative duration gives zero frames rather than wrapping round in the unsigned
  // result.
  EXPECT_EQ(session.frames_for(1.0 / 30), 1u);
  EXPECT_EQ(session.frames_for(-1), 0u);
}

TEST_F(RunnerCommands, WaitUntilStopsWhenItHoldsAndFailsAfterTheLimit) {
  Object& flag = make("probe_flag");
  flag.set_active(false);
  // Shows its target in its tenth update and at no other time, which gives the wait a known frame
  // to stop at.
  struct Shower : Component {
    std::string_view type_name() const override { return "Shower"; }
    void update() override {
      if (++frames == 10) target->set_active(true);
    }
    ObjectRef target;
    int frames = 0;
  };
  make("probe_shower").add<Shower>().target = &flag;

  const std::uint64_t before = engine().frame_count();
  ok("wait until shown probe_flag within 1");
  EXPECT_EQ(engine().frame_count() - before, 10u);  // no frame past the one that showed it

  const std::uint64_t at = engine().frame_count();
  // The flag stays shown, so the opposite condition never comes true and the whole limit is used
  // up: 0.5 s at 60 frames a second is 30 frames. The message gives the state found at the end
  // together with the limit.
  EXPECT_EQ(failed("wait until hidden probe_flag within 0.5"), "probe_flag shown after 0.5 s");
  EXPECT_EQ(engine().frame_count() - at, 30u);
  // Already true: no frame at all.
  const std::uint64_t now = engine().frame_count();
  ok("wait until shown probe_flag within 5");
  EXPECT_EQ(engine().frame_count(), now);
}

TEST_F(RunnerCommands, TapPressesTheFirstControlThatTakesIt) {
  Probe& probe = make("probe_target").add<Probe>();
  // The next three controls are bound to the same operation and argument as probe_one and are made
  // before it, but each refuses a press for its own reason. The tap has to pass over them all to
  // reach probe_one.
  Object& hidden = make("probe_hidden");
  hidden.add<Button>().bind(probe, "hit", "1");
  hidden.set_active(false);
  Object& locked = make("probe_locked");
  Button& locked_button = locked.add<Button>();
  locked_button.bind(probe, "hit", "1");
  locked_button.interactable = false;
  Object& off = make("probe_image_off");
  // The button itself is enabled and interactable. The disabled image on the same object is enough
  // to make it refuse.
  off.add<Image>().set_enabled(false);
  off.add<Button>().bind(probe, "hit", "1");
  make("probe_one").add<Button>().bind(probe, "hit", "1");
  Object& two = make("probe_two");
  two.add<Button>().bind(probe, "hit", "2");

  // A tap without an argument matches a binding whatever its argument is, so probe_one answers and
  // the probe receives "1". With the 2 given, only probe_two matches.
  ok("tap Probe.hit");
  ok("tap Probe.hit 2");
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(failed("tap Probe.hit 3"), "no control bound to Probe.hit 3");
  EXPECT_EQ(failed("tap Probe.miss"), "no control bound to Probe.miss");

  // Bound but taking no press: the tap fails, naming the first shown control and why; a
  // deliberate test of the gating holds.
  engine().find("probe_one")->set_active(false);
  // Every control bound to hit now refuses. probe_hidden was made first but is not shown, so the
  // message names probe_locked, the first one that is.
  two.set_active(false);
  const Outcome refused = run("tap Probe.hit");
  EXPECT_FALSE(refused.ok);
  // The flag separates a press that was refused from a binding that does not exist. "expect
  // refused" holds for the first and fails for the second.
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.got, "the control probe_locked is not interactable");
  ok("expect refused Probe.hit");
  // Neither the failed tap nor the refused expectation reached the probe, so it still has just the
  // two earlier calls.
  EXPECT_EQ(probe.calls.size(), 2u);
  ok("expect refused Probe.hit 2");  // hidden, still bound
  EXPECT_EQ(failed("expect refused Probe.hit 3"), "no control bound to Probe.hit 3");
  two.set_active(true);
  EXPECT_EQ(failed("expect refused Probe.hit 2"), "a control bound to Probe.hit 2 took the press");
}

// Each reason a shown control refuses a finger's press, as the failed tap reports it.
TEST_F(RunnerCommands, ARefusedTapSaysWhyAndWhere) {
  Probe& probe = make("probe_target").add<Probe>();
  Object& panel = make("panel");
  // Each row makes a fresh control refuse in one way. The first hides the parent and leaves the
  // control's own active flag alone, so being hidden through an ancestor counts as well. The
  // lambdas capture nothing, which lets them be stored as plain function pointers.
  const struct {
    const char* name;
    void (*refuse)(Object&, Button&);
    const char* reason;
  } cases[] = {
      {"hidden", [](Object& o, Button&) { o.parent()->set_active(false); }, "is hidden"},
      {"disabled", [](Object&, Button& b) { b.set_enabled(false); }, "is disabled"},
      {"locked", [](Object&, Button& b) { b.interactable = false; }, "is not interactable"},
      {"dark", [](Object& o, Button&) { o.add<Image>().set_enabled(false); }, "has its image off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row switches the shared panel off. Without this line the later controls would all
    // be reported as hidden instead of for their own reason.
    panel.set_active(true);
    Object& control = make(c.name, &panel);
    Button& button = control.add<Button>();
    // The row's name serves as the argument, so the tap matches this control alone and not those
    // of earlier rows, which are still under the panel.
    button.bind(probe, "hit", c.name);
    c.refuse(control, button);
    const std::string binding = std::string("tap Probe.hit ") + c.name;
    EXPECT_EQ(failed(binding), "the control panel/" + std::string(c.name) + " " + c.reason);
    ok(std::string("expect refused Probe.hit ") + c.name);
  }
  EXPECT_TRUE(probe.calls.empty());
}

TEST_F(RunnerCommands, CallInvokesTheFirstActiveComponent) {
  // The sleeping Probe is made before the awake one, so taking the first component of the type
  // without looking at its active state would reach the wrong one.
  Object& asleep = make("probe_asleep");
  Probe& hidden = asleep.add<Probe>();
  asleep.set_active(false);
  Probe& probe = make("probe_awake").add<Probe>();
  ok("call Probe.hit \"an argument\"");
  // The variable is replaced by its value before the component is invoked, so the probe receives
  // the text "1" and not the variable's name.
  ok("call Probe.hit $timeScale");
  EXPECT_TRUE(hidden.calls.empty());
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"an argument", "1"}));
  // Two different failures: here an active Probe is found but its invoke returned false, while in
  // the next line no active component of that type exists.
  EXPECT_EQ(failed("call Probe.miss"), "Probe has no operation miss");
  EXPECT_EQ(failed("call Nobody.hit"), "no active Nobody");
}

TEST_F(RunnerCommands, KillTakesTheFirstLivingActiveEnemies) {
  std::vector<EnemyCharacter*> enemies;
  for (const char* name : {"probe_e0", "probe_e1", "probe_e2", "probe_e3", "probe_e4"})
    enemies.push_back(&make(name).add<EnemyCharacter>());
  // Of five enemies the first is dead and the second inactive, so "kill 2" must take the third and
  // fourth and leave the fifth at 100. The second kill then finds one candidate for two and
  // changes nothing.
  enemies[0]->current_health = 0;          // dead already
  enemies[1]->object().set_active(false);  // not in play
  ok("kill 2");
  EXPECT_EQ(enemies[2]->current_health, 0);
  EXPECT_EQ(enemies[3]->current_health, 0);
  EXPECT_EQ(enemies[4]->current_health, 100);
  EXPECT_EQ(failed("kill 2"), "1 living, active enemies");
  EXPECT_EQ(enemies[4]->current_health, 100);  // a kill that cannot be done does nothing
  ok("damage probe_e4 30");
  EXPECT_EQ(enemies[4]->current_health, 70);
  // A plain name is looked up among the objects, while the word hero asks for the hero component.
  // Each has its own message when nothing is found.
  EXPECT_EQ(failed("damage probe_hero 30"), "no object named probe_hero");
  EXPECT_EQ(failed("damage hero 30"), "no active hero");
}

TEST_F(RunnerCommands, HeroGravityIsItsBodysSwitch) {
  Object& o = make("probe_body_hero");
  Rigidbody& body = o.add<Rigidbody>();
  o.add<HeroController>();
  ok("expect value hero.gravity true");
  // Changed on the body directly, not through the hero, to show that hero.gravity reads the
  // Rigidbody's switch each time and keeps no copy.
  body.use_gravity = false;
  ok("expect value hero.gravity false");
}

TEST_F(RunnerCommands, TheHeroIsTheTaggedOneFirst) {
  // With no tagged hero in the scene, the untagged one takes the damage: 100 - 10 is 90. Once
  // make_hero() adds a tagged one, hero means that one although it was made later, and it goes
  // from 100 to 75.
  Object& loose = make("probe_loose_hero");
  HeroController& untagged = loose.add<HeroController>();
  ok("damage hero 10");
  EXPECT_EQ(untagged.current_health, 90);
  HeroController& hero = make_hero();
  ok("damage hero 25");
  EXPECT_EQ(hero.current_health, 75);
  ok("expect value hero.health 75");
  hero.object().set_position({1, 2, -3});
  ok("expect value hero.z -3");
  ok("move probe_hero 4 0 5");
  ok("expect value hero.x 4");
  EXPECT_EQ(hero.object().position(), (Vec3{4, 0, 5}));
}

TEST_F(RunnerCommands, TouchesGoThroughThePhysicsStep) {
  Object& door = make("probe_door");
  door.add<BoxCollider>().is_trigger = true;
  Probe& probe = door.add<Probe>();
  make_hero();
  // With no "by", the one who enters is the hero, which is why make_hero() comes first.
  ok("enter probe_door");
  EXPECT_TRUE(probe.events.empty());  // delivered in the next physics step
  // Three frames at 60 a second, in which the test counts on a physics step to deliver the touch
  // queued above.
  ok("wait 0.05");
  // No object named E_Plane exists in the test, so the command supplies one whose name and tag are
  // both E_Plane.
  ok("enter probe_door by E_Plane");
  ok("wait 0.05");
  // Both touches are queued before a single wait, and the events below show them arriving in the
  // order they were asked for.
  ok("leave probe_door by E_Plane");
  ok("collide probe_door by Bike_player");
  ok("wait 0.05");
  EXPECT_EQ(probe.events,
            (std::vector<std::string>{"enter probe_hero#Player", "enter E_Plane#E_Plane",
                                      "leave E_Plane#E_Plane", "collide Bike_player#Bike_player"}));
  // The same stand-in leaves as entered, at the volume's place.
  EXPECT_EQ(probe.others[1], probe.others[2]);
  // Leaving neither removes the E_Plane object nor makes another, so entering and leaving together
  // account for one.
  ok("expect count E_Plane 1");
  EXPECT_EQ(failed("enter probe_nowhere"), "no object named probe_nowhere");
}

// Device input arrives between frames and reaches the game in the next frame's input step.
TEST_F(RunnerCommands, InputCommandsArriveInTheNextFrame) {
  Input& input = engine().input();
  ok("hold jump");
  EXPECT_FALSE(input.held("jump"));
  ok("frames 1");
  EXPECT_TRUE(input.held("jump"));
  ok("release jump");
  EXPECT_TRUE(input.held("jump"));
  ok("frames 1");
  EXPECT_FALSE(input.held("jump"));
  ok("push attack");
  ok("frames 1");
  EXPECT_TRUE(input.released("attack"));  // down for that one frame
  // Down and move fall between the same two frames. Neither shows before the frame runs, and after
  // it the pointer is held at the moved position, so x is 30 and not 10.
  ok("pointer down 10 20");
  ok("pointer move 30 40");
  EXPECT_FALSE(input.pointer_held());
  ok("frames 1");
  EXPECT_TRUE(input.pointer_held());
  EXPECT_EQ(input.pointer_position().x, 30.0f);
  ok("pointer up");
  ok("frames 1");
  EXPECT_FALSE(input.pointer_held());
}

// The stick follows the finger only while an on-screen joystick is shown.
TEST_F(RunnerCommands, StickReadsRestWhileTheJoystickIsHidden) {
  Object& joystick = make("probe_joystick");
  joystick.add<TouchStick>();
  Input& input = engine().input();
  ok("stick 0.5 -1");
  EXPECT_EQ(input.stick().x, 0.0f);  // not before the next frame
  ok("frames 1");
  EXPECT_EQ(input.stick().x, 0.5f);
  EXPECT_EQ(input.stick().y, -1.0f);
  // Hiding the joystick makes the stick read rest but does not forget where the finger was put.
  // Once shown again, the joystick gives 0.5 without a new stick command.
  joystick.set_active(false);
  ok("frames 1");
  EXPECT_EQ(input.stick().x, 0.0f);
  EXPECT_EQ(input.stick().y, 0.0f);
  joystick.set_active(true);
  ok("frames 1");
  EXPECT_EQ(input.stick().x, 0.5f);
  ok("stick 0 0");
  ok("frames 1");
  EXPECT_EQ(input.stick().y, 0.0f);
  engine().remove_now(joystick);
  ok("stick 1 1");
  ok("frames 1");
  EXPECT_EQ(input.stick().x, 0.0f);  // no joystick at all takes no finger either
}

TEST_F(RunnerCommands, ExpectationsOnObjects) {
  Object& panel = make("probe_panel");
  Object& label = make("label", &panel);
  label.add<Text>().text = "Mission \"3\"";
  Image& image = label.add<Image>();
  image.fill_amount = 0.25f;
  Button& button = label.add<Button>();
  Animator& animator = label.add<Animator>();
  animator.play("Victory11");
  animator.set_bool("IsFlying", true);
  animator.set_trigger("Jump");
  label.add<AudioSource>().play();

  // Objects are named by path or by bare name. An animator bool that was never set reads as false,
  // and the fill of 0.2505 passes because it is 0.0005 from the actual 0.25.
  for (const char* line : {
           "expect shown probe_panel/label",
           "expect text probe_panel/label \"Mission \\\"3\\\"\"",
           "expect image label on",
           "expect fill label 0.2505",
           "expect interactable label yes",
           "expect anim label Victory11",
           "expect anim-bool label IsFlying true",
           "expect anim-bool label Other false",
           "expect trigger label Jump",
           "expect playing label yes",
           "expect named label 1",
           "expect count E_Plane 0",
       })
    ok(line);

  struct Failing {
    const char* line;
    const char* got;
  };
  // The messages are compared whole, so they are part of the behaviour. A text is reported with
  // quotes and escapes, in the same form a script would write it.
  const Failing failing[] = {
      {"expect hidden label", "label shown"},
      {"expect text label \"Mission 3\"", "\"Mission \\\"3\\\"\""},
      {"expect fill label 0.5", "fill 0.25"},
      {"expect fill label 0.2511", "fill 0.25"},  // just outside the 0.001 tolerance
      {"expect anim label Idle", "state \"Victory11\""},
      {"expect anim-bool label IsFlying false", "IsFlying = true"},
      {"expect trigger label Land", "trigger Land not set"},
      {"expect text probe_panel \"x\"", "probe_panel has no Text"},
      {"expect shown probe_panel/nothing", "no object named probe_panel/nothing"},
      {"expect named label 2", "1 active objects named label"},
  };
  for (const Failing& f : failing) EXPECT_EQ(failed(f.line), f.got) << f.line;

  image.set_enabled(false);
  button.interactable = false;
  label.get<AudioSource>()->stop();
  ok("expect image label off");
  ok("expect interactable label no");
  ok("expect playing label no");
  // Only the parent is switched off. The label counts as hidden through it and drops out of the
  // count of active objects.
  panel.set_active(false);
  ok("expect hidden label");
  ok("expect named label 0");                               // only active objects count
  EXPECT_EQ(failed("expect shown label"), "label hidden");  // found by path though inactive
}

// Where an object is, which way it faces, whether a component runs, and whether it is gone.
TEST_F(RunnerCommands, PlacesDirectionsComponentsAndRemovedObjects) {
  Object& base = make("probe_base");
  base.set_position({1, 0, 2});
  base.set_rotation(Quat::angle_axis(90, kUp));  // facing +x
  Object& arm = make("arm", &base);
  // The base's turn takes the local +z to the world's +x, so (0, 0, 3) becomes (3, 0, 0), and
  // adding the base's (1, 0, 2) gives (4, 0, 2).
  arm.set_local_position({0, 0, 3});  // 3 m ahead of the base: at (4, 0, 2)
  Image& image = arm.add<Image>();
  image.set_enabled(false);

  // Without a fourth number the tolerance is about 0.001: 4.0009 passes, while 2.0011 in the
  // failing list does not. A fourth number replaces it, so 4.4 is within 0.5 of 4. A direction is
  // brought to length one first, which turns (10, 0, 0.005) into about (1, 0, 0.0005).
  for (const char* line : {
           "expect position probe_base/arm 4 0 2",
           "expect position arm 4.0009 0 1.9991",
           "expect position arm 4.4 0 2 0.5",
           "expect facing arm 1 0 0",
           "expect facing arm 10 0 0.005 0.001",  // a direction of any length
           "expect enabled arm Image no",
           "expect gone probe_base/nothing",
           "expect gone nothing",
       })
    ok(line);

  struct Failing {
    const char* line;
    const char* got;
  };
  const Failing failing[] = {
      {"expect position arm 4 0 2.0011", "at (4, 0, 2)"},
      {"expect position arm 4 0 1 0.5", "at (4, 0, 2)"},
      {"expect facing arm 0 0 1", "facing (1, 0, 0)"},
      {"expect facing arm 1 0 0.1", "facing (1, 0, 0)"},
      {"expect enabled arm Image yes", "Image disabled"},
      {"expect enabled arm Button yes", "arm has no Button"},
      {"expect position nothing 0 0 0", "no object named nothing"},
      {"expect gone arm", "arm shown"},
  };
  for (const Failing& f : failing) EXPECT_EQ(failed(f.line), f.got) << f.line;

  base.set_active(false);
  // Hidden is not gone: the arm still exists under its inactive parent. Only removing the base,
  // which takes its child along, makes the expectation hold.
  EXPECT_EQ(failed("expect gone probe_base/arm"), "probe_base/arm hidden");
  engine().remove_now(base);
  ok("expect gone probe_base/arm");
  ok("expect gone arm");
  EXPECT_EQ(failed("expect hidden arm"), "no object named arm");
}

TEST_F(RunnerCommands, ValuesCompareWithinTolerance) {
  // The tolerance grows with the numbers, about one part in a million: at 1e9 a difference of 900
  // is accepted, while at 1 a difference of 0.000002 is not. Near zero a small fixed limit takes
  // over, without which nothing but zero itself would equal zero.
  EXPECT_TRUE(numbers_equal(1.0, 1.0000009));
  EXPECT_FALSE(numbers_equal(1.0, 1.000002));
  EXPECT_TRUE(numbers_equal(0.0, 0.00000009));
  EXPECT_FALSE(numbers_equal(0.0, 0.0000002));
  EXPECT_TRUE(numbers_equal(1e9, 1e9 + 900));

  make_hero().current_health = 40.5f;
  for (const char* line :
       {"expect value hero.health 40.5", "expect value hero.health >= 40.5",
        "expect value hero.health <= 40.5000001", "expect value hero.health > 40",
        "expect value hero.health < 41", "expect value hero.health != 40",
        "expect value timeScale 1", "expect value kill 0", "expect value key false",
        "expect value key != true", "expect value hero.grounded true",
        "expect value kill $enemies_count"})
    ok(line);
  EXPECT_EQ(failed("expect value hero.gravity true"), "the hero has no rigid body");
  // The strict comparisons fail on the equal value, while >= 40.5 held above.
  EXPECT_EQ(failed("expect value hero.health < 40.5"), "hero.health = 40.5");
  EXPECT_EQ(failed("expect value hero.health > 40.5"), "hero.health = 40.5");
  EXPECT_EQ(failed("expect value key true"), "key = false");

  // A timeout of -1 reads as the word never. It is not a number, so it neither equals 30 nor can
  // stand for a frame count.
  engine().set_sleep_timeout(-1);
  ok("expect value sleepTimeout never");
  EXPECT_EQ(failed("expect value sleepTimeout 30"), "sleepTimeout = never");
  EXPECT_EQ(failed("frames $sleepTimeout"), "$sleepTimeout = never, not a number");
  engine().set_sleep_timeout(30);
  ok("expect value sleepTimeout 30");
  EXPECT_EQ(failed("expect value sleepTimeout never"), "sleepTimeout = 30");
}

TEST_F(RunnerCommands, VariablesStandForNumbers) {
  // The value is checked as it stands and not rounded: 0.5 is refused as a frame count, whereas a
  // scale of 2 runs two frames.
  engine().set_time_scale(0.5f);
  EXPECT_EQ(failed("frames $timeScale"),
            "$timeScale = 0.5, not a whole number from 0 to 1000000000");
  engine().set_time_scale(2);
  const std::uint64_t before = engine().frame_count();
  ok("frames $timeScale");
  EXPECT_EQ(engine().frame_count() - before, 2u);
  ok("set stored Score $timeScale");
  ok("expect stored Score 2");
  ok("expect stored Score $timeScale");
  EXPECT_EQ(failed("damage hero $hero.health"), "no active hero");
}

TEST_F(RunnerCommands, LogWindowsAndAddresses) {
  engine().log().info("Ad loaded");
  engine().log().error("Ad failed");
  engine().log().info("Ad loaded");
  engine().application().open_url("https://example.test/game");
  ok("expect log \"Ad loaded\"");
  ok("expect error \"Ad failed\"");
  ok("expect log-count \"Ad loaded\" 2");
  // log-count includes errors, whereas "expect log" passes over them: the failed check below lists
  // the error among the other lines. no-log includes them too and fails on the same text.
  ok("expect log-count \"Ad failed\" 1");
  ok("expect opened \"https://example.test/game\"");
  EXPECT_EQ(failed("expect log \"Ad failed\""),
            "3 other lines since the mark, the last: info \"Ad loaded\", error \"Ad failed\", "
            "info \"Ad loaded\"");
  EXPECT_EQ(failed("expect no-log \"Ad failed\""), "1 such lines");
  EXPECT_EQ(failed("expect opened \"https://other.test\""), "opened \"https://example.test/game\"");

  // The mark starts a new window for log lines and opened addresses alike. What came before it no
  // longer counts, though it was matched a moment ago.
  ok("mark");
  ok("expect no-log \"Ad loaded\"");
  ok("expect log-count \"Ad loaded\" 0");
  EXPECT_EQ(failed("expect log \"Ad loaded\""), "no log line since the mark");
  EXPECT_EQ(failed("expect opened \"https://example.test/game\""), "nothing opened since the mark");
}

TEST_F(RunnerCommands, FramesStopOnceTheApplicationHasQuit) {
  EXPECT_EQ(failed("expect quit"), "the application is running");
  engine().application().quit();
  ok("expect quit");
  const std::uint64_t before = engine().frame_count();
  // The wait passes although no frame runs after the quit. The unchanged frame count at the end
  // covers this wait and the conditional one below.
  ok("wait 10");
  // Gives up at once instead of running 864000 frames that can change nothing.
  EXPECT_EQ(failed("wait until scene Nowhere within 4h"), "scene MainMenu after 14400 s");
  EXPECT_EQ(engine().frame_count(), before);
}

TEST_F(RunnerCommands, PrintWritesValuesAndTexts) {
  Object& label = make("probe_label");
  label.add<Text>().text = "say \"hi\"";
  label.set_position({1.5f, 0, -2});
  // A bare name prints a value, while text and position take an object. Texts come out quoted and
  // escaped, and numbers without trailing zeros.
  ok("print timeScale");
  ok("print text probe_label");
  ok("print position probe_label");
  EXPECT_EQ(out.str(),
            "timeScale = 1\nprobe_label = \"say \\\"hi\\\"\"\nprobe_label = (1.5, 0, -2)\n");
  EXPECT_EQ(failed("print text probe_nothing"), "no object named probe_nothing");
  EXPECT_EQ(failed("print position probe_nothing"), "no object named probe_nothing");
}

TEST_F(RunnerCommands, LoadingAnUnknownSceneIsTheGamesError) {
  const std::string got = failed("load Nowhere");
  // Only the start is compared, as the list of scenes goes on after MainScene.
  EXPECT_TRUE(
      got.starts_with("no scene named Nowhere in the build list (MainMenu, Loading_Char, "
                      "InappScene, Loading_Lvl, LevelManager, Loading, MainScene"))
      << got;
  // The failed load is also written to the game's own log as an error, apart from the command's
  // message.
  ok("expect error \"Scene 'Nowhere' is not in the build list\"");
  // A known scene is ready when the load returns: loaded, and its components started.
  const std::uint64_t before = engine().frame_count();
  ok("load LevelManager");
  ok("expect scene LevelManager");
  EXPECT_TRUE(session.scene_started());
  EXPECT_EQ(engine().frame_count(), before + 2) << "loaded at the end of one, started in the next";
}

}  // namespace
}  // namespace gb
