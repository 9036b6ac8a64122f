// Keys bound to their place in a store read what a read by the key's text would, through
// every change of the store, on both stores and through the process's tracing wrapper.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/game_process.h"
#include "content/game_content.h"
#include "content/json_reader.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/sqlite_store.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "gearbots-keys-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every step changes the store, then both reads must agree, for each key.
void expect_bound_reads_agree(Store& store) {
  store.set_int("Before", 7);  // set before it is bound
  const SettingKey before = store.bind("Before");
  const SettingKey later = store.bind("Later");  // absent when bound
  EXPECT_EQ(store.bind("Before").slot, before.slot);
  EXPECT_NE(before.slot, later.slot);
  const std::function<void()> steps[] = {
      [] {},
      [&] { store.set_int("Later", 3); },
      [&] { store.set_int("Before", -2); },
      [&] { store.remove("Before"); },
      [&] { store.delete_all(); },
      [&] { store.set_int("Before", 11); },
      [&] { store.set_int("Later", 2147483647); },
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i]();
    SCOPED_TRACE("after step " + std::to_string(i));
    EXPECT_EQ(store.get_int(before, -9), store.get_int("Before", -9));
    EXPECT_EQ(store.get_int(later, -9), store.get_int("Later", -9));
  }
  EXPECT_EQ(store.get_int(before, -9), 11);
  EXPECT_EQ(store.get_int(SettingKey{99}, -9), -9);  // never bound here
}

TEST(BoundKeys, MemoryStoreReadsAgreeWithReadsByText) {
  MemoryStore store;
  expect_bound_reads_agree(store);
}

TEST(BoundKeys, FileStoreReadsAgreeWithReadsByTextAndTheFile) {
  Folder folder;
  const fs::path file = folder.path() / "settings.db";
  {
    SqliteStore store(file);
    expect_bound_reads_agree(store);
  }
  SqliteStore reopened(file);
  const SettingKey key = reopened.bind("Later");  // read from the file when bound
  EXPECT_EQ(reopened.get_int(key, 0), 2147483647);
}

TEST(BoundKeys, TheProcessStoreReadsThroughToItsStore) {
  MemoryStore store;
  store.set_int("CurrentLevel", 4);
  const GameContent content = load_game_content(content_dir());
  GameProcess process(store, content, {});
  Settings& settings = process.engine().settings();
  const SettingKey key = settings.bind("CurrentLevel");
  EXPECT_EQ(settings.get_int(key, 1), 4);
  store.set_int("CurrentLevel", 6);
  EXPECT_EQ(settings.get_int(key, 1), 6);
  store.remove("CurrentLevel");
  EXPECT_EQ(settings.get_int(key, 1), 1);
  // Writes through the process's store, and a key that neither store held when it was bound.
  settings.set_int("CurrentLevel", 9);
  EXPECT_EQ(settings.get_int(key, 1), 9);
  const SettingKey unseen = settings.bind("NeverStored");
  EXPECT_EQ(settings.get_int(unseen, -1), -1);
  store.set_int("NeverStored", 5);
  EXPECT_EQ(settings.get_int(unseen, -1), 5);
  settings.delete_all();
  EXPECT_EQ(settings.get_int(key, 1), 1);
  EXPECT_EQ(settings.get_int(unseen, -1), -1);
}

}  // namespace
}  // namespace gb
