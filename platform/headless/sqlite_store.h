#pragma once
// Stored settings in an SQLite file: one committed write per call, durable against the process
// being killed once the call returns. A background thread checkpoints the journal while writes
// pause, so that no write on the caller's thread waits for one; under writes that never pause
// it keeps the journal bounded, and one write in about 20 000 waits about a millisecond for it.
// Calls come from one thread, the engine's.
//
// Reads are answered from memory once a key has been read or written: the file has one writer,
// the store object of the running process. Other store objects and other processes may read it
// at the same time; one that writes to it meanwhile is not seen by keys already held.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace gb {

// A store file that cannot be opened, is not ours, or fails a read or write. The message names
// the file and says why.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteStore : public Store {
 public:
  // Marks a file as ours (PRAGMA application_id): "GBST".
  static constexpr std::int32_t kApplicationId = 0x47425354;
  static constexpr int kSchemaVersion = 1;
  // The one table of a store, as every store is made.
  static constexpr const char* kCreateSchema =
      "CREATE TABLE IF NOT EXISTS settings ("
      " key TEXT PRIMARY KEY NOT NULL,"
      " value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
      ") STRICT, WITHOUT ROWID";

  // Opens the store at `path`, creating it and its folders when missing; a new store appears
  // complete or not at all. An empty file counts as a store whose creation was cut short and is
  // replaced by a new one. Throws StoreError for anything that is not a sound gearbots store
  // (another program's file, a newer version's, a damaged one, one with a rollback journal or
  // an odd file under its journal's names beside it); such a file, its journal and its
  // shared-memory file are left exactly as they were. Also throws when no thread can be
  // started for its checkpoints.
  explicit SqliteStore(std::filesystem::path path);
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  ~SqliteStore() override;

  using Settings::get_int;
  std::int32_t get_int(std::string_view key, std::int32_t fallback) override;
  void set_int(std::string_view key, std::int32_t value) override;
  void delete_all() override;
  std::optional<std::int32_t> find(std::string_view key) override;
  void remove(std::string_view key) override;

  const std::filesystem::path& path() const { return path_; }
  // How often this store's checkpointer has folded the whole journal into the file so that
  // the next write starts it afresh from its beginning.
  std::uint64_t journal_restarts() const { return journal_restarts_.load(); }

 protected:
  const BoundValue& on_bound(std::string_view name) override;

 private:
  void open_main();
  void check_ours();
  void prepare_statements();
  void start_checkpointer();
  void stop_checkpointer();
  void checkpoint_loop();
  bool restart_journal();
  // `folded_up_to`: the writes made when the last checkpoint began; `restarted`: when the
  // journal last started afresh.
  bool fold_all_and_restart(std::uint64_t folded_up_to, std::uint64_t restarted);
  void run_write(sqlite3_stmt* statement, std::string_view key, const char* what);
  std::optional<std::int32_t> read_file(std::string_view key);
  void remember(std::string_view key, std::optional<std::int32_t> value);
  void note_write();
  [[noreturn]] void fail(const std::string& what) const;
  // Names the last failure by what failed: reading through the journal may need a write.
  const char* failed_as(const char* reading) const;
  [[noreturn]] void fail_on(std::string_view key, const char* what) const;
  void close_all() noexcept;

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::chrono::steady_clock::time_point busy_since_;  // when a waiting call began to wait
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_one_ = nullptr;
  sqlite3_stmt* delete_all_ = nullptr;

  // Every key read or written so far with what the file holds for it (nullopt: absent). Once
  // every key has been deleted, a key not in here is absent without asking the file. Entries
  // are never erased: bound keys point at theirs.
  std::map<std::string, std::optional<std::int32_t>, std::less<>> held_;
  bool held_all_ = false;

  // The checkpointer has a connection of its own; writes only bump the counter.
  sqlite3* checkpoint_db_ = nullptr;
  std::chrono::steady_clock::time_point restart_since_;  // when the fold's wait began
  std::thread checkpointer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<std::uint64_t> writes_{0};
  std::atomic<std::uint64_t> journal_restarts_{0};
};

// `$XDG_DATA_HOME/gearbots/settings.db`, else `~/.local/share/gearbots/settings.db`. Throws
// StoreError when neither variable gives a place.
std::filesystem::path default_store_path();

}  // namespace gb
