#include "app/line_reader.h"

#include <editline/readline.h>

#include <cstdlib>
#include <cstring>

namespace gb {

namespace {

[[noreturn]] void refuse_line(std::size_t max_bytes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  const bool whole = max_bytes > 0 && max_bytes % kMiB == 0;
  throw LineTooLong("it is longer than " + (whole ? std::to_string(max_bytes / kMiB) + " MiB"
                                                  : std::to_string(max_bytes) + " bytes"));
}

}  // namespace

std::optional<std::string> StreamLineReader::next() {
  if (prompt_) out_ << "> " << std::flush;
  std::streambuf* buffer = in_.rdbuf();
  if (!in_.good() || buffer == nullptr) return std::nullopt;
  // As std::getline, but the line stops growing at the limit.
  std::string line;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      if (line.empty()) return std::nullopt;
      return line;
    }
    if (c == '\n') return line;
    if (line.size() == max_bytes_) refuse_line(max_bytes_);
    line.push_back(static_cast<char>(c));
  }
}

namespace {

class TerminalLineReader : public LineReader {
 public:
  explicit TerminalLineReader(std::size_t max_bytes) : max_bytes_(max_bytes) { using_history(); }
  ~TerminalLineReader() override { clear_history(); }
  TerminalLineReader(const TerminalLineReader&) = delete;
  TerminalLineReader& operator=(const TerminalLineReader&) = delete;

  std::optional<std::string> next() override {
    char* raw = readline("> ");
    if (raw == nullptr) return std::nullopt;
    const bool too_long = std::strlen(raw) > max_bytes_;
    std::string line(too_long ? "" : raw);
    std::free(raw);
    if (too_long) refuse_line(max_bytes_);
    if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
    return line;
  }

 private:
  std::size_t max_bytes_;
};

}  // namespace

std::unique_ptr<LineReader> make_terminal_reader(std::size_t max_bytes) {
  return std::make_unique<TerminalLineReader>(max_bytes);
}

}  // namespace gb
