#pragma once
// The character kit's enemy: health with regeneration and a dead flag. Sensing, chasing and
// melee are the kit's and are not modelled here.
#include "platform/object.h"

namespace gb {

// Told when a watched health has just been set to zero or below, or to no number at all.
class HealthWatcher {
 public:
  virtual void health_fell() = 0;

 protected:
  ~HealthWatcher() = default;
};

// Told whenever a health it owns takes another value.
class HealthOwner {
 public:
  virtual void health_changed() = 0;

 protected:
  ~HealthOwner() = default;
};

// An enemy's health: a number like any other to read and write, that can also tell one
// watcher of a fall, so that a check for death need not read it every frame, and its owner of
// any change, so that a step with nothing to do can wait for one.
class Health {
 public:
  Health(float value) : value_(value) {}  // NOLINT: a health is set from a plain number
  // A copy takes the number only: the watcher watches the one it was given.
  Health(const Health& other) : value_(other.value_) {}
  Health& operator=(const Health& other) { return *this = other.value_; }
  Health& operator=(float value) {
    const bool changed = !(value == value_);
    value_ = value;
    if (changed && owner_ != nullptr) owner_->health_changed();
    if (watcher_ != nullptr && !(value_ > 0)) watcher_->health_fell();
    return *this;
  }
  Health& operator-=(float amount) { return *this = value_ - amount; }
  Health& operator+=(float amount) { return *this = value_ + amount; }
  operator float() const { return value_; }  // NOLINT: read as the number it is

  void watch(HealthWatcher* watcher) { watcher_ = watcher; }
  bool watched() const { return watcher_ != nullptr; }
  void own(HealthOwner* owner) { owner_ = owner; }

 private:
  float value_;
  HealthWatcher* watcher_ = nullptr;
  HealthOwner* owner_ = nullptr;
};

// Its step waits, not called, while it has nothing to do (dead and counted, or whole with no
// delay running) until its health changes or it takes a hit; `max_health` and the recovery
// settings are for setting before it starts.
class EnemyCharacter : public Component, private HealthOwner {
 public:
  EnemyCharacter() { current_health.own(this); }
  std::string_view type_name() const override { return "EnemyCharacter"; }
  void fixed_update() override;

  // Takes health and restarts the recovery delay; the kit's hit reaction.
  void take_damage(float amount);

  Health current_health = 100.0f;
  float max_health = 100;
  float health_recovery = 0;        // regeneration rate, lerp factor per second
  float health_recovery_delay = 0;  // seconds without regeneration after a hit
  float current_recovery_delay = 0;
  bool is_dead = false;

 protected:
  // The kit's movement of this step; runs before the health step.
  virtual void locomotion_step(float /*dt*/) {}
  // The kit's regeneration; a game may put its own health step in its place.
  virtual void health_step(float dt);
  void regenerate(float dt);
  // After a step: waits if the next one would change nothing.
  void settle();

 private:
  void health_changed() override { wake(); }
  void wake();

  bool waiting_ = false;
};

}  // namespace gb
