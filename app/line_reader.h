#pragma once
// Where the console's lines come from: a stream (a pipe, a file, a test), or a terminal with
// line editing and history.
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace gb {

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its end, or nullopt at the end of input.
  virtual std::optional<std::string> next() = 0;
};

// Lines of a stream; with `prompt`, writes "> " to `out` before each.
class StreamLineReader : public LineReader {
 public:
  StreamLineReader(std::istream& in, std::ostream& out, bool prompt)
      : in_(in), out_(out), prompt_(prompt) {}
  std::optional<std::string> next() override;

 private:
  std::istream& in_;
  std::ostream& out_;
  bool prompt_;
};

// Lines typed at the terminal on standard input, with line editing and a history of the
// lines typed in this console (the arrow keys recall them).
std::unique_ptr<LineReader> make_terminal_reader();

}  // namespace gb
