/*
 * Spreads playthroughs over forked processes and gathers their rows in the parent. run_jobs forks
 * the children through Jobs; each plays a fixed share of the work and writes its rows as text
 * lines to its own pipe, while the parent polls the pipes and read_job turns the lines back into
 * rows. Rows arrive in the order the jobs deliver them, not in the order of the work. A child's
 * failure shows as an "E" line or a bad exit status and becomes a SimFailure, after which the Jobs
 * destructor ends whatever still runs.
 */
#include "app/sim_jobs.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "app/sim_output.h"

namespace gb {

namespace {

double now_seconds() {
  // The steady clock never jumps when the system time is set, so rates and remaining times stay
  // sensible.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from what was accepted; an
    // interrupted call is retried.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A job: every `step`th item from `first`, a row a line ("R..."), or one "E..." line and an end.
[[noreturn]] void run_child(int fd, const std::vector<SimWork>& work, std::size_t first,
                            std::size_t step, const std::function<SimRow(const SimWork&)>& play) {
  // Jobs take turns through the list: with 3 jobs and 8 items, job 1 plays items 1, 4 and 7.
  for (std::size_t i = first; i < work.size(); i += step) {
    std::string line;
    try {
      line = "R" + sim_row_csv(play(work[i])) + "\n";
    } catch (const std::exception& e) {
      std::string message = e.what();
      // The parent splits the stream at newlines, so a message of several lines would have its
      // rest read as rows.
      std::replace(message.begin(), message.end(), '\n', ' ');
      write_all(fd, "E cell " + std::to_string(work[i].cell) + " player " +
                        std::to_string(work[i].player) + ": " + message + "\n");
      ::_exit(3);
    }
    if (!write_all(fd, line)) ::_exit(4);
  }
  ::_exit(0);
}

}  // namespace

SimProgress::SimProgress(std::ostream& err, bool on, std::size_t total)
    : err_(err), on_(on), total_(total), start_(now_seconds()) {}

void SimProgress::update(std::size_t done) {
  if (!on_) return;
  const double now = now_seconds();
  // Redraws at most four times a second, except that the final count is always shown.
  if (done != total_ && now - last_ < 0.25) return;
  last_ = now;
  const double seconds = now - start_;
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  // With 50 of 200 done in 10 s the rate is 5/s, so the other 150 need 30 s. A rate of zero gives
  // 0 instead of a division by zero.
  const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
  char text[160];
  // The carriage return redraws the same line, and the trailing blanks cover the end of a longer
  // earlier one.
  std::snprintf(text, sizeof text, "\rsimulate: %zu/%zu done, %.1f/s, %.0f s left   ", done, total_,
                rate, left);
  err_ << text << std::flush;
  if (done == total_) err_ << '\n';
}

namespace {

// The forked jobs and the ends of their pipes. Jobs still running when it goes, after a failure,
// are ended and reaped: no job outlives the run.
class Jobs {
 public:
  // pid goes back to -1 once reaped and fd once closed; the destructor relies on both to skip what
  // is already done.
  struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // a line not yet complete
  };

  Jobs() = default;
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;
  ~Jobs() {
    for (Child& c : children_) {
      if (c.fd >= 0) ::close(c.fd);
      if (c.pid > 0) {
        ::kill(c.pid, SIGKILL);
        reap(c);
      }
    }
  }

  void start(const std::vector<SimWork>& work, int jobs,
             const std::function<SimRow(const SimWork&)>& play) {
    for (int j = 0; j < jobs; ++j) {
      int fds[2];
      if (::pipe(fds) != 0)
        throw SimFailure(std::string("cannot make a pipe: ") + std::strerror(errno));
      const pid_t pid = ::fork();
      if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw SimFailure(std::string("cannot start a job: ") + std::strerror(errno));
      }
      if (pid == 0) {
        ::close(fds[0]);
        // The child inherits the read ends of earlier jobs' pipes. Left open, they would keep
        // those jobs from noticing that the parent has gone.
        for (const Child& c : children_) ::close(c.fd);
        // Ends in _exit instead of returning, so the child does not run the destructor of its
        // copied Jobs, which would kill its siblings.
        run_child(fds[1], work, static_cast<std::size_t>(j), static_cast<std::size_t>(jobs), play);
      }
      ::close(fds[1]);
      // The parent's write end is closed by now: a pipe reports its end only when no write end is
      // left open, and later children must not inherit this one.
      children_.push_back({pid, fds[0], {}});
    }
  }

  std::vector<Child>& children() { return children_; }

  // Waits for every job; true when each ended well.
  bool finish() {
    bool well = true;
    // reap stands first in the condition so that every job is waited for, even after one has
    // failed.
    for (Child& c : children_) well = reap(c) && well;
    return well;
  }

 private:
  static bool reap(Child& c) {
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    c.pid = -1;
    // A job ended by a signal counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::vector<Child> children_;
};

// Reads what a job sent; false once its pipe has closed.
bool read_job(Jobs::Child& c, std::vector<SimRow>& rows, std::string& error,
              SimProgress& progress) {
  char buffer[65536];
  ssize_t n = 0;
  do {
    n = ::read(c.fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  // End of pipe and read errors both close the job. An unfinished line in `pending` is dropped,
  // and the row count in run_jobs then reveals the loss.
  if (n <= 0) {
    ::close(c.fd);
    c.fd = -1;
    return false;
  }
  c.pending.append(buffer, static_cast<std::size_t>(n));
  // One read can hold several lines or stop inside one; the incomplete tail waits in `pending` for
  // the next read.
  for (std::size_t end; (end = c.pending.find('\n')) != std::string::npos;) {
    const std::string line = c.pending.substr(0, end);
    c.pending.erase(0, end + 1);
    if (line.starts_with("E")) {
      // Only the first error is kept. The cut removes "E ", and min guards against a line shorter
      // than that.
      if (error.empty()) error = line.substr(std::min<std::size_t>(2, line.size()));
      continue;
    }
    std::string why;
    std::optional<SimRow> row = parse_sim_row(line.substr(1), why);
    if (!row) throw SimFailure("a job sent a row that does not read back: " + why);
    rows.push_back(std::move(*row));
    progress.update(rows.size());
  }
  return true;
}

}  // namespace

std::vector<SimRow> run_jobs(const std::vector<SimWork>& work, int jobs,
                             const std::function<SimRow(const SimWork&)>& play,
                             SimProgress& progress) {
  // Never more jobs than items: 8 jobs for 3 items become 3. Empty work still gets one job, which
  // ends at once.
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(work.size(), 1))));
  // Nothing buffered here may be written twice, by a job as well.
  std::cout.flush();
  std::cerr.flush();
  Jobs set;
  set.start(work, jobs, play);
  std::vector<SimRow> rows;
  std::string error;
  for (std::size_t open = set.children().size(); open > 0 && error.empty();) {
    // Rebuilt each round, so pipes that have closed drop out.
    std::vector<pollfd> polls;
    for (const Jobs::Child& c : set.children())
      if (c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw SimFailure(std::string("poll: ") + std::strerror(errno));
    }
    for (Jobs::Child& c : set.children()) {
      if (c.fd < 0) continue;
      const auto it =
          std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == c.fd; });
      // Any event counts, not just POLLIN: a hang-up must also lead to a read, which finds the end
      // and closes the pipe.
      if (it != polls.end() && it->revents != 0 && !read_job(c, rows, error, progress)) --open;
    }
  }
  // A failed playthrough stops the run: the other jobs end with the set.
  if (!error.empty()) throw SimFailure("playthrough of " + error);
  // Waiting is left until every pipe has been read to its end; a job blocked on a full pipe would
  // otherwise never exit.
  if (!set.finish() || rows.size() != work.size())
    throw SimFailure("a job ended before its playthroughs were done");
  return rows;
}

}  // namespace gb
