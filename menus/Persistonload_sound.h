#pragma once
// Keeps the sound-effects object playing through every scene.
#include "menus/tagged_persistence.h"

namespace gb {

class Persistonload_sound : public TaggedPersistence {
 public:
  std::string_view type_name() const override { return "Persistonload_sound"; }
};

}  // namespace gb
