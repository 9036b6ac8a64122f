// Any bytes as a store file, and what follows a marker in them as its journal: it opens and
// works, or it is refused with a StoreError and both files are left byte for byte as they were.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/headless/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

// Splits an input into the store file and its journal.
constexpr char kJournalMarker[] = "\n--journal--\n";

const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "gearbots-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path path = folder() / "settings.db";
  const fs::path journal = folder() / "settings.db-wal";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path.string() + suffix);
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t marker = input.find(kJournalMarker);
  const std::string bytes = input.substr(0, marker);
  const bool has_journal = marker != std::string::npos;
  const std::string journal_bytes =
      has_journal ? input.substr(marker + sizeof kJournalMarker - 1) : std::string();
  std::ofstream(path, std::ios::binary) << bytes;
  if (has_journal) std::ofstream(journal, std::ios::binary) << journal_bytes;
  try {
    gb::SqliteStore store(path);
    store.set_int("Score", 10);
    if (store.get_int("Score", 0) != 10) std::abort();
    store.remove("Score");
  } catch (const gb::StoreError&) {
    // A refused file is never touched, nor its journal.
    if (read_all(path) != bytes) std::abort();
    if (has_journal && read_all(journal) != journal_bytes) std::abort();
  }
  return 0;
}
