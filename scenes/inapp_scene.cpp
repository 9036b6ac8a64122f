// "InappScene": robot selection; the robots and their prices come from the content.
#include "core/keys.h"
#include "menus/inapppurchase.h"
#include "platform/animation.h"
#include "robot/PlayAnimation.h"
#include "robot/RotateController.h"
#include "scenes/build_list.h"
#include "scenes/scene_kit.h"

namespace gb {

namespace {

// Every preview starts hidden; the carousel shows the one it is on.
void build_previews(Engine& engine, const RobotsContent& robots, inapppurchase& shop) {
  // The four lists grow together, so index i means the same robot in items, bikes, Animations and
  // Prices. Skipping an entry in one of them would shift every later robot in that list.
  for (std::size_t i = 0; i < robots.robots.size(); ++i) {
    const RobotContent& robot = robots.robots[i];
    Object& model = make_object(engine, robot.name, nullptr, false);
    model.add<Animator>();
    model.add<RotateController>();  // a drag turns the shown model
    model.add<PlayAnimation>().AnimationName = robot.animation;
    shop.items.emplace_back(&model);
    // Named by index, so the third robot gets "bikes[2]"; it starts hidden like the model.
    shop.bikes.emplace_back(
        &make_object(engine, "bikes[" + std::to_string(i) + "]", nullptr, false));
    shop.Animations.push_back(robot.animation);
    shop.Prices.push_back(robot.price);
  }
}

void build_not_enough_coins(Engine& engine, Object& canvas, inapppurchase& shop) {
  Object& dialog = make_object(engine, "Buy_canvas", &canvas, false);
  shop.Buy_canvas = &dialog;
  make_text(engine, "message", &dialog, "Not enough coins. Watch a video for 1000 coins?");
  // The shop keeps a reference to this control besides the binding; the HideBuy control below
  // works through its binding alone.
  shop.WatchVideoButton =
      &make_control(engine, "WatchVideoButton", &dialog, shop, "WatchVideo").object();
  make_control(engine, "HideBuy", &dialog, shop, "HideBuy");
}

}  // namespace

void build_inapp_scene(Engine& engine, const GameContent& content) {
  // Created first, because the previews are stored in it and the controls further down bind to its
  // operations.
  inapppurchase& shop = make_object(engine, "inapppurchase", nullptr).add<inapppurchase>();
  shop.PlayerPreference = std::string(keys::kScore);
  shop.SceneName = std::string(scenes::kLoadingLvl);
  build_previews(engine, content.robots, shop);

  Object& canvas = make_object(engine, "Canvas", nullptr);
  shop.TotalCoins = &make_text(engine, "TotalCoins", &canvas, "0");
  shop.price = &make_text(engine, "price", &canvas, std::string(inapppurchase::kSelect));
  shop.Lockkk = &make_image(engine, "Lockkk", &canvas, false).object();
  make_control(engine, "PreviousItem", &canvas, shop, "PreviousItem");
  make_control(engine, "NextItem", &canvas, shop, "NextItem");
  Button& buy = make_control(engine, "BuyButton", &canvas, shop, "Buy");
  // The scene opens in the state that goes with the select text: the buy button and the lock image
  // are hidden, while the play button is shown. A change to one of these starting values has to
  // keep the others in step.
  buy.object().set_active(false);
  shop.BuyButton = &buy.object();
  shop.PlayButton = &make_control(engine, "PlayButton", &canvas, shop, "Play").object();
  make_control(engine, "back", &canvas, shop, "back");
  build_not_enough_coins(engine, canvas, shop);
}

}  // namespace gb
