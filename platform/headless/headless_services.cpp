/*
 * Hands delayed answers and trace lines to the bound engine; with none bound, both are dropped.
 */
#include "platform/headless/headless_services.h"

#include "platform/engine.h"

namespace gb {

void HeadlessService::post(double delay, std::function<void()> task) {
  if (engine_ == nullptr) return;
  engine_->dispatcher().post(engine_->unscaled_time(), delay,
                             [alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
                               // The queued task can outlive this object, so the token is tested
                               // before it runs.
                               if (!alive.expired()) task();
                             });
}

void HeadlessService::trace(TraceKind kind, std::string text) {
  if (engine_ != nullptr) engine_->log().write(kind, std::move(text));
}

}  // namespace gb
