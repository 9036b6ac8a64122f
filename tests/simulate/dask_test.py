"""A Dask run with a local scheduler and two worker processes equals the local run."""
import filecmp
import os
import subprocess
import sys
import tempfile

from distributed import LocalCluster

OPTIONS = ["--players", "4", "--minutes", "2", "--seed", "3"]
FILES = ["playthroughs.csv", "simulation.json", "report.html", "cells/1/summary.csv"]


def main(binary, script):
    with tempfile.TemporaryDirectory(prefix="gearbots-dask-") as work:
        local = os.path.join(work, "local")
        subprocess.run([binary, "simulate", *OPTIONS, "--jobs", "2", "--out", local], check=True,
                       stdout=subprocess.DEVNULL)
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                          dashboard_address=None) as cluster:
            remote = os.path.join(work, "dask")
            subprocess.run([sys.executable, script, "--scheduler", cluster.scheduler_address,
                            "--shards", "3", "--binary", binary, "--out", remote, "--", *OPTIONS],
                           check=True)
        different = [f for f in FILES
                     if not filecmp.cmp(os.path.join(local, f), os.path.join(remote, f),
                                        shallow=False)]
        if different:
            print("the Dask run differs from the local one in:", ", ".join(different))
            return 1
        print("the Dask run equals the local run:", ", ".join(FILES))
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
