// `gearbots view` as a process: what stops it before it serves, the script it plays, and a clean
// end on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "app/view_server.h"
#include "tests/unit/view_fixture.h"

namespace gb {
namespace {

// A child `gearbots view ...` whose output (both streams) is read through a pipe.
class ViewProcess {
 public:
  explicit ViewProcess(std::vector<std::string> arguments) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      std::vector<char*> argv;
      std::string bin = std::getenv("GEARBOTS_BIN");
      argv.push_back(bin.data());
      std::string view = "view";
      argv.push_back(view.data());
      for (std::string& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(bin.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~ViewProcess() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads until the output holds `what`, the child ends, or it is quiet for 20 s.
  bool read_until(const std::string& what) {
    char buffer[4096];
    while (output.find(what) == std::string::npos) {
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, 20'000) <= 0) {
        quiet_ = true;
        return false;
      }
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Reads the rest and waits for the end (SIGKILL after 20 s quiet); the exit status.
  int finish() {
    read_until("\x01never\x01");      // to the end of output
    if (quiet_) kill(pid_, SIGKILL);  // it hangs: the test fails, but ends
    int raw = 0;
    waitpid(pid_, &raw, 0);
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
  }
  void terminate() const { kill(pid_, SIGTERM); }

  std::string output;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  bool quiet_ = false;
};

class ViewCli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("GEARBOTS_BIN") == nullptr) GTEST_SKIP() << "GEARBOTS_BIN is not set";
    dir =
        std::filesystem::temp_directory_path() / ("gearbots-view-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir;
};

TEST_F(ViewCli, WhatStopsItBeforeItServes) {
  ViewFixture f;
  ViewServer taken({"127.0.0.1", 0}, f.queue, f.broadcast, f.game);
  const std::string store = (dir / "store.db").string();
  ViewProcess in_use({"--port", std::to_string(taken.port()), "--store", store});
  EXPECT_EQ(in_use.finish(), 2);
  EXPECT_NE(in_use.output.find("cannot listen on 127.0.0.1:" + std::to_string(taken.port()) +
                               ": the port is in use"),
            std::string::npos)
      << in_use.output;

  const std::string bad = file("bad.play", "frames 1\nfly away\n");
  ViewProcess malformed({"--port", "0", "--store", store, bad});
  EXPECT_EQ(malformed.finish(), 2);
  EXPECT_NE(malformed.output.find(bad + ":2: "), std::string::npos) << malformed.output;
  EXPECT_EQ(malformed.output.find("serving"), std::string::npos);

  // A script longer than the view's queue is refused, not left unplayed.
  std::string lines;
  for (int i = 0; i < 10'001; ++i) lines += "frames 1\n";
  ViewProcess too_long({"--port", "0", "--store", store, file("long.play", lines)});
  EXPECT_EQ(too_long.finish(), 2);
  EXPECT_NE(too_long.output.find("the script has 10001 commands; the view holds at most 10000"),
            std::string::npos)
      << too_long.output;
  EXPECT_EQ(too_long.output.find("serving"), std::string::npos);
}

TEST_F(ViewCli, PlaysItsScriptStaysLiveAndEndsCleanlyOnSigterm) {
  const std::string script =
      file("road.play", "tap Handle.play\nwait until scene Loading_Char within 1\n");
  ViewProcess view(
      {"--port", "0", "--store", (dir / "store.db").string(), "--speed", "10", script});
  ASSERT_TRUE(view.read_until("(Ctrl-C ends it)\n")) << view.output;
  std::smatch port;
  ASSERT_TRUE(std::regex_search(view.output, port, std::regex(R"(127\.0\.0\.1:(\d+)/)")));

  // The script's commands come on the stream as they are played.
  httplib::Client client("127.0.0.1", std::stoi(port[1]));
  const std::regex played(
      R"("status":"ok","t":[^,]*,"x":"wait until scene Loading_Char within 1")");
  std::string stream;
  client.Get("/events", [&](const char* data, std::size_t size) {
    stream.append(data, size);
    return !std::regex_search(stream, played);
  });
  EXPECT_TRUE(std::regex_search(stream, played)) << stream.substr(0, 400);

  view.terminate();
  EXPECT_EQ(view.finish(), 0) << view.output;
  EXPECT_NE(view.output.find("gearbots view: stopped after "), std::string::npos) << view.output;
}

}  // namespace
}  // namespace gb
