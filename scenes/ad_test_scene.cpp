// "AdTest": a panel of buttons that tries every ad operation by hand, and a sample notice.
#include "ads/DemoScript.h"
#include "scenes/build_list.h"
#include "scenes/scene_kit.h"
#include "services/ToastExample.h"

namespace gb {

void build_ad_test(Engine& engine, const GameContent&) {
  Object& canvas = make_object(engine, "Canvas", nullptr);
  DemoScript& panel = canvas.add<DemoScript>();
  for (std::string_view operation :
       {"ShowSmallBanner", "ShowBigBanner", "HideSmallBanner", "HideBigBanner", "ChangeAdPosition",
        "DestroyAndShow", "StartDestroying", "ShowInterstitialAd", "ShowRewardedVideo",
        "ShowRewardedinterstitial", "ShowBackupAd", "ShowRewardedAdBackup", "ShowAppOpenAd",
        "CheckIfnotInitilize", "RestartScene", "Scene_Shift"})
    make_control(engine, std::string(operation), &canvas, panel, std::string(operation));
  ToastExample& toast = canvas.add<ToastExample>();
  make_control(engine, "Toast", &canvas, toast, "Toast");
}

}  // namespace gb
