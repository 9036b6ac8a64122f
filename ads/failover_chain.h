#pragma once
// One ad kind's three units in failover order: unit 1 is asked first, only a failed load moves
// on to the next, and after the third the kind stays empty until it is reloaded. A show takes
// the first slot whose ad can show. Each kind passes its own texts; the order lives only here.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/sdk/ad_sdk.h"

namespace gb {

inline constexpr int kChainUnits = 3;

// What one kind writes while its chain runs.
struct ChainTexts {
  std::string_view failed;  // error line, followed by the network's error
  std::string_view loaded;  // info line, followed by the ad's response
  // Info line written once unit k has failed and the next one is asked; empty writes nothing.
  std::array<std::string_view, kChainUnits> after_failure{};
};

// The unit of `slot` (1 to 3); empty when the list is shorter.
const std::string& chain_unit(const std::vector<std::string>& units, int slot);
// The network's error as text; empty when it gave none.
std::string chain_error_text(const std::optional<AdError>& error);

// `Owner` is the component whose fields hold the slots; a chain is kept in static storage,
// since answers that arrive later refer to it.
template <class Owner, class Ad>
struct FailoverChain {
  using Slot = std::shared_ptr<Ad> Owner::*;
  // Asks the network for the unit of `slot`; the answer goes to `done`.
  using Load = void (*)(Owner& owner, int slot, LoadCallback<Ad> done);
  // Runs when an ad arrives, before it is stored; may be empty.
  using Loaded = void (*)(Owner& owner);

  std::array<Slot, kChainUnits> slots;
  Load load;
  ChainTexts texts;
  Loaded loaded = nullptr;

  std::shared_ptr<Ad>& slot(Owner& owner, int k) const {
    return owner.*slots[static_cast<std::size_t>(k - 1)];
  }

  // Asks unit `k` (1 to 3) and, while they fail, the units after it.
  void request(Owner& owner, int k) const {
    if (k < 1 || k > kChainUnits) return;
    load(
        owner, k,
        [self = Ref<Owner>(&owner), this, k](std::shared_ptr<Ad> ad, std::optional<AdError> error) {
          Owner* o = self.get();
          if (o == nullptr) return;
          answered(*o, k, std::move(ad), error);
        });
  }

  // Destroys and clears the three slots, in order.
  void clear(Owner& owner) const {
    for (int k = 1; k <= kChainUnits; ++k) {
      std::shared_ptr<Ad>& held = slot(owner, k);
      if (held) held->destroy();
      held.reset();
    }
  }

  // The first slot whose ad can show, or 0 when none can.
  int first_ready(Owner& owner) const {
    for (int k = 1; k <= kChainUnits; ++k) {
      const std::shared_ptr<Ad>& held = slot(owner, k);
      if (held && held->can_show()) return k;
    }
    return 0;
  }

 private:
  void answered(Owner& owner, int k, std::shared_ptr<Ad> ad,
                const std::optional<AdError>& error) const {
    Log& log = owner.engine().log();
    if (ad && !error) {
      log.info(std::string(texts.loaded) + ad->response_info());
      if (loaded != nullptr) loaded(owner);
      slot(owner, k) = std::move(ad);
      return;
    }
    log.error(std::string(texts.failed) + chain_error_text(error));
    request(owner, k + 1);
    const std::string_view after = texts.after_failure[static_cast<std::size_t>(k - 1)];
    if (!after.empty()) log.info(std::string(after));
  }
};

}  // namespace gb
