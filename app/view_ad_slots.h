#pragma once
// Every ad slot the game asked the networks for, and where it stands (requested, loaded,
// failed, on screen, closed), followed from the ad lines of the trace.
#include <map>
#include <string>
#include <string_view>

namespace gb {

class ViewAdSlots {
 public:
  // Takes one ad trace line ("loaded interstitial UNIT", "failed banner UNIT: why").
  void take(std::string_view line);
  // {"interstitial UNIT": {"state": "loaded", "detail": ""}, ...}
  std::string json() const;

 private:
  struct Slot {
    std::string state;
    std::string detail;
  };
  std::map<std::string, Slot> slots_;
};

}  // namespace gb
