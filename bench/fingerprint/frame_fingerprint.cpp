// Prints a fingerprint of every object's transform and activity, frame after frame, over each
// mission played with a fixed pattern of inputs, and of every trace line: a change to the frame
// that should move nothing must leave every line as it was.
// Usage: gearbots_fingerprint [FRAMES]
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/runner.h"
#include "content/json_reader.h"
#include "content/mission_content.h"
#include "core/keys.h"
#include "mission/Patrolligpoints.h"
#include "platform/headless/memory_store.h"
#include "platform/input.h"
#include "platform/kits/enemy_character.h"
#include "platform/kits/hero_controller.h"
#include "platform/kits/navigation.h"
#include "platform/physics.h"

namespace gb {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Fingerprint {
  std::uint64_t hash = 1469598103934665603ULL;
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (v >> (8 * i)) & 0xFF;
      hash *= 1099511628211ULL;
    }
  }
  void add(float f) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
  void add(Vec3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  void add(Quat q) {
    add(q.w);
    add(q.x);
    add(q.y);
    add(q.z);
  }
};

void add_scene(Fingerprint& f, Engine& engine) {
  for (const auto& owned : engine.objects()) {
    const Object& o = *owned;
    f.add(o.local_position());
    f.add(o.local_rotation());
    f.add(o.position());
    f.add(o.rotation());
    f.add(static_cast<std::uint64_t>(o.active_in_hierarchy()));
  }
}

// The active hero, or nullptr.
Object* hero_of(Engine& engine) {
  for (HeroController* h : engine.find_components<HeroController>())
    if (h->active_and_enabled()) return &h->object();
  return nullptr;
}

// The hero walks into one trigger volume after another, into the next while still inside
// the first, leaves them again, and bumps into a body now and then: the contacts a level's
// pickups, doors and guards see.
void touch(Engine& engine, int i, ObjectRef (&inside)[2]) {
  Object* hero = hero_of(engine);
  if (hero == nullptr) return;
  const int at = i % 240;
  if (at == 30 || at == 90) {
    std::vector<Object*> volumes;
    for (Collider* c : engine.find_components<Collider>())
      if (c->is_trigger && c->object().active_in_hierarchy() && &c->object() != hero)
        volumes.push_back(&c->object());
    if (volumes.empty()) return;
    const std::size_t which = at == 30 ? 0 : 1;
    Object* volume = volumes[(static_cast<std::size_t>(i / 240) + which) % volumes.size()];
    engine.physics().enter(*volume, *hero);
    inside[which] = volume;
  } else if (at == 150 || at == 190) {
    if (Object* volume = inside[at == 150 ? 0 : 1].get()) engine.physics().leave(*volume, *hero);
  } else if (at == 200) {
    for (Collider* c : engine.find_components<Collider>())
      if (!c->is_trigger && c->object().active_in_hierarchy() && &c->object() != hero) {
        engine.physics().collide(*hero, c->object());
        break;
      }
  }
}

// A patrol disturbed in the ways the game could disturb one, mostly before the first kill: put
// elsewhere (onto -0 as well), what it hangs from moved and turned, hidden, its agent or its
// mover switched off for a while, a waypoint removed, and stopped agents (a route's end) sent
// walking again.
void disturb_patrols(Engine& engine, int i) {
  const bool show = i % 300 == 90;
  Patrolligpoints* mover = nullptr;
  for (Patrolligpoints* m : engine.find_components<Patrolligpoints>())
    if (show ? !m->object().active_self() : m->object().active_in_hierarchy()) {
      mover = m;
      break;
    }
  if (mover == nullptr) return;
  Object& o = mover->object();
  const Vec3 at = o.position();
  if (i % 100 == 10) o.set_position(at + Vec3{0.125f, 0, -0.125f});
  if (i % 100 == 11) o.set_position({at.x, -0.0f, at.z});
  if (i == 260) o.set_position({-0.0f, at.y, at.z});
  if (Object* parent = o.parent()) {
    const float back = i % 200 < 100 ? 1.0f : -1.0f;
    if (i % 100 == 20) parent->set_position(parent->position() + Vec3{0.25f, 0, 0.25f} * back);
    if (i % 100 == 70) parent->rotate_about_up(3 * back);
  }
  if (i % 300 == 30) mover->set_enabled(false);
  if (i % 300 == 45) mover->set_enabled(true);
  if (NavigationAgent* agent = o.get<NavigationAgent>()) {
    if (i % 300 == 60) agent->set_enabled(false);
    if (i % 300 == 70) agent->set_enabled(true);
  }
  if (i % 300 == 80) o.set_active(false);
  if (show) o.set_active(true);
  if (i % 300 == 280 && mover->number >= 0 &&
      static_cast<std::size_t>(mover->number) < mover->waypoints.size())
    if (Object* waypoint = mover->waypoints[static_cast<std::size_t>(mover->number)].get())
      engine.remove(*waypoint);
  if (i % 50 == 25)
    for (NavigationAgent* agent : engine.find_components<NavigationAgent>())
      if (agent->is_stopped()) agent->resume();
}

// The inputs of frame `i`: walks, turns, jumps, attacks, crouches, rolls and a flight with a
// held climb, enemies killed now and then, and patrols disturbed.
void drive(GameProcess& process, int i) {
  disturb_patrols(process.engine(), i);
  Input& input = process.engine().input();
  const int phase = (i / 90) % 6;
  const Vec2 sticks[] = {{0, 1}, {1, 0.5f}, {0, 0}, {-1, -0.3f}, {0.4f, 1}, {0, 0}};
  if (i % 90 == 0) input.touch_stick(sticks[phase]);
  if (i % 150 == 75) input.push("jump");
  if (i % 200 == 120) input.push("attack");
  if (i % 700 == 40 || i % 700 == 70) input.push("crouch");
  if (i % 500 == 260) input.push("roll");
  // Up from a jump into flight, a climb held for half a second, then flight ended in the air.
  const int flight = i % 900;
  if (flight == 500) input.push("jump");
  if (flight == 520) input.push("flyInput");
  if (flight == 540) input.hold("flyUpInput");
  if (flight == 570) input.release("flyUpInput");
  if (flight == 600) input.hold("flyDownInput");
  if (flight == 615) input.release("flyDownInput");
  if (flight == 640) input.push("flyInput");
  if (i % 400 == 300) {
    for (EnemyCharacter* e : process.engine().find_components<EnemyCharacter>())
      if (e->object().active_in_hierarchy() && e->current_health > 0) {
        e->current_health = 0;
        break;
      }
  }
}

// Read after every `read_every`-th frame only (and the last): what nothing reads in between
// may be worked out differently, as long as every read sees the same.
std::uint64_t play_mission(const GameContent& content, int mission, int frames,
                           int read_every = 1) {
  MemoryStore store;
  store.set_int(keys::kCurrentLevel, mission);
  store.set_int(keys::kTutorial, 1);
  TraceLines lines;
  ProcessOptions options;
  options.lines = &lines;
  GameProcess process(store, content, options);
  process.engine().load_scene(scenes::kMainScene);
  for (int i = 0; i < 2; ++i) process.frame(kFrame);
  if (Object* controller = process.engine().find_path("GameController"))
    controller->send_message("Continue");
  Fingerprint f;
  ObjectRef inside[2];
  for (int i = 0; i < frames; ++i) {
    drive(process, i);
    touch(process.engine(), i, inside);
    process.frame(kFrame);
    if ((i + 1) % read_every == 0 || i + 1 == frames) add_scene(f, process.engine());
  }
  for (const TraceLine& line : lines) {
    f.add(line.frame);
    f.add(static_cast<std::uint64_t>(line.kind));
    for (char c : line.text) f.add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
  }
  return f.hash;
}

// The content's patrols arrive within 0 or 1 unit only: the same missions are played again
// with every arrival radius two units wider, so that wider ones are seen as well.
void widen_reaches(std::vector<EnemyContent>& enemies) {
  for (EnemyContent& e : enemies)
    if (e.patrol) e.patrol->stopping_distance += 2;
}
GameContent with_wider_reaches(GameContent content) {
  for (MissionContent& m : content.missions.missions) {
    widen_reaches(m.enemies);
    for (StoryContent& s : m.stories) widen_reaches(s.enemies);
    for (ReleaserContent& r : m.releasers) widen_reaches(r.enemies);
  }
  return content;
}

}  // namespace
}  // namespace gb

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3600;
  const gb::GameContent content = gb::load_game_content(gb::content_dir());
  const int missions = static_cast<int>(content.missions.missions.size());
  for (int m = 1; m <= missions; ++m)
    std::printf("mission %d: %016llx\n", m,
                static_cast<unsigned long long>(gb::play_mission(content, m, frames)));
  const gb::GameContent wider = gb::with_wider_reaches(content);
  for (int m = 1; m <= missions; ++m)
    std::printf("mission %d, reach +2: %016llx\n", m,
                static_cast<unsigned long long>(gb::play_mission(wider, m, frames)));
  for (int m = 1; m <= missions; ++m)
    std::printf("mission %d, read every 50th frame: %016llx\n", m,
                static_cast<unsigned long long>(gb::play_mission(content, m, frames, 50)));
  return 0;
}
