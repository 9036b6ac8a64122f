#pragma once
// The objects that bring the ads and services up: the templates of the ad-manager and
// analytics objects, and the start-up parts every process's first scene carries.
#include "content/game_content.h"
#include "platform/engine.h"

namespace gb {

TemplateRef ads_manager_template(const GameContent& content);
TemplateRef analytics_template();

// The ad start-up, the remote configuration with its consent flow, and the cross-promotion
// container under `canvas`.
void build_ad_start(Engine& engine, const GameContent& content, Object& canvas);

}  // namespace gb
