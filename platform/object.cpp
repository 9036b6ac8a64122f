#include "platform/object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

// --- Handles ---

ObjectRef::ObjectRef(const Object* object) {
  if (object == nullptr || object->removed_) return;
  slots_ = &object->engine_->object_slots();
  slot_ = object->slot_;
  generation_ = (*slots_)[slot_].generation;
}

ComponentRefBase::ComponentRefBase(const Component* component) {
  if (component == nullptr || component->removed_ || component->object_ == nullptr) return;
  slots_ = &component->object_->engine().component_slots();
  slot_ = component->slot_;
  generation_ = (*slots_)[slot_].generation;
}

// --- Component ---

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().on_component_enabled(*this);
}

void Component::set_update_idle(bool idle) {
  if (update_idle_ == idle) return;
  update_idle_ = idle;
  if (object_ != nullptr) engine().on_update_idle_changed(*this);
}

void Component::set_late_idle(bool idle) {
  if (late_idle_ == idle) return;
  late_idle_ = idle;
  if (object_ != nullptr) engine().on_late_idle_changed(*this);
}

void Component::start_sequence(Sequence sequence) {
  // A removed component's slot may already belong to another: its sequence would never end.
  if (removed_) return;
  Engine& e = engine();
  e.sequences().start(std::move(sequence),
                      {&e, slot_, e.component_generation(slot_), sequence_epoch_});
}

// --- Object ---

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Object::~Object() = default;

const std::string& Object::tag() const {
  return engine_->tag_name(tag_);
}

bool Object::compare_tag(std::string_view tag) const {
  return engine_->tag_name(tag_) == tag;
}

void Object::set_tag(std::string_view tag) {
  const TagId old = tag_;
  tag_ = engine_->tag_id(tag);
  if (old != tag_) engine_->on_tag_changed(*this, old);
}

void Object::set_active(bool active) {
  if (active_self_ == active || removed_) return;
  active_self_ = active;
  refresh_active_in_hierarchy(parent_ == nullptr || parent_->active_in_hierarchy_);
  engine_->on_activity_changed(*this);
}

void Object::refresh_active_in_hierarchy(bool parent_active) {
  const bool now = parent_active && active_self_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  if (tag_ != 0) engine_->on_tagged_activity_changed(*this);
  // Deactivating ends the sequences of every component below.
  if (!now && !components_.empty()) {
    for (auto& c : components_) ++c->sequence_epoch_;
    engine_->sequences().owner_lost();
  }
  for (Object* child : children_) child->refresh_active_in_hierarchy(now);
}

Object* Object::child(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

Object* Object::find_child(std::string_view name) const {
  for (Object* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void Object::set_parent(Object* parent) {
  if (parent == parent_ || parent == this || removed_) return;
  // A removed parent would dangle once swept; a descendant would make a loop.
  for (const Object* p = parent; p != nullptr; p = p->parent_)
    if (p == this || p->removed_) return;
  const Vec3 world_position = position();
  const Quat world_rotation = rotation();
  Object* old = parent_;
  if (old) std::erase(old->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  moved_and_turned();
  set_position(world_position);
  set_rotation(world_rotation);
  refresh_active_in_hierarchy(parent_ == nullptr || parent_->active_in_hierarchy_);
  engine_->on_parent_changed(*this, old);
}

void Object::moved() {
  if (position_stale_) {
    if (keeper_ == nullptr) return;
    call_keeper();
  }
  position_stale_ = true;
  count_position_change();
  mark_children_moved();
}

void Object::tell_watched_move() {
  engine_->count_watched_move();
}

// Called from reads too: the object is never const itself, only the read's view of it.
void Object::call_keeper() const {
  PositionKeeper* keeper = keeper_;
  keeper->hand_back(const_cast<Object&>(*this), keeper_key_);
}

bool Object::keep_writes_with(PositionKeeper& keeper, std::uint32_t key, const HeldParent& held) {
  if (!held.holds(*this) || !held.no_turn_ || watched_ || position_stale_ || !children_moved_ ||
      parent_ == nullptr || parent_->children_moved_)
    return false;
  keeper_ = &keeper;
  keeper_key_ = key;
  position_stale_ = true;
  return true;
}

void Object::take_kept(const PlannedMove& last, std::uint32_t writes, HeldParent& held) {
  keeper_ = nullptr;
  position_stale_ = false;
  if (writes == 0) return;
  position_changes_ += writes;
  local_position_ = last.local;
  world_position_ = last.world;
  held.changes_ = position_changes_;
}

void Object::mark_children_moved() {
  if (children_moved_) return;
  for (Object* child : children_) child->moved();
  children_moved_ = true;
}

void Object::position_fresh() const {
  position_stale_ = false;
  if (parent_ != nullptr) parent_->children_moved_ = false;
}

void Object::turned() {
  if (rotation_stale_) return;
  rotation_stale_ = true;
  for (Object* child : children_) child->moved_and_turned();
  children_moved_ = true;
}

void Object::moved_and_turned() {
  if (keeper_ != nullptr) call_keeper();
  if (position_stale_ && rotation_stale_) return;
  if (!position_stale_) count_position_change();
  position_stale_ = true;
  rotation_stale_ = true;
  for (Object* child : children_) child->moved_and_turned();
  children_moved_ = true;
}

void Object::refresh_position() const {
  if (keeper_ != nullptr) return call_keeper();
  world_position_ = parent_ == nullptr
                        ? local_position_
                        : parent_->position() + parent_->rotation().rotate(local_position_);
  position_fresh();
}

void Object::refresh_rotation() const {
  world_rotation_ = parent_ == nullptr ? local_rotation_ : parent_->rotation() * local_rotation_;
  rotation_stale_ = false;
  axes_known_ = 0;
}

Vec3 Object::axis(std::uint8_t which, Vec3 local) const {
  const Quat world = rotation();
  const int at = which == kForwardAxis ? 0 : which == kRightAxis ? 1 : 2;
  if ((axes_known_ & which) == 0) {
    world_axes_[at] = world.rotate(local);
    axes_known_ |= which;
  }
  return world_axes_[at];
}

// What is below moves with it and is worked out when read; this object's own world position
// is worked out at once, as a read would, since whatever moves an object mostly reads it next.
void Object::set_position(Vec3 world) {
  moved();
  if (parent_ == nullptr) {
    local_position_ = world;
    world_position_ = world;
  } else {
    place_under(parent_->rotation(), parent_->position(), world);
  }
  position_fresh();
}

// A parent's transform changes only through a move or turn that marks everything below it out
// of date, and it was read fresh at the last write: an unchanged count here since that write
// says the held transform is still the parent's. Checking one count on the object being
// written costs less than reading up its parent chain, and nothing has to tell the holder.
void Object::set_position_holding(Vec3 world, HeldParent& held) {
  if (!held.holds(*this)) {
    set_position(world);
    held.object_ = this;
    held.serial_ = serial_;
    held.no_turn_ = false;
    if (parent_ != nullptr) {
      held.rotation_ = parent_->rotation();
      held.position_ = parent_->position();
      held.no_turn_ = held.rotation_.is_identity();
    }
    held.changes_ = position_changes_;
    return;
  }
  moved();
  position_fresh();
  held.changes_ = position_changes_;
  if (parent_ == nullptr) {
    local_position_ = world;
    world_position_ = world;
    return;
  }
  // A parent that turns nothing and an offset that its turn would change, or a parent that
  // turns: the write goes through both rotations.
  place_under(held.rotation_, held.position_, world);
}

void Object::place_under(const Quat& rotation, Vec3 origin, Vec3 world) {
  local_position_ = rotation.inverse().rotate(world - origin);
  world_position_ = origin + rotation.rotate(local_position_);
}

void Object::set_rotation(Quat world) {
  local_rotation_ = parent_ == nullptr ? world : parent_->rotation().inverse() * world;
  turned();
}

void Object::rotate_about_up(float degrees) {
  set_rotation(Quat::angle_axis(degrees, kUp) * rotation());
}

void Object::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  engine_->on_component_attached(c);
}

const Wiring& Component::wiring() const {
  return no_wiring();
}

bool Component::invoke(std::string_view operation, std::string_view argument) {
  return run_operation(*this, operation, argument) != RunResult::NotDeclared;
}

bool Object::send_message(std::string_view operation, std::string_view argument) {
  bool taken = false;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->removed_) taken |= components_[i]->invoke(operation, argument);
  return taken;
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

}  // namespace gb
