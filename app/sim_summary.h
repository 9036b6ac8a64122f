#pragma once
// What a cell's playthroughs add up to: the figures a designer compares between cells.
#include <string>
#include <utility>
#include <vector>

#include "app/sim_row.h"

namespace gb {

struct SimSummary {
  int cell = 0;
  std::string label;
  std::vector<std::pair<std::string, double>> figures;  // name, value; the same names per cell
  std::vector<double> reached_share;     // of players who started mission k (index k-1)
  std::vector<double> won_share;         // of players who won at least k missions
  std::vector<double> coins_by_minute;   // mean coins earned by the end of each minute
  std::vector<double> bought_by_minute;  // share of players who had bought by then
};

// `rows` are the cell's own rows.
SimSummary summarize(int cell, const std::string& label, const std::vector<SimRow>& rows);

// "figure,value" lines with a header; numbers with six decimals, so equal runs are equal bytes.
std::string summary_csv(const SimSummary& summary);

// A number as the outputs write it.
std::string sim_number(double value);

}  // namespace gb
