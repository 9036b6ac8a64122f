#pragma once
// Robot selection: a carousel of robots bought with coins; the chosen one goes to the mission.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace gb {

class inapppurchase : public Component {
 public:
  static constexpr std::string_view kSelect = "SELECT";
  static constexpr std::string_view kCoinsReward = "Coins";

  std::string_view type_name() const override { return "inapppurchase"; }
  const Wiring& wiring() const override;
  void start() override;
  void late_update() override;

  void NextItem();
  void PreviousItem();
  void Buy();
  void Play();
  void WatchVideo();
  void HideBuy();
  void back();

  // One entry per robot, all in carousel order.
  std::vector<ObjectRef> items;  // robot previews; "item" + name is the ownership key
  std::vector<ObjectRef> bikes;  // vehicle previews, shown with their robot
  std::vector<std::string> Animations;
  std::vector<int> Prices;

  Ref<Text> price;  // a price, or "SELECT" for an owned robot
  Ref<Text> TotalCoins;
  ObjectRef BuyButton;
  ObjectRef PlayButton;
  ObjectRef WatchVideoButton;
  std::string PlayerPreference;  // the stored balance that buying debits
  ObjectRef Buy_canvas;          // the not-enough-coins dialog
  std::string SceneName;         // loaded by the play control
  int currentItem = 0;
  int BuyItem = 0;  // bought last on this visit
  ObjectRef Lockkk;

 private:
  int robot_count() const;
  bool owned(int position);
  std::string ownership_key(int position) const;
  void page_to(int position);
  void show_owned_controls(bool owned);
  void play_preview_animation(int position);
};

}  // namespace gb
