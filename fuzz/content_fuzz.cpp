// Any bytes as each content file: a reader returns content or throws ContentError naming the
// file; any other exception or a crash is a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/game_content.h"
#include "content/json_reader.h"

namespace {

// The input lives in memory; the readers see it as a file.
const std::string& input_file() {
  static const std::string path = [] {
    const int fd = ::memfd_create("content.json", 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

template <typename Read>
void expect_content_or_error(Read read) {
  try {
    read(input_file());
  } catch (const gb::ContentError& e) {
    if (std::string(e.what()).find(input_file()) != 0) std::abort();  // names the file first
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = std::stoi(input_file().substr(input_file().rfind('/') + 1));
  if (::ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  expect_content_or_error([](const std::string& f) { gb::load_missions(f); });
  expect_content_or_error([](const std::string& f) { gb::load_robots(f); });
  expect_content_or_error([](const std::string& f) { gb::load_rig(f); });
  expect_content_or_error([](const std::string& f) { gb::load_game_info(f); });
  return 0;
}
