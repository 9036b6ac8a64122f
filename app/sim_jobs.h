#pragma once
// Playthroughs spread over local processes. The game keeps process-wide state, so playthroughs
// never run beside each other in one process: each job is a process of its own, forked with
// everything read, sending its rows back through a pipe.
#include <functional>
#include <ostream>
#include <vector>

#include "app/sim_row.h"

namespace gb {

struct SimWork {
  int cell = 0;    // 1-based
  int player = 0;  // 1-based
};

// A progress line on `err` (done, rate, time left), when `on`.
class SimProgress {
 public:
  SimProgress(std::ostream& err, bool on, std::size_t total);
  void update(std::size_t done);

 private:
  std::ostream& err_;
  bool on_;
  std::size_t total_;
  double start_;
  double last_ = -1;
};

// Plays every item on `jobs` processes and returns the rows in the order they came. A job that
// throws or dies stops the run with SimFailure naming the playthrough.
std::vector<SimRow> run_jobs(const std::vector<SimWork>& work, int jobs,
                             const std::function<SimRow(const SimWork&)>& play,
                             SimProgress& progress);

}  // namespace gb
