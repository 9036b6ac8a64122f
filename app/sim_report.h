#pragma once
// The simulator's HTML report: one self-contained page with its charts, Debian's Chart.js
// built into it, so nothing is fetched when it opens.
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim_summary.h"

namespace gb {

// Where the packaged Chart.js is read from when a report is written.
inline constexpr const char* kChartJsFile = "/usr/share/javascript/chart.js/chart.min.js";

// The page for the cells' summaries; throws std::runtime_error when Chart.js cannot be read.
std::string make_report(const std::vector<SimSummary>& cells, const std::string& title);

}  // namespace gb
