#include "app/line_reader.h"

#include <editline/readline.h>

#include <unistd.h>

#include <cerrno>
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

bool FileLineReader::fill() {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) throw LineReadError(std::strerror(errno));
  }
}

std::optional<std::string> FileLineReader::next() {
  if (prompt_) out_ << "> " << std::flush;
  if (ended_) return std::nullopt;
  std::string line;
  for (;;) {
    if (begin_ == end_ && !fill()) {
      ended_ = true;
      if (line.empty()) return std::nullopt;
      return line;
    }
    const char* from = buffer_.data() + begin_;
    const char* stop = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
    const std::size_t take =
        stop != nullptr ? static_cast<std::size_t>(stop - from) : end_ - begin_;
    if (take > max_bytes_ - line.size()) refuse_line(max_bytes_);
    line.append(from, take);
    begin_ += take;
    if (stop != nullptr) {
      ++begin_;
      return line;
    }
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
