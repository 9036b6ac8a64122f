/*
 * Builds the objects behind ads, analytics, remote configuration and consent, and copies the ad
 * settings out of the content. The ad manager and the analytics object are only described, as
 * templates whose functions fill a root object passed in later. build_ad_start() hands both
 * templates to the instantiateAds component and creates the remaining objects directly. The three
 * fill helpers spread one AdsContent over the ad components that share the ad manager's root.
 */
#include "scenes/ad_objects.h"

#include "ads/AdsManager.h"
#include "ads/AppOpenAdManager.h"
#include "ads/BackupAdManager.h"
#include "ads/ManageConsent.h"
#include "ads/instantiateAds.h"
#include "core/keys.h"
#include "menus/Persistonload.h"
#include "scenes/scene_kit.h"
#include "services/DynamicCross.h"
#include "services/LogmyEventsToAnalytics.h"
#include "services/RemoteConfig.h"

namespace gb {

namespace {

// The values reach AdIds by position, so a change in the order of its members has to be repeated
// here.
AdIds ids_of(const AdIdsContent& c) {
  return {c.app_id, c.banner, c.interstitial, c.rewarded, c.rewarded_interstitial};
}

void fill_ads_manager(AdsManager& m, const AdsContent& c) {
  m.EnableTestMode = c.test_mode;
  m.AndroidAdIds = ids_of(c.android);
  m.IOSAdIds = ids_of(c.ios);
  m.TestAdIds = ids_of(c.test);
  m.request_keyword = c.request_keyword;
}

void fill_app_open(AppOpenAdManager& m, const AdsContent& c) {
  // Each of the three ad components has its own test flag in the content; changing one leaves the
  // other two as they were.
  m.EnableTestMode = c.app_open_test_mode;
  m._adUnitId = c.app_open_units;
  m._testAdUnit = c.app_open_test_units;
}

void fill_backup(BackupAdManager& m, const AdsContent& c) {
  m._androidGameId = c.second_android_game_id;
  m._iOSGameId = c.second_ios_game_id;
  m._testMode = c.second_test_mode;
  m._androidAdUnitId_inter = c.second_android_interstitial;
  m._iOsAdUnitId_inter = c.second_ios_interstitial;
  m._androidAdUnitId_reward = c.second_android_rewarded;
  m._iOSAdUnitId_reward = c.second_ios_rewarded;
}

void build_cross_promotion(Engine& engine, const AdsContent& ads, Object& canvas) {
  // The container starts hidden and hides both links with it. The two controls call the same
  // operation and differ only in the link passed to it.
  Object& container = make_object(engine, "ParentCrossPromo", &canvas, false);
  DynamicCross& cross = container.add<DynamicCross>();
  cross.FirstShow = ads.cross_first_show;
  cross.SecondShow = ads.cross_second_show;
  cross.First =
      &make_control(engine, "First", &container, cross, "OpenLink", ads.cross_first_link).object();
  cross.Second =
      &make_control(engine, "Second", &container, cross, "OpenLink", ads.cross_second_link)
           .object();
}

// Left unbound: the consent flow binds it when it starts, so until then a press opens nothing.
Button& make_privacy_button(Engine& engine, Object& canvas) {
  Object& o = make_object(engine, "PrivacyButton", &canvas);
  o.add<Image>();
  return o.add<Button>();
}

}  // namespace

TemplateRef ads_manager_template(const GameContent& content) {
  // The function below captures this copy, so the template holds no reference to `content` and can
  // be used after the caller's object is gone.
  const AdsContent ads = content.ads;
  return std::make_shared<Template>(Template{std::string(tags::kAdsManager), [ads](Object& root) {
                                               root.set_tag(tags::kAdsManager);
                                               fill_ads_manager(root.add<AdsManager>(), ads);
                                               fill_app_open(root.add<AppOpenAdManager>(), ads);
                                               fill_backup(root.add<BackupAdManager>(), ads);
                                               root.add<Persistonload>();
                                             }});
}

TemplateRef analytics_template() {
  return std::make_shared<Template>(Template{std::string(tags::kAnalytics), [](Object& root) {
                                               root.set_tag(tags::kAnalytics);
                                               root.add<LogmyEventsToAnalytics>();
                                             }});
}

void build_ad_start(Engine& engine, const GameContent& content, Object& canvas) {
  instantiateAds& start = make_object(engine, "instantiateAds", nullptr).add<instantiateAds>();
  start.ads_manager_template = ads_manager_template(content);
  start.analytics_template = analytics_template();

  Object& remote = make_object(engine, "RemoteConfig", nullptr);
  remote.add<RemoteConfig>();
  ManageConsent& consent = remote.add<ManageConsent>();
  // Switched off before the button is assigned, and nothing in this function enables it: the
  // consent flow waits until it is turned on from elsewhere.
  consent.set_enabled(false);
  consent._privacyButton = &make_privacy_button(engine, canvas);

  build_cross_promotion(engine, content.ads, canvas);
}

}  // namespace gb
