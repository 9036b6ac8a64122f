#pragma once
// Where the console's lines come from: a stream (a pipe, a file, a test), or a terminal with
// line editing and history.
#include <array>
#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace gb {

// A line that cannot be read; the message says why. The reader cannot go on after it.
class LineReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A line longer than the reader's limit. Where the next line starts could only be found by
// reading on without bound (an input without line ends, such as /dev/zero, has no next line).
class LineTooLong : public LineReadError {
 public:
  using LineReadError::LineReadError;
};

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its end, or nullopt at the end of input. Throws LineTooLong for a
  // line longer than the reader's limit, LineReadError for input that cannot be read.
  virtual std::optional<std::string> next() = 0;
};

// Lines of a stream, each at most `max_bytes` long; with `prompt`, writes "> " to `out`
// before each.
class StreamLineReader : public LineReader {
 public:
  StreamLineReader(std::istream& in, std::ostream& out, bool prompt, std::size_t max_bytes)
      : in_(in), out_(out), prompt_(prompt), max_bytes_(max_bytes) {}
  std::optional<std::string> next() override;

 private:
  std::istream& in_;
  std::ostream& out_;
  bool prompt_;
  std::size_t max_bytes_;
};

// Lines of an open file (standard input), read without a stream between, so that a read that
// fails is told apart from the end of input. The descriptor stays open.
class FileLineReader : public LineReader {
 public:
  FileLineReader(int fd, std::ostream& out, bool prompt, std::size_t max_bytes)
      : fd_(fd), out_(out), prompt_(prompt), max_bytes_(max_bytes) {}
  std::optional<std::string> next() override;

 private:
  // Reads more into the buffer; false at the end of input.
  bool fill();

  int fd_;
  std::ostream& out_;
  bool prompt_;
  std::size_t max_bytes_;
  std::array<char, 65536> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

// Lines typed at the terminal on standard input, each at most `max_bytes` long, with line
// editing and a history of the lines typed in this console (the arrow keys recall them).
std::unique_ptr<LineReader> make_terminal_reader(std::size_t max_bytes);

}  // namespace gb
