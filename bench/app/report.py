#!/usr/bin/env python3
"""Turns one run of bench/app/run-all.sh into its results.json, Markdown
tables (tables.md) and, where asked, the figures' part of
docs/performance.md (between its "figures" markers) and the plot.

usage: report.py RUN_DIR [--doc PERFORMANCE.md] [--plot OUT.svg]
"""

import argparse
import json
import math
import pathlib
import statistics

import plot

BEGIN = "<!-- figures: written by bench/app/report.py from one run; do not edit by hand -->"
END = "<!-- end of figures -->"


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def load_run(folder):
    """One run of one population (a folder population.sh wrote)."""
    program = json.loads((folder / "program.json").read_text())
    walk = next(b for b in json.loads((folder / "walk.json").read_text())["benchmarks"]
                if b.get("aggregate_name") == "median")
    snapshot = {r["command"]: r for r in json.loads((folder / "snapshot.json").read_text())["results"]}
    return {
        "loadavg": (folder / "loadavg").read_text().strip(),
        "walkMs": walk["cpu_time"] / 1000 if walk["time_unit"] == "us" else walk["cpu_time"],
        "snapshotMs": snapshot["velmark-snapshot"]["median"] * 1000,
        "psMs": snapshot["ps"]["median"] * 1000,
        "split": json.loads((folder / "profile.json").read_text()),
        **program,
    }


def load(run):
    """Every population of a run, each with its repeated runs in order."""
    populations = {}
    for folder in sorted((p for p in run.iterdir() if p.is_dir() and p.name.isdigit()), key=lambda p: int(p.name)):
        runs = sorted((r for r in folder.iterdir() if r.is_dir() and r.name.startswith("run-")),
                      key=lambda r: int(r.name[4:]))
        populations[folder.name] = {"extra": int(folder.name), "runs": [load_run(r) for r in runs]}
    return {
        "commit": (run / "commit").read_text().strip(),
        "machine": (run / "machine").read_text().strip().splitlines(),
        "populations": populations,
    }


def summary(p):
    """The medians of one run of one population."""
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
        "snapshotRatio": p["snapshotMs"] / p["psMs"],
        "refresh": refresh,
        "tabSwitch": action(p["tabSwitch"], p["probedTabSwitch"]),
        "htop": idle["htop"],
        "btop": idle["btop"],
        "memory": p["memory"],
        "perProcessKiB": (p["memory"]["steady"]["now"] - p["memory"]["firstScreen"]["now"]) / p["processes"],
        "idle": idle,
        "live": p.get("live"),
        "startup": p["startup"],
        "split": {part: {"share": share, "msPerRefresh": share * refresh["programCpuMs"]}
                  for part, share in p["split"]["shares"].items()},
    }


def combined(runs, pick):
    """Each number of the runs' summaries through `pick` (median, min or
    max) across the runs, in the summaries' shape."""
    first = runs[0]
    if isinstance(first, dict):
        return {key: combined([r[key] for r in runs if r is not None and key in r], pick) for key in first}
    numbers = [r for r in runs if isinstance(r, (int, float)) and not isinstance(r, bool)]
    if numbers and len(numbers) == len([r for r in runs if r is not None]):
        return pick(numbers)
    return first


def aggregate(population):
    """Median, min and max over a population's runs, and the run count."""
    runs = [summary(r) for r in population["runs"]]
    return {
        "runs": len(runs),
        "loadavg": [r["loadavg"] for r in population["runs"]],
        "median": combined(runs, statistics.median),
        "min": combined(runs, min),
        "max": combined(runs, max),
    }


def ms(value):
    if value is None:
        return "—"
    return f"{value:,.0f} ms" if value >= 100 else f"{value:.1f} ms" if value >= 1 else f"{value:.2f} ms"


def mb(kib):
    return f"{kib / 1024:.1f} MB" if kib is not None else "—"


def size(count):
    return f"{count / 1e6:.2f} MB" if count >= 1e5 else f"{count / 1e3:.1f} kB"


def times(value, base):
    return f"{value / base:.1f}x" if value is not None and base else "—"


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|---" + "|---:" * (len(header) - 1) + "|"]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def dig(summary, path):
    """The value at a dotted path of a summary, or None."""
    for key in path.split("."):
        if summary is None:
            return None
        summary = summary.get(key)
    return summary


def spread(a, path, show=ms):
    """The median of a population's runs, with their least and greatest
    where the runs differ."""
    middle, low, high = (dig(a[k], path) for k in ("median", "min", "max"))
    if middle is None:
        return "—"
    if a["runs"] < 2 or low == high:
        return show(middle)
    return f"{show(middle)} ({show(low)}–{show(high)})"


def figures_table(names, agg):
    def row(label, cell):
        return [label] + [cell(agg[n]) for n in names]

    def figure(label, path, show=ms):
        return row(label, lambda a: spread(a, path, show))

    def per_action(key, title):
        return [
            figure(f"{title}: program CPU", f"{key}.programCpuMs"),
            figure(f"{title}: browser renderer CPU", f"{key}.rendererCpuMs"),
            figure(f"{title}: browser compositor (GPU process) CPU", f"{key}.compositorCpuMs"),
            row(f"{title}: tap to painted (x the walk)",
                lambda a: f"{spread(a, f'{key}.tapToPaintedMs')} "
                          f"({times(dig(a['median'], f'{key}.tapToPaintedMs'), a['median']['walkMs'])})"),
            figure(f"{title}: tap to the rows in view placed", f"{key}.tapToAllPlacedMs"),
            figure(f"{title}: bytes sent", f"{key}.bytes", size),
            figure(f"{title}: pointer down to its handler, the tap", f"{key}.tapWaitedMs"),
            row(f"{title}: pointer downs while the page works, median / longest",
                lambda a: f"{ms(dig(a['median'], f'{key}.probeWaitedMs'))} / "
                          f"{ms(dig(a['median'], f'{key}.probeWaitedMaxMs'))}"),
        ]

    def peer_rows(name):
        return [
            figure(f"{name}: CPU per refresh (1 s)", f"{name}.cpuMsPerRefresh"),
            figure(f"{name}: seconds between refreshes (bursts counted)", f"{name}.secondsPerRefresh",
                   lambda v: f"{v:.2f} s"),
        ]

    rows = [
        row("processes in the namespace", lambda a: f"{a['median']['processes']:,}"),
        row("runs; load average (1 min) at each start", lambda a: f"{a['runs']}; " +
            ", ".join(load.split()[0] for load in a["loadavg"])),
        figure("the walk alone (`BM_UpdateInfoRepeated/0`, CPU)", "walkMs"),
        *per_action("refresh", "Refresh"),
        *per_action("tabSwitch", "tab switch"),
        *peer_rows("htop"),
        *peer_rows("btop"),
        figure("Velmark resident, steady", "memory.steady.now", mb),
        figure("Velmark resident, peak", "memory.peak.peak", mb),
        row("Velmark resident per process (steady less the first screen's)",
            lambda a: f"{a['median']['perProcessKiB'] * 1024 / 1000:.1f} kB"),
        row("htop resident, steady / peak",
            lambda a: f"{mb(dig(a['median'], 'htop.residentKiB'))} / {mb(dig(a['median'], 'htop.peakKiB'))}"),
        row("btop resident, steady / peak",
            lambda a: f"{mb(dig(a['median'], 'btop.residentKiB'))} / {mb(dig(a['median'], 'btop.peakKiB'))}"),
        row("idle 30 s: program CPU / wake-ups",
            lambda a: f"{ms(dig(a['median'], 'idle.programCpuMs'))} / {dig(a['max'], 'idle.programWakeups')}"),
        figure("idle 30 s: browser renderer CPU", "idle.rendererCpuMs"),
        figure("live (`--live 2`, process page shown): program CPU per second", "live.programCpuMsPerSecond"),
        figure("live: browser renderer CPU per second", "live.rendererCpuMsPerSecond"),
        figure("htop at its default 1.5 s: CPU per second", "live.htop.cpuMsPerSecond"),
        figure("btop at its default 2 s: CPU per second", "live.btop.cpuMsPerSecond"),
        figure("`velmark-snapshot` / `ps -e -o …` (hyperfine medians)", "snapshotRatio", lambda v: f"{v:.2f}x"),
        row("`velmark-snapshot`, `ps` (hyperfine medians)",
            lambda a: f"{ms(a['median']['snapshotMs'])}, {ms(a['median']['psMs'])}"),
        row("start-up: exec to address printed / first screen painted",
            lambda a: f"{ms(dig(a['median'], 'startup.execToAddressMs'))} / "
                      f"{ms(dig(a['median'], 'startup.execToFirstScreenPaintedMs'))}"),
    ]
    return table(["figure (median of the runs' medians, least–greatest run)"] + [f"+{int(n):,}" for n in names], rows)


def split_table(names, agg, raw):
    parts = list(agg[names[0]]["median"]["split"])
    rows = [[part] + [f"{agg[n]['median']['split'][part]['share'] * 100:.0f} % "
                      f"({ms(agg[n]['median']['split'][part]['msPerRefresh'])})" for n in names] for part in parts]
    rows.append(["samples (refreshes profiled), all runs"] +
                [f"{sum(r['split']['samples'] for r in raw[n]['runs']):,} "
                 f"({sum(r['profile']['refreshes'] for r in raw[n]['runs'])})" for n in names])
    return table(["part of a refresh: share (ms of program CPU)"] + [f"+{int(n):,}" for n in names], rows)


def goals_table(names, agg, growth):
    def goal(label, measure):
        cells, met = [], []
        for n in names:
            text, ok = measure(agg[n]["median"])
            cells.append(text)
            met.append(ok)
        verdict = "—" if None in met else "met" if all(met) else "not met"
        return [label] + cells + [verdict]

    def ratio(value, limit, factor=1.0):
        if value is None or not limit:
            return "—", None
        return f"{value / limit:.2f}x", value <= factor * limit

    rows = [
        goal("program CPU per refresh <= btop's per update",
             lambda x: ratio(x["refresh"]["programCpuMs"], dig(x, "btop.cpuMsPerRefresh"))),
        goal("program + renderer CPU per refresh <= btop's",
             lambda x: ratio(x["refresh"]["programCpuMs"] + x["refresh"]["rendererCpuMs"],
                             dig(x, "btop.cpuMsPerRefresh"))),
        goal("Refresh tap to painted <= 2.0x the walk",
             lambda x: ratio(x["refresh"]["tapToPaintedMs"], x["walkMs"], 2.0)),
        goal("resident steady <= 2x htop's",
             lambda x: ratio(x["memory"]["steady"]["now"], dig(x, "htop.residentKiB"), 2.0)),
        goal("resident peak <= 2.5x htop's",
             lambda x: ratio(x["memory"]["peak"]["peak"], dig(x, "htop.peakKiB"), 2.5)),
        goal("live at 2 s: CPU per second <= btop's at its default",
             lambda x: ratio(dig(x, "live.programCpuMsPerSecond"), dig(x, "live.btop.cpuMsPerSecond"))),
        goal("idle: no wake-ups in 30 s with a browser connected",
             lambda x: (str(x["idle"]["programWakeups"]), x["idle"]["programWakeups"] == 0)),
        goal("`velmark-snapshot` <= 0.30x `ps`", lambda x: ratio(x["snapshotMs"], x["psMs"], 0.30)),
    ]
    text = table(["goal"] + [f"+{int(n):,}" for n in names] + ["met at all"], rows)
    if growth:
        text += "\n\n" + table(["growth from the fewest to the most processes (exponent of n)", "value"],
                                [[label, f"n^{value:.2f}"] for label, value in growth])
    return text


def growth_exponents(names, agg):
    """How each figure grows from the smallest population to the largest, as
    the exponent k of n^k (processes in the namespace); the floor is the
    walk alone."""
    if len(names) < 2:
        return []
    low, high = agg[names[0]]["median"], agg[names[-1]]["median"]
    n = high["processes"] / low["processes"]

    def exponent(path):
        a, b = dig(low, path), dig(high, path)
        return math.log(b / a) / math.log(n) if a and b else None

    rows = [("Velmark program CPU per refresh", exponent("refresh.programCpuMs")),
            ("Velmark resident, steady", exponent("memory.steady.now")),
            ("the walk alone (floor)", exponent("walkMs")),
            ("btop CPU per refresh", exponent("btop.cpuMsPerRefresh")),
            ("htop CPU per refresh", exponent("htop.cpuMsPerRefresh"))]
    return [(label, value) for label, value in rows if value is not None]


def markdown(results, agg):
    names = list(results["populations"])
    raw = results["populations"]
    return "\n\n".join([
        f"Commit `{results['commit']}`. Machine: " + "; ".join(results["machine"]) + ".",
        "### Side by side at each population\n\n" + figures_table(names, agg),
        "### Where the program's time goes in a refresh (perf, DWARF call graphs)\n\n" + split_table(names, agg, raw),
        "### The goals\n\n" + goals_table(names, agg, growth_exponents(names, agg)) +
        "\n\nA ratio is the median figure over what its goal compares it with (btop's, the walk, htop's, `ps`'s).",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("run", type=pathlib.Path)
    parser.add_argument("--doc", type=pathlib.Path)
    parser.add_argument("--plot", type=pathlib.Path)
    args = parser.parse_args()
    results = load(args.run)
    agg = {n: aggregate(p) for n, p in results["populations"].items()}
    results["summaries"] = agg
    (args.run / "results.json").write_text(json.dumps(results, indent=1) + "\n")
    text = markdown(results, agg)
    (args.run / "tables.md").write_text(text + "\n")
    if args.doc:
        doc = args.doc.read_text()
        if BEGIN not in doc or END not in doc:
            raise SystemExit(f"{args.doc} has no figures markers; tables are in {args.run / 'tables.md'}")
        head, rest = doc.split(BEGIN, 1)
        args.doc.write_text(f"{head}{BEGIN}\n\n{text}\n\n{END}{rest.split(END, 1)[1]}")
    if args.plot:
        medians = [a["median"] for a in agg.values()]
        args.plot.write_text(plot.svg(results["commit"], [
            ("Velmark program", [(m["processes"], m["refresh"]["programCpuMs"]) for m in medians]),
            ("Velmark browser renderer", [(m["processes"], m["refresh"]["rendererCpuMs"]) for m in medians]),
            ("htop", [(m["processes"], dig(m, "htop.cpuMsPerRefresh")) for m in medians]),
            ("btop", [(m["processes"], dig(m, "btop.cpuMsPerRefresh")) for m in medians]),
        ]))


if __name__ == "__main__":
    main()
