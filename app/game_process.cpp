#include "app/game_process.h"

#include "scenes/build_list.h"

namespace gb {

void GameProcess::TracingStore::set_int(std::string_view key, std::int32_t value) {
  store_.set_int(key, value);
  if (log_) log_->write(TraceKind::StoredWrite, std::string(key) + " = " + std::to_string(value));
}

void GameProcess::TracingStore::delete_all() {
  store_.delete_all();
  if (log_) log_->write(TraceKind::StoredWrite, "every key deleted");
}

GameProcess::GameProcess(Store& store, const GameContent& content, ProcessOptions options)
    : store_(store),
      tracing_store_(store, log_),
      application_(nullptr, content.info.product_name, options.seed) {
  engine_ = std::make_unique<Engine>(EngineServices{&tracing_store_, &application_});
  log_ = &engine_->log();
  application_.set_log(log_);
  if (options.lines != nullptr) log_->keep_in(*options.lines);
  if (options.trace) log_->set_sink(std::move(options.trace));
  engine_->set_build_list(build_list(content));
  engine_->load_first_scene();
}

GameProcess::~GameProcess() {
  engine_.reset();
  log_ = nullptr;
}

}  // namespace gb
