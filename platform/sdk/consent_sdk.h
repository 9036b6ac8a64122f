#pragma once
// The user-consent service: consent information, the consent form when one is required, the
// privacy-options form. Callbacks arrive on the main thread.
#include <functional>
#include <optional>
#include <string>

namespace gb {

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
};

struct FormError {
  int error_code = 0;
  std::string message;
  // The error as its text form reads.
  std::string str() const;
};

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

// Receives nothing on success, or the error.
using ConsentCallback = std::function<void(std::optional<FormError>)>;

class ConsentSdk {
 public:
  virtual ~ConsentSdk() = default;
  virtual void update(const ConsentRequestParameters& parameters, ConsentCallback done) = 0;
  // Shows the consent form when one is required; `done` runs once it is dismissed or was
  // not needed.
  virtual void load_and_show_form_if_required(ConsentCallback done) = 0;
  virtual void show_privacy_options_form(ConsentCallback done) = 0;
  virtual PrivacyOptionsRequirementStatus privacy_options_requirement_status() const = 0;
  virtual bool can_request_ads() const = 0;
};

}  // namespace gb
