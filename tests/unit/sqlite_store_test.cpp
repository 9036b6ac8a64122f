#include "platform/headless/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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

TEST(SqliteStore, CreatesItsFoldersAndKeepsValuesAcrossObjects) {
  TempDir dir;
  const fs::path path = dir / "a/b/c/settings.db";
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

TEST(SqliteStore, RefusesAnUnreadableFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  TempDir dir;
  const fs::path path = dir / "settings.db";
  { SqliteStore store(path); }
  const std::string before = read_bytes(path);
  fs::permissions(path, fs::perms::none);
  const std::string error = open_error(path);
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(read_bytes(path) == before) << "the file changed";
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
