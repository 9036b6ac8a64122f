/*
 * Answers the view's requests and turns posted JSON into queued work. A body passes the type,
 * syntax and shape checks in post, then one of three handlers builds requests and pushes them to
 * the queue. Nothing here runs a command, so a 202 says that work was accepted, not that it is
 * done. post does not call refuse_foreign itself: whoever owns the transport has to ask it first.
 */
#include "app/view_api.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "app/view_game.h"
#include "app/view_snapshot.h"
#include "app/words.h"

namespace gb {

using nlohmann::json;

ViewReply error_reply(int status, std::string_view message) {
  return {status, "application/json", json_text({{"error", message}})};
}

namespace {

// The queue's id 0 stands for a push it did not take, so it becomes a 503 and is not reported as
// an id.
ViewReply queued(std::uint64_t id) {
  if (id == 0) return error_reply(503, "too many commands are waiting; try again shortly");
  return {202, "application/json", json_text({{"queued", id}})};
}

// One script line as a request; the error text when it is not one.
std::optional<std::string> parse_request(std::string_view line, ViewRequest& out) {
  // A line break anywhere is refused, even at the end: "tap x" passes, the same text with a
  // newline does not. The result reads backwards from the usual: nullopt means success, and
  // out.command is set only then.
  if (line.find_first_of("\r\n") != std::string_view::npos) return "one command, on one line";
  try {
    std::optional<Command> c = parse_line(line, 1);
    // parse_line gives no command for a blank or comment line. That is fine inside a script but
    // leaves nothing to queue here.
    if (!c) return "no command: the line is blank or a comment";
    out.command = std::move(*c);
    return std::nullopt;
  } catch (const SyntaxError& e) {
    return std::string(e.what());
  }
}

// The pointer leads into body, so it is good only while body lives. A missing member and one of
// another type both give null, and the handlers answer both with the same hint.
const std::string* string_member(const json& body, const char* name) {
  if (!body.is_object()) return nullptr;
  auto it = body.find(name);
  if (it == body.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

}  // namespace

ViewApi::ViewApi(std::string served, ViewCommandQueue& queue, const ViewGame& game)
    : queue_(queue), game_(game) {
  // The served address must stay first, as refuse_foreign names hosts_.front() in its refusal.
  hosts_.push_back(served);
  // The loopback address is also reached by its name.
  if (served.starts_with("127.0.0.1:")) hosts_.push_back("localhost" + served.substr(9));
}

std::optional<ViewReply> ViewApi::refuse_foreign(std::string_view host,
                                                 const std::optional<std::string>& origin) const {
  // Compares the whole text, port included, so "localhost" without its port does not match.
  const auto served = [&](std::string_view h) {
    for (const std::string& s : hosts_)
      if (s == h) return true;
    return false;
  };
  if (!served(host))
    return error_reply(403, "refused: the request is not addressed to " + hosts_.front());
  if (origin && !(origin->starts_with("http://") && served(std::string_view(*origin).substr(7))))
    return error_reply(403, "refused: requests from another site cannot drive the game");
  return std::nullopt;
}

ViewReply ViewApi::post(std::string_view path, std::string_view content_type,
                        std::string_view body) {
  // A form of another site cannot send this type without the browser asking first.
  if (!content_type.starts_with("application/json"))
    return error_reply(415, "the body must be JSON (Content-Type: application/json)");
  // The false turns exceptions off, so bad input comes back as a discarded value, which has to be
  // tested before anything else is asked of it.
  const json parsed = json::parse(body, nullptr, false);
  if (parsed.is_discarded()) return error_reply(400, "malformed JSON");
  if (!parsed.is_object()) return error_reply(400, "the body must be a JSON object");
  if (path == "/api/command") return command(parsed);
  if (path == "/api/script") return script(parsed);
  if (path == "/api/control") return control(parsed);
  return error_reply(404, "no such command endpoint");
}

ViewReply ViewApi::command(const json& body) {
  const std::string* line = string_member(body, "line");
  if (line == nullptr) return error_reply(400, "expected {\"line\": \"COMMAND\"}");
  ViewRequest r;
  if (std::optional<std::string> error = parse_request(*line, r))
    return error_reply(400, "refused " + excerpt(*line) + ": " + *error);
  return queued(queue_.push(std::move(r)));
}

ViewReply ViewApi::script(const json& body) {
  const std::string* text = string_member(body, "text");
  if (text == nullptr) return error_reply(400, "expected {\"text\": \"SCRIPT\"}");
  // A script of exactly the limit still passes. The size is checked before parsing, so an
  // oversized text costs no parse.
  if (text->size() > kMaxScriptBytes)
    return error_reply(413, "the script is larger than " +
                                std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB");
  std::vector<ParseError> errors;
  Script parsed = parse_script("page", *text, errors);
  // One bad line refuses the whole script, and the reply lists every error so that they can be
  // mended in one go.
  if (!errors.empty()) {
    json lines = json::array();
    for (const ParseError& e : errors) lines.push_back(e.str());
    return {400, "application/json",
            json_text({{"error", "the script has malformed lines"}, {"lines", lines}})};
  }
  if (parsed.commands.empty()) return error_reply(400, "the script has no command");
  std::vector<ViewRequest> requests;
  for (Command& c : parsed.commands) requests.push_back({ViewRequest::Kind::Command, std::move(c)});
  // Counted before the move below empties the vector. In this reply "queued" is a number of
  // commands, while for a single command it is an id.
  const std::size_t count = requests.size();
  if (!queue_.push_all(std::move(requests)))
    return error_reply(503, "too many commands are waiting; try again shortly");
  return {202, "application/json", json_text({{"queued", count}})};
}

ViewReply ViewApi::control(const json& body) {
  const std::string* action = string_member(body, "action");
  if (action == nullptr) return error_reply(400, "expected {\"action\": \"...\"}");
  ViewRequest r;
  // Gives nothing for a value that is missing, not a number or not finite. Each action then
  // decides: step falls back to 1 frame, speed refuses.
  const auto number = [&]() -> std::optional<double> {
    auto it = body.find("value");
    if (it == body.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    return std::isfinite(v) ? std::optional(v) : std::nullopt;
  };
  using K = ViewRequest::Kind;
  if (*action == "pause") {
    r.kind = K::Pause;
  } else if (*action == "resume") {
    r.kind = K::Resume;
  } else if (*action == "step") {
    r.kind = K::Step;
    r.number = number().value_or(1);
    if (r.number < 1 || r.number > 1e6) return error_reply(400, "step takes 1 to 1000000 frames");
  } else if (*action == "speed") {
    const std::optional<double> v = number();
    // The test for a value comes first, since *v may not be read without one. A speed of 0 is out
    // of range; stopping the game is the pause action's work.
    if (!v || *v < 0.01 || *v > 1000) return error_reply(400, "speed takes a factor 0.01 to 1000");
    r.kind = K::Speed;
    r.number = *v;
  } else if (*action == "record-start") {
    r.kind = K::RecordStart;
  } else if (*action == "record-stop") {
    r.kind = K::RecordStop;
  } else {
    return error_reply(400, "unknown action " + excerpt(*action) +
                                "; the actions are pause, resume, step, speed, record-start and "
                                "record-stop");
  }
  return queued(queue_.push(std::move(r)));
}

ViewReply ViewApi::recording() const {
  std::string text = game_.recording();
  // Empty text is the sign that there is no recording, so it gives a 404 and not an empty
  // download.
  if (text.empty()) return error_reply(404, "nothing recorded yet: start and stop a recording");
  return {200, "text/plain; charset=utf-8", std::move(text)};
}

}  // namespace gb
