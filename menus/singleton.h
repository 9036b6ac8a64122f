#pragma once
// Keeps the first instance of its object alive across scene loads and removes later copies.
#include "platform/object.h"

namespace gb {

class singleton : public Component {
 public:
  std::string_view type_name() const override { return "singleton"; }
  void awake() override;

  // The kept instance, or nullptr before the first one woke (or once it was removed).
  static singleton* Instance();

 private:
  struct Statics {
    Ref<singleton> instance;
  };
};

}  // namespace gb
