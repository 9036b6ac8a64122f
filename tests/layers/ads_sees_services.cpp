// Built with the ads library's include rule: services/ sits above ads/, so this must not build.
#include "services/RemoteConfig.h"

bool layer_probe_switches() {
  return gb::RemoteSwitches{}.Banner;
}
