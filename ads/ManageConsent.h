#pragma once
// Gathers the user's consent and only then starts the ad network. It sits, disabled, beside
// the remote configuration, which enables it when consent is to be asked first.
#include <optional>

#include "platform/object.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/ui.h"

namespace gb {

class ManageConsent : public Component {
 public:
  std::string_view type_name() const override { return "ManageConsent"; }
  const Wiring& wiring() const override;
  void start() override;

  void OnConsentInfoUpdated(std::optional<FormError> consentError);
  void ShowPrivacyOptionsForm();

  Ref<Button> _privacyButton;

 private:
  void on_form_dismissed(std::optional<FormError> formError);
};

}  // namespace gb
