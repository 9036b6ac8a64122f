#pragma once
// Shared plumbing of the headless SDK stand-ins: answers handed to the engine's frame loop,
// and trace lines, both dropped once the stand-in has gone.
#include <functional>
#include <memory>
#include <string>

#include "platform/log.h"

namespace gb {

class Engine;

class HeadlessService {
 public:
  HeadlessService() = default;
  HeadlessService(const HeadlessService&) = delete;
  HeadlessService& operator=(const HeadlessService&) = delete;
  virtual ~HeadlessService() = default;
  // The engine whose frame loop delivers answers; before any call.
  void bind(Engine& engine) { engine_ = &engine; }

 protected:
  // Runs `task` on the frame loop after `delay` seconds of unscaled time.
  void post(double delay, std::function<void()> task);
  void trace(TraceKind kind, std::string text);
  Engine* engine() const { return engine_; }
  // Expires with this stand-in: what outlives it can tell.
  std::weak_ptr<bool> alive_token() const { return alive_; }

 private:
  Engine* engine_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gb
