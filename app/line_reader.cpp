#include "app/line_reader.h"

#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>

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

// Set by the resize signal, acted on between keys: resizing the editor allocates, which a
// signal handler must never do.
volatile std::sig_atomic_t g_resized = 0;
// The terminal's own modes, put back if the console is ended while a line is being edited.
termios g_cooked{};
volatile std::sig_atomic_t g_have_cooked = 0;

extern "C" void note_resize(int) {
  g_resized = 1;
}

extern "C" void restore_and_end(int signal) {
  if (g_have_cooked != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_cooked);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr wchar_t kReplacement = 0xFFFD;

// The line editor, with its own command line, start-up file and count prefixes left out: a
// console needs editing and history, and those features have been where its crashes were.
class TerminalLineReader : public LineReader {
 public:
  explicit TerminalLineReader(std::size_t max_bytes) : max_bytes_(max_bytes) {
    // Wide characters are UTF-8 on the way in and out.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    watch_signals();
    history_ = history_init();
    HistEvent event{};
    history(history_, &event, H_SETSIZE, 1000);
    editor_ = el_init("gearbots", stdin, stdout, stderr);
    if (editor_ == nullptr) {
      history_end(history_);
      restore_signals();
      throw LineReadError("the terminal's line editor cannot start");
    }
    el_set(editor_, EL_CLIENTDATA, this);
    el_set(editor_, EL_PROMPT, &prompt);
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_SIGNAL, 0);
    el_set(editor_, EL_GETCFN, &read_key);
    el_set(editor_, EL_HIST, history, history_);
    // Keys stay keys: Ctrl-C and Ctrl-\ do not end the console from inside a line.
    el_set(editor_, EL_SETTY, "-d", "-isig", nullptr);
    bind_keys();
  }
  ~TerminalLineReader() override {
    el_end(editor_);
    history_end(history_);
    restore_signals();
  }
  TerminalLineReader(const TerminalLineReader&) = delete;
  TerminalLineReader& operator=(const TerminalLineReader&) = delete;

  std::optional<std::string> next() override {
    int count = 0;
    const char* raw = el_gets(editor_, &count);
    if (raw == nullptr || count <= 0) {
      if (count < 0) throw LineReadError(std::strerror(errno));
      return std::nullopt;
    }
    // The count is of the wide line; a quoted Ctrl-@ ends the text before it.
    std::string line(raw, ::strnlen(raw, static_cast<std::size_t>(count)));
    if (line.ends_with('\n')) line.pop_back();
    if (line.size() > max_bytes_) refuse_line(max_bytes_);
    if (line.find_first_not_of(" \t") != std::string::npos) {
      HistEvent event{};
      history(history_, &event, H_ENTER, line.c_str());
    }
    return line;
  }

 private:
  static char* prompt(EditLine*) {
    static char text[] = "> ";
    return text;
  }

  static int read_key(EditLine* editor, wchar_t* key) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return static_cast<TerminalLineReader*>(self)->key(key);
  }

  // 1 with the next key, 0 at the end of input, -1 when it cannot be read. Bytes that are not
  // UTF-8 are U+FFFD, one for each ill-formed part.
  int key(wchar_t* key) {
    for (;;) {
      unsigned char byte = 0;
      if (pending_) {
        byte = *pending_;
        pending_.reset();
      } else if (const int got = next_byte(byte); got <= 0) {
        return got;
      }
      const char c = static_cast<char>(byte);
      wchar_t point = 0;
      const std::size_t n = std::mbrtowc(&point, &c, 1, &decoding_);
      if (n == static_cast<std::size_t>(-2)) {
        begun_ = true;
        continue;
      }
      if (n == static_cast<std::size_t>(-1)) {
        decoding_ = {};
        // The byte that broke a begun character may begin the next one.
        if (begun_) pending_ = byte;
        point = kReplacement;
      }
      begun_ = false;
      *key = point;
      return 1;
    }
  }

  int next_byte(unsigned char& byte) {
    for (;;) {
      if (g_resized != 0) {
        g_resized = 0;
        el_resize(editor_);
        el_set(editor_, EL_REFRESH);
      }
      // The resize signal is let through only while waiting here.
      pollfd ready{STDIN_FILENO, POLLIN, 0};
      if (::ppoll(&ready, 1, nullptr, &waiting_mask_) < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
      if (n == 1) return 1;
      if (n == 0) return 0;
      if (errno != EINTR && errno != EAGAIN) return -1;
    }
  }

  // Every key the editor binds to its own command line or to count prefixes is taken away, and
  // the upper half of Latin-1 (which the editor reads as Meta keys) types its characters.
  void bind_keys() {
    for (const char* key : {"\\ex", "\\eX", "\\e0", "\\e1", "\\e2", "\\e3", "\\e4", "\\e5", "\\e6",
                            "\\e7", "\\e8", "\\e9"})
      el_set(editor_, EL_BIND, "-r", key, nullptr);
    // Wide: a narrow key text is read for escapes, and its bytes would not be these characters.
    for (wchar_t c = 0x80; c <= 0xFF; ++c) {
      const wchar_t key[] = {c, L'\0'};
      el_wset(editor_, EL_BIND, key, L"ed-insert", nullptr);
    }
  }

  void watch_signals() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize, &old_mask_);
    waiting_mask_ = old_mask_;
    sigdelset(&waiting_mask_, SIGWINCH);
    struct sigaction on_resize {};
    on_resize.sa_handler = note_resize;
    sigemptyset(&on_resize.sa_mask);
    sigaction(SIGWINCH, &on_resize, &old_resize_);
    if (::tcgetattr(STDIN_FILENO, &g_cooked) == 0) g_have_cooked = 1;
    struct sigaction on_end {};
    on_end.sa_handler = restore_and_end;
    sigemptyset(&on_end.sa_mask);
    // A signal the console was started to ignore (under nohup, say) stays ignored.
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      if (sigaction(kEndingSignals[i], nullptr, &old_ending_[i]) == 0 &&
          old_ending_[i].sa_handler != SIG_IGN)
        sigaction(kEndingSignals[i], &on_end, nullptr);
  }

  void restore_signals() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &old_ending_[i], nullptr);
    g_have_cooked = 0;
    sigaction(SIGWINCH, &old_resize_, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  }

  std::size_t max_bytes_;
  EditLine* editor_ = nullptr;
  History* history_ = nullptr;
  std::mbstate_t decoding_{};
  bool begun_ = false;                    // bytes of a character are waiting for its end
  std::optional<unsigned char> pending_;  // a byte that broke a character, read again
  sigset_t old_mask_{};
  sigset_t waiting_mask_{};
  struct sigaction old_resize_ {};
  struct sigaction old_ending_[std::size(kEndingSignals)]{};
};

}  // namespace

std::unique_ptr<LineReader> make_terminal_reader(std::size_t max_bytes) {
  return std::make_unique<TerminalLineReader>(max_bytes);
}

}  // namespace gb
