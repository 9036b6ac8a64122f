#include "platform/headless/store_check.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/headless/sqlite_store.h"

namespace gb {

namespace fs = std::filesystem;

namespace {

// How long the look waits for another process that holds the file locked.
constexpr int kBusyTimeoutMs = 5000;

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// ---- What sits beside the store ----

// SQLite keeps its companions beside the file a link names, not beside the link.
fs::path as_sqlite_names_it(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(path, error);
  return error ? path : real;
}

// What is wrong with a journal or shared-memory file, or nullptr for a plain file of its own.
const char* odd_kind(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISLNK(st.st_mode)) return "a link";
  if (!S_ISREG(st.st_mode)) return "not a plain file";
  if (st.st_nlink > 1) return "a second name of another file";
  return nullptr;
}

// ---- A look that changes nothing ----

// One file opened for the look: the file system's own file follows it in the same block.
struct LookFile {
  sqlite3_file base;
  // The journal's index, in this process's memory; only the store's own file has one.
  std::vector<void*>* index;
};
constexpr std::size_t kRealOffset = (sizeof(LookFile) + 15) / 16 * 16;

sqlite3_file* real(sqlite3_file* file) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
}

const sqlite3_io_methods& real_methods(sqlite3_file* file) {
  return *real(file)->pMethods;
}

void free_index(LookFile& look) {
  if (look.index == nullptr) return;
  for (void* region : *look.index) sqlite3_free(region);
  look.index->clear();
}

int look_close(sqlite3_file* file) {
  auto& look = *reinterpret_cast<LookFile*>(file);
  free_index(look);
  delete look.index;
  look.index = nullptr;
  return real_methods(file).xClose(real(file));
}

int look_read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  return real_methods(file).xRead(real(file), out, amount, offset);
}

int look_write(sqlite3_file*, const void*, int, sqlite3_int64) {
  return SQLITE_IOERR_WRITE;
}

int look_truncate(sqlite3_file*, sqlite3_int64) {
  return SQLITE_IOERR_TRUNCATE;
}

int look_sync(sqlite3_file*, int) {
  return SQLITE_OK;  // nothing was written
}

int look_file_size(sqlite3_file* file, sqlite3_int64* size) {
  return real_methods(file).xFileSize(real(file), size);
}

int look_lock(sqlite3_file* file, int level) {
  return real_methods(file).xLock(real(file), level);
}

int look_unlock(sqlite3_file* file, int level) {
  return real_methods(file).xUnlock(real(file), level);
}

int look_check_reserved(sqlite3_file* file, int* reserved) {
  return real_methods(file).xCheckReservedLock(real(file), reserved);
}

int look_file_control(sqlite3_file* file, int op, void* arg) {
  return real_methods(file).xFileControl(real(file), op, arg);
}

int look_sector_size(sqlite3_file* file) {
  return real_methods(file).xSectorSize(real(file));
}

int look_device(sqlite3_file* file) {
  return real_methods(file).xDeviceCharacteristics(real(file));
}

// The index lives in private memory, so the shared-memory file beside the store is never read:
// the index is rebuilt from the journal itself, as a connection that finds no other does.
int look_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  auto& look = *reinterpret_cast<LookFile*>(file);
  *out = nullptr;
  if (look.index == nullptr || region < 0 || size <= 0) return SQLITE_IOERR_SHMMAP;
  auto& index = *look.index;
  while (index.size() <= static_cast<std::size_t>(region)) {
    if (!extend) return SQLITE_OK;
    void* memory = sqlite3_malloc(size);
    if (memory == nullptr) return SQLITE_NOMEM;
    std::memset(memory, 0, static_cast<std::size_t>(size));
    try {
      index.push_back(memory);
    } catch (const std::bad_alloc&) {
      sqlite3_free(memory);
      return SQLITE_NOMEM;
    }
  }
  *out = index[static_cast<std::size_t>(region)];
  return SQLITE_OK;
}

int look_shm_lock(sqlite3_file*, int, int, int) {
  return SQLITE_OK;  // the index is this connection's alone
}

void look_shm_barrier(sqlite3_file*) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

int look_shm_unmap(sqlite3_file* file, int) {
  free_index(*reinterpret_cast<LookFile*>(file));
  return SQLITE_OK;
}

int look_fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;  // no memory mapping: every page is read
  return SQLITE_OK;
}

int look_unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

constexpr sqlite3_io_methods kLookMethods = {
    3,
    look_close,
    look_read,
    look_write,
    look_truncate,
    look_sync,
    look_file_size,
    look_lock,
    look_unlock,
    look_check_reserved,
    look_file_control,
    look_sector_size,
    look_device,
    look_shm_map,
    look_shm_lock,
    look_shm_barrier,
    look_shm_unmap,
    look_fetch,
    look_unfetch,
};

sqlite3_vfs* base_of(sqlite3_vfs* vfs) {
  return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Only the store and its journal are opened, and only for reading: no journal of the look's
// own, no temporary file, nothing created.
int look_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  auto& look = *reinterpret_cast<LookFile*>(file);
  look.base.pMethods = nullptr;
  look.index = nullptr;
  const bool store = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  if (name == nullptr || (!store && (flags & SQLITE_OPEN_WAL) == 0)) return SQLITE_CANTOPEN;
  const int read_only = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                   SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE)) |
                        SQLITE_OPEN_READONLY;
  sqlite3_vfs* base = base_of(vfs);
  if (const int rc = base->xOpen(base, name, real(file), read_only, out_flags); rc != SQLITE_OK)
    return rc;
  if (store) {
    look.index = new (std::nothrow) std::vector<void*>();
    if (look.index == nullptr) {
      real_methods(file).xClose(real(file));
      return SQLITE_NOMEM;
    }
  }
  look.base.pMethods = &kLookMethods;
  return SQLITE_OK;
}

int look_delete(sqlite3_vfs*, const char*, int) {
  return SQLITE_IOERR_DELETE;
}

int look_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return base_of(vfs)->xAccess(base_of(vfs), name, flags, out);
}

int look_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return base_of(vfs)->xFullPathname(base_of(vfs), name, size, out);
}

int look_randomness(sqlite3_vfs* vfs, int size, char* out) {
  return base_of(vfs)->xRandomness(base_of(vfs), size, out);
}

int look_sleep(sqlite3_vfs* vfs, int microseconds) {
  return base_of(vfs)->xSleep(base_of(vfs), microseconds);
}

int look_current_time(sqlite3_vfs* vfs, double* now) {
  return base_of(vfs)->xCurrentTime(base_of(vfs), now);
}

int look_last_error(sqlite3_vfs* vfs, int size, char* out) {
  return base_of(vfs)->xGetLastError(base_of(vfs), size, out);
}

// A file system of its own for one look, over the default one, under a name of its own so that
// looks on several threads do not meet.
class LookOnlyFiles {
 public:
  LookOnlyFiles() {
    static std::atomic<unsigned long> looks{0};
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (base == nullptr) return;
    name_ = "gearbots-look-" + std::to_string(looks.fetch_add(1));
    vfs_.iVersion = 1;
    vfs_.szOsFile = static_cast<int>(kRealOffset) + base->szOsFile;
    vfs_.mxPathname = base->mxPathname;
    vfs_.zName = name_.c_str();
    vfs_.pAppData = base;
    vfs_.xOpen = look_open;
    vfs_.xDelete = look_delete;
    vfs_.xAccess = look_access;
    vfs_.xFullPathname = look_full_pathname;
    vfs_.xRandomness = look_randomness;
    vfs_.xSleep = look_sleep;
    vfs_.xCurrentTime = look_current_time;
    vfs_.xGetLastError = look_last_error;
    registered_ = sqlite3_vfs_register(&vfs_, 0) == SQLITE_OK;
  }
  LookOnlyFiles(const LookOnlyFiles&) = delete;
  LookOnlyFiles& operator=(const LookOnlyFiles&) = delete;
  ~LookOnlyFiles() {
    if (registered_) sqlite3_vfs_unregister(&vfs_);
  }
  const char* name() const { return registered_ ? name_.c_str() : nullptr; }

 private:
  std::string name_;
  sqlite3_vfs vfs_{};
  bool registered_ = false;
};

// An SQLite URI for `path`: every byte that could read as URI syntax is escaped.
std::string file_uri(const fs::path& path, const char* parameters) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  for (const unsigned char c : (error ? path : absolute).string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + parameters;
}

// ---- What the look finds ----

struct Finding {
  enum Kind { Sound, Foreign, Newer, Damaged, Unreadable } kind = Sound;
  std::string what;
};

bool is_damage(int rc) {
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// The first column of every row of `sql`, or the failing result code.
int query_column(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The integrity check's first report on one line, without the name of the database it is in.
std::string one_line(std::string report) {
  static constexpr char kHeading[] = "*** in database main ***\n";
  if (report.starts_with(kHeading)) report.erase(0, sizeof kHeading - 1);
  for (char& c : report)
    if (c == '\n') c = ' ';
  return report;
}

std::string without_spaces(const std::string& sql) {
  std::string out;
  for (const char c : sql)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

// The settings table's text as SQLite keeps it for a store, spaces left out.
std::string made_as() {
  std::string sql = without_spaces(SqliteStore::kCreateSchema);
  static constexpr char kIfNew[] = "IFNOTEXISTS";
  if (const auto at = sql.find(kIfNew); at != std::string::npos) sql.erase(at, sizeof kIfNew - 1);
  return sql;
}

Finding examine_connection(sqlite3* db) {
  std::vector<std::string> rows;
  auto ask = [&](const char* sql) -> int {
    rows.clear();
    return query_column(db, sql, rows);
  };
  auto trouble = [&](int rc) -> Finding {
    return {is_damage(rc) ? Finding::Damaged : Finding::Unreadable, sqlite3_errmsg(db)};
  };
  if (const int rc = ask("PRAGMA application_id"); rc != SQLITE_OK) return trouble(rc);
  if (rows.empty() || rows[0] != std::to_string(SqliteStore::kApplicationId))
    return {Finding::Foreign,
            "is not a gearbots store: it is an SQLite database of another program"};
  if (const int rc = ask("PRAGMA user_version"); rc != SQLITE_OK) return trouble(rc);
  const long long version = rows.empty() ? 0 : std::atoll(rows[0].c_str());
  if (version > SqliteStore::kSchemaVersion)
    return {Finding::Newer, "was written by a newer gearbots (store version " +
                                std::to_string(version) + ", this one reads " +
                                std::to_string(SqliteStore::kSchemaVersion) + ")"};
  if (version < 1)
    return {Finding::Foreign, "is not a gearbots store: it carries no store version"};

  // The check reports what it finds as rows; its result code only says that it could run.
  if (const int rc = ask("PRAGMA quick_check(1)"); rc != SQLITE_OK) return trouble(rc);
  if (rows.empty() || rows[0] != "ok")
    return {Finding::Damaged, rows.empty() ? "the check gave no answer" : one_line(rows[0])};

  if (const int rc = ask("SELECT strict || ' ' || wr FROM pragma_table_list"
                         " WHERE schema = 'main' AND name = 'settings' AND type = 'table'");
      rc != SQLITE_OK)
    return trouble(rc);
  if (rows.empty()) return {Finding::Foreign, "is not a gearbots store: it has no settings table"};
  const bool strict = rows[0] == "1 1";
  if (const int rc =
          ask("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || pk,"
              " ', ') FROM (SELECT * FROM pragma_table_info('settings') ORDER BY cid)");
      rc != SQLITE_OK)
    return trouble(rc);
  if (!strict || rows.empty() || rows[0] != "key TEXT 1 1, value INTEGER 1 0")
    return {Finding::Foreign,
            "is not a gearbots store: its settings table is not laid out as a store's"};
  // The columns alone do not show a constraint of another kind, which would refuse writes.
  if (const int rc =
          ask("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'");
      rc != SQLITE_OK)
    return trouble(rc);
  if (rows.empty() || without_spaces(rows[0]) != made_as())
    return {Finding::Foreign,
            "is not a gearbots store: its settings table is not laid out as a store's"};
  if (const int rc = ask("SELECT count(*) FROM settings WHERE typeof(key) <> 'text'"
                         " OR typeof(value) <> 'integer'"
                         " OR value NOT BETWEEN -2147483648 AND 2147483647");
      rc != SQLITE_OK)
    return trouble(rc);
  if (rows.empty() || rows[0] != "0")
    return {Finding::Damaged, "its settings table holds values that are not stored numbers"};
  return {};
}

// The store as its own connection would see it, journal included.
Finding look(const fs::path& path) {
  LookOnlyFiles files;
  if (files.name() == nullptr) return {Finding::Unreadable, "no way to look at it (out of memory)"};
  // Without a journal there is only the file: read as unchanging, SQLite asks for no journal.
  std::error_code error;
  const bool journal = fs::exists(companion_of(as_sqlite_names_it(path), "-wal"), error);
  const std::string uri = file_uri(path, journal ? "mode=ro" : "mode=ro&immutable=1");
  const int flags =
      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  sqlite3* db = nullptr;
  Finding found;
  if (const int rc = sqlite3_open_v2(uri.c_str(), &db, flags, files.name()); rc != SQLITE_OK) {
    found = {Finding::Unreadable, db != nullptr ? sqlite3_errmsg(db) : "out of memory"};
  } else {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    found = examine_connection(db);
  }
  sqlite3_close(db);
  return found;
}

}  // namespace

void refuse_store(const fs::path& path, const std::string& why) {
  throw StoreError("Store file " + quoted(path) + " " + why);
}

void refuse_foreign(const fs::path& path, const std::string& why) {
  refuse_store(path, why +
                         ", and is left as it is. To start afresh, move or rename it: gearbots "
                         "then makes a new store in its place");
}

fs::path companion_of(const fs::path& path, const char* suffix) {
  return fs::path(path.string() + suffix);
}

void check_companions(const fs::path& path) {
  const fs::path named = as_sqlite_names_it(path);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const fs::path file = companion_of(named, suffix);
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) continue;
      refuse_store(path, "cannot be read: " + quoted(file) + ": " + std::strerror(errno));
    }
    const bool rollback = std::strcmp(suffix, "-journal") == 0;
    if (rollback)
      refuse_store(path, "is not opened: beside it is " + quoted(file) +
                             ", a rollback journal, which a gearbots store never leaves; it "
                             "belongs to another database, and opening would read it into the "
                             "store. Both are left as they are; move it away to use the store");
    if (const char* kind = odd_kind(st))
      refuse_store(path, std::string("is not opened: its ") +
                             (std::strcmp(suffix, "-wal") == 0 ? "journal " : "shared memory ") +
                             quoted(file) + " is " + kind +
                             ", not a plain file of its own. Both are left as they are; move it "
                             "away to use the store");
  }
}

void check_contents(const fs::path& path) {
  // A writer in another process can change the files while they are read: only a finding that
  // comes back counts.
  Finding found = look(path);
  for (int attempt = 1;
       attempt < 3 && (found.kind == Finding::Damaged || found.kind == Finding::Unreadable);
       ++attempt)
    found = look(path);
  switch (found.kind) {
    case Finding::Sound:
      return;
    case Finding::Foreign:
      refuse_foreign(path, found.what);
    case Finding::Newer:
      refuse_store(path, found.what);
    case Finding::Damaged:
      refuse_store(path, "is damaged (" + found.what +
                             ") and is left as it is. To start afresh, move or rename the file: "
                             "gearbots then makes a new store in its place, and the old file "
                             "stays for repair");
    case Finding::Unreadable:
      refuse_store(path, "cannot be read: " + found.what);
  }
}

}  // namespace gb
