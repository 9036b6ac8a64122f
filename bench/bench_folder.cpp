/*
 * Creates the folder with mkdtemp, which writes the unique name into `pattern` in place.
 */
#include "bench/bench_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace gb::bench {

BenchFolder::BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gearbots-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

BenchFolder::~BenchFolder() {
  // A failed removal must not throw out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace gb::bench
