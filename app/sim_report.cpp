/*
 * Builds the HTML report by filling the marks of a fixed page template. make_report turns the
 * summaries into one JSON object, which becomes the DATA constant of the page's script, and the
 * script draws the charts and the table from it in the browser. The keys set here and the names
 * the script reads are therefore one contract, and the figure names come from summarize. Text from
 * outside the template is escaped or checked according to where it lands: the title as HTML, the
 * data and Chart.js inside script elements.
 */
#include "app/sim_report.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace gb {

namespace {

// The page; @TITLE@, @CHARTJS@ and @DATA@ are filled in.
constexpr const char* kTemplate = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>@TITLE@</title>
<style>
body { font-family: sans-serif; margin: 2em; max-width: 70em; }
.chart { margin: 2em 0; height: 22em; }
table { border-collapse: collapse; }
td, th { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: right; }
th:first-child, td:first-child { text-align: left; }
</style>
<script>@CHARTJS@</script>
</head>
<body>
<h1>@TITLE@</h1>
<p id="cells"></p>
<h2>Progress funnel</h2>
<p>Share of players who started each mission.</p>
<div class="chart"><canvas id="funnel"></canvas></div>
<h2>Coins over time</h2>
<p>Mean coins earned by the end of each minute of play.</p>
<div class="chart"><canvas id="coins"></canvas></div>
<h2>Ads per session by kind</h2>
<div class="chart"><canvas id="ads"></canvas></div>
<h2>Time to first purchase</h2>
<p>Share of players who had bought a robot by each minute of play.</p>
<div class="chart"><canvas id="purchase"></canvas></div>
<h2>Cells side by side</h2>
<div class="chart"><canvas id="cells_chart"></canvas></div>
<table id="figures"></table>
<script>
const DATA = @DATA@;
const COLOURS = ['#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd', '#8c564b', '#e377c2',
                 '#7f7f7f', '#bcbd22', '#17becf'];
const colour = i => COLOURS[i % COLOURS.length];
const name = c => 'cell ' + c.cell + ': ' + c.label;
const options = { responsive: true, maintainAspectRatio: false, animation: false };
function perCell(type, canvas, labels, values) {
  return new Chart(document.getElementById(canvas), {
    type: type,
    data: { labels: labels, datasets: DATA.cells.map((c, i) => ({
      label: name(c), data: values(c), backgroundColor: colour(i), borderColor: colour(i) })) },
    options: options });
}
const figure = (c, f) => c.figures[f];
const minutes = DATA.cells.length ? DATA.cells[0].coins_by_minute.map((_, m) => m + 1) : [];
perCell('bar', 'funnel', DATA.cells.length ? DATA.cells[0].reached_share.map((_, k) => k + 1) : [],
        c => c.reached_share);
perCell('line', 'coins', minutes, c => c.coins_by_minute);
perCell('bar', 'ads', DATA.ad_kinds, c => DATA.ad_kinds.map(k => figure(c, 'ads_' + k + '_per_session')));
perCell('line', 'purchase', minutes, c => c.bought_by_minute);
new Chart(document.getElementById('cells_chart'), {
  type: 'bar',
  data: { labels: DATA.cells.map(name), datasets: DATA.side_by_side.map((f, i) => ({
    label: f, data: DATA.cells.map(c => figure(c, f)), backgroundColor: colour(i),
    yAxisID: i === 0 ? 'y' : 'y2' })) },
  options: Object.assign({}, options, { scales: { y: { position: 'left', min: 0 },
                                                  y2: { position: 'right', min: 0 } } }) });
const table = document.getElementById('figures');
const head = table.insertRow();
head.insertCell().outerHTML = '<th>figure</th>';
DATA.cells.forEach(c => { const th = document.createElement('th'); th.textContent = name(c); head.appendChild(th); });
Object.keys(DATA.cells.length ? DATA.cells[0].figures : {}).forEach(f => {
  const row = table.insertRow();
  row.insertCell().textContent = f;
  DATA.cells.forEach(c => { row.insertCell().textContent = c.figures[f].toFixed(3); });
});
document.getElementById('cells').textContent = DATA.cells.length + ' cell(s), ' +
  DATA.cells.reduce((n, c) => n + c.figures.players, 0) + ' playthroughs.';
</script>
</body>
</html>
)html";

// A file that cannot be opened yields no characters, so the test for empty text catches it as well
// as a file that is there but empty.
std::string read_chart_js() {
  std::ifstream in(kChartJsFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || text.str().empty())
    throw std::runtime_error(std::string("cannot read ") + kChartJsFile +
                             " (Debian's libjs-chart.js; scripts/install-deps.sh installs it)");
  // The page must not end its script early.
  if (text.str().find("</script") != std::string::npos)
    throw std::runtime_error(std::string(kChartJsFile) + " cannot be built into a page");
  return text.str();
}

// One pass over the source, so the ampersands it writes are not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c". Quotes stay as they are, which suits element text but not an attribute value.
std::string escape_html(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// JSON that can sit inside a script element.
std::string script_json(const nlohmann::json& value) {
  std::string text = value.dump();
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      out += "\\u003c";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Changes the first occurrence only, and does nothing when the mark is absent.
void replace(std::string& page, const std::string& mark, const std::string& with) {
  const std::size_t at = page.find(mark);
  if (at != std::string::npos) page.replace(at, mark.size(), with);
}

}  // namespace

std::string make_report(const std::vector<SimSummary>& cells, const std::string& title) {
  nlohmann::json data;
  // The script looks up 'ads_' + kind + '_per_session' in the figures, so these take the
  // underscores of the column names, not the hyphens of kSimUnitKinds: "app_open" finds
  // "ads_app_open_per_session".
  data["ad_kinds"] = {"banner",   "interstitial",        "rewarded",       "rewarded_interstitial",
                      "app_open", "second_interstitial", "second_rewarded"};
  // Order matters: the script puts the first figure on the left axis and the rest on the right
  // one. The first is a share between 0 and 1, which would be hard to see on a scale shared with
  // larger numbers.
  data["side_by_side"] = {"share_bought_within_30_minutes", "fullscreen_ads_per_session",
                          "mean_missions_won"};
  // Set explicitly so that a report without cells holds [] rather than null, whose length the
  // script could not read.
  data["cells"] = nlohmann::json::array();
  for (const SimSummary& s : cells) {
    nlohmann::json c;
    c["cell"] = s.cell;
    c["label"] = s.label;
    nlohmann::json figures = nlohmann::json::object();
    // nlohmann's default object sorts its keys, so the page's table lists the figures by name, not
    // in the order summarize added them.
    for (const auto& [name, value] : s.figures) figures[name] = value;
    c["figures"] = figures;
    c["reached_share"] = s.reached_share;
    c["won_share"] = s.won_share;
    c["coins_by_minute"] = s.coins_by_minute;
    c["bought_by_minute"] = s.bought_by_minute;
    data["cells"].push_back(std::move(c));
  }
  std::string page = kTemplate;
  const std::string chart_js = read_chart_js();
  // The data first: Chart.js may hold text that looks like a mark.
  replace(page, "@DATA@", script_json(data));
  // The template has this mark twice, in the title element and in the heading, and each call fills
  // one.
  replace(page, "@TITLE@", escape_html(title));
  replace(page, "@TITLE@", escape_html(title));
  // Chart.js goes last because it lands ahead of the heading and the data; a mark inside it would
  // be found before the real one.
  replace(page, "@CHARTJS@", chart_js);
  return page;
}

}  // namespace gb
