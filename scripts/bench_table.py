#!/usr/bin/env python3
"""Writes the figures of Google Benchmark result files (JSON) as a table into a Markdown file, between
the lines "<!-- figures -->" and "<!-- /figures -->". A figure is a benchmark with the counters of
bench/support/bench_report.h: floor, ours, ratio, and target_ratio or target_max; its label is the unit. Each row
also shows the machine's load average (one minute) as its program started, from the result file's context."""

import json
import re
import sys

START, END = "<!-- figures -->", "<!-- /figures -->"


def number(value):
    return f"{value:.3g}" if abs(value) < 100 else f"{value:.0f}"


def rows(paths):
    for path in paths:
        with open(path, encoding="utf-8") as file:
            results = json.load(file)
        loads = results.get("context", {}).get("load_avg", [])
        load = f"{loads[0]:.1f}" if loads else ""
        for run in results.get("benchmarks", []):
            name = re.sub(r"(/\d+)+$", "", run.get("run_name", run.get("name", "")).split("/iterations:")[0].split("/manual_time")[0])
            if run.get("error_occurred"):
                yield [name, "", "", "", "", "", "failed: " + run.get("error_message", ""), load]
                continue
            if "ours" not in run or "floor" not in run:
                continue
            unit = run.get("label", "")
            floor, ours, ratio = run["floor"], run["ours"], run.get("ratio", 0)
            if "target_ratio" in run:
                target, met = f"≤ {number(run['target_ratio'])}× floor", ratio <= run["target_ratio"]
            elif "target_max" in run:
                target, met = f"≤ {number(run['target_max'])} {unit}", ours <= run["target_max"]
            else:
                target, met = "", None
            yield [name, number(floor), number(ours), unit, f"{ratio:.2f}", target,
                   "" if met is None else ("yes" if met else "**no**"), load]


def table(paths):
    lines = ["| figure | floor | ours | unit | ratio | target | met? | load |",
             "|---|---:|---:|---|---:|---|---|---:|"]
    lines += ["| " + " | ".join(row) + " |" for row in rows(sorted(paths))]
    return "\n".join(lines)


def main():
    readme, paths = sys.argv[1], sys.argv[2:]
    with open(readme, encoding="utf-8") as file:
        text = file.read()
    if START not in text or END not in text:
        text = text.rstrip("\n") + f"\n\n{START}\n{END}\n"
    before, rest = text.split(START, 1)
    after = rest.split(END, 1)[1]
    # Made before the file is opened for writing: a result file that cannot be read leaves the README whole.
    figures = table(paths)
    with open(readme, "w", encoding="utf-8") as file:
        file.write(f"{before}{START}\n{figures}\n{END}{after}")


if __name__ == "__main__":
    main()
