#include "app/checked_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

namespace gb {
namespace {

// A pipe whose writing end does not block, already full: what an output shared with a
// program that set it non-blocking looks like while its reader falls behind.
struct FullPipe {
  int ends[2] = {-1, -1};
  std::string held;  // what filled it
  FullPipe() {
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string chunk(4096, 'f');
    for (ssize_t n; (n = ::write(ends[1], chunk.data(), chunk.size())) > 0;)
      held.append(chunk, 0, static_cast<std::size_t>(n));
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;
  ~FullPipe() {
    for (int fd : ends)
      if (fd >= 0) ::close(fd);
  }
};

// A full output that does not block is waited on, not taken for a lost one: every byte
// arrives, whole lines or not, and no error is told.
TEST(CheckedOutput, WaitsForAnOutputThatDoesNotBlock) {
  for (const bool line_buffered : {false, true}) {
    SCOPED_TRACE(line_buffered ? "line by line" : "in blocks");
    FullPipe pipe;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    text += "no line end";
    std::string got;
    std::thread reader([&] {
      char buffer[4096];
      for (ssize_t n; (n = ::read(pipe.ends[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    });
    int error = 0;
    {
      CheckedOutput output(pipe.ends[1], line_buffered);
      std::ostream out(&output);
      out << text;
      out.write(text.data(), 5000);
      out.flush();
      error = output.error();
    }
    ::close(pipe.ends[1]);
    pipe.ends[1] = -1;
    reader.join();
    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_TRUE(got == pipe.held + text + text.substr(0, 5000)) << got.size() << " bytes";
  }
}

}  // namespace
}  // namespace gb
