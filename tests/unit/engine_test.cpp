/*
 * Runs the engine frame by frame with a headless application and an in-memory store, and pins down
 * when hooks, physics steps, sequences, removals and scene loads happen relative to one another.
 * Recorder components and sequences append to a shared journal that tests compare as a whole list,
 * so a missing, extra or misplaced call shows. The length passed to a frame decides the physics
 * work: steps are 0.02 s, and a frame that does not complete one has none. Sequences write through
 * raw pointers, so their targets must outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace gb {
namespace {

using Journal = std::vector<std::string>;

struct Probe : Component {
  std::string_view type_name() const override { return "Probe"; }
  // Written through without a null check from awake onwards, so it has to be set while a
  // Construction block still holds awake back.
  std::vector<std::string>* out = nullptr;
  void awake() override { out->push_back("awake"); }
  void start() override { out->push_back("start"); }
  void update() override { out->push_back("update"); }
  void late_update() override { out->push_back("late"); }
  void fixed_update() override { out->push_back("fixed"); }
};

TEST(Engine, FrameOrder) {
  MemoryStore store;
  HeadlessApplication app(nullptr, "t", 0);
  Engine engine({&store, &app});
  std::vector<std::string> calls;
  {
    Engine::Construction build(engine);
    engine.create("probe").add<Probe>().out = &calls;
  }
  EXPECT_EQ(calls, std::vector<std::string>{"awake"});
  engine.frame(0.02);  // a component starts before its first physics step
  EXPECT_EQ(calls, (std::vector<std::string>{"awake", "start", "fixed", "update", "late"}));
  calls.clear();
  engine.frame(0.02);
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "update", "late"}));
}

// Writes "label.hook" for every hook the engine calls; tests hang extra steps on it.
struct Recorder : Component {
  Recorder(std::string label, Journal* journal) : label(std::move(label)), journal(journal) {}
  std::string_view type_name() const override { return "Recorder"; }
  std::string label;
  Journal* journal;
  // Optional steps, skipped while empty. They run after the hook's own journal entry, so whatever
  // they cause is listed behind it, as in a.start followed by a.seq waits.
  std::function<void(Recorder&)> on_start;
  std::function<void(Recorder&)> on_update;
  std::function<void(Recorder&)> on_late;

  void note(const std::string& what) { journal->push_back(label + "." + what); }
  // The two idle states are separate: a component idle for update still gets its late step, and
  // the other way round.
  void idle(bool idle) { set_update_idle(idle); }
  void late_idle(bool idle) { set_late_idle(idle); }
  void awake() override { note("awake"); }
  void start() override {
    note("start");
    if (on_start) on_start(*this);
  }
  void update() override {
    note("update");
    if (on_update) on_update(*this);
  }
  void late_update() override {
    note("late");
    if (on_late) on_late(*this);
  }
  void fixed_update() override { note("fixed"); }
  void on_collision_enter(Object& other) override { note("hit " + other.name()); }
  void on_destroy() override { note("destroy"); }
};

// A component that only owns sequences.
struct Runner : Component {
  std::string_view type_name() const override { return "Runner"; }
};

// Marks the end of a sequence's frame, however it ends.
struct EndFlag {
  bool* ended;
  // Destroying a suspended coroutine also destroys its locals, so this runs for a sequence ended
  // from outside as well as for one that reaches its end.
  ~EndFlag() { *ended = true; }
};

// The label is taken by value because the coroutine then keeps its own copy; a reference to a
// caller's temporary would dangle after the first wait. The first entry is written before any time
// passes.
Sequence note_after(Journal* journal, std::string label, double seconds) {
  journal->push_back(label + " waits");
  co_await wait_seconds(seconds);
  journal->push_back(label + " resumes");
}

Sequence note_at_end_of_frame(Journal* journal, std::string label) {
  co_await wait_end_of_frame();
  journal->push_back(label);
}

// Stores the number of the frame it resumes in. Frames count from 1, so a caller's 0 means it is
// still waiting; the pointer must stay valid until then.
Sequence mark_frame_after(Engine* engine, double seconds, std::uint64_t* frame) {
  co_await wait_seconds(seconds);
  *frame = engine->frame_count();
}

// Ticks once a frame until it is ended from outside.
Sequence tick_every_frame(int* ticks, bool* ended) {
  EndFlag flag{ended};
  for (;;) {
    // Even a wait of zero gives control back until the next frame's resume pass; without that this
    // loop would not return.
    co_await wait_seconds(0);
    ++*ticks;
  }
}

class EngineTest : public ::testing::Test {
 protected:
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // The object and its journal label share one name, so entries can be matched with what
  // engine.find returns.
  Recorder& recorder(const std::string& name, Object* parent = nullptr) {
    return engine.create(name, parent).add<Recorder>(name, &journal);
  }
  Runner& runner(const std::string& name, Object* parent = nullptr) {
    return engine.create(name, parent).add<Runner>();
  }
  bool logged(const std::string& text) {
    for (const TraceLine& line : engine.log().lines())
      if (line.text == text) return true;
    return false;
  }

  // What sequences write to outlives the engine, which ends the sequences still waiting.
  Journal journal;
  struct Watch {
    int ticks = 0;
    bool ended = false;
  };
  Watch watch[2];
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 0};
  // Declared last and so destroyed first: its shutdown runs on_destroy hooks and ends waiting
  // sequences, which still write to the journal and the watches above, and it was given pointers
  // to the store and the application.
  Engine engine{{&store, &app}};
};

TEST_F(EngineTest, OneFrameRunsEveryStepInItsOrder) {
  // Second makes its recorder while it is built, which shows the order of a load: the builder
  // runs, the new component wakes, and scene_loaded is told last.
  engine.set_build_list({
      {"First", [this](Engine&) { journal.push_back("build First"); }},
      {"Second",
       [this](Engine&) {
         journal.push_back("build Second");
         recorder("c");
       }},
  });
  engine.scene_loaded().subscribe(
      [this](const std::string& name) { journal.push_back("loaded " + name); });
  engine.load_first_scene();
  ObjectRef b_ref;
  {
    Engine::Construction build(engine);
    Recorder& a = recorder("a");
    Recorder& b = recorder("b");
    b_ref = &b.object();
    // The sequence runs up to its first wait inside start_sequence, which puts a.seq waits before
    // b.start.
    a.on_start = [this](Recorder& self) {
      self.start_sequence(note_after(&journal, "a.seq", 0.02));
    };
    a.on_update = [this, b_ref](Recorder& self) {
      // Holds the requests back to the second frame. They are made in the middle of an update but
      // take effect once the late steps are done: first the end-of-frame sequence, then the
      // removal, then the scene load.
      if (engine.frame_count() != 2) return;
      self.start_sequence(note_at_end_of_frame(&journal, "a.end-of-frame"));
      engine.remove(*b_ref.get());
      engine.load_scene("Second");
    };
  }
  EXPECT_EQ(journal, (Journal{"build First", "loaded First", "a.awake", "b.awake"}));

  journal.clear();
  engine.input().arrive([this] { journal.push_back("input"); });
  engine.frame(0.02);  // starts come before the first physics step; input after physics
  EXPECT_EQ(journal, (Journal{"a.start", "a.seq waits", "b.start", "a.fixed", "b.fixed", "input",
                              "a.update", "b.update", "a.late", "b.late"}));

  journal.clear();
  // Reported before the frame, the contact waits for a physics step. It reaches both objects after
  // the first of the two steps and is not repeated after the second.
  engine.physics().collide(*engine.find("a"), *engine.find("b"));
  engine.input().arrive([this] { journal.push_back("input"); });
  engine.frame(0.04);  // two physics steps; the contact comes after the first step's callbacks
  EXPECT_EQ(journal,
            (Journal{"a.fixed", "b.fixed", "a.hit b", "b.hit a", "a.fixed", "b.fixed", "input",
                     "a.update", "b.update", "a.seq resumes", "a.late", "b.late", "a.end-of-frame",
                     "b.destroy", "a.destroy", "build Second", "c.awake", "loaded Second"}));
  EXPECT_FALSE(b_ref);
  EXPECT_EQ(engine.active_scene(), "Second");
  EXPECT_EQ(engine.find("a"), nullptr);

  journal.clear();
  // The frames before used up 0.06 s in three steps, and 0.01 s is half a step. c woke during the
  // load, so start is the next thing due for it.
  engine.frame(0.01);  // no physics step is due yet
  EXPECT_EQ(journal, (Journal{"c.start", "c.update", "c.late"}));
}

TEST_F(EngineTest, ObjectMadeDuringAnUpdateStartsBeforeTheLateSteps) {
  Recorder& maker = recorder("maker");
  maker.on_update = [this](Recorder&) {
    // Without this check the maker would add a component in every frame. The one made in the first
    // update wakes at once and starts before the late steps, but its own first update comes a
    // frame later.
    if (engine.frame_count() == 1) recorder("made");
  };
  frames(1, 0.005);  // short frames: no physics step
  EXPECT_EQ(journal, (Journal{"maker.awake", "maker.start", "maker.update", "made.awake",
                              "made.start", "maker.late", "made.late"}));
  journal.clear();
  frames(1, 0.005);
  EXPECT_EQ(journal, (Journal{"maker.update", "made.update", "maker.late", "made.late"}));
}

// An idle component keeps its place: passed over while idle, through rebuilds of the lists,
// and stepping in the very frame an earlier component wakes it.
TEST_F(EngineTest, IdleComponentIsPassedOverUntilWokenInItsPlace) {
  Recorder& first = recorder("first");
  Recorder& second = recorder("second");
  frames(1, 0.002);  // short frames: no physics step in the whole test
  second.idle(true);
  journal.clear();
  frames(1, 0.002);
  EXPECT_EQ(journal, (Journal{"first.update", "first.late", "second.late"}));

  recorder("third");  // the lists are made again
  // Switching first off and on must give it its old place back, ahead of second and third, instead
  // of the end of the order.
  first.set_enabled(false);
  first.set_enabled(true);
  journal.clear();
  frames(1, 0.002);
  EXPECT_EQ(journal, (Journal{"third.start", "first.update", "third.update", "first.late",
                              "second.late", "third.late"}));

  first.on_update = [&](Recorder&) { second.idle(false); };
  journal.clear();
  frames(1, 0.002);
  EXPECT_EQ(journal, (Journal{"first.update", "second.update", "third.update", "first.late",
                              "second.late", "third.late"}));
}

// The same for the after-all step: a component woken by one before it steps in that frame, one
// woken by a later one in the next.
TEST_F(EngineTest, LateIdleComponentIsPassedOverUntilWokenInItsPlace) {
  Recorder& first = recorder("first");
  Recorder& second = recorder("second");
  Recorder& third = recorder("third");
  frames(1, 0.002);
  second.late_idle(true);
  recorder("fourth");  // the lists are made again
  journal.clear();
  frames(1, 0.002);
  EXPECT_EQ(journal, (Journal{"fourth.start", "first.update", "second.update", "third.update",
                              "fourth.update", "first.late", "third.late", "fourth.late"}));

  // second's turn has already gone by when third wakes it: the coming frame lacks second.late and
  // the one after has it.
  third.on_late = [&](Recorder&) { second.late_idle(false); };
  journal.clear();
  frames(1, 0.002);
  EXPECT_EQ(journal, (Journal{"first.update", "second.update", "third.update", "fourth.update",
                              "first.late", "third.late", "fourth.late"}));
  journal.clear();
  frames(1, 0.002);
  EXPECT_EQ(journal, (Journal{"first.update", "second.update", "third.update", "fourth.update",
                              "first.late", "second.late", "third.late", "fourth.late"}));

  third.on_late = nullptr;
  second.late_idle(true);
  first.on_late = [&](Recorder&) { second.late_idle(false); };
  journal.clear();
  frames(1, 0.002);
  EXPECT_EQ(journal, (Journal{"first.update", "second.update", "third.update", "fourth.update",
                              "first.late", "second.late", "third.late", "fourth.late"}));
}

// Woken by a late step in frame F, a component takes part in the first physics step of F + 1.
TEST_F(EngineTest, ComponentWokenLateStepsPhysicsInTheNextFrame) {
  Object& hidden = engine.create("hidden");
  hidden.set_active(false);
  hidden.add<Recorder>("woken", &journal);
  frames(1, 0.02);
  hidden.set_active(true);  // between frames, as a late step or a sequence would
  // Showing the object called awake at once, so this also drops that entry and the list below
  // begins with start.
  journal.clear();
  frames(1, 0.02);
  EXPECT_EQ(journal, (Journal{"woken.start", "woken.fixed", "woken.update", "woken.late"}));
}

// Woken during a physics step, a component starts before the next step of the same frame.
TEST_F(EngineTest, ComponentWokenInAPhysicsStepStartsBeforeTheNextStep) {
  Object& hidden = engine.create("hidden");
  hidden.set_active(false);
  hidden.add<Recorder>("woken", &journal);
  recorder("shower");
  frames(1, 0.005);
  ObjectRef target(&hidden);
  struct Waker : Component {
    std::string_view type_name() const override { return "Waker"; }
    ObjectRef target;
    void fixed_update() override {
      // Acts in the first step alone: after it the object reports itself active. An ObjectRef
      // reads as null once its target has been removed.
      if (Object* o = target.get(); o && !o->active_self()) o->set_active(true);
    }
  };
  engine.create("waker").add<Waker>().target = target;
  frames(1, 0.005);  // the waker starts
  journal.clear();
  // The two frames before left 0.01 s over, which with 0.04 s covers two steps of 0.02 s. The
  // hidden object was made before shower, so in the second step its component comes first although
  // it woke last.
  frames(1, 0.04);  // two steps: the first wakes, the second already has the woken one
  EXPECT_EQ(journal,
            (Journal{"shower.fixed", "woken.awake", "woken.start", "woken.fixed", "shower.fixed",
                     "woken.update", "shower.update", "woken.late", "shower.late"}));
}

TEST_F(EngineTest, ConstructionWakesComponentsAddedToOlderObjectsToo) {
  Object& older = engine.create("older");
  Object& hidden = engine.create("hidden");
  hidden.set_active(false);
  {
    Engine::Construction build(engine);
    older.add<Recorder>("added", &journal);
    hidden.add<Recorder>("hidden", &journal);
    engine.create("new").add<Recorder>("new", &journal);
    // add returns while the components are still asleep. Awake comes for the batch when the block
    // ends, except under the hidden object, whose component wakes when it is shown.
    EXPECT_TRUE(journal.empty());
  }
  EXPECT_EQ(journal, (Journal{"added.awake", "new.awake"}));
  hidden.set_active(true);
  EXPECT_EQ(journal, (Journal{"added.awake", "new.awake", "hidden.awake"}));
}

TEST_F(EngineTest, FirstStepOfASequenceRunsAtOnce) {
  Runner& r = runner("r");
  r.start_sequence(note_after(&journal, "s", 1.0));
  EXPECT_EQ(journal, (Journal{"s waits"}));
}

// A wait resumes in the first frame whose scaled time has reached it, never a frame early.
TEST_F(EngineTest, WaitResumesOnTheFirstFrameThatReachesIt) {
  for (const double dt : {1.0 / 60, 1.0 / 30, 0.1, 0.7}) {
    SCOPED_TRACE(dt);
    std::uint64_t resumed_in = 0;
    MemoryStore s;
    HeadlessApplication a(nullptr, "t", 0);
    Engine e({&s, &a});
    Runner& r = e.create("r").add<Runner>();
    const double started = e.time();
    r.start_sequence(mark_frame_after(&e, 3.0, &resumed_in));
    double time_before = e.time();
    while (resumed_in == 0 && e.frame_count() < 1000) {
      time_before = e.time();
      e.frame(dt);
    }
    ASSERT_NE(resumed_in, 0u);
    EXPECT_EQ(resumed_in, e.frame_count());
    // Together these two bounds mean the first frame at or past three seconds: with 0.7 s frames,
    // time is 2.8 before the fifth frame and 3.5 after it. The 1e-6 allows for rounding when many
    // fractions such as 1/60 are added up.
    EXPECT_LT(time_before - started, 3.0 - 1e-6);
    EXPECT_GE(e.time() - started, 3.0 - 1e-6);
  }
}

TEST_F(EngineTest, PausedTimeHoldsWaitsUntilTheScaleReturns) {
  Runner& r = runner("r");
  std::uint64_t resumed_in = 0;
  r.start_sequence(mark_frame_after(&engine, 3.0, &resumed_in));
  // At this scale 100 s of real time add 0.001 s of scaled time, far from the three seconds waited
  // for.
  engine.set_time_scale(0.00001f);
  frames(6000);  // 100 s of real time
  EXPECT_EQ(resumed_in, 0u);
  EXPECT_NEAR(engine.unscaled_time(), 100.0, 1e-6);
  EXPECT_LT(engine.time(), 0.0011);

  engine.set_time_scale(1.0f);
  double time_before = engine.time();
  while (resumed_in == 0 && engine.frame_count() < 7000) {
    time_before = engine.time();
    frames(1);
  }
  EXPECT_EQ(resumed_in, engine.frame_count());
  EXPECT_LT(time_before, 3.0 - 1e-6);
  EXPECT_GE(engine.time(), 3.0 - 1e-6);
}

TEST_F(EngineTest, SequencesEndWithTheirOwner) {
  struct Case {
    const char* name;
    std::function<void(Engine&, Object& parent, Object& owner)> act;
    int ticks_after;  // a removal at the end of the frame still lets that frame's step run
  };
  const Case cases[] = {
      {"removed at the end of the frame", [](Engine& e, Object&, Object& o) { e.remove(o); }, 1},
      {"removed now", [](Engine& e, Object&, Object& o) { e.remove_now(o); }, 0},
      {"its parent removed now", [](Engine& e, Object& p, Object&) { e.remove_now(p); }, 0},
      {"deactivated", [](Engine&, Object&, Object& o) { o.set_active(false); }, 0},
      {"its parent deactivated", [](Engine&, Object& p, Object&) { p.set_active(false); }, 0},
      {"deactivated and shown again",
       [](Engine&, Object&, Object& o) {
         o.set_active(false);
         o.set_active(true);
       },
       0},
      {"scene left", [](Engine& e, Object&, Object&) { e.load_scene("Next"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ticks = 0;
    bool ended = false;
    MemoryStore s;
    HeadlessApplication a(nullptr, "t", 0);
    Engine e({&s, &a});
    e.set_build_list({{"Start", [](Engine&) {}}, {"Next", [](Engine&) {}}});
    e.load_first_scene();
    Object& parent = e.create("parent");
    Runner& r = e.create("owner", &parent).add<Runner>();
    r.start_sequence(tick_every_frame(&ticks, &ended));
    e.frame(1.0 / 60);
    ASSERT_EQ(ticks, 1);

    // The change falls between frames. A removal put off to the end of the frame leaves the
    // sequence one more tick, making two in total; the immediate kinds leave it at one.
    c.act(e, parent, r.object());
    e.frame(1.0 / 60);
    EXPECT_EQ(ticks, 1 + c.ticks_after);
    // Ten more frames would show a sequence that comes back, above all for the owner that is
    // active again: being shown does not restart what hiding ended.
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(ticks, 1 + c.ticks_after);
    EXPECT_TRUE(ended);
    EXPECT_EQ(e.sequences().waiting(), 0u);
  }
}

// A sequence's locals may refer to its component, so the sequence must be gone before the
// component's memory is.
TEST_F(EngineTest, SequenceEndsInTheFrameItsOwnerIsRemoved) {
  Runner& r = runner("owner");
  // The flag lives in the fixture because a sequence that was still waiting would be ended by the
  // engine's destructor, after this body's locals are gone.
  r.start_sequence(tick_every_frame(&watch[0].ticks, &watch[0].ended));
  engine.remove(r.object());
  frames(1);
  EXPECT_TRUE(watch[0].ended);
}

// act runs from inside the resumed sequence, so what it removes is removed while the engine is
// still going through the sequences due in that frame.
Sequence tick_then_act(int* ticks, int act_on_tick, std::function<void()> act) {
  for (;;) {
    co_await wait_seconds(0);
    if (++*ticks == act_on_tick) act();
  }
}

// One resumed sequence ends another's owner; the other is due later in the same pass.
TEST_F(EngineTest, OwnerLostDuringTheResumePassEndsItsSequenceAtOnce) {
  struct Case {
    const char* name;
    void (*act)(Engine&, Object& victim);
  };
  const Case cases[] = {
      {"removed now", [](Engine& e, Object& v) { e.remove_now(v); }},
      {"deactivated", [](Engine&, Object& v) { v.set_active(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int actor_ticks = 0;
    int victim_ticks = 0;
    bool victim_ended = false;
    MemoryStore s;
    HeadlessApplication a(nullptr, "t", 0);
    Engine e({&s, &a});
    Runner& actor = e.create("actor").add<Runner>();
    Runner& victim = e.create("victim").add<Runner>();
    Engine* engine_ptr = &e;
    Object* victim_object = &victim.object();
    const auto act = c.act;
    // Started first, the actor is resumed first. In frame 3 it acts before the victim's turn, so
    // the victim stops at the 2 ticks of frames 1 and 2 while the actor goes on to 6. The lambda
    // copies what it captures, hence pointers to the engine and the object.
    actor.start_sequence(tick_then_act(&actor_ticks, 3, [=] { act(*engine_ptr, *victim_object); }));
    victim.start_sequence(tick_every_frame(&victim_ticks, &victim_ended));
    for (int i = 0; i < 6; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(actor_ticks, 6);
    EXPECT_EQ(victim_ticks, 2);
    EXPECT_TRUE(victim_ended);
  }
}

TEST_F(EngineTest, RemovedComponentStartsNoSequence) {
  Runner& r = runner("gone");
  engine.remove_now(r.object());
  // A newcomer made before the stale call must not be handed the sequence meant for the removed
  // component.
  runner("takes its place");
  r.start_sequence(note_after(&journal, "late", 1.0));  // its memory lives to the frame's end
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(engine.sequences().waiting(), 0u);
  frames(1);
}

TEST_F(EngineTest, KeptObjectKeepsItsSequencesAcrossALoad) {
  engine.set_build_list({{"One", [](Engine&) {}}, {"Two", [](Engine&) {}}});
  engine.load_first_scene();
  Object& keeper_root = engine.create("keeper");
  Runner& kept = engine.create("kept child", &keeper_root).add<Runner>();
  engine.keep_across_loads(kept.object());  // keeps its whole root
  Runner& left = runner("left");
  Watch& k = watch[0];
  Watch& l = watch[1];
  kept.start_sequence(tick_every_frame(&k.ticks, &k.ended));
  left.start_sequence(tick_every_frame(&l.ticks, &l.ended));

  // The load happens at the end of the next frame. Both sequences tick in that frame; left goes
  // with its scene at 1 tick, and the kept one runs on through all five.
  engine.load_scene("Two");
  frames(5);
  EXPECT_EQ(engine.active_scene(), "Two");
  EXPECT_EQ(k.ticks, 5);
  EXPECT_FALSE(k.ended);
  EXPECT_EQ(l.ticks, 1);
  EXPECT_TRUE(l.ended);
  EXPECT_NE(engine.find("kept child"), nullptr);
  EXPECT_EQ(engine.find("left"), nullptr);
}

TEST_F(EngineTest, UnknownSceneIsLoggedAndChangesNothing) {
  engine.set_build_list({{"One", [](Engine&) {}}});
  engine.load_first_scene();
  runner("stays");
  int loads = 0;
  // Subscribed after the first load, so loads stays 0 unless one of the two bad requests gets
  // through.
  engine.scene_loaded().subscribe([&](const std::string&) { ++loads; });
  engine.load_scene("Nowhere");
  engine.load_scene(std::size_t{5});
  frames(2);
  EXPECT_TRUE(logged("Scene 'Nowhere' is not in the build list"));
  EXPECT_TRUE(logged("Scene #5 is not in the build list"));
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(engine.active_scene(), "One");
  EXPECT_NE(engine.find("stays"), nullptr);
}

Sequence child_steps(Journal* journal, bool* ended) {
  EndFlag flag{ended};
  journal->push_back("child begins");
  co_await wait_seconds(1.0);
  journal->push_back("child ends");
}

Sequence parent_steps(Journal* journal, bool* child_ended, bool* ended) {
  EndFlag flag{ended};
  journal->push_back("parent begins");
  // The child's first step runs at once, and this sequence goes on in the same frame in which the
  // child ends, without an extra frame between them.
  co_await child_steps(journal, child_ended);
  journal->push_back("parent after child");
  co_await wait_seconds(1.0);
  journal->push_back("parent ends");
}

TEST_F(EngineTest, AwaitedSequenceRunsAsAStep) {
  Runner& r = runner("r");
  bool& child_ended = watch[0].ended;
  bool& parent_ended = watch[1].ended;
  r.start_sequence(parent_steps(&journal, &child_ended, &parent_ended));
  EXPECT_EQ(journal, (Journal{"parent begins", "child begins"}));

  // Quarter seconds add up exactly in binary, so no tolerance is needed. The parent's own second
  // begins at t = 1.0, when the child is done; at t = 1.75 the journal still has four entries, and
  // the fifth comes at 2.0.
  frames(4, 0.25);  // t = 1.0
  EXPECT_EQ(journal,
            (Journal{"parent begins", "child begins", "child ends", "parent after child"}));
  EXPECT_TRUE(child_ended);
  frames(3, 0.25);
  EXPECT_EQ(journal.size(), 4u);
  frames(1, 0.25);  // t = 2.0
  EXPECT_EQ(journal.back(), "parent ends");
  EXPECT_TRUE(parent_ended);
}

TEST_F(EngineTest, RemovingTheOwnerEndsAnAwaitedSequenceToo) {
  Runner& r = runner("r");
  bool& child_ended = watch[0].ended;
  bool& parent_ended = watch[1].ended;
  r.start_sequence(parent_steps(&journal, &child_ended, &parent_ended));
  frames(1, 0.25);
  // The parent is suspended on the child here. Two more seconds of frames would let both waits
  // come due, so an unchanged journal shows that neither was left behind.
  engine.remove_now(r.object());
  frames(8, 0.25);
  EXPECT_EQ(journal, (Journal{"parent begins", "child begins"}));
  EXPECT_TRUE(child_ended);
  EXPECT_TRUE(parent_ended);
}

TEST_F(EngineTest, DelayedRemovalCountsScaledTime) {
  // Asked for before a paused stretch, and after one: only scaled time counts either way.
  for (const bool asked_after_pause : {false, true}) {
    SCOPED_TRACE(asked_after_pause ? "asked for after the pause" : "asked for before the pause");
    const std::string label = asked_after_pause ? "late" : "doomed";
    Recorder& doomed = recorder(label);
    const ObjectRef ref = &doomed.object();
    const Ref<Recorder> component = &doomed;
    const double start = engine.time();
    if (!asked_after_pause) engine.remove(doomed.object(), 2.0);

    engine.set_time_scale(0.00001f);
    frames(40, 0.25);  // 10 s of real time
    // Ten real seconds have added 0.0001 s of scaled time. Where the removal was asked for before
    // the pause, counting real time would have carried it out after two of them.
    EXPECT_TRUE(ref);
    engine.set_time_scale(1.0f);
    const double asked = engine.time();
    if (asked_after_pause) engine.remove(doomed.object(), 2.0);
    const double due = (asked_after_pause ? asked : start) + 2.0;
    while (ref && engine.frame_count() < 400) {
      EXPECT_LT(engine.time(), due - 1e-6);
      frames(1, 0.25);
    }
    EXPECT_FALSE(ref);
    EXPECT_FALSE(component);
    EXPECT_GE(engine.time(), due - 1e-6);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), label + ".destroy"), 1);
  }
}

TEST_F(EngineTest, HandlesReadMissingOnceTheirTargetIsGone) {
  Object& parent = engine.create("parent");
  Recorder& child = recorder("child", &parent);
  const ObjectRef parent_ref = &parent;
  const ObjectRef child_ref = &child.object();
  const Ref<Recorder> component = &child;

  engine.remove(parent);
  EXPECT_EQ(parent_ref.get(), &parent);  // until the end of the frame
  EXPECT_EQ(component.get(), &child);
  // Removing the parent takes the child along, so the handles to the child's object and component
  // go missing too.
  frames(1);
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(component);
  EXPECT_EQ(component.get(), nullptr);

  Recorder& other = recorder("other");
  const ObjectRef other_ref = &other.object();
  engine.remove_now(other.object());
  EXPECT_FALSE(other_ref);  // at once

  // New objects take the freed places; old handles must not find them.
  frames(1);
  for (int i = 0; i < 4; ++i) recorder("new" + std::to_string(i));
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(other_ref);
  EXPECT_FALSE(component);
  EXPECT_FALSE(ObjectRef(nullptr));
}

TEST_F(EngineTest, FindWithTagUsesCreationOrderAndSkipsHiddenAndRemoved) {
  Object& untagged = engine.create("untagged");
  Object& e1 = engine.create("e1");
  Object& player = engine.create("player");
  Object& e2 = engine.create("e2");
  Object& folder = engine.create("folder");
  Object& e3 = engine.create("e3", &folder);
  e1.set_tag("Enemy");
  player.set_tag("Player");
  e3.set_tag("Enemy");
  e2.set_tag("Enemy");  // tagged after e3, still found before it
  auto names = [&](std::string_view tag) {
    std::vector<std::string> out;
    for (Object* o : engine.find_all_with_tag(tag)) out.push_back(o->name());
    return out;
  };

  EXPECT_EQ(engine.find_with_tag("Enemy"), &e1);
  EXPECT_EQ(names("Enemy"), (std::vector<std::string>{"e1", "e2", "e3"}));
  EXPECT_EQ(engine.find_with_tag("Nobody"), nullptr);
  EXPECT_TRUE(names("Nobody").empty());
  EXPECT_EQ(engine.find_with_tag("Untagged"), &untagged);

  e1.set_active(false);
  EXPECT_EQ(engine.find_with_tag("Enemy"), &e2);
  // e3 goes with its parent and e1 is hidden itself, which leaves e2.
  folder.set_active(false);
  EXPECT_EQ(names("Enemy"), (std::vector<std::string>{"e2"}));
  EXPECT_EQ(engine.count_with_tag("Enemy"), 1u);
  e1.set_active(true);
  folder.set_active(true);
  EXPECT_EQ(engine.find_with_tag("Enemy"), &e1);  // creation order, not the order of showing

  engine.remove_now(e1);
  EXPECT_EQ(engine.find_with_tag("Enemy"), &e2);
  engine.remove(e2);  // still there until the end of the frame
  EXPECT_EQ(engine.find_with_tag("Enemy"), &e2);
  frames(1);
  EXPECT_EQ(engine.find_with_tag("Enemy"), &e3);

  e3.set_tag("Player");  // moves to the other tag, in creation order
  EXPECT_EQ(engine.find_with_tag("Enemy"), nullptr);
  EXPECT_EQ(names("Player"), (std::vector<std::string>{"player", "e3"}));
  untagged.set_tag("Player");
  EXPECT_EQ(engine.find_with_tag("Player"), &untagged);
  EXPECT_TRUE(untagged.compare_tag("Player"));
  EXPECT_EQ(engine.find_with_tag("Untagged"), &folder);
  untagged.set_tag("Untagged");
  EXPECT_EQ(engine.find_with_tag("Player"), &player);
  EXPECT_EQ(engine.find_with_tag("Untagged"), &untagged);
}

TEST_F(EngineTest, FindWithTagFollowsTheHierarchy) {
  Object& shown = engine.create("shown");
  Object& hidden = engine.create("hidden");
  hidden.set_active(false);
  Object& a = engine.create("a", &shown);
  Object& b = engine.create("b", &hidden);
  a.set_tag("Marker");
  b.set_tag("Marker");  // tagged while hidden
  Object& c = engine.create("c", &b);
  c.set_tag("Marker");
  // b carries the tag but sits under a hidden parent, and c under b, so a alone counts.
  EXPECT_EQ(engine.count_with_tag("Marker"), 1u);

  a.set_parent(&hidden);  // moved under a hidden parent
  EXPECT_EQ(engine.find_with_tag("Marker"), nullptr);
  hidden.set_active(true);
  EXPECT_EQ(engine.find_with_tag("Marker"), &a);
  EXPECT_EQ(engine.count_with_tag("Marker"), 3u);
  b.set_active(false);  // hides c as well
  EXPECT_EQ(engine.count_with_tag("Marker"), 1u);
  b.set_active(true);
  // b and c go together. hidden itself has no Marker tag, so a, moved under it, is the one left.
  engine.remove_now(b);  // and its child with it
  EXPECT_EQ(engine.count_with_tag("Marker"), 1u);
  engine.remove_now(hidden);
  EXPECT_EQ(engine.find_with_tag("Marker"), nullptr);
  frames(1);
  EXPECT_EQ(engine.find_with_tag("Marker"), nullptr);
  Object& d = engine.create("d");
  d.set_tag("Marker");
  EXPECT_EQ(engine.find_with_tag("Marker"), &d);
}

// Runs a callback when its object goes, the way a component tidies up after itself.
struct OnRemoval : Component {
  std::string_view type_name() const override { return "OnRemoval"; }
  std::function<void()> hook;
  void on_destroy() override {
    if (hook) hook();
  }
};

TEST_F(EngineTest, RemovalHooksThatChangeTheTreeTakeTheirChangesWithIt) {
  // While a tree goes, one hook makes a child of the parent being removed, another removes a
  // sibling and adds a component: nothing of the tree is left behind.
  Object& parent = engine.create("parent");
  Object& first = engine.create("first", &parent);
  Object& second = engine.create("second", &parent);
  Object& third = engine.create("third", &parent);
  // The hook runs in the middle of the removal and changes what is being removed: the parent gains
  // one child and loses another, and the first object gains a component while its own hook is
  // running.
  first.add<OnRemoval>().hook = [&] {
    engine.create("late", &parent).set_tag("Marker");
    engine.remove_now(second);
    first.add<OnRemoval>();
  };
  parent.add<OnRemoval>().hook = [&] { engine.create("later", &parent); };
  const ObjectRef third_ref = &third;
  engine.remove_now(parent);
  EXPECT_FALSE(third_ref);
  frames(1);
  EXPECT_EQ(engine.find("late"), nullptr);
  EXPECT_EQ(engine.find("later"), nullptr);
  EXPECT_EQ(engine.find_with_tag("Marker"), nullptr);
  EXPECT_TRUE(engine.objects().empty());
}

TEST_F(EngineTest, RemovalHookThatRemovesItsOwnObjectRunsOnce) {
  Object& parent = engine.create("parent");
  Object& child = engine.create("child", &parent);
  int hooks = 0;
  child.add<OnRemoval>().hook = [&] {
    ++hooks;
    // The child is already going, and so is its parent. Neither the immediate request nor the
    // delayed one may call the hook again; the frame run below lets the delayed one come due.
    engine.remove_now(child);
    engine.remove(parent);
  };
  engine.remove_now(parent);
  frames(1);
  EXPECT_EQ(hooks, 1);
  EXPECT_TRUE(engine.objects().empty());
}

TEST_F(EngineTest, ReparentingRefusesCyclesAndRemovedParents) {
  Object& top = engine.create("top");
  Object& middle = engine.create("middle", &top);
  Object& bottom = engine.create("bottom", &middle);
  // bottom hangs below top through middle. The request is dropped whole: top stays a root and the
  // chain beneath it is unchanged.
  top.set_parent(&bottom);  // would make a loop
  EXPECT_EQ(top.parent(), nullptr);
  EXPECT_EQ(bottom.parent(), &middle);
  Object& gone = engine.create("gone");
  engine.remove_now(gone);
  // A removed object's memory lasts to the end of the frame, so the reference can still be passed,
  // and the refusal leaves bottom where it was.
  bottom.set_parent(&gone);
  EXPECT_EQ(bottom.parent(), &middle);
  frames(1);
  EXPECT_EQ(engine.find_path("top/middle/bottom"), &bottom);
}

TEST_F(EngineTest, StickReadingsOutsideTheRangeAreClampedAndNonNumbersReadAsRest) {
  Input& input = engine.input();
  input.set_stick({std::numeric_limits<float>::quiet_NaN(), 2.0f});
  EXPECT_EQ(input.stick().x, 0.0f);
  EXPECT_EQ(input.stick().y, 1.0f);
  // An infinity counts as no number and reads as 0, not as the limit -1. The axes are judged one
  // by one: the bad x leaves y = -0.5 as it was.
  input.set_stick({-std::numeric_limits<float>::infinity(), -0.5f});
  EXPECT_EQ(input.stick().x, 0.0f);
  EXPECT_EQ(input.stick().y, -0.5f);
}

TEST(Engine, HooksRunAtShutdownMayStillAddComponents) {
  MemoryStore store;
  HeadlessApplication app(nullptr, "t", 0);
  int late_hooks = 0;
  {
    Engine engine({&store, &app});
    Object& o = engine.create("o");
    o.add<OnRemoval>().hook = [&] {
      // The eight components are added while the engine shuts down, from inside a hook of the same
      // object, and their own hooks are still called.
      for (int i = 0; i < 8; ++i) o.add<OnRemoval>().hook = [&] { ++late_hooks; };
    };
  }
  EXPECT_EQ(late_hooks, 8);
}

TEST(DueSet, NextFindsTheDuePlacesAcrossWords) {
  DueSet due;
  // Counted in groups of 64, 3 lies in the first group, 64 opens the second, 128 to 191 are empty,
  // and 199 is the last place of the set.
  for (int i = 0; i < 200; ++i) due.push_back(i == 3 || i == 64 || i == 199);
  due.set(500, true);  // outside: left alone
  struct Case {
    std::size_t from, next;
  };
  // The search includes its starting place, as 3 to 3 shows, and a start at or past the size of
  // 200 gives kNone rather than an error.
  for (const Case c : {Case{0, 3},
                       {3, 3},
                       {4, 64},
                       {65, 199},
                       {199, 199},
                       {200, DueSet::kNone},
                       {1000, DueSet::kNone}}) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(due.next(c.from), c.next);
  }
  due.set(64, false);
  due.set(130, true);
  EXPECT_EQ(due.next(4), 130u);
  EXPECT_FALSE(due.due(64));
  due.clear();
  EXPECT_EQ(due.next(0), DueSet::kNone);
}

// Woken or sent idle by a component far before it, past the first words of the list, a
// component steps, or not, in that same pass.
TEST_F(EngineTest, IdleComponentFarDownALongListIsWokenInTheSamePass) {
  std::vector<Recorder*> all;
  for (int i = 0; i < 150; ++i) all.push_back(&recorder("r" + std::to_string(i)));
  frames(1, 0.002);
  for (std::size_t i = 1; i < all.size(); ++i) all[i]->idle(true);
  all[0]->on_update = [&](Recorder&) {
    all[140]->idle(false);
    all[70]->idle(true);
  };
  // r70 would be due in this frame until r0 sends it idle, and r140 is idle until r0 wakes it.
  // Both lie far behind r0, so a pass that read its due places in advance would get both wrong.
  all[70]->idle(false);
  journal.clear();
  frames(1, 0.002);
  Journal updates;
  std::copy_if(journal.begin(), journal.end(), std::back_inserter(updates),
               [](const std::string& s) { return s.ends_with(".update"); });
  EXPECT_EQ(updates, (Journal{"r0.update", "r140.update"}));
}

// A short wait begun behind a long one, from a hook in the middle of a frame, resumes when it
// is due; the long one still waits.
TEST_F(EngineTest, AShortWaitBegunBehindALongOneResumesWhenDue) {
  Runner& r = runner("r");
  r.start_sequence(note_after(&journal, "long", 10.0));
  frames(3);
  Recorder& hook = recorder("hook");
  // Begins the short wait in a late step, once, with the long wait already queued.
  hook.on_late = [&](Recorder& self) {
    r.start_sequence(note_after(&journal, "short", 0.05));
    self.on_late = nullptr;
  };
  frames(1);
  journal.clear();
  // 0.05 s is three frames of 1/60 s. After two frames 0.033 s have passed and nothing may resume;
  // two more take it past the due time.
  frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "short resumes"), 0);
  frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "short resumes"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "long resumes"), 0);
  // With the eight frames before, 608 frames make about 10.1 s, past the long wait's ten.
  frames(600);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "long resumes"), 1);
}

// Counts the contacts its object is told of.
struct Contacts : Component {
  std::string_view type_name() const override { return "Contacts"; }
  int stays = 0, exits = 0;
  void on_trigger_stay(Object&) override { ++stays; }
  void on_trigger_exit(Object&) override { ++exits; }
};

// Stays go on every step with nothing reported, and follow the volume's collider: one added
// after the hero came in, switched off and on again from outside.
TEST_F(EngineTest, StaysFollowTheVolumesColliderWithNothingReported) {
  Object& volume = engine.create("volume");
  Contacts& seen = volume.add<Contacts>();
  Object& hero = engine.create("hero");
  engine.physics().enter(volume, hero);
  // One enter report gives a stay in each of the three steps, even though the volume has no
  // collider yet.
  frames(3, 0.02);
  EXPECT_EQ(seen.stays, 3);
  BoxCollider& box = volume.add<BoxCollider>();
  // Switched off, the collider stops the stays without an exit, as the final count of one exit
  // shows; switched on again, they resume with no new enter and go from 3 to 5.
  box.set_enabled(false);
  frames(2, 0.02);
  EXPECT_EQ(seen.stays, 3);
  box.set_enabled(true);
  frames(2, 0.02);
  EXPECT_EQ(seen.stays, 5);
  engine.physics().leave(volume, hero);
  frames(2, 0.02);
  EXPECT_EQ(seen.stays, 5);
  EXPECT_EQ(seen.exits, 1);
}

}  // namespace
}  // namespace gb
