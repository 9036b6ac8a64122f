"""The simulator's report, opened in headless Chromium, shows every chart with data and fetches
nothing."""
import json
import os
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHARTS = ["funnel", "coins", "ads", "purchase", "cells_chart"]
GRID = {"parameters": [{"remote": "interstitial", "values": [True, False]}]}


def browser(profile_dir):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile_dir}"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


# Per chart: its datasets' labels and how many of their points are above zero.
READ_CHARTS = """
return arguments[0].map(id => {
  const chart = Chart.getChart(document.getElementById(id));
  if (!chart) return {id: id, datasets: []};
  return {id: id, labels: chart.data.labels.length, datasets: chart.data.datasets.map(d => ({
    label: d.label, points: d.data.length, above_zero: d.data.filter(v => v > 0).length}))};
});
"""


def main(binary):
    with tempfile.TemporaryDirectory(prefix="gearbots-report-") as work:
        grid = os.path.join(work, "grid.json")
        with open(grid, "w") as f:
            json.dump(GRID, f)
        out = os.path.join(work, "out")
        subprocess.run([binary, "simulate", "--players", "3", "--minutes", "3", "--grid", grid,
                        "--jobs", "2", "--out", out], check=True, stdout=subprocess.DEVNULL)
        driver = browser(os.path.join(work, "browser-profile"))
        try:
            driver.get("file://" + os.path.join(out, "report.html"))
            charts = driver.execute_script(READ_CHARTS, CHARTS)
            fetched = driver.execute_script(
                "return performance.getEntriesByType('resource').map(e => e.name);")
            errors = [e for e in driver.get_log("browser") if e.get("level") == "SEVERE"]
        finally:
            driver.quit()
    problems = []
    for chart in charts:
        if len(chart["datasets"]) == 0:
            problems.append(f"{chart['id']}: no chart or no datasets")
        for d in chart["datasets"]:
            if d["above_zero"] == 0:
                problems.append(f"{chart['id']}: {d['label']} has no data above zero")
    if fetched:
        problems.append("the page fetched: " + ", ".join(fetched))
    if errors:
        problems.append("the page logged errors: " + "; ".join(e["message"] for e in errors))
    # Both cells are in every chart but the side-by-side one, whose datasets are figures.
    for chart in charts:
        if chart["id"] != "cells_chart" and len(chart["datasets"]) != 2:
            problems.append(f"{chart['id']}: {len(chart['datasets'])} datasets, not one per cell")
    for p in problems:
        print("FAIL", p)
    if not problems:
        print("every chart shows data:", ", ".join(
            f"{c['id']} ({len(c['datasets'])} datasets)" for c in charts))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
