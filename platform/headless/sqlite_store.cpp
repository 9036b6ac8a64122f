#include "platform/headless/sqlite_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/headless/store_check.h"

namespace gb {

namespace fs = std::filesystem;

namespace {

// The checkpointer looks this often. It folds the journal into the file once writes have
// stopped for a whole period, then starts the journal afresh itself: the sync of a fresh
// journal's header falls on its thread, not on a write of the game's. Past this many writes
// (about 64 MB of journal) without a quiet period it folds in what it can without a lock, then
// holds writes back while it folds the rest and starts the journal afresh: the journal stays
// bounded however long the writes go on, for one write's wait every so many.
constexpr auto kCheckpointPeriod = std::chrono::milliseconds(200);
constexpr std::uint64_t kCheckpointBound = 16384;
// Folding in without a lock goes on round after round until a round saw no more than this many
// writes; only then are writes held back for the rest. A disk sync that stalls in one round
// leaves thousands behind, and folding those in would hold the game's writes for as long. Past
// this many writes since the journal last started afresh, writes are held back regardless, so
// that a disk slower than the writes cannot let it grow without end.
constexpr std::uint64_t kFewWrites = 64;
constexpr std::uint64_t kJournalHardBound = 3 * kCheckpointBound;
// How long the lock-holding fold waits for the game's write or another process's reader, and
// how often it looks again meanwhile: the game's writes come microseconds apart, and SQLite's
// own waits, a millisecond and more, would let thousands more pile up for the fold to do.
constexpr int kRestartWaitMs = 100;
constexpr int kRestartStepUs = 10;
// How long a call waits for another process that holds the write lock.
constexpr int kBusyTimeoutMs = 5000;
// The game's writes look again this often while they wait: the checkpointer holds the lock for
// a few milliseconds at most, and SQLite's own waits grow to 100 ms a step.
constexpr int kBusyStepUs = 100;

// Waits one step and asks for another until the time-out has passed since the first step;
// `since` is where the waiting call keeps its start.
template <int kTimeoutMs, int kStepUs>
int wait_a_step(void* since, int steps_so_far) {
  auto& start = *static_cast<std::chrono::steady_clock::time_point*>(since);
  const auto now = std::chrono::steady_clock::now();
  if (steps_so_far == 0) start = now;
  if (now - start >= std::chrono::milliseconds(kTimeoutMs)) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(kStepUs));
  return 1;
}

enum class FileState { Missing, Empty, Database };

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::uint32_t read_big_endian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Looks at the file with plain reads before SQLite touches it: opening a foreign database
// could roll back its journal or checkpoint its log, and neither is ours to do.
FileState inspect(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return FileState::Missing;
  if (error) refuse_store(path, "cannot be read: " + error.message());
  if (fs::is_directory(status)) refuse_foreign(path, "is a directory, not a gearbots store");
  if (!fs::is_regular_file(status))
    refuse_foreign(path, "is not a regular file, not a gearbots store");

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) refuse_store(path, std::string("cannot be read: ") + std::strerror(errno));
  std::array<unsigned char, 100> header{};
  std::size_t got = 0;
  while (got < header.size()) {
    const ssize_t n = ::read(fd, header.data() + got, header.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      ::close(fd);
      refuse_store(path, std::string("cannot be read: ") + std::strerror(saved));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);

  // An empty file is a store whose creation was cut short: there is nothing in it to lose.
  if (got == 0) return FileState::Empty;
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  if (got < header.size() || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
    refuse_foreign(path, "is not a gearbots store: it is not an SQLite database");
  const std::uint32_t id = read_big_endian(header.data() + 68);
  if (id != static_cast<std::uint32_t>(SqliteStore::kApplicationId))
    refuse_foreign(path,
                   "is not a gearbots store: it is an SQLite database of another program "
                   "(application id " +
                       std::to_string(id) + ")");
  // A write version past the journal's lets SQLite read the file but write nothing to it, and
  // yet closing it folds its journal in: such a file is no store of ours to open.
  if (header[18] > 2 || header[19] > 2)
    refuse_store(path, "is in a newer file format (versions " + std::to_string(header[18]) +
                           " and " + std::to_string(header[19]) +
                           ") than this gearbots writes, and is left as it is");
  return FileState::Database;
}

// Whether `name` is "PREFIX<pid>" or "PREFIX<pid>-..." of a process that is gone.
bool left_by_dead_process(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return false;
  const std::string rest = name.substr(prefix.size());
  const std::string digits = rest.substr(0, rest.find('-'));
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const auto pid = static_cast<pid_t>(std::stol(digits));
  return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes what processes killed in the middle of their work left in `folder`.
void remove_left_by_dead(const fs::path& folder, const std::string& prefix) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!left_by_dead_process(it->path().filename().string(), prefix)) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

void sync_path(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Makes a complete empty store under a name of its own and only then puts it in place, so a
// kill at any moment leaves no store or a whole one. False when another process was quicker.
bool create_fresh(const fs::path& path, FileState state) {
  std::error_code error;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), error);
    if (error)
      refuse_store(path, "cannot be created: its folder " + quoted(path.parent_path()) +
                             " cannot be made (" + error.message() + ")");
  }
  // A journal without its store would be read into the new one.
  const fs::path journal = companion_of(path, "-wal");
  if (fs::file_size(journal, error) > 0 && !error)
    refuse_store(path, "cannot be created: the journal " + quoted(journal) +
                           " of an earlier store is still there; move it away to start afresh");
  const fs::path fresh = companion_of(path, (".new-" + std::to_string(::getpid())).c_str());
  fs::remove(fresh, error);
  struct Cleanup {
    const fs::path& file;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove(file, ignored);
    }
  } cleanup{fresh};

  sqlite3* db = nullptr;
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(fresh.c_str(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    // Marked for the write-ahead journal from the start, so that no connection to the store
    // ever needs a rollback journal: one beside a store is then never ours.
    const std::string setup =
        "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = FULL; BEGIN; "
        "PRAGMA application_id = " +
        std::to_string(SqliteStore::kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(SqliteStore::kSchemaVersion) + "; " +
        SqliteStore::kCreateSchema + "; COMMIT; PRAGMA journal_mode = WAL";
    rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  }
  const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_ERROR;
  if (rc != SQLITE_OK) refuse_store(path, "cannot be created: " + reason);
  sync_path(fresh, O_RDONLY);

  if (state == FileState::Missing) {
    // link() never replaces: a store another process put there meanwhile wins.
    if (::link(fresh.c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) return false;
      if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        refuse_store(path, std::string("cannot be created: ") + std::strerror(errno));
      if (fs::exists(path, error)) return false;
      if (::rename(fresh.c_str(), path.c_str()) != 0)
        refuse_store(path, std::string("cannot be created: ") + std::strerror(errno));
    }
  } else {
    if (fs::file_size(path, error) != 0 || error) return false;
    if (::rename(fresh.c_str(), path.c_str()) != 0)
      refuse_store(path, std::string("cannot be created: ") + std::strerror(errno));
  }
  sync_path(path.has_parent_path() ? path.parent_path() : fs::path("."), O_RDONLY | O_DIRECTORY);
  return true;
}

// Resets a cached statement on every way out of a call.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3_stmt* statement_;
};

int bind_key(sqlite3_stmt* statement, std::string_view key) {
  // The statement is reset before the call returns, so the text need not be copied. An empty
  // view may carry no pointer at all, which SQLite would bind as NULL rather than as "".
  const char* text = key.empty() ? "" : key.data();
  return sqlite3_bind_text64(statement, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

SqliteStore::SqliteStore(fs::path path) : path_(std::move(path)) {
  // A creator killed after putting its store in place leaves a second name for it behind.
  remove_left_by_dead(path_.has_parent_path() ? path_.parent_path() : fs::path("."),
                      path_.filename().string() + ".new-");
  check_companions(path_);
  FileState state = inspect(path_);
  if (state != FileState::Database && create_fresh(path_, state)) state = FileState::Database;
  // Whether this process made it or not, a store is checked before anything writes to it.
  if (state != FileState::Database) state = inspect(path_);
  if (state != FileState::Database) refuse_store(path_, "cannot be created: it keeps disappearing");
  check_contents(path_);
  try {
    open_main();
    check_ours();
    prepare_statements();
    start_checkpointer();
  } catch (...) {
    close_all();
    throw;
  }
}

SqliteStore::~SqliteStore() {
  close_all();
}

void SqliteStore::fail(const std::string& what) const {
  const char* reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
  throw StoreError("Store file " + quoted(path_) + " " + what + ": " + reason);
}

const char* SqliteStore::failed_as(const char* reading) const {
  const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
  if ((code & 0xff) == SQLITE_READONLY) return "cannot be written (read-only)";
  if ((code & 0xff) == SQLITE_FULL) return "cannot be written";
  switch (code) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
      return "cannot be written";
    default:
      return reading;
  }
}

void SqliteStore::open_main() {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("cannot be opened");
  // SQLite quietly falls back to reading only when the file is write-protected.
  if (sqlite3_db_readonly(db_, "main") == 1) refuse_store(path_, "cannot be written (read-only)");
  sqlite3_busy_handler(db_, wait_a_step<kBusyTimeoutMs, kBusyStepUs>, &busy_since_);
  // A refusal from here on must not copy the journal into the file on the way out.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

void SqliteStore::check_ours() {
  auto pragma = [&](const char* sql) -> std::int64_t {
    sqlite3_stmt* s = nullptr;
    std::int64_t value = 0;
    const bool ok =
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    if (ok) value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (!ok) fail(failed_as("cannot be read"));
    return value;
  };
  if (pragma("PRAGMA application_id") != kApplicationId)
    refuse_foreign(path_, "is not a gearbots store: it is an SQLite database of another program");
  const std::int64_t version = pragma("PRAGMA user_version");
  if (version > kSchemaVersion)
    refuse_store(path_, "was written by a newer gearbots (store version " +
                            std::to_string(version) + ", this one reads " +
                            std::to_string(kSchemaVersion) + ")");
  if (version < 1) refuse_foreign(path_, "is not a gearbots store: it carries no store version");
  sqlite3_stmt* probe = nullptr;
  const int rc =
      sqlite3_prepare_v2(db_, "SELECT key, value FROM settings LIMIT 0", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) refuse_foreign(path_, "is not a gearbots store: it has no settings table");

  // Only now that the file is known to be ours does anything change how it is written.
  auto journal_mode = [&](const char* sql) {
    sqlite3_stmt* mode = nullptr;
    std::string answer;
    if (sqlite3_prepare_v2(db_, sql, -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
      answer = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    sqlite3_finalize(mode);
    if (answer.empty()) fail(failed_as("cannot be set up"));
    return answer;
  };
  // A store made before stores were marked for the write-ahead journal at birth: marking it
  // from the in-memory journal writes no rollback journal beside it.
  if (journal_mode("PRAGMA journal_mode") != "wal") journal_mode("PRAGMA journal_mode = MEMORY");
  const std::string journal = journal_mode("PRAGMA journal_mode = WAL");
  if (journal != "wal")
    refuse_store(path_, "cannot use a write-ahead journal (got '" + journal + "')");
  // In WAL mode NORMAL writes each commit to the journal file before returning, which a killed
  // process cannot undo; only a power cut can lose the latest commits (never corrupting).
  if (sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail("cannot be set up");
  // Checkpoints happen on the background thread, never inside a write.
  sqlite3_wal_autocheckpoint(db_, 0);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void SqliteStore::prepare_statements() {
  auto prepare = [&](const char* sql, sqlite3_stmt*& out) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) != SQLITE_OK)
      fail("cannot be used");
  };
  prepare("SELECT value FROM settings WHERE key = ?1", select_);
  prepare(
      "INSERT INTO settings (key, value) VALUES (?1, ?2)"
      " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
      upsert_);
  prepare("DELETE FROM settings WHERE key = ?1", delete_one_);
  prepare("DELETE FROM settings", delete_all_);
}

void SqliteStore::start_checkpointer() {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2(path_.c_str(), &checkpoint_db_, flags, nullptr) != SQLITE_OK) {
    const std::string reason =
        checkpoint_db_ != nullptr ? sqlite3_errmsg(checkpoint_db_) : "out of memory";
    refuse_store(path_, "cannot be opened for checkpoints: " + reason);
  }
  sqlite3_wal_autocheckpoint(checkpoint_db_, 0);
  try {
    checkpointer_ = std::thread([this] { checkpoint_loop(); });
  } catch (const std::system_error& e) {
    // A process held to a limit on threads, say.
    refuse_store(path_, std::string("cannot be opened: no thread could be started for its "
                                    "checkpoints (") +
                            e.what() + ")");
  }
}

void SqliteStore::checkpoint_loop() {
  // A connection learns that the file keeps a write-ahead journal only once it has read from
  // it; until then a checkpoint finds no journal, does nothing and reports success.
  sqlite3_exec(checkpoint_db_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  std::uint64_t folded = 0;     // writes made when the journal was last folded in
  std::uint64_t last_look = 0;  // writes made at the last look
  std::uint64_t restarted = 0;  // writes made when the journal last started afresh
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kCheckpointPeriod,
                   [&] { return stopping_ || writes_.load() - folded >= kCheckpointBound; });
    if (stopping_) break;
    const std::uint64_t now = writes_.load();
    const bool quiet = now == last_look;
    last_look = now;
    if (now == folded || (!quiet && now - folded < kCheckpointBound)) continue;
    lock.unlock();
    int logged = 0;
    int copied = 0;
    // PASSIVE takes no lock that a writer needs; a busy database is tried again next time.
    const int rc = sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             &logged, &copied);
    bool started_afresh = false;
    if (rc == SQLITE_OK && copied >= logged) {
      folded = now;
      started_afresh = quiet && writes_.load() == now && restart_journal();
    }
    if (rc == SQLITE_OK && !quiet && now - restarted >= kCheckpointBound) {
      folded = now;  // whatever comes of it, the next try waits for as many writes again
      started_afresh = fold_all_and_restart(now, restarted);
    }
    if (started_afresh) {
      restarted = now;
      journal_restarts_.fetch_add(1, std::memory_order_relaxed);
    }
    lock.lock();
  }
}

bool SqliteStore::fold_all_and_restart(std::uint64_t folded_up_to, std::uint64_t restarted) {
  // Folding in without a lock first leaves only the writes made meanwhile, fewer each round,
  // for the part that holds the game's writes back.
  while (writes_.load() - folded_up_to > kFewWrites &&
         writes_.load() - restarted < kJournalHardBound) {
    folded_up_to = writes_.load();
    if (sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr) != SQLITE_OK)
      return false;
  }
  // RESTART waits for the game's write in progress, then holds the next ones back until the
  // whole journal is in the file; the next write starts it afresh, best this connection's own.
  // A reader of another process keeps it waiting with the writes held back: it gives up long
  // before a game write would.
  sqlite3_busy_handler(checkpoint_db_, wait_a_step<kRestartWaitMs, kRestartStepUs>,
                       &restart_since_);
  const int rc = sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_RESTART,
                                           nullptr, nullptr);
  sqlite3_busy_handler(checkpoint_db_, nullptr, nullptr);
  if (rc != SQLITE_OK) return false;
  restart_journal();  // refused while a game write is under way, which then starts it afresh
  return true;
}

bool SqliteStore::restart_journal() {
  // Rewriting the store version with its own value changes nothing, but it is a write: after
  // a complete checkpoint it starts the journal from its beginning. A game write that comes
  // meanwhile waits for it; this connection gives up at once if the game is writing.
  sqlite3_stmt* read = nullptr;
  std::int64_t version = -1;
  if (sqlite3_prepare_v2(checkpoint_db_, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
      sqlite3_step(read) == SQLITE_ROW)
    version = sqlite3_column_int64(read, 0);
  sqlite3_finalize(read);
  if (version < 1) return false;
  const std::string write = "PRAGMA user_version = " + std::to_string(version);
  return sqlite3_exec(checkpoint_db_, write.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteStore::stop_checkpointer() {
  if (!checkpointer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  checkpointer_.join();
}

void SqliteStore::close_all() noexcept {
  stop_checkpointer();
  for (sqlite3_stmt** s : {&select_, &upsert_, &delete_one_, &delete_all_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close(checkpoint_db_);
  checkpoint_db_ = nullptr;
  // The last connection to close copies the journal back into the file and deletes it.
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteStore::note_write() {
  if ((writes_.fetch_add(1, std::memory_order_relaxed) + 1) % kCheckpointBound == 0)
    wake_.notify_one();
}

void SqliteStore::fail_on(std::string_view key, const char* what) const {
  fail(std::string(what) + " (key '" + std::string(key) + "')");
}

void SqliteStore::run_write(sqlite3_stmt* statement, std::string_view key, const char* what) {
  if (sqlite3_step(statement) != SQLITE_DONE) fail_on(key, what);
  note_write();
}

std::optional<std::int32_t> SqliteStore::read_file(std::string_view key) {
  StatementUse use(select_);
  if (bind_key(select_, key) != SQLITE_OK) fail_on(key, "could not be read");
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail_on(key, failed_as("could not be read"));
  // The table's CHECK keeps values in range; clamp anyway rather than trust the file.
  const std::int64_t value = sqlite3_column_int64(select_, 0);
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

void SqliteStore::remember(std::string_view key, std::optional<std::int32_t> value) {
  if (auto it = held_.find(key); it != held_.end()) {
    it->second = value;
  } else {
    held_.emplace(std::string(key), value);
  }
}

std::optional<std::int32_t> SqliteStore::find(std::string_view key) {
  if (auto it = held_.find(key); it != held_.end()) return it->second;
  if (held_all_) return std::nullopt;
  const std::optional<std::int32_t> value = read_file(key);
  remember(key, value);
  return value;
}

std::int32_t SqliteStore::get_int(std::string_view key, std::int32_t fallback) {
  return find(key).value_or(fallback);
}

const BoundValue& SqliteStore::on_bound(std::string_view name) {
  auto it = held_.find(name);
  if (it == held_.end()) {
    remember(name, find(name));  // held from now on
    it = held_.find(name);
  }
  return it->second;
}

// Each write reaches the file before memory: a write that fails leaves both as they were.
void SqliteStore::set_int(std::string_view key, std::int32_t value) {
  {
    StatementUse use(upsert_);
    constexpr const char* what = "could not be written";
    if (bind_key(upsert_, key) != SQLITE_OK || sqlite3_bind_int(upsert_, 2, value) != SQLITE_OK)
      fail_on(key, what);
    run_write(upsert_, key, what);
  }
  remember(key, value);
}

void SqliteStore::remove(std::string_view key) {
  {
    StatementUse use(delete_one_);
    constexpr const char* what = "could not be removed";
    if (bind_key(delete_one_, key) != SQLITE_OK) fail_on(key, what);
    run_write(delete_one_, key, what);
  }
  remember(key, std::nullopt);
}

void SqliteStore::delete_all() {
  {
    StatementUse use(delete_all_);
    if (sqlite3_step(delete_all_) != SQLITE_DONE) fail("could not be cleared");
    note_write();
  }
  for (auto& entry : held_) entry.second.reset();
  held_all_ = true;
}

fs::path default_store_path() {
  // Relative values are invalid by the base-directory convention and are ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME");
      data && *data && fs::path(data).is_absolute())
    return fs::path(data) / "gearbots" / "settings.db";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0')
    throw StoreError(
        "Cannot find a place for the store file: neither XDG_DATA_HOME nor HOME is set "
        "(give a file with --store PATH)");
  return fs::path(home) / ".local" / "share" / "gearbots" / "settings.db";
}

}  // namespace gb
