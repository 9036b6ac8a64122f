// `gearbots play` at a terminal: driven through a pseudo-terminal the way a tester types.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace gb {
namespace {

class ConsoleTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("GEARBOTS_BIN") == nullptr) GTEST_SKIP() << "GEARBOTS_BIN is not set";
    const std::string first = start();
    // A game that cannot start says why and ends: that is the failure, at once.
    ASSERT_TRUE(first.ends_with("> "))
        << "the console did not start (" << exit_status() << "): " << first;
  }
  void TearDown() override {
    if (terminal >= 0) close(terminal);
    if (child > 0) {
      int status = 0;
      waitpid(child, &status, 0);
    }
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + "-wal");
    std::filesystem::remove(store.string() + "-shm");
  }

  // Starts `gearbots play` on a new terminal (with GEARBOTS_CONTENT set to `content` when
  // given) and returns what it writes until its first prompt or its end.
  std::string start(const std::string& content = "") {
    const char* bin = std::getenv("GEARBOTS_BIN");
    store = std::filesystem::temp_directory_path() /
            ("gearbots-terminal-" + std::to_string(getpid()) + ".db");
    // Wide enough that no line the test types or reads is wrapped by the line editor.
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 200;
    child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child < 0) return "forkpty failed";
    if (child == 0) {
      setenv("TERM", "xterm", 1);
      if (ignore_hangup) signal(SIGHUP, SIG_IGN);  // as nohup starts a program
      if (!content.empty()) setenv("GEARBOTS_CONTENT", content.c_str(), 1);
      execl(bin, bin, "play", "--store", store.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return until_prompt();
  }
  // How the console ended, once it has ("running" while it runs).
  std::string exit_status() {
    if (child <= 0) return "not started";
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != child) return "running";
    child = -1;
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }

  // Everything the console writes until its next prompt at the start of a line (or its end);
  // a guard of 20 s of waiting for output keeps a broken console from hanging the run.
  std::string until_prompt() {
    std::string out;
    while (out != "> " && !out.ends_with("\n> ")) {
      pollfd p{terminal, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) break;
      char buffer[4096];
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  // The line editor prints its prompt and only then may switch the terminal to raw mode; keys
  // that arrive before that are cooked by the terminal itself, so wait for the switch
  // (bounded at 20 s) before typing. The master side reads the terminal's modes.
  void until_raw_mode() {
    for (int waited_ms = 0; waited_ms < 20000; ++waited_ms) {
      termios modes{};
      if (tcgetattr(terminal, &modes) != 0 || (modes.c_lflag & ICANON) == 0) return;
      if (const std::string ended = exit_status(); ended != "running") {
        ADD_FAILURE() << "the console ended (" << ended << ")";
        return;
      }
      poll(nullptr, 0, 1);
    }
    ADD_FAILURE() << "the console never switched the terminal to raw mode";
  }
  // Writes `keys` while reading what the console writes back, so neither side waits on a full
  // terminal; 20 s without progress ends it.
  void send(const std::string& keys) {
    std::size_t sent = 0;
    while (sent < keys.size()) {
      pollfd p{terminal, POLLIN | POLLOUT, 0};
      if (poll(&p, 1, 20000) <= 0) break;
      if ((p.revents & POLLIN) != 0) {
        char buffer[4096];
        if (read(terminal, buffer, sizeof buffer) <= 0) break;
      }
      if ((p.revents & POLLOUT) != 0) {
        const ssize_t n = write(terminal, keys.data() + sent, keys.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
    }
    EXPECT_EQ(sent, keys.size());
  }
  std::string type(const std::string& keys) {
    until_raw_mode();
    EXPECT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    return until_prompt();
  }

  std::filesystem::path store;
  bool ignore_hangup = false;
  int terminal = -1;
  pid_t child = -1;
};

TEST_F(ConsoleTerminal, HelpControlsValuesAndHistory) {
  const std::string help = type("help\r");
  EXPECT_NE(help.find("wait until EXPECTATION within D"), std::string::npos) << help;
  EXPECT_NE(help.find("controls "), std::string::npos) << help;
  const std::string usage = type("help set stored\r");
  EXPECT_NE(usage.find("set stored KEY VALUE"), std::string::npos) << usage;

  type("load LevelManager\r");
  const std::string controls = type("controls\r");
  EXPECT_NE(controls.find("tap LevelManager.MadClick 1"), std::string::npos) << controls;
  const std::string values = type("values\r");
  EXPECT_NE(values.find("timeScale = 1"), std::string::npos) << values;
  EXPECT_NE(values.find("hero: no active hero"), std::string::npos) << values;

  // The up arrow brings back the last line; editing keys work on it.
  EXPECT_NE(type("expect scene LevelManager\r").find("ok"), std::string::npos);
  const std::string again = type("\x1b[A\r");
  EXPECT_NE(again.find("expect scene LevelManager"), std::string::npos) << again;
  EXPECT_NE(again.find("ok"), std::string::npos) << again;
  const std::string edited =
      type("\x1b[A\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7fMainMenu\r");
  EXPECT_NE(edited.find("FAIL: got scene LevelManager"), std::string::npos) << edited;

  type("quit\r");
  close(terminal);
  terminal = -1;
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  child = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The line editor's own command line, its count prefixes and the keys that would end the
// console from inside a line are not there: each sequence is only keys of the line.
TEST_F(ConsoleTerminal, KeysReachOnlyTheLine) {
  struct Case {
    const char* keys;
    const char* answer;
  };
  const Case cases[] = {
      {"\x1bx\"\r", "error: the quoted word is not closed"},
      {"\x1bX\"\r", "error: the quoted word is not closed"},
      {"\x1b"
       "9\x1b"
       "9x\r",
       "error: unknown command 'x'\r\n"},
      // Latin-1's upper half is where the editor keeps its Meta bindings (o-slash is M-x).
      {"fl\xc3\xb8 1\r", "error: unknown command 'fl\xc3\xb8'"},
      // Typed text is UTF-8: what is not (a cut sequence, a surrogate, a byte that is never
      // UTF-8) becomes a replacement character, and the bytes after it are kept.
      {"\xc3\x28 1\r", "error: unknown command '\xef\xbf\xbd('"},
      {"\xe2\x82\xac\xf0\x9f\x98\x80 1\r", "error: unknown command '\xe2\x82\xac\xf0\x9f\x98\x80'"},
      {"a\xe0\x80"
       "b\xed\xa0"
       "c\xff 1\r",
       "error: unknown command 'a\xef\xbf\xbd"
       "b\xef\xbf\xbd"
       "c\xef\xbf\xbd'"},
      {"\x03\x1c\x1a\x1b\x1b\x18\x18"
       "expect scene MainMenu\r",
       "ok\r\n"},
  };
  for (const Case& c : cases) {
    const std::string answer = type(c.keys);
    EXPECT_NE(answer.find(c.answer), std::string::npos) << c.keys << ": " << answer;
    ASSERT_EQ(exit_status(), "running") << c.keys << ": " << answer;
  }
}

// Resizes come in bursts while a window is dragged, and keys can be anything at all; the
// console edits on and answers. Fixed seeds make the runs repeatable.
class ConsoleTerminalStorm : public ConsoleTerminal {
 protected:
  void resize_burst(std::mt19937& random) {
    for (int i = 0; i < 20; ++i) {
      winsize size{};
      size.ws_row = static_cast<unsigned short>(10 + random() % 50);
      size.ws_col = static_cast<unsigned short>(20 + random() % 200);
      ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
      kill(child, SIGWINCH);
    }
  }
  // Any byte but the end of input (Ctrl-D), the pause of the output (Ctrl-S) and the keys that
  // signal while a command runs (Ctrl-C, Ctrl-\, Ctrl-Z: keys typed ahead of the prompt meet
  // the terminal's own modes, where they end the console as a shell's command is ended).
  static std::string random_keys(std::mt19937& random, std::size_t count) {
    std::string keys;
    while (keys.size() < count) {
      const auto byte = static_cast<char>(random() % 256);
      if (std::string_view("\x04\x13\x03\x1c\x1a").find(byte) == std::string_view::npos)
        keys.push_back(byte);
    }
    return keys;
  }
  // Back to a wide window and an empty line (Enter ends a search or a quoted key the keys
  // began), then a command must still be answered.
  void still_answers() {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 200;
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
    kill(child, SIGWINCH);
    send("\r\r\x15help set stored\r");
    std::string answer;
    while (answer.find("set stored KEY VALUE") == std::string::npos && exit_status() == "running") {
      const std::string more = until_prompt();
      if (more.empty()) break;
      answer += more;
    }
    EXPECT_NE(answer.find("set stored KEY VALUE"), std::string::npos) << answer;
    EXPECT_EQ(exit_status(), "running");
  }
};

TEST_F(ConsoleTerminalStorm, ResizeBurstsWhileALineIsTyped) {
  std::mt19937 random(5);
  for (int burst = 0; burst < 1000; ++burst) {
    resize_burst(random);
    send(burst % 10 == 9 ? "\x15" : "w");
    ASSERT_EQ(exit_status(), "running") << "after burst " << burst;
  }
  still_answers();
}

TEST_F(ConsoleTerminalStorm, RandomKeysAmongResizes) {
  std::mt19937 random(17);
  for (int burst = 0; burst < 60; ++burst) {
    if (burst % 3 == 0) resize_burst(random);
    send(random_keys(random, 40));
    ASSERT_EQ(exit_status(), "running") << "after burst " << burst;
  }
  still_answers();
}

class ConsoleTerminalStart : public ConsoleTerminal {
 protected:
  void SetUp() override {
    if (std::getenv("GEARBOTS_BIN") == nullptr) GTEST_SKIP() << "GEARBOTS_BIN is not set";
  }
};

// A game that cannot start ends with its message, which the terminal shows at once.
TEST_F(ConsoleTerminalStart, AGameThatCannotStartEndsWithItsMessage) {
  const auto content = std::filesystem::temp_directory_path() /
                       ("gearbots-terminal-content-" + std::to_string(getpid()));
  std::filesystem::remove_all(content);
  std::filesystem::copy(GEARBOTS_CONTENT_DIR, content);
  std::ofstream(content / "missions.json") << "{";
  const std::string output = start(content.string());
  EXPECT_NE(output.find("missions.json: not valid JSON"), std::string::npos) << output;
  EXPECT_FALSE(output.ends_with("> ")) << output;
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  child = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  std::filesystem::remove_all(content);
}

// A signal the console was started to ignore stays ignored: the console does not end on it.
TEST_F(ConsoleTerminalStart, ASignalIgnoredAtStartStaysIgnored) {
  ignore_hangup = true;
  ASSERT_TRUE(start().ends_with("> "));
  until_raw_mode();
  kill(child, SIGHUP);
  const std::string answer = type("help set stored\r");
  EXPECT_NE(answer.find("set stored KEY VALUE"), std::string::npos) << answer;
  EXPECT_EQ(exit_status(), "running");
}

}  // namespace
}  // namespace gb
