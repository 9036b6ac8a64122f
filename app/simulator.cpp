#include "app/simulator.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "app/sim_grid.h"
#include "app/sim_playthrough.h"
#include "app/sim_profile.h"
#include "app/sim_report.h"
#include "app/sim_row.h"
#include "app/sim_summary.h"
#include "content/json_reader.h"

namespace gb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRunFile = "simulation.json";
constexpr const char* kRowsFile = "playthroughs.csv";
constexpr const char* kReportFile = "report.html";
constexpr int kMaxPlayers = 10'000'000;

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// --- The run's description, kept beside its output ---

struct CellInfo {
  int number = 1;
  std::string label;
  std::string content;  // "shipped", or a folder relative to the output
  std::vector<std::pair<std::string, bool>> remote;
  std::map<std::string, double> fills;
};

struct RunInfo {
  int players = 0;
  double minutes = 0;
  std::uint32_t seed = 0;
  std::vector<std::string> profiles;
  std::string grid;
  int shard = 1;
  int shards = 1;
  std::vector<CellInfo> cells;
};

std::string own_content(int cell) {
  return "cells/" + std::to_string(cell) + "/content";
}

nlohmann::json to_json(const RunInfo& r) {
  nlohmann::json j;
  j["players"] = r.players;
  j["minutes"] = r.minutes;
  j["seed"] = r.seed;
  j["profiles"] = r.profiles;
  j["grid"] = r.grid;
  j["shard"] = r.shard;
  j["shards"] = r.shards;
  j["cells"] = nlohmann::json::array();
  for (const CellInfo& c : r.cells) {
    nlohmann::json cell;
    cell["number"] = c.number;
    cell["label"] = c.label;
    cell["content"] = c.content;
    cell["remote"] = nlohmann::json::object();
    for (const auto& [key, on] : c.remote) cell["remote"][key] = on;
    cell["fills"] = c.fills;
    j["cells"].push_back(std::move(cell));
  }
  return j;
}

RunInfo read_run_info(const fs::path& dir) {
  const fs::path file = dir / kRunFile;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw Failure(file.string() + ": cannot be read; is " + dir.string() +
                  " the output of `gearbots simulate`?");
  try {
    const nlohmann::json j = nlohmann::json::parse(in);
    RunInfo r;
    r.players = j.at("players").get<int>();
    r.minutes = j.at("minutes").get<double>();
    r.seed = j.at("seed").get<std::uint32_t>();
    r.profiles = j.at("profiles").get<std::vector<std::string>>();
    r.grid = j.at("grid").get<std::string>();
    r.shard = j.at("shard").get<int>();
    r.shards = j.at("shards").get<int>();
    for (const nlohmann::json& c : j.at("cells")) {
      CellInfo cell;
      cell.number = c.at("number").get<int>();
      cell.label = c.at("label").get<std::string>();
      cell.content = c.at("content").get<std::string>();
      for (const auto& [key, on] : c.at("remote").items())
        cell.remote.emplace_back(key, on.get<bool>());
      cell.fills = c.at("fills").get<std::map<std::string, double>>();
      r.cells.push_back(std::move(cell));
    }
    if (r.players < 1 || r.profiles.empty() || r.cells.empty() || r.shards < 1 || r.shard < 1 ||
        r.shard > r.shards)
      throw Failure(file.string() + ": not a simulation's description");
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      const CellInfo& c = r.cells[i];
      // Cells are numbered in order, and a cell's content is the shipped one or its own folder:
      // a shard's description may come from another machine, and no path in it leads elsewhere.
      if (c.number != static_cast<int>(i) + 1 ||
          (c.content != "shipped" && c.content != own_content(c.number)))
        throw Failure(file.string() + ": cell " + std::to_string(i + 1) +
                      " is not as a run writes it");
    }
    return r;
  } catch (const nlohmann::json::exception& e) {
    throw Failure(file.string() + ": not a simulation's description: " + e.what());
  }
}

// --- Files ---

void write_file(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw Failure(file.string() + ": cannot be written");
}

std::vector<SimRow> read_rows(const fs::path& dir) {
  const fs::path file = dir / kRowsFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure(file.string() + ": cannot be read");
  std::string line;
  if (!std::getline(in, line) || line != sim_row_header())
    throw Failure(file.string() + ": line 1: not the header of a simulation's rows");
  std::vector<SimRow> rows;
  for (int number = 2; std::getline(in, line); ++number) {
    std::string error;
    std::optional<SimRow> row = parse_sim_row(line, error);
    if (!row) throw Failure(file.string() + ": line " + std::to_string(number) + ": " + error);
    rows.push_back(std::move(*row));
  }
  return rows;
}

void write_outputs(const fs::path& dir, const RunInfo& info, std::vector<SimRow> rows) {
  std::sort(rows.begin(), rows.end());
  std::string csv = sim_row_header() + "\n";
  for (const SimRow& r : rows) csv += sim_row_csv(r) + "\n";
  write_file(dir / kRowsFile, csv);
  std::vector<SimSummary> summaries;
  for (const CellInfo& cell : info.cells) {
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
    throw Failure(e.what());
  }
  write_file(dir / kRunFile, to_json(info).dump(2) + "\n");
}

// --- Cells and profiles ---

std::vector<SimProfile> load_profiles(const std::vector<std::string>& files) {
  std::vector<SimProfile> out;
  for (const std::string& f : files) out.push_back(load_profile(f));
  return out;
}

SimCell cell_of(const CellInfo& info, const fs::path& dir) {
  SimCell cell;
  cell.number = info.number;
  cell.label = info.label;
  cell.content_dir = info.content == "shipped" ? content_dir() : dir / info.content;
  cell.content = load_game_content(cell.content_dir);
  cell.remote = info.remote;
  cell.fills = info.fills;
  return cell;
}

CellInfo info_of(const SimCell& cell) {
  CellInfo info;
  info.number = cell.number;
  info.label = cell.label;
  info.content = cell.content_dir == content_dir() ? "shipped" : own_content(cell.number);
  info.remote = cell.remote;
  info.fills = cell.fills;
  return info;
}

// --- Running playthroughs ---

struct Work {
  int cell = 0;
  int player = 0;
};

SimRow play_one(const Work& w, const SimCell& cell, const std::vector<SimProfile>& profiles,
                const RunInfo& info, bool keep_commands, SimPlaythrough* kept = nullptr) {
  const SimProfile& profile = profiles[static_cast<std::size_t>(w.player - 1) % profiles.size()];
  SimPlaythroughSetup setup;
  setup.cell = &cell;
  setup.profile = &profile;
  setup.seed = player_seed(info.seed, w.cell, w.player);
  setup.minutes = info.minutes;
  setup.keep_commands = keep_commands;
  SimPlaythrough p = run_playthrough(setup);
  p.row.cell = w.cell;
  p.row.player = w.player;
  p.row.profile = profile.name;
  if (kept != nullptr) *kept = p;
  return p.row;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void run_child(int fd, const std::vector<Work>& work, std::size_t first,
                            std::size_t step, const std::vector<SimCell>& cells,
                            const std::vector<SimProfile>& profiles, const RunInfo& info) {
  for (std::size_t i = first; i < work.size(); i += step) {
    std::string line;
    try {
      line = "R" +
             sim_row_csv(play_one(work[i], cells[static_cast<std::size_t>(work[i].cell - 1)],
                                  profiles, info, false)) +
             "\n";
    } catch (const std::exception& e) {
      std::string message = e.what();
      std::replace(message.begin(), message.end(), '\n', ' ');
      write_all(fd, "E cell " + std::to_string(work[i].cell) + " player " +
                        std::to_string(work[i].player) + ": " + message + "\n");
      ::_exit(3);
    }
    if (!write_all(fd, line)) ::_exit(4);
  }
  ::_exit(0);
}

class Progress {
 public:
  Progress(std::ostream& err, bool on, std::size_t total)
      : err_(err), on_(on), total_(total), start_(std::chrono::steady_clock::now()) {}

  void update(std::size_t done) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total_ && now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    char text[160];
    std::snprintf(text, sizeof text, "\rsimulate: %zu/%zu done, %.1f/s, %.0f s left   ", done,
                  total_, rate, left);
    err_ << text << std::flush;
    if (done == total_) err_ << '\n';
  }

 private:
  std::ostream& err_;
  bool on_;
  std::size_t total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_{};
};

// Runs the work on `jobs` processes: the game keeps process-wide state, so each playthrough
// runs in a process of its own choosing, never beside another in one.
std::vector<SimRow> run_work(const std::vector<Work>& work, int jobs,
                             const std::vector<SimCell>& cells,
                             const std::vector<SimProfile>& profiles, const RunInfo& info,
                             Progress& progress) {
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(work.size(), 1))));
  std::cout.flush();
  std::cerr.flush();
  struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
  };
  std::vector<Child> children;
  for (int j = 0; j < jobs; ++j) {
    int fds[2];
    if (::pipe(fds) != 0) throw Failure(std::string("cannot make a pipe: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) throw Failure(std::string("cannot start a job: ") + std::strerror(errno));
    if (pid == 0) {
      ::close(fds[0]);
      for (const Child& c : children) ::close(c.fd);
      run_child(fds[1], work, static_cast<std::size_t>(j), static_cast<std::size_t>(jobs), cells,
                profiles, info);
    }
    ::close(fds[1]);
    children.push_back({pid, fds[0], {}});
  }
  std::vector<SimRow> rows;
  std::string error;
  std::size_t open = children.size();
  while (open > 0) {
    std::vector<pollfd> polls;
    for (const Child& c : children)
      if (c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw Failure(std::string("poll: ") + std::strerror(errno));
    }
    for (Child& c : children) {
      if (c.fd < 0) continue;
      const auto it =
          std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == c.fd; });
      if (it == polls.end() || it->revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(c.fd);
        c.fd = -1;
        --open;
        continue;
      }
      c.pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = c.pending.find('\n')) != std::string::npos;) {
        const std::string line = c.pending.substr(0, end);
        c.pending.erase(0, end + 1);
        if (line.starts_with("E")) {
          if (error.empty()) error = line.substr(2);
          continue;
        }
        std::string why;
        std::optional<SimRow> row = parse_sim_row(line.substr(1), why);
        if (!row) throw Failure("a job sent a row that does not read back: " + why);
        rows.push_back(std::move(*row));
        progress.update(rows.size());
      }
    }
  }
  bool failed = false;
  for (const Child& c : children) {
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  if (!error.empty()) throw Failure("playthrough of " + error);
  if (failed || rows.size() != work.size())
    throw Failure("a job ended before its playthroughs were done");
  return rows;
}

std::vector<std::string> absolute_profiles(const SimulateOptions& o) {
  std::vector<fs::path> files = o.profiles.empty() ? shipped_profiles() : o.profiles;
  if (files.empty())
    throw Failure("no profiles: " + (content_dir() / "profiles").string() + " holds none");
  std::vector<std::string> out;
  for (const fs::path& f : files) out.push_back(fs::absolute(f).lexically_normal().string());
  return out;
}

int run_checked(const SimulateOptions& o, std::ostream& out, std::ostream& err) {
  if (o.players < 1 || o.players > kMaxPlayers)
    throw Failure("--players must be from 1 to " + std::to_string(kMaxPlayers));
  if (!(o.minutes > 0) || o.minutes > 24 * 60)
    throw Failure("--minutes must be above 0 and at most 1440");
  RunInfo info;
  info.players = o.players;
  info.minutes = o.minutes;
  info.seed = o.seed;
  info.profiles = absolute_profiles(o);
  info.shard = o.shard;
  info.shards = o.shards;
  const std::vector<SimProfile> profiles = load_profiles(info.profiles);
  std::optional<SimGrid> grid;
  if (o.grid) {
    grid = load_grid(*o.grid);
    info.grid = fs::absolute(*o.grid).lexically_normal().string();
  }
  fs::create_directories(o.out);
  const std::vector<SimCell> cells = make_cells(grid, o.grid.value_or(""), o.out / "cells");
  for (const SimCell& c : cells) info.cells.push_back(info_of(c));
  std::vector<Work> work;
  const std::size_t total = cells.size() * static_cast<std::size_t>(o.players);
  for (std::size_t i = 0; i < total; ++i)
    if (static_cast<int>(i % static_cast<std::size_t>(o.shards)) == o.shard - 1)
      work.push_back({static_cast<int>(i / static_cast<std::size_t>(o.players)) + 1,
                      static_cast<int>(i % static_cast<std::size_t>(o.players)) + 1});
  const int jobs =
      o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  Progress progress(err, o.progress, work.size());
  const auto start = std::chrono::steady_clock::now();
  std::vector<SimRow> rows = run_work(work, jobs, cells, profiles, info, progress);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  write_outputs(o.out, info, std::move(rows));
  const int used = std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(work.size(), 1)));
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  const double cpu =
      static_cast<double>(children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
      static_cast<double>(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
  const double n = static_cast<double>(work.size());
  char text[320];
  std::snprintf(text, sizeof text,
                "simulated %zu playthroughs x %g min of game time in %.1f s on %d jobs: %.2f "
                "playthroughs per core-second (%.1f CPU-seconds, %.2f per CPU-second); wrote %s\n",
                work.size(), o.minutes, seconds, used, seconds > 0 ? n / (seconds * used) : 0.0,
                cpu, cpu > 0 ? n / cpu : 0.0, o.out.string().c_str());
  out << text;
  return kAllPassed;
}

int merge_checked(const std::vector<fs::path>& dirs, const fs::path& out, std::ostream& text) {
  if (dirs.empty()) throw Failure("merge needs the output folders of the shards");
  std::vector<RunInfo> infos;
  for (const fs::path& d : dirs) infos.push_back(read_run_info(d));
  const RunInfo& first = infos.front();
  std::set<int> seen;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    RunInfo a = infos[i], b = first;
    a.shard = b.shard = 0;
    if (to_json(a) != to_json(b))
      throw Failure(dirs[i].string() + " is a shard of another simulation than " +
                    dirs[0].string());
    if (!seen.insert(infos[i].shard).second)
      throw Failure(dirs[i].string() + ": shard " + std::to_string(infos[i].shard) +
                    " is given twice");
  }
  if (static_cast<int>(seen.size()) != first.shards)
    throw Failure("shards missing: " + std::to_string(seen.size()) + " of " +
                  std::to_string(first.shards) + " given");
  std::vector<SimRow> rows;
  std::set<std::pair<int, int>> players;
  for (const fs::path& d : dirs)
    for (SimRow& r : read_rows(d)) {
      if (r.cell > static_cast<int>(first.cells.size()) || r.player > first.players)
        throw Failure(d.string() + ": cell " + std::to_string(r.cell) + " player " +
                      std::to_string(r.player) + " is not in the run");
      if (!players.insert({r.cell, r.player}).second)
        throw Failure(d.string() + ": cell " + std::to_string(r.cell) + " player " +
                      std::to_string(r.player) + " is in two shards");
      rows.push_back(std::move(r));
    }
  const std::size_t expected = first.cells.size() * static_cast<std::size_t>(first.players);
  if (rows.size() != expected)
    throw Failure("the shards hold " + std::to_string(rows.size()) + " playthroughs of " +
                  std::to_string(expected));
  fs::create_directories(out);
  for (const CellInfo& c : first.cells)
    if (c.content != "shipped") {
      fs::create_directories(out / c.content);
      fs::copy(dirs[0] / c.content, out / c.content,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  RunInfo merged = first;
  merged.shard = merged.shards = 1;
  write_outputs(out, merged, std::move(rows));
  text << "merged " << dirs.size() << " shards (" << expected << " playthroughs) into "
       << out.string() << '\n';
  return kAllPassed;
}

int replay_checked(const fs::path& dir, int number, std::ostream& out, std::ostream& err) {
  const RunInfo info = read_run_info(dir);
  const std::vector<SimRow> rows = read_rows(dir);
  if (number < 1 || static_cast<std::size_t>(number) > rows.size())
    throw Failure("row " + std::to_string(number) + " is not in " + (dir / kRowsFile).string() +
                  " (rows 1 to " + std::to_string(rows.size()) + ")");
  const SimRow& row = rows[static_cast<std::size_t>(number - 1)];
  const auto cell_info = std::find_if(info.cells.begin(), info.cells.end(),
                                      [&](const CellInfo& c) { return c.number == row.cell; });
  if (cell_info == info.cells.end())
    throw Failure("row " + std::to_string(number) + " names no cell of the run");
  const SimCell cell = cell_of(*cell_info, dir);
  const std::vector<SimProfile> profiles = load_profiles(info.profiles);
  SimPlaythrough p;
  const SimRow again = play_one({row.cell, row.player}, cell, profiles, info, true, &p);
  if (sim_row_csv(again) != sim_row_csv(row))
    err << "gearbots: the playthrough no longer comes out as its row: the game, its content "
           "or the profile changed since the run\n";
  out << "# Playthrough of cell " << row.cell << " (" << cell_info->label << "), player "
      << row.player << ", profile " << row.profile << ", seed " << row.seed << ".\n";
  out << "# Written by `gearbots simulate replay " << dir.string() << " " << number << "`.\n";
  if (cell_info->content != "shipped")
    out << "# Its content: GEARBOTS_CONTENT=" << fs::absolute(dir / cell_info->content).string()
        << " gearbots run FILE\n";
  for (const std::string& line : p.commands) out << line << '\n';
  out << "# The state the playthrough reached.\n";
  for (const std::string& line : p.end_checks) out << line << '\n';
  return kAllPassed;
}

template <class F>
int guarded(std::ostream& err, F&& f) {
  try {
    return f();
  } catch (const Failure& e) {
    err << "gearbots: " << e.what() << '\n';
  } catch (const ContentError& e) {
    err << "gearbots: " << e.what() << '\n';
  } catch (const fs::filesystem_error& e) {
    err << "gearbots: " << e.what() << '\n';
  } catch (const SimError& e) {
    err << "gearbots: the simulated player's command failed: " << e.what() << '\n';
  }
  return kCannotRun;
}

}  // namespace

bool parse_shard(const std::string& text, int& shard, int& shards) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  try {
    std::size_t a = 0, b = 0;
    const int k = std::stoi(text.substr(0, slash), &a);
    const int n = std::stoi(text.substr(slash + 1), &b);
    if (a != slash || b != text.size() - slash - 1 || k < 1 || n < 1 || k > n) return false;
    shard = k;
    shards = n;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int run_simulate(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
  return guarded(err, [&] { return run_checked(options, out, err); });
}

int merge_simulations(const std::vector<fs::path>& shards, const fs::path& out,
                      std::ostream& out_text, std::ostream& err) {
  return guarded(err, [&] { return merge_checked(shards, out, out_text); });
}

int replay_simulation(const fs::path& dir, int row, std::ostream& out, std::ostream& err) {
  return guarded(err, [&] { return replay_checked(dir, row, out, err); });
}

}  // namespace gb
