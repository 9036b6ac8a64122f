/*
 * Creates, wakes, steps and removes objects and components, and swaps scenes, all from one frame
 * loop. frame() advances the clocks and runs posted tasks, starts, physics, input, updates,
 * sequences and late updates in that order; end_of_frame() then carries out queued removals and,
 * last, a requested scene load. The per-hook lists are rebuilt when lists_dirty_ is set. Removal
 * has two stages: remove_tree runs hooks and cuts handles off at once, while sweep_removed frees
 * the memory later, so raw pointers held during a pass stay valid.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/input.h"
#include "platform/physics.h"

namespace gb {

Engine* Engine::current_ = nullptr;

namespace {
// Absorbs rounding in summed frame times, so a total a hair short of a physics step or a removal
// time still counts as reached.
constexpr double kStepMargin = 1e-9;
}

// Lets the sequence code ask about an owner without knowing the engine's insides. An owner with no
// engine counts as gone.
bool sequence_owner_alive(const SequenceOwner& owner) {
  return owner.engine != nullptr && owner.engine->sequence_owner_alive(owner);
}

SequenceScheduler& sequence_scheduler(Engine& engine) {
  return engine.sequences();
}

Engine::Engine(EngineServices services)
    : services_(services),
      input_(std::make_unique<Input>()),
      physics_(std::make_unique<Physics>()) {
  current_ = this;
  // Id 0 is reserved for "Untagged" and its set in tagged_ stays empty, so 0 can also mean that a
  // tag is unknown.
  tag_names_.emplace_back("Untagged");
  tag_ids_.emplace("Untagged", 0);
  tagged_.emplace_back();
  log_.set_clock([this] { return std::pair{frame_, unscaled_time_}; });
}

Engine::~Engine() {
  // Tasks and sequences go first, because they may refer to objects that are about to be
  // destroyed.
  dispatcher_.clear();
  sequences_.clear();
  // A hook may still add components: they join the end of the list and are reached too.
  for (Component* c = components_.oldest; c != nullptr; c = c->newer_)
    if (!c->removed_ && c->awoken_) c->on_destroy();
  sequences_.clear();  // any started by those hooks go before the objects do
  // In creation order, as they were made.
  for (Object* o = objects_.oldest; o != nullptr;) {
    // Read before the reset, which frees the object. The emptied entry stays in owned_, so the
    // stored positions of the remaining objects still hold.
    Object* next = o->newer_;
    owned_[o->owned_at_].reset();
    o = next;
  }
  owned_.clear();
  // An engine made later has taken over as the current one and must stay so.
  if (current_ == this) current_ = nullptr;
}

Engine& Engine::current() {
  assert(current_ != nullptr && "no engine is running");
  return *current_;
}

std::size_t Engine::next_static_type_id() {
  // Ids follow the order of first use, so they can differ between builds and are no good for saved
  // data.
  static std::size_t next = 0;
  return next++;
}

void Engine::set_time_scale(float scale) {
  // A negative scale becomes 0: scaled time can stop but not run backwards.
  time_scale_ = scale < 0 ? 0 : scale;
}

// --- Tags ---

TagId Engine::tag_id(std::string_view tag) {
  if (auto it = tag_ids_.find(tag); it != tag_ids_.end()) return it->second;
  // The new id is the index at which all three containers grow, so they must be extended together.
  // The first tag after "Untagged" gets 1.
  const auto id = static_cast<TagId>(tag_names_.size());
  tag_names_.emplace_back(tag);
  tag_ids_.emplace(std::string(tag), id);
  tagged_.emplace_back();
  return id;
}

// Unlike tag_id this never registers a tag; an unknown one gives 0, the same as "Untagged".
TagId Engine::find_tag_id(std::string_view tag) const {
  auto it = tag_ids_.find(tag);
  return it == tag_ids_.end() ? 0 : it->second;
}

bool Engine::CreationOrder::operator()(const Object* a, const Object* b) const {
  // Serials rise with creation, so the first entry of a tag's set is its oldest active object.
  return a->serial_ < b->serial_;
}

// Runs after the object's tag has changed, so the old id has to be passed in. The sets hold only
// active objects that are not removed.
void Engine::on_tag_changed(Object& o, TagId old_tag) {
  if (old_tag != 0) tagged_[old_tag].erase(&o);
  if (o.tag_ != 0 && o.active_in_hierarchy_ && !o.removed_) tagged_[o.tag_].insert(&o);
}

void Engine::on_tagged_activity_changed(Object& o) {
  if (o.tag_ == 0 || o.removed_) return;
  if (o.active_in_hierarchy_) {
    tagged_[o.tag_].insert(&o);
  } else {
    tagged_[o.tag_].erase(&o);
  }
}

Object* Engine::find_with_tag(std::string_view tag) const {
  const TagId id = find_tag_id(tag);
  if (id == 0) {
    // Id 0 is either an unknown tag, which finds nothing, or "Untagged", whose objects are in no
    // set and need a walk from oldest to newest.
    if (tag != "Untagged") return nullptr;
    for (Object* o = objects_.oldest; o != nullptr; o = o->newer_)
      if (o->tag_ == 0 && !o->removed_ && o->active_in_hierarchy_) return o;
    return nullptr;
  }
  const auto& active = tagged_[id];
  return active.empty() ? nullptr : *active.begin();
}

std::vector<Object*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  const TagId id = find_tag_id(tag);
  // Both an unknown tag and "Untagged" give an empty result here.
  if (id == 0) return out;
  out.assign(tagged_[id].begin(), tagged_[id].end());
  return out;
}

std::size_t Engine::count_with_tag(std::string_view tag) const {
  const TagId id = find_tag_id(tag);
  return id == 0 ? 0 : tagged_[id].size();
}

Object* Engine::find(std::string_view name) const {
  for (Object* o = objects_.oldest; o != nullptr; o = o->newer_)
    if (!o->removed_ && o->active_in_hierarchy_ && o->name_ == name) return o;
  return nullptr;
}

Object* Engine::find_path(std::string_view path) const {
  // For "A/B/C" the first part is "A", and the loop below then looks for child "B" of it and child
  // "C" of that.
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  Object* found = find(first);
  // An active object with the first name wins; only without one is a hidden object accepted.
  if (found == nullptr) {
    for (Object* o = objects_.oldest; o != nullptr; o = o->newer_)
      if (!o->removed_ && o->name_ == first) {
        found = o;
        break;
      }
  }
  if (found == nullptr || slash == std::string_view::npos) return found;
  std::string_view rest = path.substr(slash + 1);
  while (found != nullptr && !rest.empty()) {
    const auto next = rest.find('/');
    found = found->find_child(rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
  }
  return found;
}

// --- Handles ---

bool Engine::sequence_owner_alive(const SequenceOwner& owner) const {
  const Component* c = resolve_component(owner.slot, owner.generation);
  // A live component is not enough: once its epoch has moved on, sequences begun under the earlier
  // epoch count as ownerless.
  return c != nullptr && c->sequence_epoch_ == owner.epoch;
}

// --- Creation and waking ---

Object& Engine::create(std::string name, Object* parent) {
  auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object& o = *owned;
  // A freed slot is used again. Its generation was raised on removal, so handles to the earlier
  // object do not match the new one.
  if (!free_object_slots_.empty()) {
    o.slot_ = free_object_slots_.back();
    free_object_slots_.pop_back();
  } else {
    o.slot_ = static_cast<std::uint32_t>(object_slots_.size());
    object_slots_.emplace_back();
  }
  object_slots_[o.slot_].object = &o;
  o.serial_ = next_serial_++;
  // A parent that is already removed is ignored, and the object becomes a root. Under a hidden
  // parent the new object starts hidden.
  if (parent != nullptr && !parent->removed_) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    o.active_in_hierarchy_ = parent->active_in_hierarchy_;
  }
  o.owned_at_ = owned_.size();
  owned_.push_back(std::move(owned));
  objects_.append(o);
  objects_listed_ = false;
  return o;
}

void Engine::on_component_attached(Component& c) {
  if (!free_component_slots_.empty()) {
    c.slot_ = free_component_slots_.back();
    free_component_slots_.pop_back();
  } else {
    c.slot_ = static_cast<std::uint32_t>(component_slots_.size());
    component_slots_.emplace_back();
  }
  component_slots_[c.slot_].component = &c;
  // The fixed-step idle flags live in arrays indexed by slot, which must reach this slot before it
  // is written.
  if (fixed_idle_by_slot_.size() <= c.slot_) {
    fixed_idle_by_slot_.resize(c.slot_ + 1);
    fixed_place_by_slot_.resize(c.slot_ + 1);
  }
  // A reused slot may still carry the idle flag of the component that had it before.
  fixed_idle_by_slot_[c.slot_] = 0;
  c.serial_ = next_serial_++;
  // Tells holders of cached pointers, such as the health bar, to look them up again.
  ++structure_version_;
  components_.append(c);
  hooked_.push_back(&c);
  lists_dirty_ = true;
  // While a construction is open, waking is left to its end, so awake hooks do not meet half-built
  // objects.
  if (constructing_ == 0 && c.object_->active_in_hierarchy()) wake_component(c);
}

// Remembers the next serial, so the end of the scope can tell what was added since, and the
// exception count, so it can tell whether it is being unwound.
Engine::Construction::Construction(Engine& engine)
    : engine_(engine), first_serial_(engine.next_serial_), exceptions_(std::uncaught_exceptions()) {
  ++engine_.constructing_;
}

Engine::Construction::~Construction() {
  // Only the outermost scope wakes anything, and not when an exception is leaving it, since the
  // objects may then be half built.
  if (--engine_.constructing_ == 0 && std::uncaught_exceptions() == exceptions_)
    engine_.wake_created_since(first_serial_);
}

void Engine::wake_created_since(std::uint64_t first_serial) {
  // Components added since, on new objects and on objects that existed before, in the order
  // they were added; those on hidden objects wake when their object is first shown.
  std::vector<ComponentRefBase> due;
  // The list runs in serial order, so the walk back from the newest can stop at the first older
  // component; the loop below then reverses it into order of addition.
  for (Component* c = components_.newest; c != nullptr && c->serial_ >= first_serial; c = c->older_)
    if (!c->awoken_ && !c->removed_) due.emplace_back(c);
  for (auto it = due.rbegin(); it != due.rend(); ++it) {
    Component* c = it->get_base();
    if (c != nullptr && !c->awoken_ && c->object_->active_in_hierarchy()) wake_component(*c);
  }
}

Object& Engine::instantiate(const Template& t, Vec3 position, Quat rotation, Object* parent) {
  ++constructing_;
  Object& root = create(t.name, parent);
  if (t.build) t.build(root);
  // Placed after building but before waking, so awake hooks see the final position and rotation.
  root.set_position(position);
  root.set_rotation(rotation);
  --constructing_;
  if (constructing_ == 0 && root.active_in_hierarchy()) wake(root);
  return root;
}

void Engine::wake(Object& root) {
  // Collected as handles first, because an awake hook may remove or hide components that are still
  // waiting; each is checked again below.
  std::vector<ComponentRefBase> due;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->removed_ || !o->active_in_hierarchy_) continue;
    for (const auto& c : o->components_)
      if (!c->awoken_ && !c->removed_) due.emplace_back(c.get());
    // Pushed in reverse so the first child is popped first: a root with children A and B gives
    // root, A with its descendants, then B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (const auto& ref : due) {
    Component* c = ref.get_base();
    if (c != nullptr && !c->awoken_ && c->object_->active_in_hierarchy()) wake_component(*c);
  }
}

void Engine::wake_component(Component& c) {
  // Set before the hook runs, so a hook that shows or rebuilds objects cannot wake this component
  // twice.
  c.awoken_ = true;
  pending_start_.emplace_back(&c);
  starts_settled_ = false;
  c.awake();
}

void Engine::on_activity_changed(Object& root) {
  lists_dirty_ = true;
  starts_settled_ = false;
  if (constructing_ == 0 && root.active_in_hierarchy()) wake(root);
}

void Engine::on_component_enabled(Component&) {
  lists_dirty_ = true;
  starts_settled_ = false;
}

void Engine::on_parent_changed(Object& o, Object*) {
  // A new parent can show or hide the object, so the move is handled as a change of activity.
  on_activity_changed(o);
}

void Engine::keep_across_loads(Object& object) {
  // A scene load removes whole trees from their roots, so the mark has to sit on the root to
  // protect this object.
  Object* root = &object;
  while (root->parent_ != nullptr) root = root->parent_;
  root->keep_across_loads_ = true;
}

// --- Removal ---

void Engine::remove(Object& object, double delay) {
  // Nothing goes during the call: the object is queued for the end of the frame. A delay runs in
  // scaled time, so pausing holds it back too.
  if (object.removed_) return;
  if (delay <= 0.0) {
    remove_queue_.push_back(&object);
  } else {
    delayed_removals_.push_back({&object, scaled_time_ + delay});
  }
}

void Engine::remove_now(Object& object) {
  if (object.removed_) return;
  // remove_tree does not touch the parent's child list, so the link is cut here first.
  unlink_from_parent(object);
  remove_tree(object);
}

void Engine::unlink_from_parent(Object& object) {
  if (object.parent_ != nullptr && !object.parent_->removed_)
    std::erase(object.parent_->children_, &object);
}

void Engine::remove_children(Object& object) {
  // By index and until settled: a child's hooks may add children here or remove siblings.
  for (bool removed_any = true; removed_any;) {
    removed_any = false;
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
      if (object.children_[i]->removed_) continue;
      remove_tree(*object.children_[i]);
      removed_any = true;
    }
  }
}

void Engine::remove_tree(Object& object) {
  // A hook that removes the object it is going with finds it on its way already.
  if (object.removed_ || object.removing_) return;
  // Marks the object as on its way while removed_ is still false; the hooks below can still use it
  // and its handles.
  object.removing_ = true;
  remove_children(object);
  // By index: an on_destroy hook may add a component to this object.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->removed_) continue;
    // A component that was never woken gets no on_destroy, so the two hooks stay paired.
    if (c->awoken_) c->on_destroy();
    c->removed_ = true;
    lists_dirty_ = true;
    ComponentSlot& s = component_slots_[c->slot_];
    // Clearing the slot and raising its generation makes existing handles resolve to nothing, even
    // after the slot is reused.
    s.component = nullptr;
    ++s.generation;
    free_component_slots_.push_back(c->slot_);
  }
  // Children made by this object's own hooks go with it.
  remove_children(object);
  if (!object.components_.empty()) sequences_.owner_lost();
  if (object.tag_ != 0) tagged_[object.tag_].erase(&object);
  object.removed_ = true;
  ++structure_version_;
  // The memory stays until sweep_removed, because lists and loops in progress may still hold the
  // raw pointer.
  removed_objects_.push_back(&object);
  ObjectSlot& s = object_slots_[object.slot_];
  s.object = nullptr;
  ++s.generation;
  free_object_slots_.push_back(object.slot_);
  sweep_needed_ = true;
  lists_dirty_ = true;
}

void Engine::sweep_removed() {
  if (!sweep_needed_) return;
  sweep_needed_ = false;
  sequences_.end_orphaned();
  std::erase_if(pending_start_, [](const ComponentRefBase& r) { return !r; });
  // The lists may point at what goes now; they are rebuilt from the hooked components left.
  std::erase_if(hooked_, [](const Component* c) { return c->removed_ || c->object_->removed_; });
  update_list_.clear();
  update_due_.clear();
  late_update_list_.clear();
  late_due_.clear();
  fixed_update_list_.clear();
  fixed_due_.clear();
  lists_dirty_ = true;
  // Only what was removed is visited: the cost follows the removals, not the scene's size.
  std::vector<Object*> gone;
  gone.swap(removed_objects_);
  for (Object* o : gone) {
    for (const auto& c : o->components_) components_.unlink(*c);
    objects_.unlink(*o);
    const std::size_t at = o->owned_at_;
    // Fills the gap with the last owner, so no others shift: freeing index 1 of 5 moves index 4 to
    // 1, and the moved object must learn its new position.
    if (at + 1 != owned_.size()) {
      owned_[at] = std::move(owned_.back());
      owned_[at]->owned_at_ = at;
    }
    owned_.pop_back();
  }
  objects_listed_ = false;
  gone.clear();
  if (removed_objects_.empty()) removed_objects_.swap(gone);  // keeps its room
}

const std::vector<Object*>& Engine::objects() const {
  // The list is rebuilt only after objects were made or swept, so the returned reference may
  // change content on a later call.
  if (!objects_listed_) {
    listed_objects_.clear();
    for (Object* o = objects_.oldest; o != nullptr; o = o->newer_) listed_objects_.push_back(o);
    objects_listed_ = true;
  }
  return listed_objects_;
}

// --- Frame loop ---

// Every listed component is active and enabled until the next change marks the lists dirty;
// the steps check each component again only from then on.
void Engine::rebuild_lists() {
  lists_dirty_ = false;
  ++lists_version_;
  update_list_.clear();
  update_due_.clear();
  late_update_list_.clear();
  late_due_.clear();
  fixed_update_list_.clear();
  fixed_due_.clear();
  // A component whose three hooks have all been found empty never joins a list again.
  constexpr std::uint8_t kNoHooks =
      Component::kUpdate | Component::kLateUpdate | Component::kFixedUpdate;
  // Dropping these for good keeps later rebuilds from visiting components that have no step to
  // run.
  std::erase_if(hooked_, [](const Component* c) { return c->skip_ == kNoHooks; });
  for (Component* c : hooked_) {
    if (c->removed_ || !c->active_and_enabled()) continue;
    if (!(c->skip_ & Component::kUpdate)) {
      // The place is remembered so that a later change of idle state can find the component's bit
      // without a search.
      c->update_place_ = static_cast<std::uint32_t>(update_list_.size());
      update_list_.push_back(c);
      update_due_.push_back(!c->update_idle_);
    }
    if (!(c->skip_ & Component::kLateUpdate)) {
      c->late_place_ = static_cast<std::uint32_t>(late_update_list_.size());
      late_update_list_.push_back(c);
      late_due_.push_back(!c->late_idle_);
    }
    if (!(c->skip_ & Component::kFixedUpdate)) {
      fixed_place_by_slot_[c->slot_] = static_cast<std::uint32_t>(fixed_update_list_.size());
      fixed_update_list_.push_back(c);
      fixed_due_.push_back(fixed_idle_by_slot_[c->slot_] == 0);
    }
  }
}

void Engine::set_listed_idle(const std::vector<Component*>& list, DueSet& due, std::uint32_t place,
                             const Component& c, bool is_idle) {
  // A place from an older list may now hold another component, or none.
  if (place < list.size() && list[place] == &c) due.set(place, !is_idle);
}

void Engine::set_fixed_idle(const Component& c, bool idle) {
  if (c.removed_ || c.slot_ >= fixed_idle_by_slot_.size()) return;
  // Stored even when the component is in no list, so the next rebuild picks the flag up.
  fixed_idle_by_slot_[c.slot_] = idle ? 1 : 0;
  const std::uint32_t place = fixed_place_by_slot_[c.slot_];
  set_listed_idle(fixed_update_list_, fixed_due_, place, c, idle);
}

void Engine::on_update_idle_changed(const Component& c) {
  set_listed_idle(update_list_, update_due_, c.update_place_, c, c.update_idle_);
}

void Engine::on_late_idle_changed(const Component& c) {
  set_listed_idle(late_update_list_, late_due_, c.late_place_, c, c.late_idle_);
}

void Engine::run_starts() {
  // Components woken by a start (an object shown from it) start in the same pass.
  // Disabled components wait here frame after frame: the two working lists keep their room.
  // Until something is woken, shown or enabled, a pass would start nothing again.
  if (starts_settled_) return;
  // Cleared again by whatever wakes, shows or enables something during the pass, so the next call
  // looks once more.
  starts_settled_ = true;
  while (!pending_start_.empty()) {
    std::vector<ComponentRefBase>& pending = starting_;
    pending.clear();
    pending.swap(pending_start_);
    std::vector<ComponentRefBase>& later = start_later_;
    later.clear();
    bool started_any = false;
    for (const auto& ref : pending) {
      Component* c = ref.get_base();
      if (c == nullptr || c->started_) continue;
      if (c->active_and_enabled()) {
        // Set before start() runs, so a second handle to this component cannot start it again.
        c->started_ = true;
        started_any = true;
        c->start();
      } else {
        later.push_back(ref);
      }
    }
    // Components still disabled go ahead of those woken during this pass, which keeps the order of
    // waking.
    pending_start_.insert(pending_start_.begin(), later.begin(), later.end());
    // If nothing started, only disabled components are left, and another round would loop without
    // end.
    if (!started_any) break;
  }
}

void Engine::run_physics_step() {
  in_physics_step_ = true;
  if (lists_dirty_) rebuild_lists();
  // When no due place is left, next() returns the largest size_t, which ends the loop.
  for (std::size_t i = fixed_due_.next(0); i < fixed_update_list_.size();
       i = fixed_due_.next(i + 1)) {
    Component* c = fixed_update_list_[i];
    // Every listed component is active until the lists turn dirty, so the activity check is needed
    // only after a change in this pass.
    if (!c->started_ || (lists_dirty_ && !c->active_and_enabled())) continue;
    c->fixed_update();
    if (c->skip_ & Component::kFixedUpdate) lists_dirty_ = true;
  }
  physics_->step(static_cast<float>(kPhysicsStep));
  in_physics_step_ = false;
}

void Engine::frame(double dt) {
  ++frame_;
  unscaled_delta_ = static_cast<float>(dt);
  unscaled_time_ += dt;
  const double scaled = dt * time_scale_;
  delta_ = static_cast<float>(scaled);
  scaled_time_ += scaled;

  // Posted tasks follow unscaled time and so still arrive while the game is paused.
  dispatcher_.run_due(unscaled_time_);

  // A component starts before whichever of its steps comes first, so starts run again
  // before each pass for the components woken since the last one.
  run_starts();
  physics_accumulator_ += scaled;
  // The remainder carries over: a frame worth 2.5 steps runs two and leaves half a step for the
  // next.
  while (physics_accumulator_ + kStepMargin >= kPhysicsStep) {
    physics_accumulator_ -= kPhysicsStep;
    run_starts();
    run_physics_step();
  }

  // What a finger did since the last frame is seen after this frame's physics, the way a
  // device delivers it: a control switched off by a physics step refuses the press.
  run_starts();
  input_->deliver();

  run_starts();
  if (lists_dirty_) rebuild_lists();
  for (FramePass* pass : frame_passes_) pass->run_frame();
  for (std::size_t i = update_due_.next(0); i < update_list_.size(); i = update_due_.next(i + 1)) {
    Component* c = update_list_[i];
    if (!c->started_ || (lists_dirty_ && !c->active_and_enabled())) continue;
    c->update();
    if (c->skip_ & Component::kUpdate) lists_dirty_ = true;
  }

  // Sequences resume between the two passes, so late updates already see what they changed this
  // frame.
  sequences_.resume_due();

  run_starts();
  if (lists_dirty_) rebuild_lists();
  for (std::size_t i = late_due_.next(0); i < late_update_list_.size(); i = late_due_.next(i + 1)) {
    Component* c = late_update_list_[i];
    if (!c->started_ || (lists_dirty_ && !c->active_and_enabled())) continue;
    c->late_update();
    if (c->skip_ & Component::kLateUpdate) lists_dirty_ = true;
  }

  sequences_.resume_end_of_frame();
  end_of_frame();
  input_->end_frame();
}

void Engine::end_of_frame() {
  if (!delayed_removals_.empty()) {
    const double now = scaled_time_ + kStepMargin;
    // Compacts in place: entries not yet due move down, while due ones and those whose object is
    // gone drop out.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < delayed_removals_.size(); ++i) {
      DelayedRemoval& d = delayed_removals_[i];
      if (d.due <= now) {
        if (Object* o = d.object.get()) remove_queue_.push_back(o);
      } else if (d.object) {
        delayed_removals_[kept++] = d;
      }
    }
    delayed_removals_.resize(kept);
  }
  // Removal may call hooks that queue more removals: drain until settled.
  while (!remove_queue_.empty()) {
    std::vector<Object*> queue;
    // Taken out before the loop, so a removal requested by a hook lands in a fresh queue for the
    // next round.
    queue.swap(remove_queue_);
    for (Object* o : queue)
      if (!o->removed_) remove_now(*o);
  }
  sequences_.end_orphaned();
  sweep_removed();
  // Last, so the outgoing scene's queued removals are finished before the new one is built.
  if (scene_load_pending_) do_scene_load();
}

// --- Scenes ---

void Engine::load_scene(std::string_view name) {
  const bool known = std::any_of(build_list_.begin(), build_list_.end(),
                                 [&](const SceneEntry& s) { return s.name == name; });
  if (!known) {
    log_.error("Scene '" + std::string(name) + "' is not in the build list");
    return;
  }
  // Only records the request. A second call in the same frame replaces the first, and the last
  // known name wins.
  pending_scene_ = std::string(name);
  scene_load_pending_ = true;
}

void Engine::load_scene(std::size_t build_index) {
  if (build_index >= build_list_.size()) {
    log_.error("Scene #" + std::to_string(build_index) + " is not in the build list");
    return;
  }
  load_scene(build_list_[build_index].name);
}

void Engine::load_first_scene() {
  if (build_list_.empty()) return;
  pending_scene_ = build_list_.front().name;
  // Loads at once, without waiting for a frame to end.
  do_scene_load();
}

void Engine::do_scene_load() {
  // Cleared before any hook or builder runs, so a load they request stays pending for a later
  // frame.
  scene_load_pending_ = false;
  // Copied because a hook or builder that calls load_scene overwrites pending_scene_.
  const std::string name = pending_scene_;
  const auto entry = std::find_if(build_list_.begin(), build_list_.end(),
                                  [&](const SceneEntry& s) { return s.name == name; });
  if (entry == build_list_.end()) return;

  // A snapshot, so objects that removal hooks create do not disturb the walk. Its pointers hold
  // until the sweep below.
  std::vector<Object*> before;
  for (Object* o = objects_.oldest; o != nullptr; o = o->newer_) before.push_back(o);
  for (Object* o : before)
    if (o->parent_ == nullptr && !o->removed_ && !o->keep_across_loads_) remove_tree(*o);
  // Removal hooks may have queued more; they go with the old scene.
  for (Object* o : remove_queue_)
    if (!o->removed_) remove_now(*o);
  remove_queue_.clear();
  // Delayed removals of objects kept across the load stay scheduled.
  delayed_removals_.erase(std::remove_if(delayed_removals_.begin(), delayed_removals_.end(),
                                         [](const DelayedRemoval& d) { return !d.object; }),
                          delayed_removals_.end());
  sweep_removed();

  active_scene_ = name;
  log_.write(TraceKind::SceneLoad, name);
  {
    // One scope around the whole build: components wake only when the full scene exists, and
    // before the loaded event is raised.
    Construction construction(*this);
    entry->build(*this);
  }
  scene_loaded_.raise(name);
}

}  // namespace gb
