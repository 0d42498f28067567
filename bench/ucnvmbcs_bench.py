#!/usr/bin/env python3
"""Table converters against glibc's iconv and Python's codecs, one table.

Runs ucnvmbcs_bench (the library and iconv, in the same run), has it write
its texts with --dump-corpora, measures Python's codecs on the same texts
(bytes.decode and str.encode for the UTF-16 rows, since a Python str is the
decoded form; UTF-8 bytes decoded and encoded into the charset and back for
the UTF-8 rows) and prints MB/s of charset bytes per direction with the
library's ratio to the faster peer.

Usage: bench/ucnvmbcs_bench.py build/bench/bench/ucnvmbcs_bench [min_time]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

DIRECTIONS = ("toUChars", "fromUChars", "toUTF8", "fromUTF8")


def best_rate(fn, nbytes, min_time):
    """Bytes per second of the fastest of runs filling at least min_time."""
    best = None
    spent = 0.0
    runs = 0
    while spent < min_time or runs < 3:
        t0 = time.perf_counter()
        fn()
        dt = time.perf_counter() - t0
        spent += dt
        runs += 1
        best = dt if best is None else min(best, dt)
    return nbytes / best


def write_drops(dump, drops):
    """Lists per charset the code points Python's codec maps otherwise."""
    with open(os.path.join(dump, "manifest.tsv"), encoding="ascii") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    for cid, codec, _nbytes, _chars in rows:
        if codec == "-":
            continue
        drop = []
        with open(os.path.join(dump, cid + ".map"), encoding="ascii") as f:
            for line in f:
                cp, hexbytes = line.split()
                c, want = chr(int(cp, 16)), bytes.fromhex(hexbytes)
                try:
                    ok = c.encode(codec) == want and want.decode(codec) == c
                except UnicodeError:
                    ok = False
                if not ok:
                    drop.append(cp)
        with open(os.path.join(drops, cid + ".drop"), "w", encoding="ascii") as f:
            f.writelines(cp + "\n" for cp in drop)
        print(f"python {codec}: {len(drop)} code points of the text map otherwise, left out", file=sys.stderr)


def python_rates(dump, min_time):
    rates = {}
    with open(os.path.join(dump, "manifest.tsv"), encoding="ascii") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    for cid, codec, nbytes, _chars in rows:
        if codec == "-":
            continue
        with open(os.path.join(dump, cid + ".bytes"), "rb") as f:
            data = f.read()
        with open(os.path.join(dump, cid + ".utf8"), "rb") as f:
            utf8 = f.read()
        text = utf8.decode("utf-8")
        try:
            same = data.decode(codec) == text and text.encode(codec) == data
        except UnicodeError:
            same = False
        if not same:
            print(f"python {codec}: differs from the library's text; not measured", file=sys.stderr)
            continue
        n = int(nbytes)
        rates[("toUChars", cid)] = best_rate(lambda: data.decode(codec), n, min_time)
        rates[("fromUChars", cid)] = best_rate(lambda: text.encode(codec), n, min_time)
        rates[("toUTF8", cid)] = best_rate(lambda: data.decode(codec).encode("utf-8"), n, min_time)
        rates[("fromUTF8", cid)] = best_rate(lambda: utf8.decode("utf-8").encode(codec), n, min_time)
    return rates, [r[0] for r in rows]


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    min_time = float(sys.argv[2]) if len(sys.argv) > 2 else 0.5
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as drops, \
            tempfile.TemporaryDirectory() as dump:
        subprocess.run([program, "--dump-corpora=" + first], check=True)
        write_drops(first, drops)
        env = dict(os.environ, QEL_BENCH_CNV_DROP=drops)
        subprocess.run([program, "--dump-corpora=" + dump], check=True, env=env)
        py, ids = python_rates(dump, min_time)
        out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_min_time={min_time}"],
                             check=True, capture_output=True, text=True, env=env).stdout
    native = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            print(f"{b['name']}: {b.get('error_message')}", file=sys.stderr)
            continue
        direction, who, cid = b["name"].split("/", 2)
        native[(direction, who, cid)] = b["bytes_per_second"]
    print("| charset | direction | qel MB/s | iconv MB/s | Python MB/s | qel / faster peer |")
    print("|---|---|---:|---:|---:|---:|")
    for cid in ids:
        for d in DIRECTIONS:
            q = native.get((d, "qel", cid))
            i = native.get((d, "iconv", cid))
            p = py.get((d, cid))
            peers = [r for r in (i, p) if r]
            ratio = f"{q / max(peers):.2f}" if q and peers else "-"

            def mb(r):
                return f"{r / 1e6:.0f}" if r else "-"

            print(f"| {cid} | {d} | {mb(q)} | {mb(i)} | {mb(p)} | {ratio} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
