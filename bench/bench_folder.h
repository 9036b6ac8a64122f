#pragma once
// A folder of its own under $TMPDIR (or /tmp) for a benchmark's files, removed with everything
// in it when the object goes.
#include <filesystem>

namespace gb::bench {

class BenchFolder {
 public:
  BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace gb::bench
