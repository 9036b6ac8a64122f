#pragma once
// What the outside world answers a headless game: how the ad networks fill each unit, what
// the remote configuration holds, what the consent service says, and the device's clock.
// It outlives the processes of a session, as the network outlives an app that restarts.
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace gb {

enum class FillAnswer { Fill, NoFill, Error };

struct UnitAnswer {
  FillAnswer answer = FillAnswer::Fill;
  std::string error_text;  // for FillAnswer::Error
  double latency = 0.5;    // unscaled seconds until the answer arrives
};

enum class RemoteFetchAnswer { Succeed, Fail, Pending };

struct SimulatedNetwork {
  // --- Ad networks: units and placements by id; `all` answers every other one. ---
  UnitAnswer all;
  std::map<std::string, UnitAnswer, std::less<>> units;
  // A shown ad plays by itself: impression at once, reward and close after `ad_duration`.
  bool auto_play = true;
  double ad_duration = 5.0;

  const UnitAnswer& answer_for(std::string_view unit) const;
  // Changes one unit, or every unit when `unit` is "all".
  UnitAnswer& edit(std::string_view unit);
  void set_answer(std::string_view unit, FillAnswer answer, std::string error_text = {});
  void set_latency(std::string_view unit, double seconds);

  // --- Remote configuration ---
  std::map<std::string, std::string> remote_values;
  RemoteFetchAnswer remote_fetch = RemoteFetchAnswer::Succeed;
  double remote_latency = 0.5;

  // --- Consent ---
  bool consent_required = false;
  bool consent_denied = false;
  std::optional<std::string> consent_update_error;
  std::optional<std::string> consent_form_error;
  double consent_latency = 0.5;

  // --- The second network's initialisation: the error's name and message when it fails. ---
  std::optional<std::pair<std::string, std::string>> second_init_failure;

  // --- The device clock: seconds since 1970 at the first frame of the first process,
  // moved on by `clock +D`. It runs with unscaled time. ---
  double clock_start = 1798761600.0;  // 2027-01-01 00:00 local time
  double clock_offset = 0.0;
};

}  // namespace gb
