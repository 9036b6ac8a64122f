/*
 * Counts a source as audible only while active, enabled and unmuted.
 */
#include "platform/audio.h"

#include "platform/engine.h"

namespace gb {

bool AudioSource::audible() const {
  return playing_ && active_and_enabled() && engine().audio_volume() > 0.0f;
}

}  // namespace gb
