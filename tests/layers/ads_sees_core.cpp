// Built with the ads library's include rule: a folder below it is seen.
#include "core/process_values.h"

bool layer_probe_banner_on() {
  return gb::RemoteSwitches{}.Banner;
}
