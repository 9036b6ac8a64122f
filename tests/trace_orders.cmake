# Orders the scenario scripts cannot see, read from their traces (see scenario_trace).
set(ads tests/scenarios/ads)

# Start-up: the app-open load and the second network's start when the ad object is made,
# then the ad manager's loads in their order, then the second network's loads; consent after.
scenario_trace("start-up order" ${ads}/main_menu_startup.play ORDER
  "info Loading the app open ad."
  "ad request app-open gearbots-android-app-open-1"
  "ad second-network initialize 5500001 (test)")
scenario_trace("ad manager loads" ${ads}/main_menu_startup.play ORDER
  "info Loading banner ad."
  "ad request banner gearbots-android-banner"
  "ad request banner gearbots-android-banner"
  "info Loading the interstitial ad."
  "ad request interstitial gearbots-android-interstitial-1"
  "ad request rewarded gearbots-android-rewarded-1"
  "info Loading the rewarded ad."
  "info Loading the rewarded interstitial ad."
  "ad request rewarded-interstitial gearbots-android-rewarded-interstitial-1"
  "info LoadingAd"
  "info Loading Ad: Interstitial_Android"
  "ad request second Interstitial_Android"
  "info Loading Ad: Rewarded_Android"
  "ad request second Rewarded_Android")
scenario_trace("consent starts the network" ${ads}/consent.play ORDER
  "ad consent update"
  "ad initialize"
  "ad initialized")
scenario_trace("consent refused starts nothing" ${ads}/consent_refused.play
  ORDER "ad consent form shown" NEVER "ad initialize")

# The interstitial: failover, close, nothing ready.
scenario_trace("failover" ${ads}/interstitial_failover.play ORDER
  "error interstitial ad failed to load an ad with error : Network error"
  "ad request interstitial gearbots-android-interstitial-2"
  "info Second Request Called")
scenario_trace("close" ${ads}/interstitial_failover.play ORDER
  "info Interstitial Ad full screen content closed."
  "ad destroyed interstitial gearbots-android-interstitial-2"
  "info Loading the interstitial ad."
  "ad request interstitial gearbots-android-interstitial-1"
  "info Interstitial ad full screen content closed.")
scenario_trace("nothing ready" ${ads}/interstitial_failover.play ORDER
  "error Interstitial ad is not ready yet."
  "info Loading the interstitial ad."
  "ad request interstitial gearbots-android-interstitial-1"
  "info Showing Ad: Interstitial_Android"
  "ad shown second Interstitial_Android")

# The rewarded kinds: pay before the line, and the close of each.
scenario_trace("rewarded pays" ${ads}/rewarded_paths.play ORDER
  "stored Score = 1000"
  "info Rewarded ad rewarded the user. Type: Reward, amount: 1.")
scenario_trace("rewarded close" ${ads}/rewarded_paths.play ORDER
  "info Rewarded Ad full screen content closed."
  "ad destroyed rewarded gearbots-android-rewarded-2"
  "ad request rewarded gearbots-android-rewarded-1"
  "info Loading the rewarded ad."
  "info Rewarded ad full screen content closed.")
scenario_trace("rewarded interstitial pays" ${ads}/rewarded_paths.play ORDER
  "stored Score = 3000"
  "info Rewarded interstitial ad rewarded the user. Type: Reward, amount: 1.")
scenario_trace("rewarded interstitial close" ${ads}/rewarded_paths.play ORDER
  "info Rewarded interstitial ad full screen content closed."
  "ad destroyed rewarded-interstitial gearbots-android-rewarded-interstitial-1"
  "info Loading the rewarded interstitial ad."
  "ad request rewarded-interstitial gearbots-android-rewarded-interstitial-1"
  "info Rewarded interstitial ad full screen content closed.")

# The second network: a completed rewarded ad pays, then reloads both, the interstitial first.
scenario_trace("completed" ${ads}/second_network.play ORDER
  "ad hidden second Rewarded_Android"
  "ad request second Interstitial_Android"
  "info Second ad network rewarded ad completed."
  "stored Score = 1000"
  "ad request second Rewarded_Android")

# App-open: the state lines before the show; a stale ad reloads before its error line.
scenario_trace("foreground" ${ads}/app_open.play ORDER
  "info App State changed to : Foreground"
  "info App State changed to : Foreground"
  "info Showing app open ad."
  "ad shown app-open gearbots-android-app-open-3")
scenario_trace("stale" ${ads}/app_open.play ORDER
  "info App State changed to : Foreground"
  "info App State changed to : Foreground"
  "ad destroyed app-open gearbots-android-app-open-3"
  "info Loading the app open ad."
  "ad request app-open gearbots-android-app-open-1"
  "error App open ad is not ready yet.")

# The notice: the bridge's class and method, the message, the activity, the short time.
scenario_trace("bridge call" tests/scenarios/services/notices.play ORDER
  "native missing.toastplugin.ToastHelper.showToast(\"This is a Toast\", activity, false)")
scenario_trace("late remote answer asks no consent" tests/scenarios/services/remote_after_leaving.play
  ORDER "info key :banner" NEVER "ad consent update")
scenario_trace("consent refused still requests" ${ads}/consent_refused_ads_still_show.play
  ORDER "ad consent form shown" NEVER "ad initialize")
