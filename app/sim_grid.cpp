/*
 * Expands a simulator grid into cells, one for each combination of parameter values. load_grid
 * reads and checks the parameters and bounds the number of combinations; make_cells walks them and
 * sorts each picked value into a content change, a remote switch or a fill rate. Changed content
 * is written to the cell's own folder and loaded back through load_game_content, while other cells
 * load the shipped folder. write_cell_content relies on read_parameter having refused field paths
 * that pointer_of cannot parse.
 */
#include "app/sim_grid.h"

#include <algorithm>
#include <fstream>

#include "app/sim_json.h"
#include "app/sim_profile.h"
#include "services/RemoteConfig.h"

namespace gb {

namespace {

// Each cell loads and holds a whole GameContent, so the count is bounded before any is made.
constexpr std::size_t kMaxCells = 10'000;
// Serves twice: a grid may change only these files, and a changed cell gets a copy of them all,
// touched or not.
const char* const kContentFiles[] = {"game.json", "robots.json", "missions.json", "rig.json",
                                     "ads.json"};

bool is_content_file(const std::string& name) {
  return std::any_of(std::begin(kContentFiles), std::end(kContentFiles),
                     [&](const char* f) { return name == f; });
}

// "robots[1].price" as a pointer into the file's JSON; nullopt when it is not a field path.
std::optional<nlohmann::json::json_pointer> pointer_of(const std::string& field) {
  // Built piece by piece: "robots[1].price" adds "/robots", then "/1", then "/price".
  std::string pointer;
  std::size_t i = 0;
  while (i < field.size()) {
    if (field[i] == '.') {
      // A dot may only separate parts, so one at the very start or end is refused.
      if (i == 0 || i + 1 == field.size()) return std::nullopt;
      ++i;
      continue;
    }
    if (field[i] == '[') {
      const std::size_t close = field.find(']', i);
      // Refuses an unclosed bracket and an empty "[]".
      if (close == std::string::npos || close == i + 1) return std::nullopt;
      const std::string index = field.substr(i + 1, close - i - 1);
      if (!std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
      pointer += "/" + index;
      i = close + 1;
      continue;
    }
    const std::size_t end = field.find_first_of(".[", i);
    const std::string key = field.substr(i, end == std::string::npos ? end : end - i);
    // "/" and "~" have a meaning of their own in a JSON pointer and would address another field; a
    // "]" here has no opening bracket.
    if (key.find_first_of("/~]") != std::string::npos) return std::nullopt;
    pointer += "/" + key;
    i = end == std::string::npos ? field.size() : end;
  }
  if (pointer.empty()) return std::nullopt;
  return nlohmann::json::json_pointer(pointer);
}

nlohmann::json read_json(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(file.string() + ": not valid JSON: " + e.what());
  }
}

SimParameter read_parameter(const SimJson& p) {
  p.only({"content", "field", "remote", "fill", "values"});
  SimParameter out;
  // Counts the kinds named: a parameter with both "content" and "fill" gives 2 and is refused, as
  // is one with none.
  const int kinds = int(p.has("content")) + int(p.has("remote")) + int(p.has("fill"));
  if (kinds != 1) p.fail("exactly one of \"content\", \"remote\" or \"fill\"");
  const std::vector<SimJson> values = p["values"].elements();
  if (p.has("content")) {
    out.kind = SimParameter::Kind::Content;
    out.file = p["content"].text();
    if (!is_content_file(out.file))
      p["content"].fail("one of game.json, robots.json, missions.json, rig.json, ads.json");
    out.field = p["field"].text();
    if (!pointer_of(out.field)) p["field"].fail("a field path like \"robots[1].price\"");
    // Kept as raw JSON, because the right type depends on the field; the game's own loader judges
    // it once the cell's content is written.
    for (const SimJson& v : values) out.values.push_back(v.raw());
  } else if (p.has("remote")) {
    out.kind = SimParameter::Kind::Remote;
    out.field = p["remote"].text();
    // A throwaway set of switches, used only to ask whether the key names one.
    RemoteSwitches switches;
    if (RemoteConfig::switch_for(switches, out.field) == nullptr)
      p["remote"].fail(
          "one of the nine remote switch keys (banner, interstitial, mediumbanner, "
          "rewarded, rewarded_interstitial, cp_small, cp_big, appopen, "
          "consent_message)");
    for (const SimJson& v : values) out.values.emplace_back(v.boolean());
  } else {
    out.kind = SimParameter::Kind::Fill;
    out.field = p["fill"].text();
    if (sim_units(out.field).empty())
      p["fill"].fail(
          "a unit kind (banner, interstitial, rewarded, rewarded-interstitial, "
          "app-open, second-interstitial, second-rewarded) or a slot like "
          "\"interstitial 2\"");
    // A fill rate is a share, so it must lie between 0 and 1.
    for (const SimJson& v : values) out.values.emplace_back(v.number(0, 1));
  }
  return out;
}

// Writes the shipped content with the cell's changes into `dir` and reads it back as the
// game would.
GameContent write_cell_content(
    const std::vector<std::pair<const SimParameter*, nlohmann::json>>& changes,
    const std::filesystem::path& grid_file, int cell, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const char* name : kContentFiles) {
    // Read afresh from the shipped folder for every cell, so no change carries over from one cell
    // to the next.
    nlohmann::json file = read_json(content_dir() / name);
    // Changes apply in grid order; when two name the same field, the later one stands.
    for (const auto& [parameter, value] : changes) {
      if (parameter->file != name) continue;
      const nlohmann::json::json_pointer at = *pointer_of(parameter->field);
      // Assigning through a pointer can create a missing member, so a misspelled field would
      // otherwise add a new value and leave the intended one unchanged.
      if (!file.contains(at))
        throw ContentError(grid_file.string() + ": cell " + std::to_string(cell) + ": " +
                           parameter->file + " has no field " + parameter->field);
      file[at] = value;
    }
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out << file.dump(2) << '\n';
    // Flushed explicitly so that a failed write shows here; the stream's destructor would drop the
    // error.
    if (!out.flush()) throw ContentError((dir / name).string() + ": cannot be written");
  }
  try {
    return load_game_content(dir);
  } catch (const ContentError& e) {
    throw ContentError(grid_file.string() + ": cell " + std::to_string(cell) +
                       " makes content the game refuses: " + e.what());
  }
}

}  // namespace

std::string SimParameter::name() const {
  // The suffix keeps labels apart: "interstitial.fill=0.5" is a fill rate, "interstitial=false" a
  // remote switch.
  return kind == Kind::Fill ? field + ".fill" : field;
}

SimGrid load_grid(const std::filesystem::path& file) {
  const SimJson root = SimJson::parse_file(file);
  root.only({"parameters"});
  SimGrid grid;
  std::size_t cells = 1;
  for (const SimJson& p : root["parameters"].elements()) {
    grid.parameters.push_back(read_parameter(p));
    cells *= grid.parameters.back().values.size();
    // Checked after every factor, so the product is at most kMaxCells before each multiplication
    // and cannot run away. Three prices and two switch states make 6 cells.
    if (cells > kMaxCells)
      p.fail("fewer combinations: the grid makes more than " + std::to_string(kMaxCells) +
             " cells");
  }
  return grid;
}

std::vector<SimCell> make_cells(const std::optional<SimGrid>& grid,
                                const std::filesystem::path& grid_file,
                                const std::filesystem::path& cells_dir) {
  std::vector<SimCell> cells;
  // Without a grid there is one cell, number 1 by default, with the shipped content and no
  // overrides.
  if (!grid) {
    SimCell cell;
    cell.label = "shipped";
    cell.content_dir = content_dir();
    cell.content = load_game_content(cell.content_dir);
    cells.push_back(std::move(cell));
    return cells;
  }
  // Starting from 1, a grid without parameters still makes one cell.
  std::size_t total = 1;
  for (const SimParameter& p : grid->parameters) total *= p.values.size();
  for (std::size_t index = 0; index < total; ++index) {
    SimCell cell;
    cell.number = static_cast<int>(index) + 1;
    // Points into `grid`, which outlives the list and is not changed here.
    std::vector<std::pair<const SimParameter*, nlohmann::json>> changes;
    std::size_t rest = index;
    std::vector<std::size_t> picks(grid->parameters.size());
    // Reads the index as a number whose digits have each parameter's value count as base, last
    // parameter first, so the last changes fastest. With 2 and 3 values, index 4 gives picks[1] =
    // 4 % 3 = 1, leaves 1, and picks[0] = 1 % 2 = 1.
    for (std::size_t i = grid->parameters.size(); i-- > 0;) {
      picks[i] = rest % grid->parameters[i].values.size();
      rest /= grid->parameters[i].values.size();
    }
    for (std::size_t i = 0; i < grid->parameters.size(); ++i) {
      const SimParameter& p = grid->parameters[i];
      const nlohmann::json& value = p.values[picks[i]];
      cell.label += (i == 0 ? "" : " ") + p.name() + "=" + value.dump();
      if (p.kind == SimParameter::Kind::Content) changes.emplace_back(&p, value);
      if (p.kind == SimParameter::Kind::Remote)
        cell.remote.emplace_back(p.field, value.get<bool>());
      if (p.kind == SimParameter::Kind::Fill) cell.fills[p.field] = value.get<double>();
    }
    // Remote switches and fill rates travel in the cell itself, so they need no content folder.
    if (changes.empty()) {
      cell.content_dir = content_dir();
      cell.content = load_game_content(cell.content_dir);
    } else {
      cell.content_dir = cells_dir / std::to_string(cell.number) / "content";
      cell.content = write_cell_content(changes, grid_file, cell.number, cell.content_dir);
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

}  // namespace gb
