#pragma once
// What the browser view shows of a running game, read through the session's read-only views:
// one JSON section per key, so that two snapshots compare section by section and a frame
// sends only the sections that changed.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/session.h"

namespace gb {

// Section key -> JSON text of that section.
using ViewSections = std::map<std::string, std::string>;

// JSON text that never throws on bytes that are not UTF-8 (a script may write any text).
std::string json_text(const nlohmann::json& value);

// The screen ("screen", "banners", "fullscreen"), the world objects ("w/PATH"), the scene tree
// ("tree/N" per root), the inspectable values, the simulated network and the status. The
// stored keys are left out: they change only by a written store, so the caller reads them
// when one was written (stored_section).
ViewSections take_snapshot(Session& session);

// Every stored key the game knows with its value (absent keys are left out).
std::string stored_section(Session& session);

}  // namespace gb
