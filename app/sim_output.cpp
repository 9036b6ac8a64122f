/*
 * Writes a simulation's folder and reads it back. write_outputs sorts the rows, saves them,
 * derives each cell's summary and the report from them, and writes the description last.
 * read_run_info and read_rows load the description and the rows again, turning what does not fit
 * into SimFailure. own_content_in and profile_copy_in find the run's copied inputs and refuse
 * links on the way to them.
 */
#include "app/sim_output.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/sim_report.h"
#include "app/sim_summary.h"

namespace gb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRunFile = "simulation.json";
constexpr const char* kRowsFile = "playthroughs.csv";
constexpr const char* kReportFile = "report.html";

// Must stay in step with from_json, which asks for each key with at() and throws when one is
// missing.
nlohmann::json to_json(const SimRunInfo& r) {
  nlohmann::json j;
  j["players"] = r.players;
  j["minutes"] = r.minutes;
  j["seed"] = r.seed;
  j["profiles"] = r.profiles;
  j["grid"] = r.grid;
  j["shard"] = r.shard;
  j["shards"] = r.shards;
  j["cells"] = nlohmann::json::array();
  for (const SimCellInfo& c : r.cells) {
    nlohmann::json cell;
    cell["number"] = c.number;
    cell["label"] = c.label;
    cell["content"] = c.content;
    // Made even when there is nothing to put in it: without it the key would be absent and
    // from_json would throw.
    cell["remote"] = nlohmann::json::object();
    for (const auto& [key, on] : c.remote) cell["remote"][key] = on;
    cell["fills"] = c.fills;
    j["cells"].push_back(std::move(cell));
  }
  return j;
}

SimRunInfo from_json(const nlohmann::json& j) {
  SimRunInfo r;
  r.players = j.at("players").get<int>();
  r.minutes = j.at("minutes").get<double>();
  r.seed = j.at("seed").get<std::uint32_t>();
  r.profiles = j.at("profiles").get<std::vector<std::string>>();
  r.grid = j.at("grid").get<std::string>();
  r.shard = j.at("shard").get<int>();
  r.shards = j.at("shards").get<int>();
  for (const nlohmann::json& c : j.at("cells")) {
    SimCellInfo cell;
    cell.number = c.at("number").get<int>();
    cell.label = c.at("label").get<std::string>();
    cell.content = c.at("content").get<std::string>();
    // The library keeps an object's keys sorted, so these come back in key order, whatever order
    // they were written in.
    for (const auto& [key, on] : c.at("remote").items())
      cell.remote.emplace_back(key, on.get<bool>());
    cell.fills = c.at("fills").get<std::map<std::string, double>>();
    r.cells.push_back(std::move(cell));
  }
  return r;
}

void write_file(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed open leaves the stream in a failed state, so this one check covers opening, writing
  // and flushing.
  if (!out.flush()) throw SimFailure(file.string() + ": cannot be written");
}

}  // namespace

std::string sim_own_content(int cell) {
  return "cells/" + std::to_string(cell) + "/content";
}

namespace {

// DIR / RELATIVE, each folder on the way a real folder, not a link.
fs::path real_folders_to(const fs::path& dir, const fs::path& relative) {
  fs::path at = dir;
  for (const fs::path& part : relative) {
    at /= part;
    // symlink_status does not follow links, so a link to a folder is refused like a missing one.
    // For "cells/3/content" the checks are on cells, cells/3 and cells/3/content; DIR itself is
    // not checked.
    if (fs::symlink_status(at).type() != fs::file_type::directory)
      throw SimFailure(at.string() + ": not a folder as a run writes it (missing, or a link)");
  }
  return at;
}

}  // namespace

std::string sim_profile_copy(std::size_t k) {
  return "profiles/" + std::to_string(k) + ".json";
}

fs::path profile_copy_in(const fs::path& dir, std::size_t k) {
  const fs::path relative = sim_profile_copy(k);
  const fs::path at = real_folders_to(dir, relative.parent_path()) / relative.filename();
  if (fs::symlink_status(at).type() != fs::file_type::regular)
    throw SimFailure(at.string() + ": not a file as a run writes it (missing, or a link)");
  return at;
}

fs::path own_content_in(const fs::path& dir, int cell) {
  const fs::path at = real_folders_to(dir, sim_own_content(cell));
  // Looks one level deep, which is enough because a folder inside is refused as well.
  for (const fs::directory_entry& e : fs::directory_iterator(at))
    if (e.symlink_status().type() != fs::file_type::regular)
      throw SimFailure(e.path().string() + ": not a file as a run writes it (a link or a folder)");
  return at;
}

SimRunInfo read_run_info(const fs::path& dir) {
  const fs::path file = dir / kRunFile;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw SimFailure(file.string() + ": cannot be read; is " + dir.string() +
                     " the output of `gearbots simulate`?");
  SimRunInfo r;
  try {
    r = from_json(nlohmann::json::parse(in));
  } catch (const nlohmann::json::exception& e) {
    throw SimFailure(file.string() + ": not a simulation's description: " + e.what());
  }
  if (r.players < 1 || r.profiles.empty() || r.cells.empty() || r.shards < 1 || r.shard < 1 ||
      r.shard > r.shards)
    throw SimFailure(file.string() + ": not a simulation's description");
  for (std::size_t i = 0; i < r.cells.size(); ++i) {
    const SimCellInfo& c = r.cells[i];
    // A label is written into a replay's comment: a line break would start a command.
    const bool one_line = std::none_of(c.label.begin(), c.label.end(),
                                       [](char ch) { return ch == '\n' || ch == '\r'; });
    // Cells are numbered from 1 without gaps, in order. The third must say 3, and its content must
    // be "shipped" or exactly "cells/3/content", so the description cannot point to any other
    // folder.
    if (c.number != static_cast<int>(i) + 1 || !one_line ||
        (c.content != "shipped" && c.content != sim_own_content(c.number)))
      throw SimFailure(file.string() + ": cell " + std::to_string(i + 1) +
                       " is not as a run writes it");
  }
  return r;
}

std::vector<SimRow> read_rows(const fs::path& dir) {
  const fs::path file = dir / kRowsFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SimFailure(file.string() + ": cannot be read");
  std::string line;
  if (!std::getline(in, line) || line != sim_row_header())
    throw SimFailure(file.string() + ": line 1: not the header of a simulation's rows");
  std::vector<SimRow> rows;
  for (int number = 2; std::getline(in, line); ++number) {
    std::string error;
    std::optional<SimRow> row = parse_sim_row(line, error);
    if (!row) throw SimFailure(file.string() + ": line " + std::to_string(number) + ": " + error);
    rows.push_back(std::move(*row));
  }
  return rows;
}

void write_outputs(const fs::path& dir, const SimRunInfo& info, std::vector<SimRow> rows) {
  // Sorting first makes the output independent of the order in which jobs or shards delivered the
  // rows. The vector is a copy, so the caller's order stays as it was.
  std::sort(rows.begin(), rows.end());
  std::string csv = sim_row_header() + "\n";
  for (const SimRow& r : rows) csv += sim_row_csv(r) + "\n";
  // DIR must exist by now; the folders created further down are only those of the cells.
  write_file(dir / kRowsFile, csv);
  std::vector<SimSummary> summaries;
  for (const SimCellInfo& cell : info.cells) {
    std::vector<SimRow> own;
    for (const SimRow& r : rows)
      if (r.cell == cell.number) own.push_back(r);
    summaries.push_back(summarize(cell.number, cell.label, own));
    const fs::path cell_dir = dir / "cells" / std::to_string(cell.number);
    fs::create_directories(cell_dir);
    write_file(cell_dir / "summary.csv", summary_csv(summaries.back()));
  }
  try {
    write_file(dir / kReportFile,
               make_report(summaries, "gearbots simulation: " + std::to_string(rows.size()) +
                                          " playthroughs"));
  } catch (const std::runtime_error& e) {
    throw SimFailure(e.what());
  }
  // Written last, so in a new folder a run that failed earlier leaves no description and
  // read_run_info refuses it.
  write_file(dir / kRunFile, to_json(info).dump(2) + "\n");
}

}  // namespace gb
