#pragma once
// Keeps the first object of a tag alive across scene loads; a later copy with the same tag,
// brought by a revisited scene, removes itself before anything of its scene starts.
#include "platform/object.h"

namespace gb {

class TaggedPersistence : public Component {
 public:
  void awake() override;
  void start() override;
};

}  // namespace gb
