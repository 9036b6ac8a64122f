#pragma once
// Standard output written straight to its descriptor, so that a write that fails (a full disk,
// /dev/full) is remembered with the system's reason instead of being lost in a stream flag.
#include <array>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace gb {

// A file that a command writes could not be written; the message is the system's reason.
class OutputLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Flushes `out` and throws OutputLost when anything written to it was lost.
void flush_checked(std::ostream& out);

class CheckedOutput : public std::streambuf {
 public:
  // `line_buffered` sends each line at once (a terminal, where a prompt follows).
  CheckedOutput(int fd, bool line_buffered) : fd_(fd), line_buffered_(line_buffered) { reset(); }
  ~CheckedOutput() override { send(); }
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  // The errno of the first write that failed, 0 while every write went through. Once a write
  // failed, the rest is dropped: what follows a hole would mislead.
  int error() const { return error_; }
  // "cannot write the standard output: REASON" when a write failed, else empty.
  std::string problem(const std::string& what) const;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes out what is buffered; false once a write failed.
  bool send();
  // Line by line, every character passes through overflow(), which sees the line ends.
  void reset();
  void write_all(const char* data, std::size_t size);
  // Waits until the output takes more; false when it never will.
  bool wait_writable() const;

  int fd_;
  bool line_buffered_;
  int error_ = 0;
  std::array<char, 65536> buffer_{};
  std::size_t held_ = 0;  // line by line: the bytes waiting for their line end
};

}  // namespace gb
