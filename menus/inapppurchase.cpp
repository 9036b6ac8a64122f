/*
 * Pages through a row of robots, sells them for stored coins and passes the chosen position to the
 * next scene through the settings. The item, vehicle, animation and price lists are read in
 * parallel by currentItem, which start resets and page_to moves. Ownership lives in the settings
 * under a key made from the robot's name. The price label carries state as well as text:
 * late_update shows the lock whenever it reads anything but "SELECT", so paging and buying must
 * keep it current.
 */
#include "menus/inapppurchase.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "core/coins.h"
#include "core/keys.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

namespace {
void set_text(const Ref<Text>& t, std::string_view text) {
  if (t) t->text = std::string(text);
}
}  // namespace

const Wiring& inapppurchase::wiring() const {
  using C = inapppurchase;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::NextItem>("NextItem"),
      operation<&C::PreviousItem>("PreviousItem"),
      operation<&C::Buy>("Buy"),
      operation<&C::Play>("Play"),
      operation<&C::WatchVideo>("WatchVideo"),
      operation<&C::HideBuy>("HideBuy"),
      operation<&C::back>("back"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::items>("items"),
      reference<&C::bikes>("bikes"),
      reference<&C::price>("price"),
      reference<&C::TotalCoins>("TotalCoins"),
      reference<&C::BuyButton>("BuyButton"),
      reference<&C::PlayButton>("PlayButton"),
      reference<&C::WatchVideoButton>("WatchVideoButton"),
      reference<&C::Buy_canvas>("Buy_canvas"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

// Every list must hold an entry per robot; a carousel set up otherwise is cut to its
// shortest list, and an empty one has no robot at all.
int inapppurchase::robot_count() const {
  // With sizes 5, 5, 4 and 5 the carousel has 4 robots, so an index below this count is valid in
  // all four lists.
  const std::size_t n = std::min({items.size(), bikes.size(), Animations.size(), Prices.size()});
  return static_cast<int>(n);
}

// The position must already be in range. The key follows the object's name, not its place, so
// reordering robots keeps purchases while renaming one loses them.
std::string inapppurchase::ownership_key(int position) const {
  const Object* robot = items[static_cast<std::size_t>(position)].get();
  return keys::item(robot ? robot->name() : std::string());
}

bool inapppurchase::owned(int position) {
  // A robot never bought has no stored value, reads as 0 and so counts as not owned.
  return engine().settings().get_int(ownership_key(position), 0) != 0;
}

void inapppurchase::start() {
  currentItem = 0;
  // Leaves before the first entries are read, since the code below indexes position 0 unchecked.
  if (robot_count() == 0) {
    engine().log().error("inapppurchase: the carousel has no robots");
    return;
  }
  set_shown(items[0], true);
  set_shown(bikes[0], true);
  set_text(price, kSelect);
  engine().settings().set_int(ownership_key(0), 1);  // the first robot is free
  set_shown(BuyButton, false);
  play_preview_animation(0);
  if (AdsManager* ads = find_ads_manager()) ads->ShowSmallBanner(AdPosition::Top);
}

void inapppurchase::late_update() {
  if (TotalCoins) TotalCoins->text = std::to_string(engine().settings().get_int(keys::kScore, 0));
  // Without a price label the lock stays hidden.
  set_shown(Lockkk, price && price->text != kSelect);
}

void inapppurchase::NextItem() {
  // The ends do not wrap: with 4 robots, position 3 gives 3 + 1 >= 4 and stays. An empty carousel
  // stops here too.
  if (currentItem < 0 || currentItem + 1 >= robot_count()) return;
  page_to(currentItem + 1);
}

void inapppurchase::PreviousItem() {
  if (currentItem <= 0 || currentItem >= robot_count()) return;
  page_to(currentItem - 1);
}

// Both currentItem and the new position must be valid indexes, which the two paging methods check
// first. For an unowned robot priced 500 this hides PlayButton, shows BuyButton and writes "500",
// which also brings up the lock on the next late_update.
void inapppurchase::page_to(int position) {
  // Taken before currentItem is overwritten, or the old previews could not be found to hide.
  const auto old_at = static_cast<std::size_t>(currentItem);
  const auto new_at = static_cast<std::size_t>(position);
  currentItem = position;
  const bool is_owned = owned(position);
  set_shown(items[old_at], false);
  set_shown(bikes[old_at], false);
  set_shown(items[new_at], true);
  set_shown(bikes[new_at], true);
  play_preview_animation(position);
  show_owned_controls(is_owned);
  set_text(price, is_owned ? std::string(kSelect) : std::to_string(Prices[new_at]));
}

void inapppurchase::show_owned_controls(bool is_owned) {
  set_shown(PlayButton, is_owned);
  set_shown(BuyButton, !is_owned);
}

void inapppurchase::play_preview_animation(int position) {
  const auto at = static_cast<std::size_t>(position);
  if (!items[at]) return;
  if (Animator* animator = items[at]->get<Animator>()) animator->play(Animations[at]);
}

void inapppurchase::Buy() {
  if (currentItem < 0 || currentItem >= robot_count()) return;
  Settings& settings = engine().settings();
  const int cost = Prices[static_cast<std::size_t>(currentItem)];
  // A balance equal to the cost is enough; only a smaller one opens the dialog, and then nothing
  // is stored.
  if (settings.get_int(PlayerPreference, 0) < cost) {
    set_shown(Buy_canvas, true);
    return;
  }
  settings.set_int(ownership_key(currentItem), 1);
  // A balance of 500 and a cost of 300 leave 200. The cost is widened before it is negated, so
  // even the smallest int cannot overflow.
  settings.set_int(PlayerPreference,
                   saturating_add(settings.get_int(PlayerPreference, 0), -std::int64_t{cost}));
  show_owned_controls(true);
  // Play falls back on this position if the player pages on to a robot that is not owned.
  BuyItem = currentItem;
  set_text(price, kSelect);
}

void inapppurchase::Play() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowInterstitialAd();
  const bool valid = currentItem >= 0 && currentItem < robot_count();
  // After buying robot 2 and paging to an unowned robot 3, this picks 2. With nothing bought on
  // this visit it picks 0, the free robot.
  const int chosen = valid && owned(currentItem) ? currentItem : BuyItem;
  engine().settings().set_int(keys::kCurrentItemInPlay, chosen);
  engine().load_scene(SceneName);
}

// No coins are added here; the ad call only receives the reward's name, and the dialog closes
// whether or not an ad manager exists.
void inapppurchase::WatchVideo() {
  if (AdsManager* ads = find_ads_manager())
    ads->ShowRewardedInterstitialAd(std::string(kCoinsReward));
  set_shown(Buy_canvas, false);
}

void inapppurchase::HideBuy() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowInterstitialAd();
  set_shown(Buy_canvas, false);
}

void inapppurchase::back() {
  if (AdsManager* ads = find_ads_manager()) ads->ShowInterstitialAd();
  engine().load_scene(scenes::kLoadingMenu);
}

}  // namespace gb
