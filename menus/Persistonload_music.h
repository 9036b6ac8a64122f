#pragma once
// Keeps the background music (tag "music") playing through every scene.
#include "menus/tagged_persistence.h"

namespace gb {

class Persistonload_music : public TaggedPersistence {
 public:
  std::string_view type_name() const override { return "Persistonload_music"; }
};

}  // namespace gb
