#pragma once
// The headless engine: owns the objects of the loaded scene and runs the frame loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/application.h"
#include "platform/dispatch.h"
#include "platform/due_set.h"
#include "platform/event.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/settings.h"

namespace gb {

class Input;
class Physics;
class AdSdk;
class ConsentSdk;
class SecondAdSdk;
class Analytics;
class RemoteConfigService;
class NativeBridge;
struct Template;

// A copyable object definition: the builder adds components and children to a fresh root
// named after the template.
struct Template {
  std::string name;
  std::function<void(Object& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

// A pass over packed data that stands in for the per-frame steps of many components of one
// kind. It runs once a frame at the start of the per-frame steps, before any component's.
class FramePass {
 public:
  virtual void run_frame() = 0;

 protected:
  ~FramePass() = default;
};

struct SceneEntry {
  std::string name;
  std::function<void(Engine&)> build;
};

// Services the engine reaches; the process that owns the engine keeps them alive.
// The SDKs may be missing: a call that finds none does nothing.
struct EngineServices {
  Settings* settings = nullptr;
  Application* application = nullptr;
  AdSdk* ads = nullptr;
  ConsentSdk* consent = nullptr;
  SecondAdSdk* second_ads = nullptr;
  Analytics* analytics = nullptr;
  RemoteConfigService* remote_config = nullptr;
  NativeBridge* native_bridge = nullptr;
};

class Engine {
 public:
  static constexpr double kPhysicsStep = 0.02;

  explicit Engine(EngineServices services);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The engine of the running process.
  static Engine& current();
  static bool has_current() { return current_ != nullptr; }

  // --- Services ---
  Settings& settings() { return *services_.settings; }
  Application& application() { return *services_.application; }
  const EngineServices& services() const { return services_; }
  // SDK answers wait here for the frame loop, which delivers them right after time advances.
  Dispatcher& dispatcher() { return dispatcher_; }
  Log& log() { return log_; }
  Input& input() { return *input_; }
  Physics& physics() { return *physics_; }
  SequenceScheduler& sequences() { return sequences_; }

  // --- Time ---
  std::uint64_t frame_count() const { return frame_; }
  double time() const { return scaled_time_; }             // scaled game time, seconds
  double unscaled_time() const { return unscaled_time_; }  // real time, seconds
  // Scaled seconds of this frame, or of the physics step inside physics callbacks.
  float delta_time() const { return in_physics_step_ ? static_cast<float>(kPhysicsStep) : delta_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale);
  // Screen sleep time-out in seconds; a negative value means never.
  float sleep_timeout() const { return sleep_timeout_; }
  void set_sleep_timeout(float seconds) { sleep_timeout_ = seconds; }
  float audio_volume() const { return audio_volume_; }
  void set_audio_volume(float volume) { audio_volume_ = volume; }

  // Runs one frame of `dt` seconds of real time.
  void frame(double dt);
  // Added once; the pass must live as long as the engine (a process-wide value does).
  void add_frame_pass(FramePass& pass) { frame_passes_.push_back(&pass); }
  // Moves on whenever a component is added or an object goes with its components: until it
  // does, what a handle named when last read is what it names now.
  std::uint64_t structure_version() const { return structure_version_; }
  // Moves on whenever what runs may have changed: an object shown or hidden, a component
  // enabled, disabled, added or removed. A pass rereads its components only then.
  std::uint64_t lists_version() const { return lists_version_; }
  // What runs changed since the lists were last built: until they are built again, a step
  // checks each component before running it, as the engine's own steps do.
  bool lists_dirty() const { return lists_dirty_; }
  // Moves on whenever the world position of an object that watches its position may have
  // changed (Object::watch_position): until it does, every such object stands where it was
  // last read.
  std::uint64_t watched_moves() const { return watched_moves_; }
  void count_watched_move() { ++watched_moves_; }  // told by the objects themselves
  // While idle, the physics steps pass over the component's fixed_update() without calling
  // it, as the per-frame pass does for an idle update(); it keeps its place in the order.
  void set_fixed_idle(const Component& c, bool idle);
  // Creation order of components: the order of their per-frame steps.
  static std::uint64_t creation_order(const Component& c) { return c.serial_; }

  // --- Objects ---
  // Objects made while a construction lives wake (their awake hooks run) when it ends, the
  // way a scene's objects wake after the whole scene is built. Outside one, a component
  // added to an active object wakes at once.
  class Construction {
   public:
    explicit Construction(Engine& engine);
    Construction(const Construction&) = delete;
    Construction& operator=(const Construction&) = delete;
    ~Construction();

   private:
    Engine& engine_;
    std::uint64_t first_serial_;
    int exceptions_;  // a build that throws wakes nothing
  };

  Object& create(std::string name, Object* parent = nullptr);
  // Copies a template at a world position and rotation; its components wake at once.
  Object& instantiate(const Template& t, Vec3 position, Quat rotation, Object* parent = nullptr);
  // Removes at the end of the frame, or after `delay` seconds of scaled game time.
  void remove(Object& object, double delay = 0.0);
  // Removes now: handles read missing at once, the memory goes at the end of the frame.
  void remove_now(Object& object);
  void keep_across_loads(Object& object);

  // First active object with the tag, in creation order; costs no scan of untagged objects.
  Object* find_with_tag(std::string_view tag) const;
  // The T on the first active object with the tag, or nullptr when either is missing.
  template <class T>
  T* find_component_with_tag(std::string_view tag) const {
    Object* o = find_with_tag(tag);
    return o ? o->get<T>() : nullptr;
  }
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  std::size_t count_with_tag(std::string_view tag) const;
  // First active object with the name, in creation order.
  Object* find(std::string_view name) const;
  // An object by name or by a path of names from a root ("level[2]/key"); inactive too.
  Object* find_path(std::string_view path) const;
  // Every live object, in creation order. Listed afresh after objects were made or removed:
  // for tools and tests, not for every frame.
  const std::vector<Object*>& objects() const;
  template <class T>
  std::vector<T*> find_components() const {
    std::vector<T*> out;
    for (Component* c = components_.oldest; c != nullptr; c = c->newer_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->removed_) out.push_back(t);
    return out;
  }

  // --- Scenes ---
  void set_build_list(std::vector<SceneEntry> scenes) { build_list_ = std::move(scenes); }
  const std::vector<SceneEntry>& build_list() const { return build_list_; }
  // Requests a load at the end of this frame; an unknown name logs an error and does nothing.
  void load_scene(std::string_view name);
  void load_scene(std::size_t build_index);
  // Loads the first scene of the build list at once (process start).
  void load_first_scene();
  const std::string& active_scene() const { return active_scene_; }
  Event<const std::string&>& scene_loaded() { return scene_loaded_; }

  // --- Process-wide values: one T per engine, made on first use. ---
  template <class T>
  T& statics() {
    const std::size_t id = static_type_id<T>();
    if (id >= statics_.size()) statics_.resize(id + 1);
    if (!statics_[id]) statics_[id] = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>*>(statics_[id].get())->value;
  }

  // Tags are interned; 0 is the untagged default.
  TagId tag_id(std::string_view tag);
  TagId find_tag_id(std::string_view tag) const;
  const std::string& tag_name(TagId id) const { return tag_names_[id]; }

  // --- Used by objects, components and handles ---
  Object* resolve_object(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= object_slots_.size()) return nullptr;
    const ObjectSlot& s = object_slots_[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  Component* resolve_component(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= component_slots_.size()) return nullptr;
    const ComponentSlot& s = component_slots_[slot];
    return s.generation == generation ? s.component : nullptr;
  }
  const std::vector<ObjectSlot>& object_slots() const { return object_slots_; }
  const std::vector<ComponentSlot>& component_slots() const { return component_slots_; }
  std::uint32_t object_generation(std::uint32_t slot) const {
    return object_slots_[slot].generation;
  }
  std::uint32_t component_generation(std::uint32_t slot) const {
    return component_slots_[slot].generation;
  }
  void on_component_attached(Component& c);
  void on_activity_changed(Object& root);
  void on_component_enabled(Component& c);
  void on_update_idle_changed(const Component& c);
  void on_late_idle_changed(const Component& c);
  void on_tag_changed(Object& o, TagId old_tag);
  void on_tagged_activity_changed(Object& o);
  void on_parent_changed(Object& o, Object* old_parent);
  bool sequence_owner_alive(const SequenceOwner& owner) const;

 private:
  struct StaticBase {
    virtual ~StaticBase() = default;
  };
  template <class T>
  struct Holder : StaticBase {
    T value{};
  };
  static std::size_t next_static_type_id();
  template <class T>
  static std::size_t static_type_id() {
    static const std::size_t id = next_static_type_id();
    return id;
  }
  struct CreationOrder {
    bool operator()(const Object* a, const Object* b) const;
  };
  struct DelayedRemoval {
    ObjectRef object;
    double due;
  };
  // Objects or components in creation order, linked through their own `older_` and `newer_`:
  // taking one out costs the same among ten or among a hundred thousand.
  template <class T>
  struct CreationList {
    T* oldest = nullptr;
    T* newest = nullptr;
    void append(T& t) {
      t.older_ = newest;
      t.newer_ = nullptr;
      (newest ? newest->newer_ : oldest) = &t;
      newest = &t;
    }
    void unlink(T& t) {
      (t.older_ ? t.older_->newer_ : oldest) = t.newer_;
      (t.newer_ ? t.newer_->older_ : newest) = t.older_;
      t.older_ = t.newer_ = nullptr;
    }
  };

  // Keeps the due bit of a list entry in step with its component, if it is still there.
  static void set_listed_idle(const std::vector<Component*>& list, DueSet& due, std::uint32_t place,
                              const Component& c, bool is_idle);
  void wake(Object& root);
  void wake_created_since(std::uint64_t first_serial);
  void wake_component(Component& c);
  void run_starts();
  void rebuild_lists();
  void run_physics_step();
  void end_of_frame();
  void sweep_removed();
  void do_scene_load();
  void remove_tree(Object& object);
  void remove_children(Object& object);
  void unlink_from_parent(Object& object);

  static Engine* current_;
  EngineServices services_;
  Log log_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Physics> physics_;

  std::uint64_t frame_ = 0;
  double scaled_time_ = 0.0;
  double unscaled_time_ = 0.0;
  double physics_accumulator_ = 0.0;
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  float time_scale_ = 1.0f;
  float sleep_timeout_ = 30.0f;
  float audio_volume_ = 1.0f;
  bool in_physics_step_ = false;
  int constructing_ = 0;

  SequenceScheduler sequences_{&scaled_time_};
  Dispatcher dispatcher_;

  std::vector<ObjectSlot> object_slots_;
  std::vector<std::uint32_t> free_object_slots_;
  std::vector<ComponentSlot> component_slots_;
  std::vector<std::uint32_t> free_component_slots_;
  std::vector<std::unique_ptr<Object>> owned_;   // every object, alive or awaiting its sweep
  CreationList<Object> objects_;                 // live objects, and removed ones until swept
  CreationList<Component> components_;           // the same for components
  std::vector<Object*> removed_objects_;         // removed since the last sweep
  mutable std::vector<Object*> listed_objects_;  // objects() as last listed
  mutable bool objects_listed_ = false;
  std::uint64_t next_serial_ = 1;

  // Looked up by string_view without building a string.
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TagId, TagHash, std::equal_to<>> tag_ids_;
  std::vector<std::string> tag_names_;
  // Per tag, its active objects in creation order: a find never walks past hidden ones.
  std::vector<std::set<Object*, CreationOrder>> tagged_;

  bool lists_dirty_ = true;
  std::uint64_t lists_version_ = 0;
  std::uint64_t structure_version_ = 0;
  std::uint64_t watched_moves_ = 0;
  std::vector<FramePass*> frame_passes_;
  // Live components that may still have a per-frame, after-all or physics-step hook, in
  // creation order: the lists are rebuilt from these, not from every component.
  std::vector<Component*> hooked_;
  std::vector<Component*> update_list_;
  // Beside the update list, which of its entries are not idle: the pass visits those only,
  // without reading the idle ones at all.
  DueSet update_due_;
  std::vector<Component*> late_update_list_;
  DueSet late_due_;  // the same for the after-all list
  std::vector<Component*> fixed_update_list_;
  DueSet fixed_due_;  // the same for the physics-step list
  // By component slot: whether idle in physics steps, and its place in that list when listed.
  std::vector<std::uint8_t> fixed_idle_by_slot_;
  std::vector<std::uint32_t> fixed_place_by_slot_;
  std::vector<ComponentRefBase> pending_start_;
  bool starts_settled_ = false;  // the last pass started nothing, and nothing changed since
  std::vector<ComponentRefBase> starting_;  // working lists of run_starts
  std::vector<ComponentRefBase> start_later_;
  std::vector<Object*> remove_queue_;
  std::vector<DelayedRemoval> delayed_removals_;
  bool sweep_needed_ = false;

  std::vector<SceneEntry> build_list_;
  std::string active_scene_;
  std::string pending_scene_;
  bool scene_load_pending_ = false;
  Event<const std::string&> scene_loaded_;

  std::vector<std::unique_ptr<StaticBase>> statics_;
};

// Shorthand for the process's engine, for the few static operations that need it.
inline Engine& engine() {
  return Engine::current();
}

}  // namespace gb
