#pragma once
// The second ad network: named placements loaded and shown, with reports to listeners on
// the main thread.
#include <functional>
#include <string>

namespace gb {

enum class SecondAdsCompletionState { Skipped, Completed, Unknown };

// Errors come by the names the network gives them ("NO_FILL", "NOT_READY").

class SecondAdsInitializationListener {
 public:
  virtual ~SecondAdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
};

class SecondAdsLoadListener {
 public:
  virtual ~SecondAdsLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placement) = 0;
  virtual void OnAdFailedToLoad(const std::string& placement, const std::string& error,
                                const std::string& message) = 0;
};

class SecondAdsShowListener {
 public:
  virtual ~SecondAdsShowListener() = default;
  virtual void OnShowFailure(const std::string& placement, const std::string& error,
                             const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placement) = 0;
  virtual void OnShowClick(const std::string& placement) = 0;
  virtual void OnShowComplete(const std::string& placement, SecondAdsCompletionState state) = 0;
};

// A listener is named by a lookup that is asked again when a report is due: a listener that
// has gone by then (nullptr) receives nothing.
template <class Listener>
using ListenerLookup = std::function<Listener*()>;

class SecondAdSdk {
 public:
  virtual ~SecondAdSdk() = default;
  virtual void initialize(const std::string& game_id, bool test_mode,
                          ListenerLookup<SecondAdsInitializationListener> listener) = 0;
  virtual void load(const std::string& placement,
                    ListenerLookup<SecondAdsLoadListener> listener) = 0;
  virtual void show(const std::string& placement,
                    ListenerLookup<SecondAdsShowListener> listener) = 0;
};

}  // namespace gb
