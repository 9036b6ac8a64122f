#pragma once
// A grid of parameters for the simulator: content values (robot prices and the rest), remote
// switches and network fill rates, each with the values to try. Every combination is a cell,
// and each cell's content is written out and checked as the game checks its own.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/game_content.h"

namespace gb {

struct SimParameter {
  enum class Kind { Content, Remote, Fill } kind = Kind::Content;
  std::string file;   // content: "robots.json"
  std::string field;  // content: "robots[1].price"; remote: its key; fill: the unit kind
  std::vector<nlohmann::json> values;
  std::string name() const;  // as the cell labels show it
};

struct SimGrid {
  std::vector<SimParameter> parameters;
};

// Reads and checks a grid; throws ContentError naming the file and the field.
SimGrid load_grid(const std::filesystem::path& file);

struct SimCell {
  int number = 1;     // 1-based
  std::string label;  // "robots[1].price=500 interstitial=false"; "shipped" with no grid
  std::filesystem::path content_dir;
  GameContent content;
  std::vector<std::pair<std::string, bool>> remote;  // switch key, value
  std::map<std::string, double> fills;               // unit kind, fill rate
};

// Every combination, the first parameter changing slowest. A cell that changes content gets
// its own content folder under `cells_dir`; throws ContentError when a cell's content fails
// the game's checks, naming the grid, the cell and the content's own complaint.
std::vector<SimCell> make_cells(const std::optional<SimGrid>& grid,
                                const std::filesystem::path& grid_file,
                                const std::filesystem::path& cells_dir);

}  // namespace gb
