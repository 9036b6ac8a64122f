#pragma once
// The consent service of a headless run: answers as the simulated network says.
#include <string_view>

#include "platform/headless/headless_services.h"
#include "platform/headless/simulated_network.h"
#include "platform/sdk/consent_sdk.h"

namespace gb {

class HeadlessConsentSdk : public ConsentSdk, public HeadlessService {
 public:
  explicit HeadlessConsentSdk(const SimulatedNetwork& network) : network_(network) {}

  void update(const ConsentRequestParameters& parameters, ConsentCallback done) override;
  void load_and_show_form_if_required(ConsentCallback done) override;
  void show_privacy_options_form(ConsentCallback done) override;
  PrivacyOptionsRequirementStatus privacy_options_requirement_status() const override;
  bool can_request_ads() const override;

  // What scripts see: "unknown" before a successful update, then "not-required", or
  // "required" until the form is dismissed, then "obtained" (or "denied" when refused).
  std::string_view status() const;

 private:
  const SimulatedNetwork& network_;
  bool updated_ = false;
  bool gathered_ = false;  // the form was shown and dismissed, or was not required
};

}  // namespace gb
