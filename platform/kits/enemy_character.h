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

// An enemy's health: a number like any other to read and write, that can also tell one
// watcher of a fall, so that a check for death need not read it every frame.
class Health {
 public:
  Health(float value) : value_(value) {}  // NOLINT: a health is set from a plain number
  // A copy takes the number only: the watcher watches the one it was given.
  Health(const Health& other) : value_(other.value_) {}
  Health& operator=(const Health& other) { return *this = other.value_; }
  Health& operator=(float value) {
    value_ = value;
    if (watcher_ != nullptr && !(value_ > 0)) watcher_->health_fell();
    return *this;
  }
  Health& operator-=(float amount) { return *this = value_ - amount; }
  Health& operator+=(float amount) { return *this = value_ + amount; }
  operator float() const { return value_; }  // NOLINT: read as the number it is

  void watch(HealthWatcher* watcher) { watcher_ = watcher; }
  bool watched() const { return watcher_ != nullptr; }

 private:
  float value_;
  HealthWatcher* watcher_ = nullptr;
};

class EnemyCharacter : public Component {
 public:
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
};

}  // namespace gb
