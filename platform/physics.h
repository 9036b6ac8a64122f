#pragma once
// Rigid bodies, colliders and the contacts between them.
//
// Contacts are not computed from shapes: the world (a scenario, a test, a game component)
// reports that one object entered, stays in or left another's volume, and the engine delivers
// the callbacks in the next physics step, as a physics engine would.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace gb {

inline constexpr float kGravity = -9.81f;

class Collider : public Component {
 public:
  bool is_trigger = false;
};

class BoxCollider : public Collider {
 public:
  std::string_view type_name() const override { return "BoxCollider"; }
  Vec3 center;
  Vec3 size{1, 1, 1};
};

class CapsuleCollider : public Collider {
 public:
  std::string_view type_name() const override { return "CapsuleCollider"; }
  Vec3 center{0, 1, 0};
  float radius = 0.5f;
  float height = 2.0f;
};

enum class ForceMode { Force, VelocityChange };

class Rigidbody : public Component {
 public:
  std::string_view type_name() const override { return "Rigidbody"; }
  void awake() override;
  void on_destroy() override;

  // A continuous force is applied over the next physics step; a velocity change at once.
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);

  Vec3 velocity;
  bool use_gravity = true;
  bool is_kinematic = false;
  float mass = 1.0f;

 private:
  friend class Physics;
  void integrate(float dt);
  Vec3 pending_force_;
};

class Physics {
 public:
  // `trigger` is the volume's object, `other` the object whose collider reaches it.
  void enter(Object& trigger, Object& other);
  void leave(Object& trigger, Object& other);
  void collide(Object& body, Object& other);
  bool inside(const Object& trigger, const Object& other) const;

  // One physics step, after the per-step callbacks: bodies move, then contacts are delivered.
  void step(float dt);

  void add_body(Rigidbody& body) { bodies_.push_back(&body); }
  void remove_body(Rigidbody& body);

 private:
  enum class Kind { Enter, Leave, Collide };
  struct Queued {
    Kind kind;
    ObjectRef a, b;
  };
  struct Pair {
    ObjectRef trigger, other;
    // The trigger's collider, held once found: a step asks whether the volume is on.
    HeldComponent<Collider> collider;
  };
  static bool volume_enabled(Object& trigger, Collider* collider);
  static bool volume_enabled(Object& trigger) {
    return volume_enabled(trigger, trigger.get<Collider>());
  }
  static bool volume_enabled(Pair& pair, Object& trigger) {
    return volume_enabled(trigger, pair.collider.on(pair.trigger));
  }
  void deliver_contacts();

  std::vector<Rigidbody*> bodies_;
  std::vector<Queued> queued_;
  std::vector<Pair> inside_;
  // The working copy of one step, kept to spare an allocation per step.
  std::vector<Queued> delivering_;
};

}  // namespace gb
