#!/usr/bin/python3
"""Runs `gearbots simulate` as shards on a Dask cluster and merges them into one run's output.

Each shard is one task: a worker runs the installed gearbots binary on its slice and sends the
slice's output folder back; the merged folder equals what one `gearbots simulate` run with the
same options writes.

    /usr/bin/python3 scripts/simulate-on-dask.py --scheduler tcp://HOST:8786 --shards 32 \\
        --out results -- --players 10000 --minutes 30 --seed 1
"""
import argparse
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

from distributed import Client


def run_shard(binary, options, shard, shards):
    """On a worker: runs one shard and returns its output folder as a tar archive."""
    with tempfile.TemporaryDirectory(prefix="gearbots-shard-") as work:
        out = os.path.join(work, "out")
        command = [binary, "simulate", *options, "--shard", f"{shard}/{shards}", "--out", out]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise RuntimeError(f"shard {shard}/{shards} failed ({done.returncode}): {done.stderr}")
        archive = io.BytesIO()
        with tarfile.open(fileobj=archive, mode="w:gz") as tar:
            tar.add(out, arcname=".")
        return archive.getvalue()


def unpack(data, folder):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
        for member in tar.getmembers():
            # Only plain files and folders, inside the folder: the archive comes over the network.
            target = os.path.realpath(os.path.join(folder, member.name))
            if not (member.isfile() or member.isdir()) or not (
                    target == os.path.realpath(folder) or
                    target.startswith(os.path.realpath(folder) + os.sep)):
                raise RuntimeError(f"unexpected entry in a shard's archive: {member.name}")
        tar.extractall(folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", required=True, help="address of the Dask scheduler")
    parser.add_argument("--shards", type=int, default=0,
                        help="number of shards (default: the cluster's worker threads)")
    parser.add_argument("--out", required=True, help="folder for the merged output")
    parser.add_argument("--binary", default="gearbots",
                        help="the gearbots binary on the workers (default: gearbots on PATH)")
    parser.add_argument("--merge-binary", default=None,
                        help="the gearbots binary here, for the merge (default: --binary)")
    parser.add_argument("options", nargs=argparse.REMAINDER,
                        help="after --: the options of `gearbots simulate` (not --shard, --out)")
    args = parser.parse_args()
    options = args.options[1:] if args.options[:1] == ["--"] else args.options
    if any(o in ("--shard", "--out") for o in options):
        parser.error("--shard and --out are chosen by this script")

    client = Client(args.scheduler)
    shards = args.shards or max(1, sum(client.nthreads().values()))
    futures = [client.submit(run_shard, args.binary, options, k, shards, pure=False,
                             key=f"gearbots-shard-{k}-of-{shards}") for k in range(1, shards + 1)]
    shard_root = tempfile.mkdtemp(prefix="gearbots-shards-")
    try:
        folders = []
        for k, future in enumerate(futures, start=1):
            folder = os.path.join(shard_root, str(k))
            os.makedirs(folder)
            unpack(future.result(), folder)
            folders.append(folder)
            if sys.stderr.isatty():
                print(f"\rshards: {k}/{shards} done", end="", file=sys.stderr, flush=True)
        if sys.stderr.isatty():
            print(file=sys.stderr)
        merge = [args.merge_binary or args.binary, "simulate", "merge", *folders, "--out", args.out]
        return subprocess.run(merge).returncode
    finally:
        shutil.rmtree(shard_root, ignore_errors=True)
        client.close()


if __name__ == "__main__":
    sys.exit(main())
