#include "app/view_server.h"

#include <arpa/inet.h>
#include <httplib.h>

#include "app/view_api.h"
#include "app/view_page.h"

namespace gb {

namespace {

// Tabs plus the short requests they make; past it a request waits for a free thread.
constexpr std::size_t kServerThreads = 48;
// A stream that has had nothing to say for this long sends a comment, so a closed tab is seen.
constexpr std::chrono::seconds kQuietStream{10};

// The page may load nothing from anywhere but this server.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "connect-src 'self'; img-src 'self' data:; form-action 'none'; frame-ancestors 'none'";

void reply(httplib::Response& res, const ViewReply& r) {
  res.status = r.status;
  res.set_content(r.body, r.content_type.c_str());
}

std::string host_part(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

bool is_loopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) != 1) return false;
  return (ntohl(v4.s_addr) >> 24) == 127;
}

class ViewServer::Impl {
 public:
  Impl(ViewCommandQueue& queue, ViewBroadcast& broadcast, const ViewGame& game)
      : queue_(queue), broadcast_(broadcast), game_(game) {}

  void routes(const std::string& served) {
    api_ = std::make_unique<ViewApi>(served, queue_, game_);
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      std::optional<std::string> origin;
      if (req.has_header("Origin")) origin = req.get_header_value("Origin");
      const std::string host = req.get_header_value("Host");
      if (auto refusal = api_->refuse_foreign(host, origin)) {
        reply(res, *refusal);
        return httplib::Server::HandlerResponse::Handled;
      }
      // The library holds the body limit only against a Content-Length: a chunked body would
      // be read whole, however large. The page always sends a length. A POST's body is read
      // (within the limit) by its handler first, so the client has stopped sending when it is
      // refused and the refusal is not lost to a reset connection.
      if (req.has_header("Transfer-Encoding") && req.method != "POST") {
        refuse_chunked(res);
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Security-Policy", kPagePolicy);
      res.set_header("Cache-Control", "no-store");
      res.set_content(std::string(view_page()), "text/html; charset=utf-8");
    });
    server.Get("/events", [this](const httplib::Request&, httplib::Response& res) { events(res); });
    server.Get("/api/recording", [this](const httplib::Request&, httplib::Response& res) {
      reply(res, api_->recording());
      if (res.status == 200)
        res.set_header("Content-Disposition", "attachment; filename=\"recording.play\"");
    });
    server.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) { post(req, res, read); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      const char* why = res.status == 413 ? "the body is too large" : "not served here";
      reply(res, error_reply(res.status, why));
    });
  }

  void post(const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader& read) const {
    std::string body;
    bool over = false;
    const bool whole = read([&](const char* data, std::size_t size) {
      over = size > body_limit - body.size();
      if (!over) body.append(data, size);
      return !over;
    });
    if (over || res.status == 413) return reply(res, error_reply(413, "the body is too large"));
    if (!whole) return reply(res, error_reply(400, "the body could not be read"));
    if (req.has_header("Transfer-Encoding")) return refuse_chunked(res);
    if (!req.path.starts_with("/api/")) return reply(res, error_reply(404, "not served here"));
    reply(res, api_->post(req.path, req.get_header_value("Content-Type"), body));
  }

  static void refuse_chunked(httplib::Response& res) {
    reply(res, error_reply(411, "send the body with a Content-Length"));
    res.set_header("Connection", "close");
  }

  // One tab's stream: the whole state first, then every update, until the tab or the server
  // goes.
  void events(httplib::Response& res) {
    const std::optional<std::uint64_t> tab = broadcast_.subscribe();
    if (!tab) {
      reply(res, error_reply(503, "too many tabs are watching"));
      return;
    }
    res.set_header("Cache-Control", "no-store");
    ViewBroadcast& broadcast = broadcast_;
    res.set_chunked_content_provider(
        "text/event-stream",
        [&broadcast, id = *tab](std::size_t, httplib::DataSink& sink) {
          std::optional<std::string> update = broadcast.next(
              id, std::chrono::duration_cast<std::chrono::milliseconds>(kQuietStream));
          if (broadcast.closed()) {
            sink.done();
            return false;
          }
          const std::string text = update ? "data: " + *update + "\n\n" : ": quiet\n\n";
          return sink.write(text.data(), text.size());
        },
        [&broadcast, id = *tab](bool) { broadcast.unsubscribe(id); });
  }

  httplib::Server server;
  std::size_t body_limit = 0;

 private:
  ViewCommandQueue& queue_;
  ViewBroadcast& broadcast_;
  const ViewGame& game_;
  std::unique_ptr<ViewApi> api_;
};

ViewServer::ViewServer(ViewServerOptions options, ViewCommandQueue& queue, ViewBroadcast& broadcast,
                       const ViewGame& game)
    : impl_(std::make_unique<Impl>(queue, broadcast, game)), broadcast_(broadcast) {
  impl_->server.set_payload_max_length(options.body_limit);
  impl_->body_limit = options.body_limit;
  // The library's default also shares the port with any other listener (SO_REUSEPORT), so a
  // second view on a port in use would start without a word; only a restart's reuse is allowed.
  impl_->server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  const std::string where = host_part(options.host) + ":" + std::to_string(options.port);
  if (options.port == 0) {
    port_ = impl_->server.bind_to_any_port(options.host);
    if (port_ <= 0) throw ViewServerError("cannot listen on " + options.host);
  } else if (impl_->server.bind_to_port(options.host, options.port)) {
    port_ = options.port;
  } else {
    throw ViewServerError("cannot listen on " + where +
                          ": the port is in use (or the address is not this machine's); "
                          "choose another with --port");
  }
  host_ = host_part(options.host);
  impl_->routes(host_ + ":" + std::to_string(port_));
}

ViewServer::~ViewServer() {
  stop();
}

void ViewServer::start() {
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() ends only a server that is listening: wait for it to be.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ViewServer::stop() {
  broadcast_.close();
  impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

std::string ViewServer::address() const {
  return "http://" + host_ + ":" + std::to_string(port_) + "/";
}

}  // namespace gb
