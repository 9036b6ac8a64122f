#include "platform/physics.h"

#include <algorithm>

#include "platform/engine.h"

namespace gb {

void Rigidbody::awake() {
  engine().physics().add_body(*this);
}
void Rigidbody::on_destroy() {
  engine().physics().remove_body(*this);
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  if (mode == ForceMode::VelocityChange) {
    velocity += force;
  } else {
    pending_force_ += force;
  }
}

void Rigidbody::integrate(float dt) {
  if (is_kinematic) {
    pending_force_ = {};
    return;
  }
  const float inverse_mass = mass > 0 ? 1.0f / mass : 0.0f;
  velocity += pending_force_ * (inverse_mass * dt);
  pending_force_ = {};
  if (use_gravity) velocity.y += kGravity * dt;
  object().set_position(object().position() + velocity * dt);
}

void Physics::remove_body(Rigidbody& body) {
  std::erase(bodies_, &body);
}

void Physics::enter(Object& trigger, Object& other) {
  queued_.push_back({Kind::Enter, &trigger, &other});
}
void Physics::leave(Object& trigger, Object& other) {
  queued_.push_back({Kind::Leave, &trigger, &other});
}
void Physics::collide(Object& body, Object& other) {
  queued_.push_back({Kind::Collide, &body, &other});
}

bool Physics::inside(const Object& trigger, const Object& other) const {
  return std::any_of(inside_.begin(), inside_.end(), [&](const Pair& p) {
    return p.trigger.get() == &trigger && p.other.get() == &other;
  });
}

bool Physics::volume_enabled(Object& trigger, Collider* collider) {
  if (!trigger.active_in_hierarchy()) return false;
  return collider == nullptr || collider->enabled();
}

namespace {
template <class Fn>
void deliver(Object& to, Fn fn) {
  // By index over the components there at the start: a callback may add components (they
  // miss this one) or remove the object (its components then read missing).
  const std::size_t count = to.components().size();
  for (std::size_t i = 0; i < count; ++i) {
    const ComponentRefBase ref(to.components()[i].get());
    if (Component* c = ref.get_base(); c && to.active_in_hierarchy()) fn(*c);
  }
}
}  // namespace

void Physics::step(float dt) {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* b = bodies_[i];
    if (b->active_and_enabled()) b->integrate(dt);
  }
  // With nothing reported and nothing inside a volume, no contact callback is due.
  if (!queued_.empty() || !inside_.empty()) deliver_contacts();
}

void Physics::deliver_contacts() {
  // Contacts reported by these callbacks wait for the next step; both lists keep their room.
  delivering_.clear();
  delivering_.swap(queued_);
  for (const Queued& q : delivering_) {
    Object* a = q.a.get();
    Object* b = q.b.get();
    if (a == nullptr || b == nullptr) continue;
    switch (q.kind) {
      case Kind::Enter:
        if (!volume_enabled(*a) || inside(*a, *b)) break;
        inside_.push_back({a, b, {}});
        deliver(*a, [b](Component& c) { c.on_trigger_enter(*b); });
        deliver(*b, [a](Component& c) { c.on_trigger_enter(*a); });
        break;
      case Kind::Leave:
        if (!inside(*a, *b)) break;
        std::erase_if(inside_,
                      [&](const Pair& p) { return p.trigger.get() == a && p.other.get() == b; });
        if (!volume_enabled(*a)) break;
        deliver(*a, [b](Component& c) { c.on_trigger_exit(*b); });
        deliver(*b, [a](Component& c) { c.on_trigger_exit(*a); });
        break;
      case Kind::Collide:
        if (!a->active_in_hierarchy() || !b->active_in_hierarchy()) break;
        deliver(*a, [b](Component& c) { c.on_collision_enter(*b); });
        deliver(*b, [a](Component& c) { c.on_collision_enter(*a); });
        break;
    }
  }

  // Pairs whose objects are gone or hidden end without callbacks.
  std::erase_if(inside_, [](const Pair& p) {
    Object* t = p.trigger.get();
    Object* o = p.other.get();
    return t == nullptr || o == nullptr || !t->active_in_hierarchy() || !o->active_in_hierarchy();
  });
  // By index: only this pass changes the list, but a callback runs any code.
  for (std::size_t i = 0; i < inside_.size(); ++i) {
    Pair& p = inside_[i];
    Object* t = p.trigger.get();
    Object* o = p.other.get();
    if (t == nullptr || o == nullptr || !volume_enabled(p, *t)) continue;
    deliver(*t, [o](Component& c) { c.on_trigger_stay(*o); });
    deliver(*o, [t](Component& c) { c.on_trigger_stay(*t); });
  }
}

}  // namespace gb
