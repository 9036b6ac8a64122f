#pragma once
// The browser view's local HTTP server: the page, its stream of updates (Server-Sent Events)
// and its commands (POST, JSON). It serves nothing else and reads no file; a request whose
// Host or Origin is not the address it serves is refused, so a page of another site cannot
// drive the game.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/view_broadcast.h"
#include "app/view_commands.h"

namespace gb {

class ViewGame;

struct ViewServerOptions {
  std::string host = "127.0.0.1";
  int port = 8719;  // 0: any free port
  // A whole script file, each byte escaped at worst as \u00XX, and its wrapping; the script
  // itself is then held to the limit of a script file.
  std::size_t body_limit = 6 * 4 * 1024 * 1024 + 4096;
};

inline constexpr int kDefaultViewPort = 8719;

class ViewServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the address is this machine's loopback (only this machine can reach it).
bool is_loopback(const std::string& host);

class ViewServer {
 public:
  // Binds at once; throws ViewServerError naming the address when it cannot (a port in use).
  // The queue, broadcast and game must outlive the server.
  ViewServer(ViewServerOptions options, ViewCommandQueue& queue, ViewBroadcast& broadcast,
             const ViewGame& game);
  ViewServer(const ViewServer&) = delete;
  ViewServer& operator=(const ViewServer&) = delete;
  ~ViewServer();

  // Serves on a thread of its own until stop().
  void start();
  // Ends every stream and stops serving; waits for the serving thread.
  void stop();
  int port() const { return port_; }
  // "http://127.0.0.1:8719/"
  std::string address() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  ViewBroadcast& broadcast_;
  std::string host_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace gb
