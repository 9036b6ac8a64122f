/*
 * Runs, merges and replays batches of simulated players. A run numbers every pair of cell and
 * player, takes its shard's part of them, plays these on parallel jobs and writes the rows with a
 * description of the run. A merge checks that the folders given are the shards of one run before
 * it writes their rows as a single run. A replay reads one row back, plays it again from the same
 * seed inputs and prints its commands as a script. All three entry points go through guarded,
 * which turns the expected exceptions into a message and an exit status.
 */
#include "app/simulator.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "app/runner.h"
#include "app/sim_grid.h"
#include "app/sim_jobs.h"
#include "app/sim_output.h"
#include "app/sim_playthrough.h"
#include "app/sim_profile.h"
#include "content/json_reader.h"

namespace gb {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxPlayers = 10'000'000;

// Keeps the order of the files, on which the choice of profile in play_one depends.
std::vector<SimProfile> load_profiles(const std::vector<std::string>& files) {
  std::vector<SimProfile> out;
  for (const std::string& f : files) out.push_back(load_profile(f));
  return out;
}

// Rebuilds a cell from its recorded description for a replay. Content named "shipped" comes from
// the current content folder, other content from the run's own folder.
SimCell cell_of(const SimCellInfo& info, const fs::path& dir) {
  SimCell cell;
  cell.number = info.number;
  cell.label = info.label;
  cell.content_dir = info.content == "shipped" ? content_dir() : own_content_in(dir, info.number);
  cell.content = load_game_content(cell.content_dir);
  cell.remote = info.remote;
  cell.fills = info.fills;
  return cell;
}

// The reverse of cell_of: the content folder is reduced to "shipped" or to a name made from the
// cell number, which is later joined to the run's folder.
SimCellInfo info_of(const SimCell& cell) {
  SimCellInfo info;
  info.number = cell.number;
  info.label = cell.label;
  info.content = cell.content_dir == content_dir() ? "shipped" : sim_own_content(cell.number);
  info.remote = cell.remote;
  info.fills = cell.fills;
  return info;
}

SimRow play_one(const SimWork& w, const SimCell& cell, const std::vector<SimProfile>& profiles,
                const SimRunInfo& info, bool keep_commands, SimPlaythrough* kept = nullptr) {
  // Players take the profiles in turn: with 3 profiles, players 1 and 4 both get the first. The
  // list must not be empty, as its size is the divisor.
  const SimProfile& profile = profiles[static_cast<std::size_t>(w.player - 1) % profiles.size()];
  SimPlaythroughSetup setup;
  setup.cell = &cell;
  setup.profile = &profile;
  // The seed is made from the run's seed, the cell and the player alone, so it is the same in any
  // shard, on any job and in a replay.
  setup.seed = player_seed(info.seed, w.cell, w.player);
  setup.minutes = info.minutes;
  setup.keep_commands = keep_commands;
  SimPlaythrough p = run_playthrough(setup);
  p.row.cell = w.cell;
  p.row.player = w.player;
  p.row.profile = profile.name;
  // Copied after the row is filled in, so the caller's copy carries the cell, player and profile
  // too.
  if (kept != nullptr) *kept = p;
  return p.row;
}

// The run keeps its own copy of each profile, so a replay reads nothing outside the run.
void copy_profiles(const std::vector<std::string>& profiles, const fs::path& out) {
  // Copies are numbered from 1 in list order. own_profiles reads them back by the same numbers,
  // which keeps each player on the same profile in a replay.
  fs::create_directories(out / "profiles");
  for (std::size_t k = 0; k < profiles.size(); ++k)
    fs::copy_file(profiles[k], out / sim_profile_copy(k + 1), fs::copy_options::overwrite_existing);
}

// The profiles of a run, read from its own copies.
std::vector<SimProfile> own_profiles(const SimRunInfo& info, const fs::path& dir) {
  std::vector<std::string> files;
  for (std::size_t k = 1; k <= info.profiles.size(); ++k)
    files.push_back(profile_copy_in(dir, k).string());
  return load_profiles(files);
}

std::vector<std::string> absolute_profiles(const SimulateOptions& o) {
  std::vector<fs::path> files = o.profiles.empty() ? shipped_profiles() : o.profiles;
  if (files.empty())
    throw SimFailure("no profiles: " + (content_dir() / "profiles").string() + " holds none");
  std::vector<std::string> out;
  for (const fs::path& f : files) out.push_back(fs::absolute(f).lexically_normal().string());
  return out;
}

int run_checked(const SimulateOptions& o, std::ostream& out, std::ostream& err) {
  if (o.players < 1 || o.players > kMaxPlayers)
    throw SimFailure("--players must be from 1 to " + std::to_string(kMaxPlayers));
  // The negated test also refuses NaN, for which "minutes > 0" is false.
  if (!(o.minutes > 0) || o.minutes > 24 * 60)
    throw SimFailure("--minutes must be above 0 and at most 1440");
  SimRunInfo info;
  info.players = o.players;
  info.minutes = o.minutes;
  info.seed = o.seed;
  info.profiles = absolute_profiles(o);
  info.shard = o.shard;
  info.shards = o.shards;
  // Loaded before the output folder is created, so a profile that fails to load stops the run with
  // nothing written.
  const std::vector<SimProfile> profiles = load_profiles(info.profiles);
  std::optional<SimGrid> grid;
  if (o.grid) {
    grid = load_grid(*o.grid);
    info.grid = fs::absolute(*o.grid).lexically_normal().string();
  }
  fs::create_directories(o.out);
  copy_profiles(info.profiles, o.out);
  const std::vector<SimCell> cells = make_cells(grid, o.grid.value_or(""), o.out / "cells");
  for (const SimCell& c : cells) info.cells.push_back(info_of(c));
  std::vector<SimWork> work;
  const std::size_t total = cells.size() * static_cast<std::size_t>(o.players);
  // The index runs through all players of cell 1, then of cell 2 and so on, and shard K of N takes
  // those with i % N equal to K - 1. With 2 cells, 3 players and 2 shards, shard 1 gets i = 0, 2
  // and 4: cell 1 player 1, cell 1 player 3 and cell 2 player 2. No pair falls to two shards, and
  // merge_checked tests for that.
  for (std::size_t i = 0; i < total; ++i)
    if (static_cast<int>(i % static_cast<std::size_t>(o.shards)) == o.shard - 1)
      work.push_back({static_cast<int>(i / static_cast<std::size_t>(o.players)) + 1,
                      static_cast<int>(i % static_cast<std::size_t>(o.players)) + 1});
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const int jobs =
      o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  SimProgress progress(err, o.progress, work.size());
  const auto start = std::chrono::steady_clock::now();
  const auto play = [&](const SimWork& w) {
    // Work items number the cells from 1 by position, so cell 1 is cells[0].
    return play_one(w, cells[static_cast<std::size_t>(w.cell - 1)], profiles, info, false);
  };
  std::vector<SimRow> rows = run_jobs(work, jobs, play, progress);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  write_outputs(o.out, info, std::move(rows));
  // A shard can have fewer playthroughs than jobs, or none when there are more shards than
  // playthroughs; the floor of 1 keeps the divisor below from being zero.
  const int used = std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(work.size(), 1)));
  // RUSAGE_CHILDREN adds up only child processes that have ended and been waited for, so it is
  // read after run_jobs.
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
  if (dirs.empty()) throw SimFailure("merge needs the output folders of the shards");
  std::vector<SimRunInfo> infos;
  for (const fs::path& d : dirs) infos.push_back(read_run_info(d));
  const SimRunInfo& first = infos.front();
  std::set<int> seen;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    // The shard number is the one field allowed to differ, so both copies have it set to 0 before
    // the comparison.
    SimRunInfo a = infos[i], b = first;
    a.shard = b.shard = 0;
    if (a != b)
      throw SimFailure(dirs[i].string() + " is a shard of another simulation than " +
                       dirs[0].string());
    if (!seen.insert(infos[i].shard).second)
      throw SimFailure(dirs[i].string() + ": shard " + std::to_string(infos[i].shard) +
                       " is given twice");
  }
  // Repeated shards were refused above, so comparing the count is enough: shards 1 and 3 of 3 give
  // "2 of 3".
  if (static_cast<int>(seen.size()) != first.shards)
    throw SimFailure("shards missing: " + std::to_string(seen.size()) + " of " +
                     std::to_string(first.shards) + " given");
  std::vector<SimRow> rows;
  std::set<std::pair<int, int>> players;
  for (const fs::path& d : dirs)
    for (SimRow& r : read_rows(d)) {
      if (r.cell > static_cast<int>(first.cells.size()) || r.player > first.players)
        throw SimFailure(d.string() + ": cell " + std::to_string(r.cell) + " player " +
                         std::to_string(r.player) + " is not in the run");
      // As no pair can appear twice, the row count checked below shows whether any is missing: 2
      // cells of 10 players must give 20 rows.
      if (!players.insert({r.cell, r.player}).second)
        throw SimFailure(d.string() + ": cell " + std::to_string(r.cell) + " player " +
                         std::to_string(r.player) + " is in two shards");
      rows.push_back(std::move(r));
    }
  const std::size_t expected = first.cells.size() * static_cast<std::size_t>(first.players);
  if (rows.size() != expected)
    throw SimFailure("the shards hold " + std::to_string(rows.size()) + " playthroughs of " +
                     std::to_string(expected));
  // Every cell's content and profile copy checked before anything is written.
  std::vector<std::pair<fs::path, std::string>> contents;
  for (const SimCellInfo& c : first.cells)
    if (c.content != "shipped") contents.emplace_back(own_content_in(dirs[0], c.number), c.content);
  std::vector<fs::path> profile_copies;
  for (std::size_t k = 1; k <= first.profiles.size(); ++k)
    profile_copies.push_back(profile_copy_in(dirs[0], k));
  fs::create_directories(out / "profiles");
  for (const auto& [from, to] : contents) {
    fs::create_directories(out / to);
    fs::copy(from, out / to, fs::copy_options::overwrite_existing);
  }
  for (std::size_t k = 0; k < profile_copies.size(); ++k)
    fs::copy_file(profile_copies[k], out / sim_profile_copy(k + 1),
                  fs::copy_options::overwrite_existing);
  SimRunInfo merged = first;
  merged.shard = merged.shards = 1;
  write_outputs(out, merged, std::move(rows));
  text << "merged " << dirs.size() << " shards (" << expected << " playthroughs) into "
       << out.string() << '\n';
  return kAllPassed;
}

int replay_checked(const fs::path& dir, int number, std::ostream& out, std::ostream& err) {
  const SimRunInfo info = read_run_info(dir);
  const std::vector<SimRow> rows = read_rows(dir);
  if (number < 1 || static_cast<std::size_t>(number) > rows.size())
    throw SimFailure("row " + std::to_string(number) + " is not in " +
                     (dir / "playthroughs.csv").string() + " (rows 1 to " +
                     std::to_string(rows.size()) + ")");
  const SimRow& row = rows[static_cast<std::size_t>(number - 1)];
  const auto cell_info = std::find_if(info.cells.begin(), info.cells.end(),
                                      [&](const SimCellInfo& c) { return c.number == row.cell; });
  if (cell_info == info.cells.end())
    throw SimFailure("row " + std::to_string(number) + " names no cell of the run");
  const SimCell cell = cell_of(*cell_info, dir);
  const std::vector<SimProfile> profiles = own_profiles(info, dir);
  SimPlaythrough p;
  // Asks for the commands to be kept, which a normal run does not; the script below is written
  // from them.
  const SimRow again = play_one({row.cell, row.player}, cell, profiles, info, true, &p);
  // Both rows are compared as the CSV text they would be written as. A mismatch only warns: the
  // script is still printed and the status is still kAllPassed.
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

// Passes on the status of f when nothing is thrown. The listed types become one line on err and
// kCannotRun; any other exception goes on to the caller.
template <class F>
int guarded(std::ostream& err, F&& f) {
  try {
    return f();
  } catch (const SimFailure& e) {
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
    // Each number must use up its whole part: "1/2/3" splits at the first slash and is refused
    // because stoi stops after the 2.
    if (a != slash || b != text.size() - slash - 1 || k < 1 || n < 1 || k > n) return false;
    // Set only after every check, so a refused text leaves the caller's values as they were.
    shard = k;
    shards = n;
    return true;
  } catch (const std::exception&) {
    // stoi throws on text that does not begin with a number and on a number too large for int.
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
