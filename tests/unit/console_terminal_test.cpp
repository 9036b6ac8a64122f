// `gearbots play` at a terminal: driven through a pseudo-terminal the way a tester types.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gb {
namespace {

class ConsoleTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("GEARBOTS_BIN");
    if (bin == nullptr) GTEST_SKIP() << "GEARBOTS_BIN is not set";
    store = std::filesystem::temp_directory_path() /
            ("gearbots-terminal-" + std::to_string(getpid()) + ".db");
    // Wide enough that no line the test types or reads is wrapped by the line editor.
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 200;
    child = forkpty(&terminal, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("TERM", "xterm", 1);
      execl(bin, bin, "play", "--store", store.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void TearDown() override {
    if (child > 0) {
      close(terminal);
      int status = 0;
      waitpid(child, &status, 0);
    }
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + "-wal");
    std::filesystem::remove(store.string() + "-shm");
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
      poll(nullptr, 0, 1);
    }
    ADD_FAILURE() << "the console never switched the terminal to raw mode";
  }
  std::string type(const std::string& keys) {
    until_raw_mode();
    EXPECT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    return until_prompt();
  }

  std::filesystem::path store;
  int terminal = -1;
  pid_t child = -1;
};

TEST_F(ConsoleTerminal, HelpControlsValuesAndHistory) {
  EXPECT_TRUE(until_prompt().ends_with("> "));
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
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  child = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace gb
