#include "app/line_reader.h"

#include <editline/readline.h>

#include <cstdlib>

namespace gb {

std::optional<std::string> StreamLineReader::next() {
  if (prompt_) out_ << "> " << std::flush;
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  return line;
}

namespace {

class TerminalLineReader : public LineReader {
 public:
  TerminalLineReader() { using_history(); }
  ~TerminalLineReader() override { clear_history(); }
  TerminalLineReader(const TerminalLineReader&) = delete;
  TerminalLineReader& operator=(const TerminalLineReader&) = delete;

  std::optional<std::string> next() override {
    char* raw = readline("> ");
    if (raw == nullptr) return std::nullopt;
    std::string line(raw);
    std::free(raw);
    if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
    return line;
  }
};

}  // namespace

std::unique_ptr<LineReader> make_terminal_reader() {
  return std::make_unique<TerminalLineReader>();
}

}  // namespace gb
