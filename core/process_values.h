#pragma once
// Process-wide values that components of several folders read and write: the nine remote
// switches and the main menu's start-up flag. Each process starts with the defaults below.
#include "platform/engine.h"

namespace gb {

// Every switch is on until a fetch says otherwise.
struct RemoteSwitches {
  bool Banner = true;
  bool Interstitial = true;
  bool MediumBanner = true;
  bool Rewarded = true;
  bool Rewarded_Interstitial = true;
  bool CP_small = true;
  bool CP_big = true;
  bool AppOpenAd = true;
  bool ConsentMessage = true;
};

inline RemoteSwitches& remote_switches(Engine& engine) {
  return engine.statics<RemoteSwitches>();
}
inline RemoteSwitches& remote_switches() {
  return remote_switches(engine());
}

struct StartupValues {
  bool need_bar = true;  // the start-up loading panel has not finished once yet
};

inline bool& need_bar(Engine& engine) {
  return engine.statics<StartupValues>().need_bar;
}
inline bool& need_bar() {
  return need_bar(engine());
}

}  // namespace gb
