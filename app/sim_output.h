#pragma once
// The output folder of a simulation: its description (options, profiles, cells), its rows, each
// cell's summary and the report. Everything but the description is made from the rows alone, so
// shards merged write exactly what one run writes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/sim_row.h"

namespace gb {

// A simulation cannot go on; the text says why, naming the file.
class SimFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SimCellInfo {
  int number = 1;
  std::string label;
  std::string content;  // "shipped", or sim_own_content(number)
  std::vector<std::pair<std::string, bool>> remote;
  std::map<std::string, double> fills;

  bool operator==(const SimCellInfo&) const = default;
};

struct SimRunInfo {
  int players = 0;
  double minutes = 0;
  std::uint32_t seed = 0;
  std::vector<std::string> profiles;  // absolute paths
  std::string grid;                   // absolute path, or empty
  int shard = 1;
  int shards = 1;
  std::vector<SimCellInfo> cells;

  bool operator==(const SimRunInfo&) const = default;
};

// The folder, relative to the output, of a cell's own content.
std::string sim_own_content(int cell);
// DIR's folder of a cell's own content, checked to be as a run writes it: real folders down to
// it and plain files in it, so no link in a shard from another machine leads outside DIR.
// Throws SimFailure naming what is not.
std::filesystem::path own_content_in(const std::filesystem::path& dir, int cell);
// The file, relative to the output, of the run's copy of its K-th profile (1-based): a replay
// reads the copy, never the path the description names.
std::string sim_profile_copy(std::size_t k);
// DIR's copy of its K-th profile, checked as own_content_in checks a cell's content.
std::filesystem::path profile_copy_in(const std::filesystem::path& dir, std::size_t k);

// Reads DIR's description; throws SimFailure for anything a run would not have written, also a
// content folder other than the cell's own: a shard's folder may come from another machine.
SimRunInfo read_run_info(const std::filesystem::path& dir);
// Reads DIR's rows; throws SimFailure naming the line of one that does not read.
std::vector<SimRow> read_rows(const std::filesystem::path& dir);
// Writes the rows in cell and player order, the summaries, the report and the description.
void write_outputs(const std::filesystem::path& dir, const SimRunInfo& info,
                   std::vector<SimRow> rows);

}  // namespace gb
