/*
 * Walks the consent flow with two flags: a successful update sets updated_, and a form step
 * without error then sets gathered_. The query methods combine these flags with the network's
 * settings. Errors and settings are read when an answer arrives or a query is made, so a script
 * can change them in between.
 */
#include "platform/headless/headless_consent_sdk.h"

namespace gb {

namespace {
std::optional<FormError> error_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return FormError{1, *text};
}
}  // namespace

void HeadlessConsentSdk::update(const ConsentRequestParameters&, ConsentCallback done) {
  trace(TraceKind::Ad, "consent update");
  post(network_.consent_latency, [this, done = std::move(done)] {
    const std::optional<FormError> error = error_of(network_.consent_update_error);
    if (!error) updated_ = true;
    if (done) done(error);
  });
}

void HeadlessConsentSdk::load_and_show_form_if_required(ConsentCallback done) {
  if (network_.consent_required) trace(TraceKind::Ad, "consent form shown");
  post(network_.consent_latency, [this, done = std::move(done)] {
    const std::optional<FormError> error = error_of(network_.consent_form_error);
    // Finishing the form step counts only after a successful update; otherwise gathered_ stays
    // false and ads remain blocked. This also runs when no form is required, which is what permits
    // ads in that case.
    if (!error) gathered_ = updated_;
    if (done) done(error);
  });
}

void HeadlessConsentSdk::show_privacy_options_form(ConsentCallback done) {
  trace(TraceKind::Ad, "consent privacy options shown");
  post(network_.consent_latency, [this, done = std::move(done)] {
    if (done) done(error_of(network_.consent_form_error));
  });
}

PrivacyOptionsRequirementStatus HeadlessConsentSdk::privacy_options_requirement_status() const {
  if (!updated_) return PrivacyOptionsRequirementStatus::Unknown;
  return network_.consent_required ? PrivacyOptionsRequirementStatus::Required
                                   : PrivacyOptionsRequirementStatus::NotRequired;
}

bool HeadlessConsentSdk::can_request_ads() const {
  return gathered_ && !network_.consent_denied;
}

std::string_view HeadlessConsentSdk::status() const {
  if (!updated_) return "unknown";
  if (!network_.consent_required) return "not-required";
  if (!gathered_) return "required";
  return network_.consent_denied ? "denied" : "obtained";
}

}  // namespace gb
