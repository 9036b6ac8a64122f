// Text forms of the SDKs' values, shared by every implementation behind the headers.
#include <cctype>
#include <string>

#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/remote_config_service.h"

namespace gb {

// Stateless conversions between SDK values and text: enumerators map to string literals, so the
// returned views never dangle, errors yield their message, and configuration text is read back as
// an optional boolean.
std::string_view ad_position_name(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "top-left";
    case AdPosition::TopRight:
      return "top-right";
    case AdPosition::BottomLeft:
      return "bottom-left";
    case AdPosition::BottomRight:
      return "bottom-right";
    case AdPosition::Center:
      return "center";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

std::string_view app_state_name(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

// The numeric code is left out; callers that need it read the field.
std::string AdError::str() const {
  return message;
}

std::string FormError::str() const {
  return message;
}

std::optional<bool> boolean_reading(std::string_view value) {
  std::string lower;
  // Without the unsigned char cast, a negative char would be undefined behaviour in std::tolower.
  for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view t : {"1", "true", "t", "yes", "y", "on"})
    if (lower == t) return true;
  for (std::string_view f : {"0", "false", "f", "no", "n", "off", ""})
    if (lower == f) return false;
  // Nothing is trimmed, so "TRUE" reads as true but "true " with a trailing space ends here.
  return std::nullopt;
}

}  // namespace gb
