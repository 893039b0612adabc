#!/usr/bin/env python3
"""Turns one run's measurements into the benchmark table.

    bench_table.py --bench BENCH.json [--memory MEMORY.json] [--apply APPLY.json]
                   [--wine WINE.json] [--scaling-tsv OUT.tsv] [--smoke]

BENCH.json is Google Benchmark's JSON output (medians of the repetitions are
used where there are any); MEMORY.json, APPLY.json and WINE.json are written
by run_benchmarks.sh. Prints one table: case, our figure, the limit's figure,
their ratio, the target and whether it is met. With --smoke no target is
judged. --scaling-tsv writes time per identifier by size, for the plot.
"""

import argparse
import json
import statistics
import sys

SCALING_SIZES = [1000, 10000, 100000, 1000000, 10000000]


def load_times(path):
    """Real time in nanoseconds per benchmark name ("save_load/1000")."""
    with open(path) as f:
        data = json.load(f)
    medians, runs = {}, {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            raise SystemExit("benchmark %s failed: %s" % (b["name"], b.get("error_message")))
        name = b["run_name"].split("/")
        key = "/".join(name[:2])
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[key] = b["real_time"] * scale
        else:
            runs.setdefault(key, []).append(b["real_time"] * scale)
    times = {k: statistics.median(v) for k, v in runs.items()}
    times.update(medians)
    return times


def fmt_time(ns):
    if ns is None:
        return "-"
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.1f us" % (ns / 1e3)
    return "%.0f ns" % ns


def fmt_count(n):
    return "10^%d" % (len(str(n)) - 1)


class Table:
    def __init__(self, smoke):
        self.rows = []
        self.smoke = smoke
        self.missed = 0

    def add(self, case, ours, limit, ratio, target="-", met=None):
        if self.smoke or met is None:
            verdict = "-"
        else:
            verdict = "yes" if met else "NO"
            self.missed += 0 if met else 1
        self.rows.append((case, ours, limit, ratio, target if not self.smoke else "-", verdict))

    def print(self, out=sys.stdout):
        head = ("case", "ours", "limit", "ratio", "target", "met")
        widths = [max(len(r[i]) for r in self.rows + [head]) for i in range(6)]
        line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
        print(line(head), file=out)
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|", file=out)
        for r in self.rows:
            print(line(r), file=out)


SHOWN = set()  # benchmark names that a row of the table has used


def ratio_row(table, times, case, ours_key, limit_key, bound=None, text=None):
    ours, limit = times.get(ours_key), times.get(limit_key)
    if ours is None or limit is None:
        return
    SHOWN.update((ours_key, limit_key))
    r = ours / limit
    if bound is None:
        table.add(case, fmt_time(ours), fmt_time(limit), "%.2fx" % r)
    else:
        table.add(case, fmt_time(ours), fmt_time(limit), "%.2fx" % r, text or "<= %.2fx" % bound,
                  r <= bound)


def slopes(times, name):
    """The extra time one more identifier costs between adjacent sizes."""
    have = [n for n in SCALING_SIZES if "%s/%d" % (name, n) in times]
    out = []
    for small, large in zip(have, have[1:]):
        extra = times["%s/%d" % (name, large)] - times["%s/%d" % (name, small)]
        out.append((small, large, extra / (large - small)))
    return out


def spread_of(slope_list):
    middle = statistics.median(slope_list)
    return max(abs(s / middle - 1) for s in slope_list)


def scaling_row(table, times, case, name, limit_name, per=1.0, judged=True):
    """Our extra time per identifier at each step of size, judged against its
    own median; the limit's is shown beside it, with its own spread, for the
    steps the hardware makes in plain data movement too."""
    ours = [s / per for _, _, s in slopes(times, name)]
    if len(ours) < 2:
        return
    limit = [s / per for _, _, s in slopes(times, limit_name)]
    spread = spread_of(ours)
    steps = lambda v: "/".join("%.2f" % x for x in v) + " ns"
    ratio = "+-%.0f%%" % (100 * spread)
    if len(limit) == len(ours):
        ratio += " (limit +-%.0f%%)" % (100 * spread_of(limit))
    table.add(case, steps(ours), steps(limit) if limit else "-", ratio,
              "within +-25%" if judged else "-", spread <= 0.25 if judged else None)


PLOT_SERIES = [("save_load", 1), ("save_load_limit", 1), ("save_store", 1),
               ("save_store_limit", 1), ("addtxt_plain", 1), ("addtxt_plain_limit", 1),
               ("append", 10), ("append_limit", 10)]


def per_identifier_tsv(times, path):
    """Two blocks for the plot, each a size column and one column a series:
    whole warm rounds divided by their size, then the cold rounds' extra time
    per identifier at each step, placed at the step's larger size."""
    with open(path, "w") as f:
        f.write("size\t" + "\t".join(s for s, _ in PLOT_SERIES) + "\n")
        for n in SCALING_SIZES:
            cells = []
            for name, per in PLOT_SERIES:
                t = times.get("%s/%d" % (name, n))
                # append's identifiers are the appended ones, a tenth of n.
                cells.append("%.4f" % (t / (n / per)) if t is not None else "nan")
            f.write("%d\t%s\n" % (n, "\t".join(cells)))
        f.write("\n\n")
        cold = {name: {large: s * per for _, large, s in slopes(times, name + "_cold")}
                for name, per in PLOT_SERIES}
        for n in SCALING_SIZES[1:]:
            cells = ["%.4f" % cold[name][n] if n in cold[name] else "nan"
                     for name, _ in PLOT_SERIES]
            f.write("%d\t%s\n" % (n, "\t".join(cells)))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bench", required=True)
    p.add_argument("--memory")
    p.add_argument("--apply")
    p.add_argument("--wine")
    p.add_argument("--scaling-tsv")
    p.add_argument("--smoke", action="store_true")
    a = p.parse_args()
    times = load_times(a.bench)
    t = Table(a.smoke)

    for n in SCALING_SIZES if not a.smoke else [1000]:
        bound = 1.3 if n in (100000, 10000000) else None
        ratio_row(t, times, "save load, %s ids (limit: one fread)" % fmt_count(n),
                  "save_load/%d" % n, "save_load_limit/%d" % n, bound)
    for n in SCALING_SIZES if not a.smoke else [1000]:
        bound = 1.3 if n in (100000, 10000000) else None
        ratio_row(t, times, "save store, %s ids (limit: one fwrite)" % fmt_count(n),
                  "save_store/%d" % n, "save_store_limit/%d" % n, bound)
    for mode in ("plain", "scrambled"):
        key = "addtxt_%s/1000000" % mode
        ratio_row(t, times, "Add.txt %s, 10^6 lines (limit: fread + memchr)" % mode, key,
                  "addtxt_%s_limit/1000000" % mode, 3.0)
        ratio_row(t, times, "Add.txt %s, 10^6 lines (vs fgets + sscanf)" % mode, key,
                  "addtxt_%s_fgets_sscanf/1000000" % mode, 0.1, "<= 0.10x (10x faster)")
    if not a.smoke:
        # Judged on cold rounds (each round's data pushed out of the CPU caches
        # first, as a one-shot run meets it); warm rounds shown for comparison.
        for suffix, judged, label in (("_cold", True, "cold"), ("", False, "warm")):
            scaling_row(t, times, "per id, each step 10^3..10^7, %s: save load" % label,
                        "save_load" + suffix, "save_load_limit" + suffix, judged=judged)
            scaling_row(t, times, "per id, each step 10^3..10^7, %s: save store" % label,
                        "save_store" + suffix, "save_store_limit" + suffix, judged=judged)
            scaling_row(t, times, "per line, each step 10^3..10^7, %s: Add.txt read" % label,
                        "addtxt_plain" + suffix, "addtxt_plain_limit" + suffix, judged=judged)
            scaling_row(t, times, "per added id, each step 10^3..10^7, %s: append" % label,
                        "append" + suffix, "append_limit" + suffix, per=0.1, judged=judged)
    if a.smoke:
        # Every other case that ran, so that the smoke run shows them all.
        for key in sorted(set(times) - SHOWN):
            t.add(key, fmt_time(times[key]), "-", "-")
    if a.scaling_tsv:
        per_identifier_tsv(times, a.scaling_tsv)

    if a.memory:
        with open(a.memory) as f:
            m = json.load(f)
        budget = 2 * (m["save_bytes"] + 4 * m["added"]) + 4000000
        label = "%s ids + %s lines" % (fmt_count(m["ids"]), fmt_count(m["added"]))
        for key, case, judged in (("apply_rss_kib", "peak RSS, fernholt-tool apply, ", True),
                                  ("core_rss_kib", "peak RSS, core update only, ", False)):
            if not m.get(key):
                continue
            rss = statistics.median(m[key]) * 1024
            t.add(case + label, "%.1f MB" % (rss / 1e6), "%.1f MB budget" % (budget / 1e6),
                  "%.2fx" % (rss / budget), "<= 1.00x" if judged else "-",
                  rss <= budget if judged else None)

    if a.apply:
        with open(a.apply) as f:
            m = json.load(f)
        ours = statistics.median(m["apply_ns"])
        limit = statistics.median(m["dd_ns"])
        t.add("fernholt-tool apply, %s ids + %s lines (limit: dd conv=fsync of the new save)"
              % (fmt_count(m["ids"]), fmt_count(m["added"])), fmt_time(ours), fmt_time(limit),
              "%.2fx" % (ours / limit), "<= 1.50x", ours / limit <= 1.5)

    if a.wine:
        with open(a.wine) as f:
            w = json.load(f)
        ours = statistics.median(w["update_us"]) * 1e3
        bare = statistics.median(w["bare_us"]) * 1e3
        # The bare box judged against carries the same manifest: a program of
        # this kind must ask for Common Controls 6, and loading them is most
        # of the difference to a box without one (shown below it).
        if w.get("bare_manifest_us"):
            same = statistics.median(w["bare_manifest_us"]) * 1e3
            t.add("Wine: FernholtUpdate.exe, typical save (limit: bare box, same manifest)",
                  fmt_time(ours), fmt_time(same), "%.2fx" % (ours / same), "<= 1.10x",
                  ours / same <= 1.1)
            t.add("Wine: the manifest alone (bare box with it, limit: without)", fmt_time(same),
                  fmt_time(bare), "%.2fx" % (same / bare))
        t.add("Wine: FernholtUpdate.exe (limit: bare box without a manifest)", fmt_time(ours),
              fmt_time(bare), "%.2fx" % (ours / bare))
        t.add("FernholtUpdate.exe size (limit: bare box exe)", "{:,} B".format(w["exe_bytes"]),
              "{:,} B".format(w["bare_bytes"]), "%.1fx" % (w["exe_bytes"] / w["bare_bytes"]))

    t.print()
    if not a.smoke and t.missed:
        print("\n%d target(s) not met" % t.missed)


if __name__ == "__main__":
    main()
