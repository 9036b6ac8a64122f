#include "ads/AdsManager.h"

#include <cmath>
#include <cstdio>

#include "ads/BackupAdManager.h"
#include "core/coins.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "services/LogmyEventsToAnalytics.h"
#include "services/RemoteConfig.h"

namespace gb {

namespace {

constexpr double kDestroyLoopSeconds = 15.0;

using Impression = void (LogmyEventsToAnalytics::*)();

void record_impression(Impression impression) {
  if (LogmyEventsToAnalytics* analytics = find_analytics()) (analytics->*impression)();
}

std::string paid_text(std::string_view what, const AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.value) + " " + v.currency_code + ".";
}

// The logging handlers every shown full-screen ad gets; `what` names the kind in its texts.
void attach_logging(FullScreenAd& ad, std::string what, Impression impression) {
  Log& log = engine().log();
  ad.events.paid.subscribe([&log, what](const AdValue& v) { log.info(paid_text(what, v)); });
  ad.events.impression_recorded.subscribe([&log, what, impression] {
    record_impression(impression);
    log.info(what + " recorded an impression.");
  });
  ad.events.clicked.subscribe([&log, what] { log.info(what + " was clicked."); });
  ad.events.full_screen_opened.subscribe(
      [&log, what] { log.info(what + " full screen content opened."); });
  ad.events.full_screen_closed.subscribe(
      [&log, what] { log.info(what + " full screen content closed."); });
  ad.failed_to_open.subscribe([&log, what](const AdError& e) {
    log.error(what + " failed to open full screen content with error : " + e.str());
  });
}

// The handlers that reload a kind once its shown ad has closed or failed to open.
void attach_reload(FullScreenAd& ad, std::string closed_text, std::string failed_text,
                   std::function<void()> reload) {
  Log& log = engine().log();
  ad.events.full_screen_closed.subscribe([&log, closed_text, reload] {
    log.info(closed_text);
    reload();
  });
  ad.failed_to_open.subscribe([&log, failed_text, reload](const AdError& e) {
    log.error(failed_text + e.str());
    reload();
  });
}

const std::string& unit_of(const std::vector<std::string>& units, int slot) {
  static const std::string kNone;
  const auto index = static_cast<std::size_t>(slot - 1);
  return index < units.size() ? units[index] : kNone;
}

std::string error_text(const std::optional<AdError>& error) {
  return error ? error->str() : std::string();
}

}  // namespace

std::string reward_amount_text(double amount) {
  if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
    return std::to_string(static_cast<long long>(amount));
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", amount);
  return text;
}

// --- Process-wide values ---

bool& AdsManager::ADSDKINITILIZED(Engine& engine) {
  return engine.statics<Statics>().ADSDKINITILIZED;
}
bool& AdsManager::ADSDKINITILIZED() {
  return ADSDKINITILIZED(gb::engine());
}
AdPosition& AdsManager::CurrentPositionForBanner(Engine& engine) {
  return engine.statics<Statics>().CurrentPositionForBanner;
}
AdPosition& AdsManager::CurrentPositionForBanner() {
  return CurrentPositionForBanner(gb::engine());
}

bool AdsManager::invoke(std::string_view operation, std::string_view argument) {
  if (operation == "ShowRewardedInterstitialAd") {
    ShowRewardedInterstitialAd(std::string(argument));
    return true;
  }
  using A = AdsManager;
  return dispatch(*this, operation,
                  {{"LoadADs", &A::LoadADs},
                   {"InitializationofADS", &A::InitializationofADS},
                   {"LoadAd", &A::LoadAd},
                   {"LoadBigBanner", &A::LoadBigBanner},
                   {"HideSmallBannerEvent", &A::HideSmallBannerEvent},
                   {"HideMediumBanner", &A::HideMediumBanner},
                   {"DestroyAd", &A::DestroyAd},
                   {"StartBannerChanging", &A::StartBannerChanging},
                   {"DestroyandAgainshow", &A::DestroyandAgainshow},
                   {"LoadInterstitialAd", &A::LoadInterstitialAd},
                   {"LoadRewardedAd", &A::LoadRewardedAd},
                   {"LoadRewardedInterstitialAd", &A::LoadRewardedInterstitialAd},
                   {"RequestAllRewardedVid", &A::RequestAllRewardedVid},
                   {"ShowInterstitialAd", &A::ShowInterstitialAd},
                   {"ShowRewardedAd", &A::ShowRewardedAd},
                   {"AdrewardHandling", &A::AdrewardHandling}});
}

AdSdk* AdsManager::sdk() const {
  return engine().services().ads;
}

AdRequest AdsManager::request() const {
  return AdRequest{{request_keyword}};
}

void AdsManager::start() {
  AD_ID = EnableTestMode ? TestAdIds : AndroidAdIds;
  if (AdSdk* s = sdk()) s->set_main_thread_delivery(true);
  // Ads are requested at once: neither the network's start nor consent is waited for.
  LoadADs();
}

void AdsManager::LoadADs() {
  CreateBannerView();
  CreateBigBannerView();
  LoadAd();
  LoadBigBanner();
  LoadInterstitialAd();
  LoadRewardedAd();
  LoadRewardedInterstitialAd();
}

void AdsManager::InitializationofADS() {
  AdSdk* s = sdk();
  if (s == nullptr) return;
  s->initialize([self = Ref<AdsManager>(this)] {
    AdsManager* m = self.get();
    if (m == nullptr) return;
    ADSDKINITILIZED(m->engine()) = true;
    m->engine().log().info("Own Event: inititalized");
  });
}

// --- Banners ---

std::unique_ptr<BannerView> AdsManager::create_banner(AdSize size, AdPosition position,
                                                      std::unique_ptr<BannerView>& field) {
  // A view left in the field would stay on screen with nothing to hide it: it goes first.
  if (field) field->destroy();
  AdSdk* s = sdk();
  return s ? s->create_banner(AD_ID.AD_BANNER_AD_ID, size, position) : nullptr;
}

void AdsManager::CreateBannerView() {
  SmallBanner = create_banner(AdSize::banner(), AdPosition::Top, SmallBanner);
  ++small_view_serial_;
}

void AdsManager::CreateBigBannerView() {
  MediumBanner = create_banner(AdSize::medium_rectangle(), AdPosition::BottomLeft, MediumBanner);
  ++medium_view_serial_;
}

void AdsManager::LoadAd() {
  if (!SmallBanner) CreateBannerView();
  const AdRequest r = request();
  engine().log().info("Loading banner ad.");
  if (!SmallBanner) return;
  SmallBanner->load(r);
  SmallBanner->hide();
}

void AdsManager::LoadBigBanner() {
  if (!MediumBanner) CreateBigBannerView();
  if (!MediumBanner) return;
  MediumBanner->load(request());
  MediumBanner->hide();
}

void AdsManager::ShowSmallBanner(AdPosition position) {
  if (!RemoteConfig::switches().Banner) return;
  if (!SmallBanner) {
    LoadAd();
    return;
  }
  CurrentPositionForBanner() = position;
  SmallBanner->show();
  SmallBanner->set_position(CurrentPositionForBanner());
  if (small_listened_ != small_view_serial_) ListenToAdEvents_SmallBanner();
}

void AdsManager::ShowMediumBanner(AdPosition position) {
  if (!RemoteConfig::switches().MediumBanner) return;
  if (!MediumBanner) {
    LoadBigBanner();
    return;
  }
  MediumBanner->show();
  MediumBanner->set_position(position);
  if (medium_listened_ != medium_view_serial_) ListenToAdEvents_Medium();
}

void AdsManager::HideSmallBannerEvent() {
  if (SmallBanner) SmallBanner->hide();
}

void AdsManager::HideMediumBanner() {
  if (MediumBanner) MediumBanner->hide();
}

void AdsManager::DestroyAd() {
  if (!SmallBanner) return;
  engine().log().info("Destroying banner ad.");
  SmallBanner->destroy();
  SmallBanner.reset();
}

void AdsManager::ChangeBannerAdPOsition(AdPosition position) {
  if (SmallBanner) SmallBanner->set_position(position);
  CurrentPositionForBanner() = position;
}

Sequence AdsManager::DestroyAndCallAgain() {
  co_await wait_seconds(kDestroyLoopSeconds);
  DestroyAd();
  start_sequence(DestroyAndCallAgain());
}

void AdsManager::StartBannerChanging() {
  start_sequence(DestroyAndCallAgain());
}

void AdsManager::DestroyandAgainshow() {
  start_sequence(DestroyAndCallAgain());
}

void AdsManager::listen_to_banner(BannerView& view,
                                  std::unique_ptr<BannerView> AdsManager::*field) {
  Log& log = engine().log();
  const Ref<AdsManager> self(this);
  view.loaded.subscribe([&log, self, field] {
    AdsManager* m = self.get();
    if (m == nullptr || !(m->*field)) return;
    log.info("Banner view loaded an ad with response : " + (m->*field)->response_info());
  });
  view.failed_to_load.subscribe([&log](const AdError& e) {
    log.error("Banner view failed to load an ad with error : " + e.str());
  });
  view.events.paid.subscribe([&log](const AdValue& v) { log.info(paid_text("Banner view", v)); });
  view.events.impression_recorded.subscribe([&log] {
    record_impression(&LogmyEventsToAnalytics::BannerRecieved);
    log.info("Banner view recorded an impression.");
  });
  view.events.clicked.subscribe([&log] { log.info("Banner view was clicked."); });
  view.events.full_screen_opened.subscribe(
      [&log] { log.info("Banner view full screen content opened."); });
  view.events.full_screen_closed.subscribe(
      [&log] { log.info("Banner view full screen content closed."); });
}

void AdsManager::ListenToAdEvents_SmallBanner() {
  if (!SmallBanner) return;
  listen_to_banner(*SmallBanner, &AdsManager::SmallBanner);
  small_listened_ = small_view_serial_;
}

void AdsManager::ListenToAdEvents_Medium() {
  if (!MediumBanner) return;
  listen_to_banner(*MediumBanner, &AdsManager::MediumBanner);
  medium_listened_ = medium_view_serial_;
}

// --- Slots ---

std::shared_ptr<InterstitialAd>& AdsManager::interstitial(int slot) {
  return slot == 1 ? interstitial1 : slot == 2 ? interstitial2 : interstitial3;
}
std::shared_ptr<RewardedAd>& AdsManager::rewarded(int slot) {
  return slot == 1 ? rewardBasedVideo1 : slot == 2 ? rewardBasedVideo2 : rewardBasedVideo3;
}
std::shared_ptr<RewardedInterstitialAd>& AdsManager::rewarded_interstitial(int slot) {
  return slot == 1   ? rewardedInterstitialAd1
         : slot == 2 ? rewardedInterstitialAd2
                     : rewardedInterstitialAd3;
}

template <class Ad>
void clear_slots(std::shared_ptr<Ad>& a, std::shared_ptr<Ad>& b, std::shared_ptr<Ad>& c) {
  for (std::shared_ptr<Ad>* slot : {&a, &b, &c}) {
    if (*slot) (*slot)->destroy();
    slot->reset();
  }
}

// --- Request chains ---

template <class Ad>
void AdsManager::request_chain(int slot, const std::vector<std::string>& units,
                               void (AdSdk::*load)(const std::string&, const AdRequest&,
                                                   LoadCallback<Ad>),
                               std::string_view failed_text, std::string_view loaded_text,
                               std::shared_ptr<Ad>& (AdsManager::*held)(int),
                               void (*on_failure)(AdsManager&, int)) {
  AdSdk* s = sdk();
  if (s == nullptr) return;
  (s->*load)(unit_of(units, slot), request(),
             [self = Ref<AdsManager>(this), slot, failed = std::string(failed_text),
              loaded = std::string(loaded_text), held,
              on_failure](std::shared_ptr<Ad> ad, std::optional<AdError> error) {
               AdsManager* m = self.get();
               if (m == nullptr) return;
               Log& log = m->engine().log();
               if (error || !ad) {
                 log.error(failed + error_text(error));
                 on_failure(*m, slot);
                 return;
               }
               log.info(loaded + ad->response_info());
               (m->*held)(slot) = std::move(ad);
             });
}

void AdsManager::request_interstitial(int slot) {
  request_chain<InterstitialAd>(slot, AD_ID.AD_INTERTITIAL_AD_ID, &AdSdk::load_interstitial,
                                "interstitial ad failed to load an ad with error : ",
                                "Interstitial ad loaded with response : ",
                                &AdsManager::interstitial, [](AdsManager& m, int failed) {
                                  Log& log = m.engine().log();
                                  if (failed == 1) {
                                    m.RequestInterstitial2();
                                    log.info("Second Request Called");
                                  } else if (failed == 2) {
                                    m.RequestInterstitial3();
                                    log.info("Third Request Called");
                                  } else {
                                    log.info("interstitial cant Request Ad");
                                  }
                                });
}

void AdsManager::request_rewarded(int slot) {
  request_chain<RewardedAd>(slot, AD_ID.AD_REWARDED_AD_ID, &AdSdk::load_rewarded,
                            "Rewarded ad failed to load an ad with error : ",
                            "Rewarded ad loaded with response : ", &AdsManager::rewarded,
                            [](AdsManager& m, int failed) {
                              if (failed < 3) m.request_rewarded(failed + 1);
                            });
}

void AdsManager::request_rewarded_interstitial(int slot) {
  request_chain<RewardedInterstitialAd>(
      slot, AD_ID.AD_REWARDED_INTERSTITIAL, &AdSdk::load_rewarded_interstitial,
      "rewarded interstitial ad failed to load an ad with error : ",
      "Rewarded interstitial ad loaded with response : ", &AdsManager::rewarded_interstitial,
      [](AdsManager& m, int failed) {
        if (failed < 3) m.request_rewarded_interstitial(failed + 1);
      });
}

void AdsManager::RequestInterstitial() {
  request_interstitial(1);
}
void AdsManager::RequestInterstitial2() {
  request_interstitial(2);
}
void AdsManager::RequestInterstitial3() {
  request_interstitial(3);
}
void AdsManager::RequestRewarded() {
  request_rewarded(1);
}
void AdsManager::RequestRewarded2() {
  request_rewarded(2);
}
void AdsManager::RequestRewarded3() {
  request_rewarded(3);
}
void AdsManager::RewardedAdRequest() {
  request_rewarded_interstitial(1);
}
void AdsManager::RewardedAdRequest2() {
  request_rewarded_interstitial(2);
}
void AdsManager::RewardedAdRequest3() {
  request_rewarded_interstitial(3);
}

void AdsManager::RequestAllRewardedVid() {
  RequestRewarded();
  RequestRewarded2();
  RequestRewarded3();
}

// --- Reloads ---

void AdsManager::LoadInterstitialAd() {
  clear_slots(interstitial1, interstitial2, interstitial3);
  engine().log().info("Loading the interstitial ad.");
  RequestInterstitial();
}

void AdsManager::LoadRewardedAd() {
  clear_slots(rewardBasedVideo1, rewardBasedVideo2, rewardBasedVideo3);
  RequestRewarded();
  engine().log().info("Loading the rewarded ad.");
}

void AdsManager::LoadRewardedInterstitialAd() {
  clear_slots(rewardedInterstitialAd1, rewardedInterstitialAd2, rewardedInterstitialAd3);
  engine().log().info("Loading the rewarded interstitial ad.");
  RewardedAdRequest();
}

// --- Shows ---

void AdsManager::ShowInterstitialAd() {
  if (!RemoteConfig::switches().Interstitial) return;
  static constexpr std::string_view kShowing[] = {
      "Showing interstitial ad.", "Showing interstitial ad2", "Showing interstitial ad3"};
  for (int slot = 1; slot <= 3; ++slot) {
    const std::shared_ptr<InterstitialAd> ad = interstitial(slot);
    if (!ad || !ad->can_show()) continue;
    engine().log().info(std::string(kShowing[slot - 1]));
    ad->show();
    RegisterReloadHandler(ad);
    RegisterEventHandlers(ad);
    return;
  }
  engine().log().error("Interstitial ad is not ready yet.");
  LoadInterstitialAd();
  if (BackupAdManager* backup = object().get<BackupAdManager>()) backup->ShowInterstitialAd();
}

void AdsManager::ShowRewardedAd() {
  if (!RemoteConfig::switches().Rewarded) return;
  for (int slot = 1; slot <= 3; ++slot) {
    const std::shared_ptr<RewardedAd> ad = rewarded(slot);
    if (!ad || !ad->can_show()) continue;
    ad->show([self = Ref<AdsManager>(this), slot](const Reward& reward) {
      AdsManager* m = self.get();
      if (m == nullptr) return;
      m->AdrewardHandling();
      if (const std::shared_ptr<RewardedAd> held = m->rewarded(slot)) {
        m->RegisterReloadHandler(held);
        m->RegisterEventHandlers(held);
      }
      m->engine().log().info("Rewarded ad rewarded the user. Type: " + reward.type +
                             ", amount: " + reward_amount_text(reward.amount) + ".");
    });
    return;
  }
  LoadRewardedAd();
  if (BackupAdManager* backup = object().get<BackupAdManager>()) backup->ShowRewardedAd();
}

void AdsManager::ShowRewardedInterstitialAd(std::string OperationName) {
  rewardName = std::move(OperationName);
  if (!RemoteConfig::switches().Rewarded_Interstitial) return;
  for (int slot = 1; slot <= 3; ++slot) {
    const std::shared_ptr<RewardedInterstitialAd> ad = rewarded_interstitial(slot);
    if (!ad || !ad->can_show()) continue;
    ad->show([self = Ref<AdsManager>(this), slot](const Reward& reward) {
      AdsManager* m = self.get();
      if (m == nullptr) return;
      if (const std::shared_ptr<RewardedInterstitialAd> held = m->rewarded_interstitial(slot))
        m->RegisterReloadHandler(held);
      m->AdrewardHandling();
      m->engine().log().info("Rewarded interstitial ad rewarded the user. Type: " + reward.type +
                             ", amount: " + reward_amount_text(reward.amount) + ".");
    });
    return;
  }
  // Not reloaded here: the request falls through to the rewarded path.
  ShowRewardedAd();
}

// --- Handlers of shown ads ---

void AdsManager::RegisterReloadHandler(const std::shared_ptr<InterstitialAd>& ad) {
  const Ref<AdsManager> self(this);
  attach_reload(*ad, "Interstitial Ad full screen content closed.",
                "Interstitial ad failed to open full screen content with error : ", [self] {
                  if (AdsManager* m = self.get()) m->LoadInterstitialAd();
                });
}

void AdsManager::RegisterReloadHandler(const std::shared_ptr<RewardedAd>& ad) {
  const Ref<AdsManager> self(this);
  attach_reload(*ad, "Rewarded Ad full screen content closed.",
                "Rewarded ad failed to open full screen content with error : ", [self] {
                  if (AdsManager* m = self.get()) m->LoadRewardedAd();
                });
}

void AdsManager::RegisterReloadHandler(const std::shared_ptr<RewardedInterstitialAd>& ad) {
  const Ref<AdsManager> self(this);
  const std::weak_ptr<RewardedInterstitialAd> weak = ad;
  attach_reload(
      *ad, "Rewarded interstitial ad full screen content closed.",
      "Rewarded interstitial ad failed to open full screen content with error : ", [self, weak] {
        if (const auto shown = weak.lock()) shown->destroy();
        if (AdsManager* m = self.get()) m->LoadRewardedInterstitialAd();
      });
  attach_logging(*ad, "Rewarded interstitial ad", &LogmyEventsToAnalytics::RewardedVideoRecieved);
}

void AdsManager::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad) {
  attach_logging(*ad, "Interstitial ad", &LogmyEventsToAnalytics::InterstitialRecieved);
}

void AdsManager::RegisterEventHandlers(const std::shared_ptr<RewardedAd>& ad) {
  attach_logging(*ad, "Rewarded ad", &LogmyEventsToAnalytics::RewardedVideoRecieved);
}

// --- Rewards ---

void AdsManager::AdrewardHandling() {
  if (rewardName.empty()) return;
  if (rewardName == "Coins") {
    add_coins(engine().settings(), 1000);
    return;
  }
  // "DoubleCoins", "RevivePlayer" and "check_points" are known kinds that pay nothing.
}

AdsManager* find_ads_manager() {
  return engine().find_component_with_tag<AdsManager>(tags::kAdsManager);
}

}  // namespace gb
