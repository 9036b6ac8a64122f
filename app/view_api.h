#pragma once
// What the browser view answers, apart from the transport: who may ask (Host and Origin), and
// the commands a tab posts as JSON. A command is parsed here, on the server's thread, so a bad
// one is refused at once with why; a good one is queued for the game thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/view_commands.h"

namespace gb {

class ViewGame;

struct ViewReply {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
};

class ViewApi {
 public:
  // `served` is the address as tabs reach it: "127.0.0.1:8719". The queue and game must
  // outlive the api.
  ViewApi(std::string served, ViewCommandQueue& queue, const ViewGame& game);

  // A refusal when the request does not come from the page this server served: its Host is
  // not the served address, or it carries an Origin of another site.
  std::optional<ViewReply> refuse_foreign(std::string_view host,
                                          const std::optional<std::string>& origin) const;

  // POST /api/command {"line": "tap Handle.play"}, /api/script {"text": "..."},
  // /api/control {"action": "pause" | "resume" | "step" | "speed" | "record", "value": N}.
  ViewReply post(std::string_view path, std::string_view content_type, std::string_view body);
  // GET /api/recording: the last recording, as a script to download.
  ViewReply recording() const;

 private:
  ViewReply command(const nlohmann::json& body);
  ViewReply script(const nlohmann::json& body);
  ViewReply control(const nlohmann::json& body);

  std::vector<std::string> hosts_;  // the Host values that name the served address
  ViewCommandQueue& queue_;
  const ViewGame& game_;
};

ViewReply error_reply(int status, std::string_view message);

}  // namespace gb
