#!/usr/bin/env python3
"""Turns one run of bench/app/run-all.sh into its results.json, Markdown
tables (tables.md) and, where asked, the figures' part of
docs/performance.md (between its "figures" markers) and the plot.

usage: report.py RUN_DIR [--doc PERFORMANCE.md] [--plot OUT.svg]
"""

import argparse
import json
import pathlib
import statistics

import plot

BEGIN = "<!-- figures: written by bench/app/report.py from one run; do not edit by hand -->"
END = "<!-- end of figures -->"
# The bytes of a refresh before the display sent only differences
# (bench/app/baseline.json), for the goal that a refresh sends a tenth.
BASELINE = pathlib.Path(__file__).with_name("baseline.json")


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def load(run):
    populations = {}
    for folder in sorted((p for p in run.iterdir() if p.is_dir() and p.name.isdigit()), key=lambda p: int(p.name)):
        program = json.loads((folder / "program.json").read_text())
        walk = next(b for b in json.loads((folder / "walk.json").read_text())["benchmarks"]
                    if b.get("aggregate_name") == "median")
        snapshot = {r["command"]: r for r in json.loads((folder / "snapshot.json").read_text())["results"]}
        populations[folder.name] = {
            "extra": int(folder.name),
            "loadavg": (folder / "loadavg").read_text().strip(),
            "walkMs": walk["cpu_time"] / 1000 if walk["time_unit"] == "us" else walk["cpu_time"],
            "snapshotMs": snapshot["velmark-snapshot"]["median"] * 1000,
            "psMs": snapshot["ps"]["median"] * 1000,
            "split": json.loads((folder / "profile.json").read_text()),
            **program,
        }
    return {
        "commit": (run / "commit").read_text().strip(),
        "machine": (run / "machine").read_text().strip().splitlines(),
        "populations": populations,
    }


def summary(p):
    """The medians the tables and the plot show, for one population."""
    def action(samples, probed):
        return {
            "programCpuMs": median(s["programCpuMs"] for s in samples),
            "rendererCpuMs": median(s["rendererCpuMs"] for s in samples),
            "compositorCpuMs": median(s["compositorCpuMs"] for s in samples),
            "tapToPaintedMs": median(s["tapToPaintedMs"] for s in samples),
            "tapToAllPlacedMs": median(s.get("tapToAllPlacedMs") for s in samples),
            "bytes": median(s["bytes"] for s in samples),
            "tapWaitedMs": median(s["tapWaitedMs"] for s in samples),
            # Per action its longest wait, then the median of those.
            "probeWaitedMaxMs": median(max(s["probeWaitedMs"], default=None) for s in probed),
            "probeWaitedMs": median(w for s in probed for w in s["probeWaitedMs"]),
        }
    idle = p["idleAndPeers"]
    refresh = action(p["refresh"], p["probedRefresh"])
    return {
        "processes": p["processes"],
        "walkMs": p["walkMs"],
        "snapshotMs": p["snapshotMs"],
        "psMs": p["psMs"],
        "refresh": refresh,
        "tabSwitch": action(p["tabSwitch"], p["probedTabSwitch"]),
        "htop": idle["htop"],
        "btop": idle["btop"],
        "memory": p["memory"],
        "perProcessKiB": (p["memory"]["steady"]["now"] - p["memory"]["firstScreen"]["now"]) / p["processes"],
        "idle": idle,
        "split": {part: {"share": share, "msPerRefresh": share * refresh["programCpuMs"]}
                  for part, share in p["split"]["shares"].items()},
    }


def ms(value):
    if value is None:
        return "—"
    return f"{value:,.0f} ms" if value >= 100 else f"{value:.1f} ms" if value >= 1 else f"{value:.2f} ms"


def mb(kib):
    return f"{kib / 1024:.1f} MB"


def size(count):
    return f"{count / 1e6:.2f} MB" if count >= 1e5 else f"{count / 1e3:.1f} kB"


def times(value, base):
    return f"{value / base:.1f}x" if value is not None and base else "—"


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|---" + "|---:" * (len(header) - 1) + "|"]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def figures_table(names, s, raw):
    def row(label, cell):
        return [label] + [cell(s[n], raw[n]) for n in names]

    def per_action(key, title):
        a = lambda x: x[key]
        return [
            row(f"{title}: program CPU", lambda x, _: ms(a(x)["programCpuMs"])),
            row(f"{title}: browser renderer CPU", lambda x, _: ms(a(x)["rendererCpuMs"])),
            row(f"{title}: browser compositor (GPU process) CPU", lambda x, _: ms(a(x)["compositorCpuMs"])),
            row(f"{title}: tap to painted (x the walk)",
                lambda x, _: f"{ms(a(x)['tapToPaintedMs'])} ({times(a(x)['tapToPaintedMs'], x['walkMs'])})"),
            row(f"{title}: tap to the rows in view placed", lambda x, _: ms(a(x)["tapToAllPlacedMs"])),
            row(f"{title}: bytes sent", lambda x, _: size(a(x)["bytes"])),
            row(f"{title}: pointer down to its handler, the tap", lambda x, _: ms(a(x)["tapWaitedMs"])),
            row(f"{title}: pointer downs while the page works, median / longest",
                lambda x, _: f"{ms(a(x)['probeWaitedMs'])} / {ms(a(x)['probeWaitedMaxMs'])}"),
        ]

    rows = [
        row("processes in the namespace", lambda x, _: f"{x['processes']:,}"),
        row("load average (1, 5, 15 min) at the start", lambda _, r: r["loadavg"].replace(" ", ", ")),
        row("the walk alone (`BM_UpdateInfoRepeated/0`, CPU)", lambda x, _: ms(x["walkMs"])),
        *per_action("refresh", "Refresh"),
        *per_action("tabSwitch", "tab switch"),
        row("htop: CPU per refresh (1 s, steady 10 s)", lambda x, _: ms(x["htop"]["cpuMsPerRefresh"])),
        row("btop: CPU per refresh (1 s, steady 10 s)", lambda x, _: ms(x["btop"]["cpuMsPerRefresh"])),
        row("Velmark resident, steady / peak",
            lambda x, _: f"{mb(x['memory']['steady']['now'])} / {mb(x['memory']['peak']['peak'])}"),
        row("Velmark resident per process (steady less the first screen's)",
            lambda x, _: f"{x['perProcessKiB'] * 1024 / 1000:.1f} kB"),
        row("htop resident, steady / peak", lambda x, _: f"{mb(x['htop']['residentKiB'])} / {mb(x['htop']['peakKiB'])}"),
        row("btop resident, steady / peak", lambda x, _: f"{mb(x['btop']['residentKiB'])} / {mb(x['btop']['peakKiB'])}"),
        row("idle 30 s: program CPU / wake-ups",
            lambda x, _: f"{ms(x['idle']['programCpuMs'])} / {x['idle']['programWakeups']}"),
        row("idle 30 s: browser renderer CPU", lambda x, _: ms(x["idle"]["rendererCpuMs"])),
        row("`velmark-snapshot` / `ps -e -o …` (hyperfine medians)",
            lambda x, _: f"{x['snapshotMs'] / x['psMs']:.2f}x ({ms(x['snapshotMs'])} / {ms(x['psMs'])})"),
        row("start-up: exec to address printed / first screen painted",
            lambda _, r: f"{ms(r['startup']['execToAddressMs'])} / {ms(r['startup']['execToFirstScreenPaintedMs'])}"),
    ]
    return table(["figure (medians)"] + [f"+{int(n):,}" for n in names], rows)


def split_table(names, s, raw):
    parts = list(next(iter(s.values()))["split"])
    rows = [[part] + [f"{s[n]['split'][part]['share'] * 100:.0f} % ({ms(s[n]['split'][part]['msPerRefresh'])})"
                      for n in names] for part in parts]
    rows.append(["samples (refreshes profiled)"] +
                [f"{raw[n]['split']['samples']:,} ({raw[n]['profile']['refreshes']})" for n in names])
    return table(["part of a refresh: share (ms of program CPU)"] + [f"+{int(n):,}" for n in names], rows)


def goals_table(names, s):
    baseline = json.loads(BASELINE.read_text()) if BASELINE.exists() else {"bytesPerRefresh": {}}

    def goal(label, measure):
        cells, met = [], []
        for n in names:
            text, ok = measure(s[n], n)
            cells.append(text)
            met.append(ok)
        verdict = "—" if None in met else "met" if all(met) else "not met"
        return [label] + cells + [verdict]

    def ratio(value, limit, factor=1.0):
        if value is None or not limit:
            return "—", None
        return f"{value / limit:.2f}x", value <= factor * limit

    def bytes_goal(x, n):
        before = baseline["bytesPerRefresh"].get(n)
        if not before:
            return "—", None
        return f"{x['refresh']['bytes'] / before * 100:.0f} %", x["refresh"]["bytes"] <= 0.10 * before

    rows = [
        goal("Refresh tap to painted <= 1.5x the walk",
             lambda x, _: ratio(x["refresh"]["tapToPaintedMs"], x["walkMs"], 1.5)),
        goal("tab switch tap to painted <= 1.5x the walk",
             lambda x, _: ratio(x["tabSwitch"]["tapToPaintedMs"], x["walkMs"], 1.5)),
        goal("program CPU per refresh <= btop's",
             lambda x, _: ratio(x["refresh"]["programCpuMs"], x["btop"]["cpuMsPerRefresh"])),
        goal("renderer CPU per refresh <= the program's",
             lambda x, _: ratio(x["refresh"]["rendererCpuMs"], x["refresh"]["programCpuMs"])),
        goal(f"bytes of a refresh <= 10 % of {baseline.get('commit', 'the baseline')}'s", bytes_goal),
        goal("pointer down to its handler <= 16 ms (longest, median of actions)",
             lambda x, _: (ms(max(x["refresh"]["probeWaitedMaxMs"], x["tabSwitch"]["probeWaitedMaxMs"])),
                           max(x["refresh"]["probeWaitedMaxMs"], x["tabSwitch"]["probeWaitedMaxMs"]) <= 16)),
        goal("resident steady <= htop's",
             lambda x, _: ratio(x["memory"]["steady"]["now"], x["htop"]["residentKiB"])),
        goal("resident peak <= 1.5x htop's",
             lambda x, _: ratio(x["memory"]["peak"]["peak"], x["htop"]["peakKiB"], 1.5)),
        goal("idle: no wake-ups in 30 s with a browser connected",
             lambda x, _: (str(x["idle"]["programWakeups"]), x["idle"]["programWakeups"] == 0)),
        goal("`velmark-snapshot` <= 0.30x `ps`", lambda x, _: ratio(x["snapshotMs"], x["psMs"], 0.30)),
    ]
    return table(["goal"] + [f"+{int(n):,}" for n in names] + ["met at both"], rows)


def markdown(results, summaries):
    names = list(results["populations"])
    raw = results["populations"]
    goal_names = [n for n in names if int(n) >= 2000] or names
    return "\n\n".join([
        f"Commit `{results['commit']}`. Machine: " + "; ".join(results["machine"]) + ".",
        "### Side by side at each population\n\n" + figures_table(names, summaries, raw),
        "### Where the program's time goes in a refresh (perf, DWARF call graphs)\n\n" + split_table(names, summaries, raw),
        "### The goals\n\n" + goals_table(goal_names, summaries) +
        "\n\nA ratio is the figure over what its goal compares it with (the walk, btop's, the program's, "
        "htop's, `ps`'s), the bytes a share of `bench/app/baseline.json`'s.",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("run", type=pathlib.Path)
    parser.add_argument("--doc", type=pathlib.Path)
    parser.add_argument("--plot", type=pathlib.Path)
    args = parser.parse_args()
    results = load(args.run)
    summaries = {n: summary(p) for n, p in results["populations"].items()}
    results["summaries"] = summaries
    (args.run / "results.json").write_text(json.dumps(results, indent=1) + "\n")
    text = markdown(results, summaries)
    (args.run / "tables.md").write_text(text + "\n")
    if args.doc:
        doc = args.doc.read_text()
        if BEGIN not in doc or END not in doc:
            raise SystemExit(f"{args.doc} has no figures markers; tables are in {args.run / 'tables.md'}")
        head, rest = doc.split(BEGIN, 1)
        args.doc.write_text(f"{head}{BEGIN}\n\n{text}\n\n{END}{rest.split(END, 1)[1]}")
    if args.plot:
        args.plot.write_text(plot.svg(results["commit"], [
            ("Velmark program", [(s["processes"], s["refresh"]["programCpuMs"]) for s in summaries.values()]),
            ("Velmark browser renderer", [(s["processes"], s["refresh"]["rendererCpuMs"]) for s in summaries.values()]),
            ("htop", [(s["processes"], s["htop"]["cpuMsPerRefresh"]) for s in summaries.values()]),
            ("btop", [(s["processes"], s["btop"]["cpuMsPerRefresh"]) for s in summaries.values()]),
        ]))


if __name__ == "__main__":
    main()
