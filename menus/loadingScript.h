#pragma once
// The hand-over without a tutorial: goes on to the mission as soon as it starts.
#include "platform/object.h"

namespace gb {

class loadingScript : public Component {
 public:
  std::string_view type_name() const override { return "loadingScript"; }
  void start() override;
};

}  // namespace gb
