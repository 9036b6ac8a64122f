#include "app/ad_slots.h"

#include <optional>

#include "app/ad_units.h"

namespace gb {

namespace {

std::optional<AdKind> primary_kind(std::string_view kind) {
  if (kind == "interstitial") return AdKind::Interstitial;
  if (kind == "rewarded") return AdKind::Rewarded;
  if (kind == "rewarded-interstitial") return AdKind::RewardedInterstitial;
  if (kind == "app-open") return AdKind::AppOpen;
  return std::nullopt;
}

SlotState primary_state(const HeadlessAdSdk& sdk, AdKind kind, const std::string& unit) {
  const std::string* shown = sdk.on_screen_unit();
  if (shown != nullptr && sdk.on_screen() == kind && *shown == unit) return SlotState::OnScreen;
  if (sdk.holds_ready(kind, unit)) return SlotState::Loaded;
  if (sdk.loading(kind, unit)) return SlotState::Loading;
  if (sdk.last_load_failed(kind, unit)) return SlotState::Failed;
  return SlotState::None;
}

SlotState second_state(const HeadlessSecondAdSdk& sdk, const std::string& placement) {
  const std::string* shown = sdk.on_screen();
  if (shown != nullptr && *shown == placement) return SlotState::OnScreen;
  if (sdk.loaded(placement)) return SlotState::Loaded;
  if (sdk.loading(placement)) return SlotState::Loading;
  if (sdk.last_load_failed(placement)) return SlotState::Failed;
  return SlotState::None;
}

std::vector<AdSlot> make_slots() {
  std::vector<AdSlot> out;
  for (std::string_view kind : {"interstitial", "rewarded", "rewarded-interstitial", "app-open"})
    for (int k = 1; k <= 3; ++k) out.push_back({kind, k});
  out.push_back({"second-interstitial", 0});
  out.push_back({"second-rewarded", 0});
  return out;
}

}  // namespace

std::string_view slot_state_name(SlotState state) {
  switch (state) {
    case SlotState::None:
      return "none";
    case SlotState::Loading:
      return "loading";
    case SlotState::Loaded:
      return "loaded";
    case SlotState::Failed:
      return "failed";
    case SlotState::OnScreen:
      return "on-screen";
  }
  return "?";
}

std::string AdSlot::name() const {
  return number == 0 ? std::string(kind) : std::string(kind) + " " + std::to_string(number);
}

const std::vector<AdSlot>& ad_slots() {
  static const std::vector<AdSlot> slots = make_slots();
  return slots;
}

SlotState slot_state(GameProcess& process, const AdsContent& ads, const AdSlot& slot) {
  const std::optional<std::string> unit = slot_unit(ads, slot.kind, slot.number);
  if (!unit || unit->empty()) return SlotState::None;
  if (const std::optional<AdKind> kind = primary_kind(slot.kind))
    return primary_state(process.ad_sdk(), *kind, *unit);
  return second_state(process.second_ad_sdk(), *unit);
}

std::vector<SlotState> slot_states(Session& session) {
  std::vector<SlotState> out(ad_slots().size(), SlotState::None);
  if (!session.started()) return out;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = slot_state(session.process(), session.content().ads, ad_slots()[i]);
  return out;
}

}  // namespace gb
