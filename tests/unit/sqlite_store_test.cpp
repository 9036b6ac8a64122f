#include "platform/headless/sqlite_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace gb {
namespace {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "gearbots-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs statements on a raw connection, the way another program would.
void raw_exec(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::int64_t raw_query(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::int64_t value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    value = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

std::string open_error(const fs::path& path) {
  try {
    SqliteStore store(path);
  } catch (const StoreError& e) {
    return e.what();
  }
  return "";
}

TEST(SqliteStore, ReadsWritesAndDeletes) {
  TempDir dir;
  SqliteStore store(dir / "settings.db");
  EXPECT_EQ(store.get_int("Score", 7), 7);
  EXPECT_EQ(store.find("Score"), std::nullopt);

  // Keys are opaque text: quotes, SQL, empty, non-ASCII and case all stay as they are.
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"Score", 1500},     {"score", -3},
      {"itemT1", 1},       {"", 42},
      {"it's", INT32_MAX}, {"x'); DROP TABLE settings; --", INT32_MIN},
      {"Lévél ☃", 0},      {std::string("nul\0inside", 10), 5},
  };
  for (const auto& [key, value] : cases) store.set_int(key, value);
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(store.get_int(key, -99), value) << key;
    EXPECT_EQ(store.find(key), value) << key;
  }
  EXPECT_EQ(store.get_int("nul", -99), -99);
  EXPECT_EQ(store.get_int(std::string_view{}, -99), 42);  // the same key as ""

  store.set_int("Score", 2000);  // overwrites
  EXPECT_EQ(store.get_int("Score", 0), 2000);

  store.remove("Score");
  store.remove("never there");
  EXPECT_EQ(store.find("Score"), std::nullopt);
  EXPECT_EQ(store.get_int("score", 0), -3);

  store.delete_all();
  for (const auto& [key, value] : cases) EXPECT_EQ(store.find(key), std::nullopt) << key;
  store.set_int("Tutorial", 1);
  EXPECT_EQ(store.get_int("Tutorial", 0), 1);
}

// Reads come from memory once a key is known; after every call the answer and the committed
// file must still agree, for keys read before, written, removed and wiped.
TEST(SqliteStore, ReadsAgreeWithTheFileAfterEveryCall) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  SqliteStore store(path);
  const std::vector<std::string> keys = {"Score", "Level1", "itemT1"};
  auto in_file = [&](const std::string& key) -> std::optional<std::int32_t> {
    const std::string sql =
        "SELECT coalesce((SELECT value FROM settings WHERE key = '" + key + "'), -12345)";
    const std::int64_t v = raw_query(path, sql.c_str());
    return v == -12345 ? std::nullopt : std::optional<std::int32_t>(v);
  };
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"reads of absent keys", [&] { (void)store.get_int("Score", 0); }},
      {"a first write", [&] { store.set_int("Score", 10); }},
      {"an overwrite", [&] { store.set_int("Score", 11); }},
      {"another key", [&] { store.set_int("Level1", 1); }},
      {"a removal", [&] { store.remove("Score"); }},
      {"a write after the removal", [&] { store.set_int("Score", 12); }},
      {"a wipe", [&] { store.delete_all(); }},
      {"a write after the wipe", [&] { store.set_int("itemT1", 1); }},
  };
  for (const Step& step : steps) {
    step.run();
    for (const std::string& key : keys) {
      EXPECT_EQ(store.find(key), in_file(key)) << step.what << ", " << key;
      EXPECT_EQ(store.get_int(key, -1), in_file(key).value_or(-1)) << step.what << ", " << key;
    }
  }
  // A store opened afterwards reads the same from the file alone.
  SqliteStore again(path);
  for (const std::string& key : keys) EXPECT_EQ(again.find(key), store.find(key)) << key;
}

// A write that upgrades a read snapshot older than another connection's commit is refused at
// once, without waiting: every call must leave no read of the store open behind it.
TEST(SqliteStore, WritesRightAfterAnotherConnectionCommitted) {
  struct Case {
    const char* what;
    std::function<void(SqliteStore&)> write;
    std::int32_t other_seen;  // what a read of the other connection's key gives after it
    const char* check;        // what the file holds afterwards
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {"a write", [](SqliteStore& s) { s.set_int("Score", 7); }, 1,
       "SELECT value FROM settings WHERE key = 'Score'", 7},
      {"a removal", [](SqliteStore& s) { s.remove("Level1"); }, 1,
       "SELECT count(*) FROM settings WHERE key = 'Level1'", 0},
      {"a wipe", [](SqliteStore& s) { s.delete_all(); }, -1, "SELECT count(*) FROM settings", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir / "settings.db";
    { SqliteStore(path).set_int("Level1", 1); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    auto other_commits = [&](int n) {
      const std::string sql = "INSERT INTO settings VALUES ('Other', " + std::to_string(n) +
                              ") ON CONFLICT (key) DO UPDATE SET value = excluded.value";
      EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    {
      SqliteStore store(path);
      other_commits(1);  // right after the store opened
      EXPECT_NO_THROW(c.write(store));
      // A read of a row, as the game makes between writes.
      EXPECT_EQ(store.get_int("Other", -1), c.other_seen);
      other_commits(2);
      EXPECT_NO_THROW(c.write(store));
    }
    sqlite3_close(other);
    EXPECT_EQ(raw_query(path, c.check), c.expected);
  }
}

// Writes in the journal not yet folded into the file, as a checkpoint of its own counts them.
int frames_in_journal(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  int frames = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(PASSIVE)", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    frames = sqlite3_column_int(s, 1);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return frames;
}

// Writes that never pause still see the journal folded in and started afresh: it stays far
// below what they wrote.
TEST(SqliteStore, BackToBackWritesKeepTheJournalBounded) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  SqliteStore store(path);
  constexpr std::int32_t kMostWrites = 400'000;  // the checkpointer acts near 16 000
  std::int32_t n = 0;
  while (store.journal_restarts() == 0 && n < kMostWrites) store.set_int("Score", ++n);
  ASSERT_GT(store.journal_restarts(), 0u) << "the journal never restarted in " << n << " writes";
  for (int i = 0; i < 100; ++i) store.set_int("Score", ++n);
  EXPECT_GT(n, 16'000);
  EXPECT_LT(frames_in_journal(path), 8'000);
  EXPECT_EQ(raw_query(path, "SELECT value FROM settings WHERE key = 'Score'"), n);
}

// A reader that keeps its read open keeps the journal from starting afresh; the checkpointer
// that tries gives up long before a game write held back meanwhile would fail.
TEST(SqliteStore, AReaderHoldingItsReadOpenFailsNoWrite) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  SqliteStore store(path);
  store.set_int("Score", 0);
  sqlite3* reader = nullptr;
  sqlite3_stmt* read = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT count(*) FROM settings", -1, &read, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);  // the read stays open from here on
  constexpr std::int32_t kWrites = 50'000;    // three times the writes that set off a fold
  for (std::int32_t n = 1; n <= kWrites; ++n) ASSERT_NO_THROW(store.set_int("Score", n)) << n;
  sqlite3_finalize(read);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  EXPECT_EQ(raw_query(path, "SELECT value FROM settings WHERE key = 'Score'"), kWrites);
}

TEST(SqliteStore, CreatesItsFoldersAndKeepsValuesAcrossObjects) {
  TempDir dir;
  // Characters that mean something in a URI are only names here.
  const fs::path path = dir / "a b/c?mode=rw#x/%41/settings.db";
  {
    SqliteStore first(path);
    first.set_int("Score", 300);
    SqliteStore second(path);  // open at the same time: sees each committed write
    EXPECT_EQ(second.get_int("Score", 0), 300);
    second.set_int("Level1", 1);
    EXPECT_EQ(first.get_int("Level1", 0), 1);
  }
  SqliteStore again(path);
  EXPECT_EQ(again.get_int("Score", 0), 300);
  EXPECT_EQ(again.get_int("Level1", 0), 1);
}

TEST(SqliteStore, FileCarriesItsMarkAndJournal) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  SqliteStore store(path);
  store.set_int("Score", 9);
  EXPECT_EQ(raw_query(path, "PRAGMA application_id"), SqliteStore::kApplicationId);
  EXPECT_EQ(raw_query(path, "PRAGMA user_version"), SqliteStore::kSchemaVersion);
  EXPECT_EQ(raw_query(path, "SELECT value FROM settings WHERE key = 'Score'"), 9);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// Names of the files made in `dir` while `body` runs.
std::set<std::string> files_made_in(const fs::path& dir, const std::function<void()>& body) {
  std::set<std::string> made;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0 || ::inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
    if (fd >= 0) ::close(fd);
    ADD_FAILURE() << "cannot watch " << dir;
    return made;
  }
  body();
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) made.insert(event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(fd);
  return made;
}

// No connection to a store of ours ever makes a rollback journal, which is why one found
// beside a store is refused: a new store, and one made before stores were marked for the
// write-ahead journal at birth, are both opened and written without one.
TEST(SqliteStore, MakesNoRollbackJournal) {
  TempDir dir;
  const fs::path fresh = dir / "fresh.db";
  const fs::path older = dir / "older.db";
  raw_exec(older, "PRAGMA application_id = " + std::to_string(SqliteStore::kApplicationId) +
                      "; PRAGMA user_version = 1; " +
                      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT "
                      "NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT "
                      "ROWID; INSERT INTO settings VALUES ('Score', 40)");
  const auto made = files_made_in(dir.path(), [&] {
    for (const fs::path& path : {fresh, older}) {
      SqliteStore store(path);
      store.set_int("Score", store.get_int("Score", 0) + 1);
    }
  });
  for (const std::string& name : made) EXPECT_FALSE(name.ends_with("-journal")) << name;
  EXPECT_TRUE(made.contains("fresh.db-wal"));  // the watch saw the files being made
  EXPECT_EQ(SqliteStore(older).get_int("Score", 0), 41);
  EXPECT_EQ(read_bytes(older).substr(18, 2), "\x02\x02");  // marked for the write-ahead journal
}

// Both ends close with the test, so a child waiting on one never outlives a failed parent.
struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() {
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    for (int fd : ends)
      if (fd >= 0) ::close(fd);
  }
  int in() const { return ends[0]; }
  int out() const { return ends[1]; }
  // Closes this process's copy of the writing end, so reads see the other side go.
  void close_out() {
    ::close(ends[1]);
    ends[1] = -1;
  }
};

// Forks before any store exists in this process, so the child starts without threads.
TEST(SqliteStore, AnotherProcessSeesTheValues) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  Pipe go;
  Pipe answer;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    go.close_out();
    char byte = 0;
    int code = 1;
    if (::read(go.in(), &byte, 1) == 1) {
      try {
        SqliteStore store(path);
        const std::int32_t seen = store.get_int("Score", -1);
        store.set_int("FromChild", seen + 1);
        code = ::write(answer.out(), &seen, sizeof seen) == sizeof seen ? 0 : 1;
      } catch (...) {
        code = 2;
      }
    }
    ::_exit(code);
  }
  answer.close_out();
  std::int32_t seen = 0;
  {
    SqliteStore store(path);  // stays open while the child reads
    store.set_int("Score", 1234);
    EXPECT_EQ(::write(go.out(), "g", 1), 1);
    EXPECT_EQ(::read(answer.in(), &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(seen, 1234);
  SqliteStore store(path);
  EXPECT_EQ(store.get_int("FromChild", 0), 1235);
}

// A write is in the file once set_int returns, even if the process dies right then.
TEST(SqliteStore, WriteSurvivesTheProcessBeingKilled) {
  for (const bool parent_kills : {false, true}) {
    SCOPED_TRACE(parent_kills ? "killed by the parent" : "killed by itself");
    TempDir dir;
    const fs::path path = dir / "settings.db";
    Pipe done;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        SqliteStore store(path);
        for (std::int32_t i = 1; i <= 50; ++i) store.set_int("Score", i * 10);
        store.set_int("Level7", 1);
        if (!parent_kills) ::raise(SIGKILL);
        if (::write(done.out(), "d", 1) == 1)
          for (;;) ::pause();
      } catch (...) {
      }
      ::_exit(1);
    }
    done.close_out();
    if (parent_kills) {
      char byte = 0;
      EXPECT_EQ(::read(done.in(), &byte, 1), 1);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The values must come back from the journal: nobody closed the store.
    EXPECT_TRUE(fs::exists(dir / "settings.db-wal"));
    SqliteStore store(path);
    EXPECT_EQ(store.get_int("Score", 0), 500);
    EXPECT_EQ(store.get_int("Level7", 0), 1);
  }
}

std::string integrity(const fs::path& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

// A writer killed with SIGKILL at random moments, its creation of the store included: every
// write it acknowledged is there afterwards, and the store is always sound.
TEST(SqliteStore, KillsAtRandomMomentsLoseNoAcknowledgedWrite) {
  constexpr int kKills = 200;
  // Yields per step of the kill moment: 100 steps span a writer's start and its making the store.
  constexpr int kSpinsPerMoment = 20;
  TempDir dir;
  const fs::path path = dir / "settings.db";
  std::mt19937 random(12);
  int lost = 0;
  int damaged = 0;
  int kills_in_creation = 0;
  std::int32_t acknowledged = 0;  // the highest counter the writer reported as stored
  std::set<pid_t> killed;
  for (int round = 0; round < kKills; ++round) {
    const bool fresh = round % 2 == 0;
    if (fresh) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
      acknowledged = 0;
    }
    Pipe report;
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      try {
        SqliteStore store(path);
        for (std::int32_t n = store.get_int("n", 0) + 1;; ++n) {
          store.set_int("k" + std::to_string(n % 32), n);
          store.set_int("n", n);
          if (::write(report.out(), &n, sizeof n) != sizeof n) break;
        }
      } catch (...) {
      }
      ::_exit(1);
    }
    report.close_out();
    const int moment = std::uniform_int_distribution<int>(0, 99)(random);
    if (fresh) {
      // Somewhere in its start, often in the middle of making the store.
      for (int i = moment * kSpinsPerMoment; i > 0; --i) ::sched_yield();
    } else {
      for (int i = 0; i < moment; ++i) {
        std::int32_t n = 0;
        if (::read(report.in(), &n, sizeof n) != sizeof n) break;
        acknowledged = std::max(acknowledged, n);
      }
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    killed.insert(writer);
    // Acknowledgements already in the pipe count too.
    for (std::int32_t n = 0; ::read(report.in(), &n, sizeof n) == sizeof n;)
      acknowledged = std::max(acknowledged, n);

    if (!fs::exists(path)) {
      ++kills_in_creation;
      if (acknowledged != 0) ++lost;
      continue;
    }
    try {
      SqliteStore store(path);
      const std::int32_t n = store.get_int("n", 0);
      if (n < acknowledged) {
        ADD_FAILURE() << "round " << round << ": " << n << " stored, " << acknowledged
                      << " acknowledged";
        ++lost;
      }
      if (n > 0 && store.get_int("k" + std::to_string(n % 32), -1) != n) ++lost;
    } catch (const StoreError& e) {
      ADD_FAILURE() << "round " << round << ": " << e.what();
      ++damaged;
    }
    if (integrity(path) != "ok") ++damaged;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(damaged, 0);

  // What the killed writers left half done is cleared by the next store that opens.
  { SqliteStore store(path); }
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
    EXPECT_TRUE(e.path().filename().string().rfind("settings.db", 0) == 0 &&
                e.path().filename().string().find(".new-") == std::string::npos)
        << e.path();
  for (const fs::directory_entry& e : fs::directory_iterator(fs::temp_directory_path())) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("gearbots-check-")) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + 15));
    EXPECT_FALSE(killed.contains(pid)) << e.path();
  }
  EXPECT_GT(kills_in_creation, 0) << "no kill landed before the store existed";
  EXPECT_GT(acknowledged, 0);
}

TEST(SqliteStore, EmptyFileBecomesAStore) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  write_bytes(path, "");
  {
    SqliteStore store(path);
    store.set_int("Score", 5);
  }
  SqliteStore store(path);
  EXPECT_EQ(store.get_int("Score", 0), 5);
}

struct Foreign {
  const char* name;
  void (*make)(const fs::path& path);
  const char* reason;
};

const Foreign kForeign[] = {
    {"text file", [](const fs::path& p) { write_bytes(p, "Score=100\nLevel1=1\n"); },
     "not an SQLite database"},
    {"short binary",
     [](const fs::path& p) { write_bytes(p, std::string("SQLite format 3\0", 16)); },
     "not an SQLite database"},
    {"another program's database",
     [](const fs::path& p) {
       raw_exec(p,
                "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES "
                "('a', 1)");
     },
     "another program"},
    {"same table, other program",
     [](const fs::path& p) {
       raw_exec(p,
                "PRAGMA application_id = 7; CREATE TABLE settings (key TEXT PRIMARY KEY, value "
                "INTEGER); INSERT INTO settings VALUES ('Score', 1)");
     },
     "another program"},
    {"our store from a newer version",
     [](const fs::path& p) {
       { SqliteStore store(p); }
       raw_exec(p, "PRAGMA user_version = 99");
     },
     "newer"},
};

TEST(SqliteStore, RefusesFilesThatAreNotOursAndLeavesThemAlone) {
  for (const Foreign& f : kForeign) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    const fs::path path = dir / "settings.db";
    f.make(path);
    const std::string before = read_bytes(path);
    const auto listing_before = std::distance(fs::directory_iterator(dir.path()), {});

    const std::string error = open_error(path);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(f.reason), std::string::npos) << error;
    // Every refusal says how to start afresh, but that of a newer gearbots's store.
    EXPECT_EQ(error.find("To start afresh, move or rename") == std::string::npos,
              std::string(f.reason) == "newer")
        << error;
    EXPECT_TRUE(read_bytes(path) == before) << "the file changed";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), listing_before);
  }
}

// A foreign database in WAL mode left by a writer that died: merely opening and closing it
// through SQLite would copy its journal into the file and delete the journal.
TEST(SqliteStore, RefusesAForeignWalDatabaseWithoutReplayingIt) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "other.db").c_str(), &other), SQLITE_OK);
    sqlite3_wal_autocheckpoint(other, 0);
    ASSERT_EQ(sqlite3_exec(
                  other, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1)",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Copied while its writer is still open: what a crash would have left behind.
    fs::copy_file(dir / "other.db", path);
    fs::copy_file(dir / "other.db-wal", dir / "settings.db-wal");
    sqlite3_close(other);
  }
  const std::string file_before = read_bytes(path);
  const std::string wal_before = read_bytes(dir / "settings.db-wal");
  ASSERT_FALSE(wal_before.empty());

  EXPECT_NE(open_error(path).find("another program"), std::string::npos);
  EXPECT_TRUE(read_bytes(path) == file_before) << "the file changed";
  EXPECT_TRUE(read_bytes(dir / "settings.db-wal") == wal_before) << "its journal changed";
  EXPECT_FALSE(fs::exists(dir / "settings.db-shm"));
}

// A closed store of ours holding a few values, all in the file itself.
void make_store(const fs::path& path) {
  SqliteStore store(path);
  for (std::int32_t i = 0; i < 20; ++i) store.set_int("Level" + std::to_string(i), i);
  store.set_int("Score", 5000);
}

void overwrite(const fs::path& path, std::size_t at, const std::string& bytes) {
  std::string file = read_bytes(path);
  ASSERT_LE(at + bytes.size(), file.size());
  file.replace(at, bytes.size(), bytes);
  write_bytes(path, file);
}

struct Damage {
  const char* name;
  void (*make)(const fs::path& path);
  const char* reason;
};

const Damage kDamage[] = {
    {"cut short",
     [](const fs::path& p) {
       make_store(p);
       fs::resize_file(p, 5000);
     },
     "is damaged"},
    {"table page overwritten",
     [](const fs::path& p) {
       make_store(p);
       overwrite(p, 4096 + 3, std::string("\x7f\x7f\x00\x05", 4));  // cell count and content
     },
     "is damaged"},
    {"text values in a look-alike table",
     [](const fs::path& p) {
       raw_exec(p,
                "PRAGMA application_id = " + std::to_string(SqliteStore::kApplicationId) +
                    "; PRAGMA user_version = 1; CREATE TABLE settings (key TEXT PRIMARY KEY NOT "
                    "NULL, value INTEGER NOT NULL); INSERT INTO settings VALUES ('Score', 'lots')");
     },
     "not laid out as a store's"},
    // The same columns, but a constraint that refuses every write.
    {"a look-alike table that refuses writes",
     [](const fs::path& p) {
       raw_exec(p, "PRAGMA application_id = " + std::to_string(SqliteStore::kApplicationId) +
                       "; PRAGMA user_version = 1; CREATE TABLE settings (key TEXT PRIMARY KEY "
                       "NOT NULL, value INTEGER NOT NULL CHECK (value BETWEEN 0 AND -1)) STRICT, "
                       "WITHOUT ROWID");
     },
     "not laid out as a store's"},
    // Every read works; only the check's report, not its result code, tells of the damage.
    {"a broken index",
     [](const fs::path& p) {
       make_store(p);
       raw_exec(p, "CREATE INDEX by_value ON settings (value)");
       const auto page = raw_query(p, "SELECT rootpage FROM sqlite_schema WHERE name = 'by_value'");
       const auto size = raw_query(p, "PRAGMA page_size");
       ASSERT_GT(page, 1);
       // The count of scattered free bytes in the index page's header.
       overwrite(p, static_cast<std::size_t>((page - 1) * size + 7), "\x30");
       // The looks above left an empty journal behind.
       for (const char* suffix : {"-wal", "-shm"}) fs::remove(p.string() + suffix);
     },
     "is damaged (Fragmentation of 0 bytes reported as 48 on page"},
};

TEST(SqliteStore, RefusesADamagedStoreAndNeverWritesIt) {
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.name);
    TempDir dir;
    const fs::path path = dir / "settings.db";
    d.make(path);
    const std::string before = read_bytes(path);
    const std::string error = open_error(path);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(d.reason), std::string::npos) << error;
    EXPECT_NE(error.find("To start afresh, move or rename"), std::string::npos) << error;
    EXPECT_TRUE(read_bytes(path) == before) << "the file changed";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "files were added";
  }
}

// A file format that SQLite may read but must not write: the store opens only to fail every
// write, and closing it folded its journal into the file. It is refused and left as it is,
// with and without a journal beside it.
TEST(SqliteStore, RefusesAFileFormatItMayNotWrite) {
  for (const bool with_journal : {false, true}) {
    SCOPED_TRACE(with_journal ? "with a journal" : "file alone");
    TempDir dir;
    const fs::path path = dir / "settings.db";
    make_store(path);
    overwrite(path, 18, "\x03");  // the format version a writer needs
    const fs::path wal = dir / "settings.db-wal";
    if (with_journal) fs::copy_file(path, wal);  // any bytes: only the file's header counts
    const std::string before = read_bytes(path);
    const std::string error = open_error(path);
    EXPECT_NE(error.find("newer file format"), std::string::npos) << error;
    EXPECT_TRUE(read_bytes(path) == before) << "the file changed";
    if (with_journal) {
      EXPECT_TRUE(read_bytes(wal) == before) << "its journal changed";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), with_journal ? 2 : 1);
  }
}

// Our store as a writer that died left it: values only in the journal, whose index is in the
// shared-memory file.
void leave_journal(const fs::path& path, const std::string& sql) {
  make_store(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_wal_autocheckpoint(db, 0);
  EXPECT_EQ(
      sqlite3_exec(db, ("PRAGMA journal_mode = WAL; " + sql).c_str(), nullptr, nullptr, nullptr),
      SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(SqliteStore, RefusalLeavesTheJournalAndSharedMemoryAlone) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;
  };
  const Case cases[] = {
      {"newer version", "PRAGMA user_version = 2", "newer gearbots"},
      {"settings table replaced",
       "DROP TABLE settings; CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
       " INSERT INTO settings VALUES ('Score', 'x')",
       "not laid out"},
  };
  for (const Case& c : cases) {
    for (const bool with_shared_memory : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (with_shared_memory ? "" : ", no shared memory"));
      TempDir dir;
      const fs::path path = dir / "settings.db";
      leave_journal(path, c.sql);
      const fs::path wal = dir / "settings.db-wal";
      const fs::path shm = dir / "settings.db-shm";
      ASSERT_GT(fs::file_size(wal), 0u);
      if (!with_shared_memory) fs::remove(shm);
      const std::string file_before = read_bytes(path);
      const std::string wal_before = read_bytes(wal);
      const std::string shm_before = with_shared_memory ? read_bytes(shm) : "";

      const std::string error = open_error(path);
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_TRUE(read_bytes(path) == file_before) << "the file changed";
      EXPECT_TRUE(read_bytes(wal) == wal_before) << "its journal changed";
      EXPECT_EQ(fs::exists(shm), with_shared_memory);
      if (with_shared_memory) {
        EXPECT_TRUE(read_bytes(shm) == shm_before) << "shared memory changed";
      }
    }
  }
}

TEST(SqliteStore, ANewStoreAppearsWholeAndHalfMadeOnesAreCleared) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  // What a creator killed before finishing leaves: a file under a name of its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const fs::path half = dir / ("settings.db.new-" + std::to_string(child));
  write_bytes(half, "SQLite format 3");
  {
    SqliteStore store(path);
    EXPECT_EQ(store.find("Score"), std::nullopt);
    store.set_int("Score", 1);
  }
  EXPECT_FALSE(fs::exists(half));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
  // Killed after its store was in place: the second name goes, the store stays.
  fs::create_hard_link(path, half);
  { SqliteStore store(path); }
  EXPECT_FALSE(fs::exists(half));
  EXPECT_EQ(SqliteStore(path).get_int("Score", 0), 1);

  // A journal with no store beside it is not read into a new one.
  fs::remove(path);
  write_bytes(dir / "settings.db-wal", "left over");
  const std::string error = open_error(path);
  EXPECT_NE(error.find("move it away"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(path));
}

// Runs `body` in a child with a small file system of its own mounted at `dir`, in a mount
// namespace nobody else sees; the child's report comes back as text. nullopt when the machine
// does not let a process mount one.
std::optional<std::string> on_small_file_system(const fs::path& dir,
                                                std::string (*body)(const fs::path& dir)) {
  Pipe report;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    std::string text = "\x01";
    if (::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("gearbots-test", dir.c_str(), "tmpfs", 0, "size=256k") == 0) {
      try {
        text = body(dir);
      } catch (const std::exception& e) {
        text = std::string("threw: ") + e.what();
      }
    }
    const bool sent =
        ::write(report.out(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  report.close_out();
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(report.in(), buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::waitpid(child, nullptr, 0);
  if (text == "\x01") return std::nullopt;
  return text;
}

TEST(SqliteStore, AFullDiskIsAWriteErrorAndKeepsWhatWasWritten) {
  TempDir dir;
  const auto report = on_small_file_system(dir.path(), [](const fs::path& d) -> std::string {
    SqliteStore store(d / "settings.db");
    const std::string pad(200, 'k');
    int acknowledged = 0;
    try {
      for (; acknowledged < 100000; ++acknowledged)
        store.set_int(pad + std::to_string(acknowledged), acknowledged);
      return "the disk never filled";
    } catch (const StoreError& e) {
      for (int i = 0; i < acknowledged; ++i)
        if (store.get_int(pad + std::to_string(i), -1) != i)
          return "lost write " + std::to_string(i);
      return e.what();
    }
  });
  if (!report) GTEST_SKIP() << "this machine does not let a test mount a small file system";
  EXPECT_NE(report->find("could not be written (key 'kkk"), std::string::npos) << *report;
  EXPECT_NE(report->find("disk is full"), std::string::npos) << *report;
}

TEST(SqliteStore, AReadOnlyStoreIsRefusedAsOneThatCannotBeWritten) {
  TempDir dir;
  const auto report = on_small_file_system(dir.path(), [](const fs::path& d) -> std::string {
    make_store(d / "settings.db");
    const std::string before = read_bytes(d / "settings.db");
    if (::mount(nullptr, d.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return "cannot remount";
    const std::string error = open_error(d / "settings.db");
    return error + (read_bytes(d / "settings.db") == before ? "" : " [the file changed]");
  });
  if (!report) GTEST_SKIP() << "this machine does not let a test mount a small file system";
  EXPECT_NE(report->find("cannot be written (read-only)"), std::string::npos) << *report;
  EXPECT_EQ(report->find("changed"), std::string::npos) << *report;
}

// Runs `body` in a child that file permissions bind (under root, one that has become nobody)
// and returns what it reports; nullopt when it cannot become nobody.
std::optional<std::string> as_unprivileged(const std::function<std::string()>& body) {
  Pipe report;
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    const bool unbound = ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0);
    std::string text = "\x01";
    if (!unbound) {
      try {
        text = body();
      } catch (const std::exception& e) {
        text = std::string("threw: ") + e.what();
      }
    }
    ::_exit(::write(report.out(), text.data(), text.size()) >= 0 ? 0 : 1);
  }
  report.close_out();
  std::string text;
  char buffer[1024];
  for (ssize_t n; (n = ::read(report.in(), buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::waitpid(child, nullptr, 0);
  if (text == "\x01") return std::nullopt;
  return text;
}

// The refusal of opening `path` as a process that file permissions bind.
std::optional<std::string> open_error_unprivileged(const fs::path& path) {
  return as_unprivileged([&] { return open_error(path); });
}

constexpr fs::perms kReadAndSearch = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;

// The file may be written but its folder not: the journal cannot be made, and that is a
// write failure, not an unreadable file.
TEST(SqliteStore, AFolderThatCannotBeWrittenIsNamedAsSuch) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  make_store(path);
  fs::permissions(path, fs::perms::all);
  fs::permissions(dir.path(), kReadAndSearch);
  const auto error = open_error_unprivileged(path);
  if (!error) GTEST_SKIP() << "cannot run as a user that file permissions bind";
  EXPECT_NE(error->find(path.string() + "' cannot be written (read-only)"), std::string::npos)
      << *error;
}

TEST(SqliteStore, RefusesPlacesItCannotUse) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  std::string error = open_error(dir / "folder");
  EXPECT_NE(error.find((dir / "folder").string()), std::string::npos) << error;
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));

  write_bytes(dir / "plain", "x");
  error = open_error(dir / "plain/settings.db");  // its folder would have to be a file
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
  EXPECT_EQ(read_bytes(dir / "plain"), "x");
}

TEST(SqliteStore, RefusesAnUnreadableFileWithTheSystemsReason) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  make_store(path);
  const std::string before = read_bytes(path);
  fs::permissions(path, fs::perms::none);
  fs::permissions(dir.path(), kReadAndSearch | fs::perms::owner_write);
  const auto error = open_error_unprivileged(path);
  if (!error) GTEST_SKIP() << "cannot run as a user that file permissions bind";
  EXPECT_NE(error->find("cannot be read: Permission denied"), std::string::npos) << *error;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(read_bytes(path) == before) << "the file changed";
}

// Another database's rollback journal, hot: its writer died in the middle of a change, and a
// connection opening the file beside it would play the journal back into that file.
std::string hot_journal_of_another_database(const fs::path& dir) {
  const fs::path other = dir / "other.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(other.c_str(), &db) != SQLITE_OK) return "";
  sqlite3_exec(db,
               "PRAGMA journal_mode = DELETE; CREATE TABLE scores (name TEXT, points INTEGER);"
               " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
               " INSERT INTO scores SELECT 'player ' || i, i FROM n;"
               " PRAGMA cache_size = 2; BEGIN; UPDATE scores SET points = points + 1",
               nullptr, nullptr, nullptr);
  // Still in the middle of its change: the journal holds the pages as they were.
  const std::string journal = read_bytes(dir / "other.db-journal");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  fs::remove(other);
  return journal;
}

// Whatever sits beside a store under the names SQLite gives its journals stays as it is, and
// so does the store: the refusal names the odd file.
TEST(SqliteStore, RefusesAStoreWithAnOddFileBesideItAndTouchesNothing) {
  struct Case {
    const char* name;
    const char* suffix;
    void (*make)(const fs::path& companion, const fs::path& outside);
  };
  const Case cases[] = {
      {"a hot rollback journal of another database", "-journal",
       [](const fs::path& c, const fs::path&) {
         const std::string journal = hot_journal_of_another_database(c.parent_path());
         ASSERT_GT(journal.size(), 512u);
         write_bytes(c, journal);
       }},
      {"an empty rollback journal", "-journal",
       [](const fs::path& c, const fs::path&) { write_bytes(c, ""); }},
      {"a folder as rollback journal", "-journal",
       [](const fs::path& c, const fs::path&) { fs::create_directory(c); }},
      {"a folder as journal", "-wal",
       [](const fs::path& c, const fs::path&) { fs::create_directory(c); }},
      {"a folder as shared memory", "-shm",
       [](const fs::path& c, const fs::path&) { fs::create_directory(c); }},
      {"a link as journal", "-wal",
       [](const fs::path& c, const fs::path& o) { fs::create_symlink(o, c); }},
      {"a link as shared memory", "-shm",
       [](const fs::path& c, const fs::path& o) { fs::create_symlink(o, c); }},
      {"a second name of another file as journal", "-wal",
       [](const fs::path& c, const fs::path& o) { fs::create_hard_link(o, c); }},
      {"a pipe as journal", "-wal",
       [](const fs::path& c, const fs::path&) { ASSERT_EQ(::mkfifo(c.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir / "store");
    const fs::path path = dir / "store/settings.db";
    const fs::path companion = dir / ("store/settings.db" + std::string(c.suffix));
    const fs::path outside = dir / "notes.txt";
    make_store(path);
    write_bytes(outside, "the player's notes");
    c.make(companion, outside);
    const std::string before = read_bytes(path);
    const auto kind_before = fs::symlink_status(companion).type();
    const std::string companion_before =
        fs::is_regular_file(fs::symlink_status(companion)) ? read_bytes(companion) : std::string();
    const auto listing_before = std::distance(fs::directory_iterator(dir / "store"), {});

    const std::string error = open_error(path);
    EXPECT_NE(error.find("'" + path.string() + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("'" + companion.string() + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("move it away"), std::string::npos) << error;
    EXPECT_TRUE(read_bytes(path) == before) << "the store changed";
    EXPECT_EQ(fs::symlink_status(companion).type(), kind_before);
    if (fs::is_regular_file(fs::symlink_status(companion))) {
      EXPECT_TRUE(read_bytes(companion) == companion_before) << "the odd file changed";
    }
    EXPECT_EQ(read_bytes(outside), "the player's notes");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "store"), {}), listing_before);
  }
}

// A rollback journal where a new store would go is refused like a journal of our own kind.
TEST(SqliteStore, ARollbackJournalWithNoStoreIsNotReadIntoANewOne) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  write_bytes(dir / "settings.db-journal", hot_journal_of_another_database(dir.path()));
  const std::string error = open_error(path);
  EXPECT_NE(error.find("move it away"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(path));
}

// Counts SQLite's own waits: the default file system with its sleep wrapped. The file
// system's other methods read its own data, so the count lives outside it.
class CountedSleeps {
 public:
  CountedSleeps() : vfs_(*sqlite3_vfs_find(nullptr)) {
    base_ = sqlite3_vfs_find(nullptr);
    sleeps_ = 0;
    vfs_.zName = "gearbots-test-counted";
    vfs_.xSleep = [](sqlite3_vfs*, int us) {
      ++sleeps_;
      return base_->xSleep(base_, us);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  CountedSleeps(const CountedSleeps&) = delete;
  CountedSleeps& operator=(const CountedSleeps&) = delete;
  ~CountedSleeps() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  int sleeps() const { return sleeps_.load(); }

 private:
  static inline sqlite3_vfs* base_ = nullptr;
  static inline std::atomic<int> sleeps_{0};
  sqlite3_vfs vfs_;
};

// A journal cut back to its header while the shared memory still indexes its writes, as a
// power cut or a restored backup leaves it: the store is the file alone, and the check at
// opening must not wait on the shared memory's promise of writes that are gone.
TEST(SqliteStore, AJournalShorterThanItsSharedMemorySaysOpensWithoutWaiting) {
  TempDir dir;
  const fs::path path = dir / "settings.db";
  leave_journal(path, "UPDATE settings SET value = 1 WHERE key = 'Score'");
  const fs::path wal = dir / "settings.db-wal";
  ASSERT_GT(fs::file_size(wal), 32u);
  ASSERT_TRUE(fs::exists(dir / "settings.db-shm"));
  fs::resize_file(wal, 32);

  CountedSleeps counted;
  {
    SqliteStore store(path);
    EXPECT_EQ(store.get_int("Score", 0), 5000);  // the file's value: the cut writes are gone
  }
  // SQLite waits in steps that begin after five tries; the check must never get there.
  EXPECT_LE(counted.sleeps(), 5);
}

// What opening `path` reads for "Score", or why it was refused.
std::string score_or_refusal(const fs::path& path) {
  try {
    return "Score " + std::to_string(SqliteStore(path).get_int("Score", -1));
  } catch (const StoreError& e) {
    return e.what();
  }
}

// The check at opening needs no temporary folder: a sound store opens with none to be had,
// closed cleanly or with its latest values only in its journal.
TEST(SqliteStore, OpensWithoutATemporaryFolder) {
  struct Layout {
    const char* name;
    void (*make)(const fs::path& path);
    const char* expected;
  };
  const Layout layouts[] = {
      {"closed cleanly", [](const fs::path& p) { make_store(p); }, "Score 5000"},
      {"values only in the journal",
       [](const fs::path& p) {
         leave_journal(p, "UPDATE settings SET value = 7 WHERE key = 'Score'");
         fs::remove(p.string() + "-shm");
       },
       "Score 7"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    {
      SCOPED_TRACE("a temporary folder nobody may write to");
      TempDir dir;
      fs::create_directory(dir / "tmp");
      fs::create_directory(dir / "store");
      const fs::path path = dir / "store/settings.db";
      layout.make(path);
      fs::permissions(dir / "tmp", kReadAndSearch);
      fs::permissions(dir.path(), fs::perms::all);
      fs::permissions(dir / "store", fs::perms::all);
      for (const char* suffix : {"", "-wal"})
        if (fs::exists(path.string() + suffix))
          fs::permissions(path.string() + suffix, fs::perms::all);
      const fs::path tmp = dir / "tmp";
      const auto seen = as_unprivileged([&] {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        return score_or_refusal(path);
      });
      if (!seen) {
        GTEST_SKIP() << "cannot run as a user that file permissions bind";
      }
      EXPECT_EQ(*seen, layout.expected);
    }
    {
      SCOPED_TRACE("a full temporary folder");
      TempDir dir;
      fs::create_directory(dir / "tmp");
      layout.make(dir / "settings.db");
      const auto seen = on_small_file_system(dir / "tmp", [](const fs::path& tmp) -> std::string {
        std::ofstream fill(tmp / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1024 && fill.write(block.data(), block.size()); ++i) fill.flush();
        ::setenv("TMPDIR", tmp.c_str(), 1);
        return score_or_refusal(tmp.parent_path() / "settings.db");
      });
      if (!seen) GTEST_SKIP() << "this machine does not let a test mount a small file system";
      EXPECT_EQ(*seen, layout.expected);
    }
  }
}

struct ShellRun {
  int status = -1;
  std::string output;
};

ShellRun run_shell(const std::string& command) {
  ShellRun r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    r.output.append(buffer, n);
  const int raw = ::pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  return r;
}

// A process allowed no more threads than it has: the store's checkpointer cannot start, and
// the program stops with the store's message rather than an abort.
TEST(SqliteStore, ACheckpointerThatCannotStartIsAClearError) {
  const char* bin = std::getenv("GEARBOTS_BIN");
  if (bin == nullptr) GTEST_SKIP() << "GEARBOTS_BIN is not set";
  // Only a process of a user other than root is held to the limit on processes.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  write_bytes(dir / "a.play", "wait 1\n");
  // A leak check at exit needs a thread of its own, which the limit forbids.
  const std::string limited =
      "ASAN_OPTIONS=detect_leaks=0 prlimit --nproc=1 -- setpriv --reuid=65534 --regid=65534 "
      "--clear-groups -- '" +
      std::string(bin) + "' run ";
  const std::string script = " '" + (dir / "a.play").string() + "'";
  // On the memory store the program needs no thread beyond its own.
  const ShellRun bare = run_shell(limited + script);
  if (bare.status != 0) GTEST_SKIP() << "cannot run the program as nobody: " << bare.output;

  const fs::path path = dir / "settings.db";
  const ShellRun run = run_shell(limited + "--store '" + path.string() + "'" + script);
  if (run.status == 0) GTEST_SKIP() << "this machine did not hold the program to the limit";
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("gearbots: Store file '" + path.string() + "'"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
}

// Every way a write can fail leaves the key reading what the file still holds.
TEST(SqliteStore, AWriteThatFailsLeavesTheOldValue) {
  struct Case {
    const char* what;
    std::function<void(SqliteStore&)> write;
  };
  const Case cases[] = {
      {"a write", [](SqliteStore& s) { s.set_int("Score", 1); }},
      {"a removal", [](SqliteStore& s) { s.remove("Score"); }},
      {"a wipe", [](SqliteStore& s) { s.delete_all(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir / "settings.db";
    make_store(path);
    SqliteStore store(path);
    ASSERT_EQ(store.get_int("Score", 0), 5000);  // held in memory from here on
    // Another program's rule that turns every change down.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
      raw_exec(path, std::string("CREATE TRIGGER no_") + when + " BEFORE " + when +
                         " ON settings BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(c.write(store), StoreError);
    EXPECT_EQ(store.get_int("Score", 0), 5000);
    EXPECT_EQ(store.find("Level3"), 3);
    EXPECT_EQ(raw_query(path, "SELECT value FROM settings WHERE key = 'Score'"), 5000);
  }
}

class DefaultStorePath : public ::testing::Test {
 protected:
  void SetUp() override {
    save("XDG_DATA_HOME", xdg_);
    save("HOME", home_);
  }
  void TearDown() override {
    restore("XDG_DATA_HOME", xdg_);
    restore("HOME", home_);
  }
  static void set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  static void save(const char* name, std::optional<std::string>& out) {
    if (const char* v = std::getenv(name)) out = v;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    set(name, value ? value->c_str() : nullptr);
  }
  std::optional<std::string> xdg_;
  std::optional<std::string> home_;
};

TEST_F(DefaultStorePath, FollowsTheDataHomeConvention) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data", "/home/q", "/data/gearbots/settings.db"},
      {nullptr, "/home/q", "/home/q/.local/share/gearbots/settings.db"},
      {"", "/home/q", "/home/q/.local/share/gearbots/settings.db"},
      {"relative/dir", "/home/q", "/home/q/.local/share/gearbots/settings.db"},
      {"/data", nullptr, "/data/gearbots/settings.db"},
  };
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(default_store_path(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST_F(DefaultStorePath, WithoutHomeIsAClearError) {
  for (const char* home : {static_cast<const char*>(nullptr), ""}) {
    set("XDG_DATA_HOME", nullptr);
    set("HOME", home);
    try {
      default_store_path();
      ADD_FAILURE() << "expected a StoreError";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("HOME"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace gb
