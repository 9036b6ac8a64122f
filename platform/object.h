#pragma once
// Scene objects, their components and the handles that refer to them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/sequence.h"

namespace gb {

class Engine;
class Object;
class Component;
struct Wiring;

// Interned tag; 0 is the untagged default.
using TagId = std::uint32_t;

// The engine's tables of what handles name: a slot's generation moves on when its object or
// component goes, so an older handle no longer matches. Handles read them without a call.
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
struct ComponentSlot {
  Component* component = nullptr;
  std::uint32_t generation = 1;
};

// A handle to an object: reads as missing once the object has been removed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const Object* object);  // NOLINT: a handle is made wherever an object is at hand
  Object* get() const {
    if (slots_ == nullptr || slot_ >= slots_->size()) return nullptr;
    const ObjectSlot& s = (*slots_)[slot_];
    return s.generation == generation_ ? s.object : nullptr;
  }
  Object* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef&) const = default;

 private:
  const std::vector<ObjectSlot>* slots_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// A handle to a component of type T, with the same missing semantics.
class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  explicit ComponentRefBase(const Component* component);
  Component* get_base() const {
    if (slots_ == nullptr || slot_ >= slots_->size()) return nullptr;
    const ComponentSlot& s = (*slots_)[slot_];
    return s.generation == generation_ ? s.component : nullptr;
  }
  explicit operator bool() const { return get_base() != nullptr; }
  bool operator==(const ComponentRefBase&) const = default;

 private:
  const std::vector<ComponentSlot>* slots_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

template <class T>
class Ref : public ComponentRefBase {
 public:
  Ref() = default;
  Ref(const T* component) : ComponentRefBase(component) {}  // NOLINT
  T* get() const { return static_cast<T*>(get_base()); }
  T* operator->() const { return get(); }
};

// Base of every behaviour. The engine calls the hooks at the moments the frame order fixes;
// a hook that a component does not override costs one call and is then skipped for good.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // The name that scripts use for this component's type ("vGameController").
  virtual std::string_view type_name() const = 0;
  // What this component offers and needs (platform/wiring.h); nothing unless it declares.
  virtual const Wiring& wiring() const;
  // Runs an operation by name through its declaration; false when there is none. A test
  // stand-in may take operations of its own.
  virtual bool invoke(std::string_view operation, std::string_view argument);

  Object& object() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool active_and_enabled() const;

  // Starts a timed sequence owned by this component; its first step runs at once. It ends
  // when it returns, when this component or its object is removed, when the object is
  // deactivated, or when the scene is left.
  void start_sequence(Sequence sequence);

  // Hooks.
  virtual void awake() {}
  virtual void start() {}
  virtual void update() { skip_ |= kUpdate; }
  virtual void late_update() { skip_ |= kLateUpdate; }
  virtual void fixed_update() { skip_ |= kFixedUpdate; }
  virtual void on_trigger_enter(Object& /*other*/) {}
  virtual void on_trigger_stay(Object& /*other*/) {}
  virtual void on_trigger_exit(Object& /*other*/) {}
  virtual void on_collision_enter(Object& /*other*/) {}
  virtual void on_destroy() {}

 private:
  friend class Engine;
  friend class Object;
  friend class ComponentRefBase;
  static constexpr std::uint8_t kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4;

  Object* object_ = nullptr;
  Component* older_ = nullptr;  // neighbours in the engine's creation order
  Component* newer_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t late_place_ = 0;      // its place in the engine's after-all list, when listed
  std::uint64_t serial_ = 0;          // creation order
  std::uint32_t sequence_epoch_ = 0;  // bumped to end this component's sequences
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool removed_ = false;
  bool update_idle_ = false;
  bool late_idle_ = false;
  std::uint8_t skip_ = 0;
  std::uint32_t update_place_ = 0;  // its place in the engine's update list, when listed

 protected:
  // While idle, the frame loop passes over update() without calling it: for a component whose
  // per-frame step has nothing to do until something wakes it. It keeps its place in the
  // order, so one woken earlier in a frame still steps in that frame.
  void set_update_idle(bool idle);
  // The same for late_update().
  void set_late_idle(bool idle);
};

// A held write of a world position worked out ahead: the object's local and world position
// after it, and whether it is a plain shift under a parent that turns nothing, which
// `Object::move_as_planned` writes as it stands; any other write goes through `set_position`.
struct PlannedMove {
  Vec3 local, world;
  bool shift = false;
};

// Whoever keeps an object's position writes to itself while nothing reads them (the walkers):
// the object asks for them back, through `Object::take_kept`, before anything reads or changes
// where it stands.
class PositionKeeper {
 public:
  virtual void hand_back(Object& object, std::uint32_t key) = 0;

 protected:
  ~PositionKeeper() = default;
};

// A parent's world rotation and position as the writes of one object last read them, for a
// caller that writes that object's world position again and again (a walker, every frame):
// the next write reads up the parent chain only once something other than these writes has
// moved, turned or re-parented the object or anything above it. One per object; it holds
// nothing until its first write.
class HeldParent {
 public:
  // Nothing but writes with it has moved `object` since the last one: it stands where that
  // write left it.
  bool holds(const Object& object) const;
  // The write of `world` with it, bit for bit, for the object it holds.
  void plan(Vec3 world, PlannedMove& move) const {
    move.world = shift(position_, world, move.local);
    move.shift = no_turn_ && Quat::no_turn_keeps(move.local);
  }
  // A write under a parent at `origin` that turns nothing, where the offset keeps its bits
  // through that turn: the local position it leaves, and the world one it returns.
  static Vec3 shift(Vec3 origin, Vec3 world, Vec3& local) {
    local = world - origin;
    return origin + local;
  }
  // Its parent's world position as last read.
  Vec3 origin() const { return position_; }

 private:
  friend class Object;
  Vec3 position_;
  std::uint32_t changes_ = 0;  // that object's count of position changes just after the write
  const Object* object_ = nullptr;
  std::uint64_t serial_ = 0;  // with the address, the object it was held for
  bool no_turn_ = false;      // it has a parent whose world rotation turns nothing
  Quat rotation_;
};

class alignas(64) Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  TagId tag_id() const { return tag_; }
  const std::string& tag() const;
  bool compare_tag(std::string_view tag) const;
  void set_tag(std::string_view tag);

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  bool removed() const { return removed_; }

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  Object* child(std::size_t index) const;
  Object* find_child(std::string_view name) const;
  // Keeps the world position and rotation; a descendant or a removed object is refused.
  void set_parent(Object* parent);

  Vec3 local_position() const {
    if (keeper_ != nullptr) call_keeper();
    return local_position_;
  }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_position(Vec3 p) {
    if (keeper_ != nullptr) call_keeper();
    local_position_ = p;
    moved();
  }
  void set_local_rotation(Quat q) {
    local_rotation_ = q;
    turned();
  }
  // World position and rotation: worked out from the parent chain when it last changed, then
  // read from memory.
  Vec3 position() const {
    if (position_stale_) refresh_position();
    return world_position_;
  }
  Quat rotation() const {
    if (rotation_stale_) refresh_rotation();
    return world_rotation_;
  }
  void set_position(Vec3 world);
  // The same write, bit for bit, with the parent's world transform taken from `held` while
  // nothing else has moved this object or what it hangs from since the last write with it.
  // Under a parent that turns nothing the write is a shift, worked out here, inline.
  void set_position(Vec3 world, HeldParent& held) {
    if (held.holds(*this)) {
      PlannedMove move;
      held.plan(world, move);
      if (move.shift) return move_as_planned(move, held);
    }
    set_position_holding(world, held);
  }
  // A shift planned with `held` while it holds this object: its move and refresh together
  // (its position was fresh, so the move counts).
  void move_as_planned(const PlannedMove& move, HeldParent& held) {
    count_position_change();
    if (!children_moved_) mark_children_moved();
    parent_->children_moved_ = false;
    local_position_ = move.local;
    world_position_ = move.world;
    held.changes_ = position_changes_;
  }
  void set_rotation(Quat world);
  // From now on, every change of its world position that a read would see (a write, or a
  // move or turn of anything above it) is counted in Engine::watched_moves, so that a holder
  // of where it stands need not read it again until the count moves on.
  void watch_position() {
    if (keeper_ != nullptr) call_keeper();
    watched_ = true;
  }
  // Lets `keeper` keep this object's next writes, all shifts with `held`, until anything reads
  // or changes where it stands; then `keeper.hand_back(*this, key)` is called. Only right after
  // such a write, for an unwatched object that nothing has moved since and whose children all
  // wait to be worked out: then more of those writes change nothing else. False otherwise.
  bool keep_writes_with(PositionKeeper& keeper, std::uint32_t key, const HeldParent& held);
  // The writes kept: `writes` shifts with `held`, the last of them leaving `last`.
  void take_kept(const PlannedMove& last, std::uint32_t writes, HeldParent& held);
  // The world axes: worked out from the world rotation when it last changed, then read.
  Vec3 forward() const { return axis(kForwardAxis, kForward); }
  Vec3 right() const { return axis(kRightAxis, kRight); }
  Vec3 up() const { return axis(kUpAxis, kUp); }
  // Turns the object about the world up axis; positive turns clockwise seen from above.
  void rotate_about_up(float degrees);

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) return t;
    return nullptr;
  }
  // This object or the first one below it, depth first; inactive objects count too.
  template <class T>
  T* get_in_children() const {
    if (T* t = get<T>()) return t;
    for (Object* c : children_)
      if (T* t = c->get_in_children<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* get_in_parent() const {
    for (const Object* o = this; o != nullptr; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  template <class T>
  void get_all_in_children(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) out.push_back(t);
    for (Object* c : children_) c->get_all_in_children(out);
  }

  // Calls the hooks of every component that takes the named message.
  bool send_message(std::string_view operation, std::string_view argument = {});

  // Path of names from the root ("level[2]/key").
  std::string path() const;

 private:
  friend class Engine;
  friend class ObjectRef;
  friend class HeldParent;
  Object(Engine& engine, std::string name);
  void attach(std::unique_ptr<Component> component);
  void refresh_active_in_hierarchy(bool parent_active);
  // Mark world transforms for refreshing. A moved object's own rotation stands, and so do those
  // below it; a turned one moves and turns everything below it. Whatever is stale has only
  // stale objects below it in the same way, so a walk stops at the first one.
  void moved();
  void turned();
  void moved_and_turned();
  // A root-level object that is written again and again (the hero, each physics step and each
  // ground check) would otherwise walk children that the last write already marked.
  void mark_children_moved();
  void position_fresh() const;
  void count_position_change() {
    ++position_changes_;
    if (watched_) tell_watched_move();
  }
  void tell_watched_move();
  void call_keeper() const;
  void set_position_holding(Vec3 world, HeldParent& held);
  void refresh_position() const;
  void place_under(const Quat& rotation, Vec3 origin, Vec3 world);
  void refresh_rotation() const;
  static constexpr std::uint8_t kForwardAxis = 1, kRightAxis = 2, kUpAxis = 4;
  Vec3 axis(std::uint8_t which, Vec3 local) const;

  // What a held write of its world position reads and writes, first: with the object aligned
  // to a cache line, the write touches one line of it.
  std::uint64_t serial_ = 0;
  Object* parent_ = nullptr;
  Vec3 local_position_;
  mutable Vec3 world_position_;
  // Counts the times its world position went out of date (a write, or a move or turn of
  // anything above it): while it stands still, nothing has changed where the object stands.
  std::uint32_t position_changes_ = 0;
  mutable bool position_stale_ = true;
  // Every child's world position is out of date (and so is everything below them): a move need
  // not walk them. Cleared whenever a child's position is worked out or written.
  bool children_moved_ = true;
  bool watched_ = false;  // see watch_position()
  // Keeps its writes while set (keep_writes_with); its position then reads as out of date, so
  // that a read asks for them.
  PositionKeeper* keeper_ = nullptr;
  std::uint32_t keeper_key_ = 0;
  mutable bool rotation_stale_ = true;
  Engine* engine_;
  Object* older_ = nullptr;  // neighbours in the engine's creation order
  Object* newer_ = nullptr;
  std::size_t owned_at_ = 0;  // where the engine holds it
  std::string name_;
  TagId tag_ = 0;
  std::uint32_t slot_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool removed_ = false;
  bool removing_ = false;  // its removal hooks are running
  bool keep_across_loads_ = false;
  std::vector<Object*> children_;
  Quat local_rotation_;
  mutable Quat world_rotation_;
  mutable std::uint8_t axes_known_ = 0;  // which of world_axes_ hold the present rotation's
  mutable Vec3 world_axes_[3];
  std::vector<std::unique_ptr<Component>> components_;
};

inline bool HeldParent::holds(const Object& object) const {
  return object_ == &object && serial_ == object.serial_ && changes_ == object.position_changes_ &&
         object.keeper_ == nullptr;
}

// Read by the frame loop for every component it steps: defined here to be inlined.
inline Engine& Component::engine() const {
  return object_->engine();
}
inline bool Component::active_and_enabled() const {
  return enabled_ && !removed_ && object_->active_in_hierarchy();
}

// The first component of type T on the object behind a handle, held once found: a read costs
// two handle checks instead of a search by type. Found again whenever missing: the handle
// names another object, the component went, or none was there yet. A component leaves its
// object only with it, so the one held is the one a search would find.
template <class T>
class HeldComponent {
 public:
  T* on(const ObjectRef& object) {
    Object* o = object.get();
    if (o == nullptr) return nullptr;
    if (T* held = held_.get(); held != nullptr && &held->object() == o) return held;
    T* found = o->get<T>();
    held_ = found;
    return found;
  }

 private:
  Ref<T> held_;
};

// Shows or hides the object behind a handle; a missing object is left alone.
inline void set_shown(const ObjectRef& object, bool shown) {
  if (Object* o = object.get()) o->set_active(shown);
}

}  // namespace gb
