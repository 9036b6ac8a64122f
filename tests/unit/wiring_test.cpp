/*
 * Loads real scenes and small probe scenes and checks that controls, operations and required
 * references fit together. The first tests walk the game's build list and read the console's
 * listings. The probe tests pass a build function through a checked scene, where a fault stops the
 * load with a WiringError whose whole text is compared. The last two tests create components
 * straight in the engine, past that check, so that wrongly bound controls and bad arguments reach
 * the press and the dispatch, which answer with a result and an error line on the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sstream>

#include "app/help.h"
#include "menus/level_manager.h"
#include "menus_fixture.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/wiring.h"
#include "scenes/build_list.h"
#include "scenes/scene_kit.h"
#include "services/DynamicCross.h"

namespace gb {
namespace {

using menus_test::MenuGame;

// Kind and text must both match exactly. The whole log is searched, so a line written earlier in
// the same test counts too.
bool has_line(Engine& engine, TraceKind kind, const std::string& text) {
  for (const TraceLine& line : engine.log().lines())
    if (line.kind == kind && line.text == text) return true;
  return false;
}

// Every scene of the build list, and what its components make as they wake, is wired whole.
TEST_F(MenuGame, EverySceneOfTheBuildListIsWiredWhole) {
  for (const SceneEntry& scene : build_list(menus_test::content())) {
    SCOPED_TRACE(scene.name);
    // A scene that throws ends the whole test here, since nothing after it could be judged; the
    // expectations below let the loop go on to the next scene.
    ASSERT_NO_THROW(go_to(scene.name));
    EXPECT_EQ(engine().active_scene(), scene.name);
    EXPECT_EQ(wiring_faults(engine()), std::vector<std::string>{});
  }
}

// The console reads the same declarations: what `call` can reach, and only controls that run.
TEST_F(MenuGame, TheConsoleListsDeclaredOperationsAndRunnableControls) {
  go_to("LevelManager");
  std::ostringstream operations;
  print_operations(engine(), operations);
  EXPECT_NE(operations.str().find("  call LevelManager.MadClick ARG   # mission number\n"),
            std::string::npos)
      << operations.str();
  // The line break right after Back shows that no ARG is printed for an operation that takes none.
  EXPECT_NE(operations.str().find("  call LevelManager.Back\n"), std::string::npos);

  LevelManager* list = engine().find_components<LevelManager>().front();
  {
    Engine::Construction build(engine());
    // Misspelt on purpose. Making the control does not throw, because it is added after the scene
    // has loaded and so meets no scene check.
    make_control(engine(), "typo", nullptr, *list, "Bakc");
  }
  std::ostringstream controls;
  print_controls(engine(), controls);
  EXPECT_NE(controls.str().find("tap LevelManager.Back   # Canvas/Back\n"), std::string::npos)
      << controls.str();
  EXPECT_EQ(controls.str().find("Bakc"), std::string::npos) << controls.str();
}

// A small scene of real components, built through the same check as the game's scenes.
class WiringScene : public ::testing::Test {
 protected:
  // Returns the fault's text, or an empty string when the scene loads. Only WiringError is caught,
  // so any other exception fails the test instead of passing for a wiring fault.
  std::string build_fault(std::function<void(Engine&)> build) {
    engine.set_build_list({checked_scene("Probe_scene", std::move(build))});
    try {
      engine.load_first_scene();
    } catch (const WiringError& e) {
      return e.what();
    }
    return {};
  }
  // A mission list whose icons are filled, so that only the fault under test is left.
  static LevelManager& mission_list(Engine& e) {
    Object& o = e.create("mission_list");
    LevelManager& list = o.add<LevelManager>();
    list.MadIcons.emplace_back(&e.create("MadIcons[0]", &o));
    return list;
  }

  // The engine is given pointers to the store and the application, so both are declared before it
  // and destroyed after it.
  MemoryStore store;
  HeadlessApplication application{nullptr, "t", 0};
  Engine engine{{&store, &application}};
};

TEST_F(WiringScene, AControlBoundToAnUndeclaredOperationFailsTheBuildByName) {
  const std::string fault = build_fault([](Engine& e) {
    LevelManager& list = mission_list(e);
    // Made under the list's object, which is why the fault names it by the path mission_list/back.
    make_control(e, "back", &list.object(), list, "NoSuchOperation_typo");
  });
  EXPECT_EQ(fault,
            "scene 'Probe_scene' is wired wrongly:\n"
            "  mission_list/back: control bound to LevelManager.NoSuchOperation_typo: "
            "LevelManager does not declare NoSuchOperation_typo");
}

TEST_F(WiringScene, ArgumentsAreCheckedAgainstTheirKind) {
  const std::string fault = build_fault([](Engine& e) {
    LevelManager& list = mission_list(e);
    make_control(e, "mission_word", nullptr, list, "MadClick", "three");
    make_control(e, "mission_none", nullptr, list, "MadClick");
    make_control(e, "back_with_word", nullptr, list, "Back", "now");
    // The one good control among the four: it must be missing from the text below, which gathers
    // the other three faults in one throw, in the order they were made.
    make_control(e, "mission_3", nullptr, list, "MadClick", "3");
  });
  EXPECT_EQ(fault,
            "scene 'Probe_scene' is wired wrongly:\n"
            "  mission_word: control bound to LevelManager.MadClick: "
            "LevelManager.MadClick needs a mission number\n"
            "  mission_none: control bound to LevelManager.MadClick: "
            "LevelManager.MadClick needs a mission number\n"
            "  back_with_word: control bound to LevelManager.Back: "
            "LevelManager.Back takes no argument");
}

TEST_F(WiringScene, AnEmptyRequiredReferenceFailsTheBuildByName) {
  const std::string fault = build_fault([](Engine& e) {
    Object& panel = e.create("ParentCrossPromo");
    DynamicCross& cross = panel.add<DynamicCross>();
    // Second stays empty, so DynamicCross is reported for that reference alone.
    cross.First = &e.create("First", &panel);
    // A list with a hole is as empty as no list.
    LevelManager& list = panel.add<LevelManager>();
    list.MadIcons = {ObjectRef(&e.create("MadIcons[0]", &panel)), ObjectRef()};
  });
  EXPECT_EQ(fault,
            "scene 'Probe_scene' is wired wrongly:\n"
            "  ParentCrossPromo: DynamicCross needs Second\n"
            "  ParentCrossPromo: LevelManager needs MadIcons");
}

TEST_F(WiringScene, AWholeSceneBuildsAndWakes) {
  const std::string fault = build_fault([](Engine& e) {
    LevelManager& list = mission_list(e);
    make_control(e, "mission_3", nullptr, list, "MadClick", "3");
  });
  // An empty text only says that no WiringError came; the active scene's name shows that the load
  // went through.
  EXPECT_EQ(fault, "");
  EXPECT_EQ(engine.active_scene(), "Probe_scene");
}

// A press that cannot run says so on the log and does not count as taken.
TEST_F(WiringScene, APressThatCannotRunWritesAnErrorLine) {
  Engine::Construction build(engine);
  Object& cross_object = engine.create("cross");
  DynamicCross& cross = cross_object.add<DynamicCross>();
  Button& link = make_control(engine, "link", nullptr, cross, "OpenLink", "https://example.test");
  Button& typo = make_control(engine, "typo", nullptr, cross, "OpenLnk");

  EXPECT_TRUE(link.press());
  EXPECT_EQ(application.opened(), std::vector<std::string>{"https://example.test"});
  EXPECT_FALSE(typo.press());
  EXPECT_TRUE(has_line(engine, TraceKind::Error,
                       "Control 'typo' cannot run OpenLnk: DynamicCross does not declare OpenLnk"));

  // The link was made without a parent, so it outlives the component it is bound to and can still
  // be pressed.
  engine.remove_now(cross_object);
  EXPECT_FALSE(link.press());
  EXPECT_TRUE(has_line(engine, TraceKind::Error,
                       "Control 'link' cannot run OpenLink: its component is gone"));
}

// The one dispatch: the argument reaches the member in the form its kind gives.
TEST_F(WiringScene, DispatchRunsDeclaredOperationsWithTheirArguments) {
  Engine::Construction build(engine);
  DynamicCross& cross = engine.create("cross").add<DynamicCross>();
  LevelManager& list = engine.create("list").add<LevelManager>();
  EXPECT_EQ(run_operation(cross, "OpenLink", "https://a.test/b c"), RunResult::Ran);
  EXPECT_EQ(application.opened(), std::vector<std::string>{"https://a.test/b c"});
  // Differs from the declared name only in the case of one letter: names must match exactly.
  EXPECT_EQ(run_operation(cross, "Openlink", "x"), RunResult::NotDeclared);
  // In turn: nothing, a letter after the digit, a sign without digits, a number beyond a 32-bit
  // int, and a leading space, which strtol would have skipped.
  for (const char* bad : {"", "3a", "-", "99999999999", " 3"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(run_operation(list, "MadClick", bad), RunResult::BadArgument);
    EXPECT_TRUE(
        has_line(engine, TraceKind::Error,
                 "LevelManager.MadClick: '" + std::string(bad) + "' is not a mission number"));
  }
  EXPECT_EQ(parse_mission_number("20"), 20);
  // A minus sign is accepted before digits, so "-" above fails for want of a digit.
  EXPECT_EQ(parse_mission_number("-1"), -1);
}

}  // namespace
}  // namespace gb
