#!/usr/bin/env python3
"""Prints the figures of bench_clientsettings: each operation's ratio to the same work
with QSettings alone (median of the paired blocks' ratios, with the middle half of them).

usage: build/bin/bench_clientsettings --benchmark_out=bench.json --benchmark_out_format=json
       tools/bench_ratios.py bench.json                 # every row, as text
       tools/bench_ratios.py --markdown bench.json      # the README's tables
       tools/bench_ratios.py --readme docs/performance.md bench.json   # puts them into the performance page
       tools/bench_ratios.py --compare run1.json run2.json   # how far two runs' ratios differ
"""
import argparse
import json
import os
import re
import subprocess
import sys

SIZES = ["1.4KB", "10KB", "1MB", "10MB"]
README_BEGIN = "<!-- bench_ratios.py: begin -->"
README_END = "<!-- bench_ratios.py: end -->"
DURABLE_ROW = "Write_qtSync_vs_durableBytes"
MEMORY_ROW = "Memory_pluginhostList"
INIT_ROW = "Init"
# The start-up's limit on the smallest file, where its fixed costs show, beside its limit on the larger ones.
INIT_SMALL_FILE_RATIO = 1.5

# The most each kind of operation may cost, as a ratio to QSettings alone.
TARGETS = [
    (r"^Read_(viewCellDisplayOptions|getStartupSetting)$", 1.2),
    (r"^Read_lastLoginPass_vs_lastLoginUser$", 10),
    (r"^Read_(gpsDisplayList|lastLoginPass)$", None),
    (r"^Read_", 1.1),
    (r"^Write_same_", 1.1),
    (r"^Write_changed_", 1.05),
    (r"^Update_", 1.1),
    (r"^Init$", 1.2),
    (r"^Init_vs_everyKey$", 1.2),
    (r"^Reread_(afterOtherClientMapChange|qtKeptMap_vs_qtIni)$", None),
    (r"^Reread_", 1.2),
    (r"^Memory_", 1.3),
]

# Rows whose two runs may differ by more than the compare step allows, for a known reason:
# shown, marked, and not counted in its verdict.
NOISY = [
    (r"^(Write_changed|Update)_.*/(1MB|10MB)$", "the two sides are two clients of one file: each call of one side "
                                                "makes the other side's next call read the whole file again, so a "
                                                "block of one call pays for a 1 MB or 10 MB read or not, by the "
                                                "order of the pair (the middle half of the pairs spans 0.5 to 1.2)"),
    (r"^Write_qtSync_vs_durableBytes/(1MB|10MB)$", "Qt's write against the physical floor: the disk's fdatasync of 1 to "
                                                    "11 MB, which varies from run to run on this machine"),
    (r"^Read_lastLoginPass", "one system call per read (the poll of the link events) against a floor in user "
                             "space: the call's cost follows the kernel's state from run to run"),
    (r"^Read_viewCellResampleType/", "the floor's own time moves from run to run: its read of a grouped key took 238 "
                                     "or 347 ns in two runs of one binary, the plug-in's 160 ns in both"),
    (r"^Reread_afterOtherClientChange/10MB$", "the floor's own time moves from run to run: its re-read of 10 MB took "
                                              "19.6 or 28.1 ms in two runs of one binary, the plug-in's 18.8 or 15.4"),
    (r"^Init/1MB$", "one call per block: the pairs' ratios spread wide, and their median moved from 3.4 to 3.9 in two "
                    "runs of one binary whose median times of each side agreed within 2 %"),
]


def noise_of(key):
    """key: the row's name parts (operation, entries, size), matched as "operation/entries/size"."""
    name = "/".join(part for part in key if part)
    for pattern, reason in NOISY:
        if re.search(pattern, name):
            return pattern, reason
    return None


def target_of(operation):
    for pattern, limit in TARGETS:
        if re.search(pattern, operation):
            return limit
    return None


def load(path):
    """Rows keyed by (operation, entries, size), from Google Benchmark's JSON output."""
    with open(path) as source:
        runs = json.load(source)["benchmarks"]
    return rows_of(runs)


def context_of(path):
    with open(path) as source:
        return json.load(source)["context"]


def commit_of(executable):
    """The commit of the working tree the program was built in, as it is now; "-dirty" when a file
    other than the README (which this tool writes) differs from it."""
    def git(*arguments):
        return subprocess.run(["git", *arguments], cwd=os.path.dirname(executable),
                              capture_output=True, text=True, check=True).stdout.strip()
    try:
        changed = git("status", "--porcelain", "--untracked-files=no", "--", ":/", ":(exclude,top)README.md", ":(exclude,top)docs/performance.md")
        return git("rev-parse", "--short", "HEAD") + ("-dirty" if changed else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def rows_of(runs):
    rows = {}
    for run in runs:
        # Google Benchmark appends how the row ran ("iterations:1", "manual_time").
        parts = [part for part in run["run_name"].split("/") if ":" not in part and part != "manual_time"]
        operation, size = parts[0], parts[-1]
        entries = parts[1] if len(parts) == 3 else ""
        rows[(operation, entries, size)] = run
    return rows


def duration(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def mebibytes(kib):
    return f"{kib / 1024:.1f} MiB"


def spread(run):
    return f"{run['ratio_q1']:.2f}–{run['ratio_q3']:.2f}"


def label(operation, entries):
    if not entries:
        return operation
    return f"{operation} ({int(entries.replace('entries', '')):,} entries)"


def heading(size):
    return re.sub(r"(\d)([KM]B)", r"\1 \2", size)


def misses(operation, size, run):
    if operation == INIT_ROW and size == SIZES[0]:
        return run["ratio"] > INIT_SMALL_FILE_RATIO
    if operation == MEMORY_ROW and size != SIZES[-1]:
        return False
    limit = target_of(operation)
    return limit is not None and run["ratio"] > limit


def target_text(operation):
    limit = target_of(operation)
    if operation == INIT_ROW:
        return f"≤ {INIT_SMALL_FILE_RATIO}x at {heading(SIZES[0])}, ≤ {limit}x larger"
    if operation.startswith(MEMORY_ROW):
        return f"≤ {limit}x at 10 MB"
    return f"≤ {limit}x" if limit else ""


def grouped(rows, wanted):
    """(label, operation, {size: run}) for each operation the filter wants, in the program's order."""
    groups = {}
    for (operation, entries, size), run in rows.items():
        if wanted(operation):
            groups.setdefault((operation, entries), {})[size] = run
    return [(label(op, entries), op, cells) for (op, entries), cells in groups.items()]


def is_paired(operation):
    return operation not in (DURABLE_ROW,) and not operation.startswith(MEMORY_ROW)


def markdown(rows, context):
    lines = [f"One run of {context['date'][:16].replace('T', ' ')} on commit {commit_of(context['executable'])}, "
             f"{context['num_cpus']} cores at {context['mhz_per_cpu'] / 1000:.1f} GHz, load average "
             f"{context['load_avg'][0]:.1f} at the start; tables written by `tools/bench_ratios.py --readme`.",
             ""]

    def table(header, body):
        lines.append("| " + " | ".join(header) + " |")
        lines.append("|" + "---|" * len(header))
        lines.extend("| " + " | ".join(cells) + " |" for cells in body)
        lines.append("")

    def ratio_cell(operation, size, run):
        text = f"{run['ratio']:.2f} ({spread(run)})"
        if operation == INIT_ROW and size == SIZES[0]:
            text += f", {duration(run['measured_ns'])}"
        return f"**{text}**" if misses(operation, size, run) else text

    groups = grouped(rows, is_paired)
    lines.append("Ratio to QSettings alone: median of the pairs (middle half of the pairs); bold: misses its target.")
    lines.append("")
    table(["operation", "target"] + [heading(s) for s in SIZES],
          [[name, target_text(op)] + [ratio_cell(op, s, cells[s]) if s in cells else "" for s in SIZES]
           for name, op, cells in groups])

    lines.append("Time per call, plug-in / QSettings alone (medians of the pairs):")
    lines.append("")
    table(["operation"] + [heading(s) for s in SIZES],
          [[name] + [f"{duration(cells[s]['measured_ns'])} / {duration(cells[s]['floor_ns'])}" if s in cells else ""
                     for s in SIZES]
           for name, op, cells in groups])

    lines.append("A changed write with QSettings alone beside the same bytes written, fdatasynced and renamed:")
    lines.append("")
    durable = {size: run for (op, _, size), run in rows.items() if op == DURABLE_ROW}
    table(["file", "QSettings setValue + sync", "write + fdatasync + rename", "ratio"],
          [[heading(s), duration(durable[s]["measured_ns"]), duration(durable[s]["floor_ns"]),
            f"{durable[s]['ratio']:.2f} ({spread(durable[s])})"] for s in SIZES if s in durable])

    lines.append("Peak resident memory, `pluginhost list` beside a program reading the same file with QSettings alone:")
    lines.append("")
    memory = {size: run for (op, _, size), run in rows.items() if op == MEMORY_ROW}
    table(["file", "pluginhost list", "QSettings alone", "ratio", "target"],
          [[heading(s), mebibytes(memory[s]["measured_kib"]), mebibytes(memory[s]["floor_kib"]),
            ratio_cell(MEMORY_ROW, s, memory[s]) if s == SIZES[-1] else f"{memory[s]['ratio']:.2f}",
            target_text(MEMORY_ROW) if s == SIZES[-1] else ""] for s in SIZES if s in memory])
    return "\n".join(lines).rstrip() + "\n"


def text(rows):
    out = []
    for (operation, entries, size), run in rows.items():
        name = "/".join(part for part in (operation, entries, size) if part)
        if "measured_kib" in run:
            times = f"{mebibytes(run['measured_kib']):>10} {mebibytes(run['floor_kib']):>10}"
        else:
            times = f"{duration(run['measured_ns']):>10} {duration(run['floor_ns']):>10}"
        flag = "  misses target" if misses(operation, size, run) else ""
        out.append(f"{name:<50} {times}  ratio {run['ratio']:6.2f}  ({spread(run)}, {int(run['pairs'])} pairs){flag}")
    return "\n".join(out) + "\n"


def compare(first, second):
    """Each ratio's difference between two runs, relative to the first; the largest of the rows
    that are not marked noisy last, then why the noisy ones are not counted."""
    worst = (0.0, None)
    out = []
    noisy = {}
    for key in first:
        if key not in second:
            continue
        a, b = first[key]["ratio"], second[key]["ratio"]
        difference = abs(b - a) / a
        noise = noise_of(key)
        if noise:
            noisy[noise] = max(noisy.get(noise, 0.0), difference)
        else:
            worst = max(worst, (difference, key))
        name = "/".join(part for part in key if part)
        out.append(f"{name:<50} {a:7.2f} {b:7.2f}  {100 * difference:5.1f} %" + ("  noisy" if noise else ""))
    out.append(f"largest difference: {100 * worst[0]:.1f} % ({'/'.join(p for p in worst[1] if p)})")
    for (pattern, reason), difference in noisy.items():
        out.append(f"not counted, noisy: {pattern} (up to {100 * difference:.1f} %): {reason}")
    return "\n".join(out) + "\n", worst[0]


def replace_in_readme(path, tables):
    with open(path) as source:
        readme = source.read()
    begin, end = readme.index(README_BEGIN) + len(README_BEGIN), readme.index(README_END)
    with open(path, "w") as target:
        target.write(readme[:begin] + "\n" + tables + readme[end:])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("runs", nargs="+", help="JSON output of bench_clientsettings")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--markdown", action="store_true", help="print the README's tables")
    mode.add_argument("--readme", metavar="README", help="replace the README's tables with this run's")
    mode.add_argument("--compare", action="store_true", help="compare two runs' ratios")
    args = parser.parse_args()
    if args.compare:
        if len(args.runs) != 2:
            parser.error("--compare takes two runs")
        report, worst = compare(load(args.runs[0]), load(args.runs[1]))
        sys.stdout.write(report)
        return 1 if worst > 0.10 else 0
    rows = load(args.runs[0])
    if args.readme:
        replace_in_readme(args.readme, markdown(rows, context_of(args.runs[0])))
    elif args.markdown:
        sys.stdout.write(markdown(rows, context_of(args.runs[0])))
    else:
        sys.stdout.write(text(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
