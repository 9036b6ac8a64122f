/*
 * Holds the application state that a script can set or inspect: platform, clock, log, quit flag
 * and opened addresses. Quitting only raises a flag, so the run's driver has to read has_quit()
 * and stop by itself.
 */
#pragma once
// The application services of a headless run: addresses are recorded, never opened.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/log.h"

namespace gb {

class HeadlessApplication : public Application {
 public:
  HeadlessApplication(Log* log, std::string product_name, std::uint32_t seed);

  void open_url(std::string_view address) override;
  void quit() override { quit_ = true; }
  PlatformKind platform() const override { return platform_; }
  std::string product_name() const override { return product_name_; }
  int random_range(int min, int max_exclusive) override;
  // Reads 0 until a clock is set, so code that compares times sees no time pass before then.
  double local_time() const override { return clock_ ? clock_() : 0.0; }
  void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }

  void set_platform(PlatformKind kind) { platform_ = kind; }
  void set_log(Log* log) { log_ = log; }
  bool has_quit() const { return quit_; }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  // Not owned and may be null, in which case addresses are still recorded but not logged.
  Log* log_;
  std::string product_name_;
  std::mt19937 random_;
  PlatformKind platform_ = PlatformKind::Android;
  bool quit_ = false;
  std::function<double()> clock_;
  std::vector<std::string> opened_;
};

}  // namespace gb
