/*
 * Writes a SimRow as one CSV line and reads such a line back strictly. A line has 28 columns: four
 * that identify the playthrough, the 21 counts in SimCount order, then the robots, the first
 * purchase and the coins by minute. Lists sit inside one column, separated by semicolons, and
 * nothing is quoted, so no field may hold a comma. Header, writer and parser each spell out this
 * order, so a change to the columns must be made in all three.
 */
#include "app/sim_row.h"

#include <charconv>
#include <string_view>

namespace gb {

namespace {

constexpr std::size_t kLeadingColumns = 4;   // cell, player, seed, profile
constexpr std::size_t kTrailingColumns = 3;  // robots, first purchase, coins by minute

// Keeps empty pieces: "a,,b" gives three and an empty line gives one empty piece, which the column
// count and the optional fields rely on. The pieces are views into the line, so they must not
// outlive its text.
std::vector<std::string_view> split(std::string_view line, char by) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = line.find(by, start);
    out.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The whole text must be the number. from_chars skips no spaces and takes no plus sign, it reports
// a value too large for T, and the end test refuses "12x". For an unsigned T such as the seed,
// "-1" is refused too.
template <class T>
bool parse_number(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && at == text.data() + text.size();
}

std::string joined(const std::vector<std::int64_t>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i)
    out += (i == 0 ? "" : ";") + std::to_string(values[i]);
  return out;
}

// Counts separated by ';'; an empty field is an empty list.
bool parse_list(std::string_view field, std::vector<std::int64_t>& out) {
  if (field.empty()) return true;
  // Values are appended to the list, so it should start empty, and a failure can leave the earlier
  // ones in it. An empty piece is not a number, so "3;;5" and a trailing semicolon are refused.
  for (const std::string_view v : split(field, ';')) {
    std::int64_t n = 0;
    if (!parse_number(v, n) || n < 0) return false;
    out.push_back(n);
  }
  return true;
}

}  // namespace

// The names pair with SimCount by position alone, so a new count needs its name at the same place.
// A name too few would still compile and leave a null pointer at the end of the array.
const std::array<const char*, kSimCounts>& sim_count_names() {
  static const std::array<const char*, kSimCounts> kNames = {"missions_reached",
                                                             "missions_won",
                                                             "deaths",
                                                             "coins_kills",
                                                             "coins_wins",
                                                             "coins_fails",
                                                             "coins_rewards",
                                                             "coins_spent",
                                                             "robots_owned",
                                                             "ads_banner",
                                                             "ads_interstitial",
                                                             "ads_rewarded",
                                                             "ads_rewarded_interstitial",
                                                             "ads_app_open",
                                                             "ads_second_interstitial",
                                                             "ads_second_rewarded",
                                                             "ads_primary_network",
                                                             "ads_second_network",
                                                             "rewarded_views",
                                                             "analytics_events",
                                                             "sessions"};
  return kNames;
}

std::string sim_row_header() {
  std::string out = "cell,player,seed,profile";
  for (const char* name : sim_count_names()) out += std::string(",") + name;
  return out + ",robots,first_purchase_seconds,coins_by_minute";
}

// An unset first purchase is written as an empty field, so a playthrough without one still has all
// its columns.
std::string sim_row_csv(const SimRow& row) {
  std::string out = std::to_string(row.cell) + "," + std::to_string(row.player) + "," +
                    std::to_string(row.seed) + "," + row.profile;
  for (const std::int64_t v : row.counts) out += "," + std::to_string(v);
  out += "," + joined(row.robots) + ",";
  if (row.first_purchase_seconds) out += std::to_string(*row.first_purchase_seconds);
  return out + "," + joined(row.coins_by_minute);
}

std::optional<SimRow> parse_sim_row(const std::string& line, std::string& error) {
  const std::vector<std::string_view> fields = split(line, ',');
  // This check comes before any indexing: the fixed positions below and fields.back() are valid
  // only with the full number of columns.
  if (fields.size() != kLeadingColumns + kSimCounts + kTrailingColumns) {
    error = "expected " + std::to_string(kLeadingColumns + kSimCounts + kTrailingColumns) +
            " columns, found " + std::to_string(fields.size());
    return std::nullopt;
  }
  SimRow row;
  // Cells and players count from 1, so the 0 of a SimRow that was not filled in is refused.
  if (!parse_number(fields[0], row.cell) || row.cell < 1 || !parse_number(fields[1], row.player) ||
      row.player < 1 || !parse_number(fields[2], row.seed) || fields[3].empty()) {
    error = "cell, player, seed or profile is not valid";
    return std::nullopt;
  }
  row.profile = std::string(fields[3]);
  for (std::size_t i = 0; i < kSimCounts; ++i)
    if (!parse_number(fields[kLeadingColumns + i], row.counts[i]) || row.counts[i] < 0) {
      error = std::string(sim_count_names()[i]) + " is not a count";
      return std::nullopt;
    }
  if (!parse_list(fields[kLeadingColumns + kSimCounts], row.robots)) {
    error = "robots is not a list of counts";
    return std::nullopt;
  }
  const std::string_view first = fields[kLeadingColumns + kSimCounts + 1];
  // Empty means that no robot was bought, which differs from 0, a purchase in the first second.
  if (!first.empty()) {
    std::int64_t seconds = 0;
    if (!parse_number(first, seconds) || seconds < 0) {
      error = "first_purchase_seconds is not a count";
      return std::nullopt;
    }
    row.first_purchase_seconds = seconds;
  }
  // As the last field runs to the end of the line, a carriage return left there makes this fail.
  if (!parse_list(fields.back(), row.coins_by_minute)) {
    error = "coins_by_minute is not a list of counts";
    return std::nullopt;
  }
  return row;
}

}  // namespace gb
