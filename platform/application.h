#pragma once
// The application and device services the game calls.
#include <string>
#include <string_view>

namespace gb {

enum class PlatformKind { Android, IPhone, Editor, Desktop };

class Application {
 public:
  virtual ~Application() = default;
  // Opens an address in the system's browser or store app.
  virtual void open_url(std::string_view address) = 0;
  virtual void quit() = 0;
  virtual PlatformKind platform() const = 0;
  virtual std::string product_name() const = 0;
  // A random integer in [min, max_exclusive); min when the range is empty.
  virtual int random_range(int min, int max_exclusive) = 0;
  // The device's local clock: seconds since 1970-01-01 00:00 in local time.
  virtual double local_time() const = 0;
};

}  // namespace gb
