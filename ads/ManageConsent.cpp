#include "ads/ManageConsent.h"

#include "platform/engine.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& ManageConsent::wiring() const {
  using C = ManageConsent;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::ShowPrivacyOptionsForm>("ShowPrivacyOptionsForm"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void ManageConsent::start() {
  if (Button* button = _privacyButton.get()) {
    button->bind(*this, "ShowPrivacyOptionsForm");
    button->interactable = false;
  }
  ConsentSdk* consent = engine().services().consent;
  if (consent == nullptr) return;
  const ConsentRequestParameters parameters{.tag_for_under_age_of_consent = false};
  consent->update(parameters, [self = Ref<ManageConsent>(this)](std::optional<FormError> error) {
    if (ManageConsent* m = self.get()) m->OnConsentInfoUpdated(std::move(error));
  });
}

void ManageConsent::OnConsentInfoUpdated(std::optional<FormError> consentError) {
  if (consentError) {
    engine().log().error(consentError->str());
    return;
  }
  ConsentSdk* consent = engine().services().consent;
  if (consent == nullptr) return;
  consent->load_and_show_form_if_required(
      [self = Ref<ManageConsent>(this)](std::optional<FormError> error) {
        if (ManageConsent* m = self.get()) m->on_form_dismissed(std::move(error));
      });
}

void ManageConsent::on_form_dismissed(std::optional<FormError> formError) {
  if (formError) {
    engine().log().error(formError->str());
    return;
  }
  ConsentSdk* consent = engine().services().consent;
  if (consent == nullptr || !consent->can_request_ads()) return;
  // The ad manager's own start-up flag stays as it is on this path.
  if (AdSdk* ads = engine().services().ads) ads->initialize([] {});
}

void ManageConsent::ShowPrivacyOptionsForm() {
  engine().log().info("Showing privacy options form.");
  ConsentSdk* consent = engine().services().consent;
  if (consent == nullptr) return;
  consent->show_privacy_options_form([self = Ref<ManageConsent>(this)](
                                         std::optional<FormError> error) {
    ManageConsent* m = self.get();
    if (m == nullptr) return;
    if (error)
      m->engine().log().error("Error showing privacy options form with error: " + error->message);
    ConsentSdk* sdk = m->engine().services().consent;
    if (Button* button = m->_privacyButton.get(); button && sdk)
      button->interactable =
          sdk->privacy_options_requirement_status() == PrivacyOptionsRequirementStatus::Required;
  });
}

}  // namespace gb
