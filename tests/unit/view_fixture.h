/*
 * Posts commands and controls as JSON through the API; they take effect once a test calls
 * game.advance(), so a reply of 202 means queued, not done.
 */
#pragma once
// One game behind the browser view's pieces, on an in-memory store, driven without a clock.
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/view_api.h"
#include "app/view_game.h"
#include "content/json_reader.h"
#include "platform/headless/memory_store.h"

namespace gb {

// Loaded on the first call, then shared by every fixture in the process.
inline const GameContent& view_content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

struct ViewFixture {
  // Members are built in this order, so those passed to a later one must stay above it.
  MemoryStore store;
  std::ostringstream printed;
  Session session{store, view_content(), printed, {0, 60, false, 100'000}};
  ViewCommandQueue queue{1000};
  ViewBroadcast broadcast;
  ViewGame game{session, queue, broadcast, {}};
  ViewApi api{"127.0.0.1:8719", queue, game};

  ViewReply command(std::string_view line) {
    return api.post("/api/command", "application/json", nlohmann::json{{"line", line}}.dump());
  }
  // With "step", `value` counts frames: 3 runs three at the next advance, even while paused.
  ViewReply control(std::string_view action, double value = 0) {
    return api.post("/api/control", "application/json",
                    nlohmann::json{{"action", action}, {"value", value}}.dump());
  }
};

}  // namespace gb
