"""A line plot as a standalone SVG, with no library: the CPU each program
spends per refresh against the number of processes. The CPU axis is
logarithmic, since the browser's figure can be tens of times the others'."""

import math
from html import escape

WIDTH, HEIGHT = 640, 400
LEFT, RIGHT, TOP, BOTTOM = 70, 200, 40, 50
COLOURS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd"]


def nice_step(span, ticks=5):
    """A round tick step (1, 2 or 5 times a power of ten) for `span`."""
    raw = span / ticks
    power = 10 ** len(str(int(raw))) / 10 if raw >= 1 else 1
    while power > raw:
        power /= 10
    return next(step * power for step in (1, 2, 5, 10) if step * power >= raw)


def svg(subtitle, lines):
    """`lines` are (name, [(processes, ms), ...]) pairs."""
    points = [point for _, series in lines for point in series if point[1]]
    x_max = max(x for x, _ in points) * 1.05
    x_step = nice_step(x_max)
    low = math.floor(math.log10(min(y for _, y in points)))
    high = math.ceil(math.log10(max(y for _, y in points)))
    plot_w, plot_h = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM
    px = lambda x: LEFT + x / x_max * plot_w
    py = lambda y: TOP + plot_h - (math.log10(y) - low) / (high - low) * plot_h
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="sans-serif" font-size="12">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>',
           f'<text x="{LEFT}" y="18" font-size="14" font-weight="bold">CPU per refresh against processes</text>',
           f'<text x="{LEFT}" y="33" fill="#555">medians of one run, commit {escape(subtitle)}</text>']
    for power in range(low, high + 1):
        for factor in (1, 2, 5):
            tick = factor * 10 ** power
            if tick > 10 ** high:
                break
            out.append(f'<line x1="{LEFT}" x2="{LEFT + plot_w}" y1="{py(tick):.1f}" y2="{py(tick):.1f}" '
                       f'stroke="{"#ccc" if factor == 1 else "#eee"}"/>')
            out.append(f'<text x="{LEFT - 6}" y="{py(tick) + 4:.1f}" text-anchor="end">{tick:,g}</text>')
    tick = 0.0
    while tick <= x_max:
        out.append(f'<line x1="{px(tick):.1f}" x2="{px(tick):.1f}" y1="{TOP + plot_h}" y2="{TOP + plot_h + 4}" stroke="#333"/>')
        out.append(f'<text x="{px(tick):.1f}" y="{TOP + plot_h + 17}" text-anchor="middle">{tick:,.0f}</text>')
        tick += x_step
    out.append(f'<rect x="{LEFT}" y="{TOP}" width="{plot_w}" height="{plot_h}" fill="none" stroke="#333"/>')
    out.append(f'<text x="{LEFT + plot_w / 2}" y="{HEIGHT - 10}" text-anchor="middle">processes in the namespace</text>')
    out.append(f'<text transform="translate(18 {TOP + plot_h / 2}) rotate(-90)" text-anchor="middle">'
               'ms of CPU per refresh (log scale)</text>')
    for index, (name, series) in enumerate(lines):
        colour = COLOURS[index % len(COLOURS)]
        shown = [(x, y) for x, y in series if y]
        path = " ".join(f"{px(x):.1f},{py(y):.1f}" for x, y in shown)
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="2"/>')
        out += [f'<circle cx="{px(x):.1f}" cy="{py(y):.1f}" r="3.5" fill="{colour}"/>' for x, y in shown]
        legend_y = TOP + 12 + index * 20
        out.append(f'<line x1="{LEFT + plot_w + 14}" x2="{LEFT + plot_w + 38}" y1="{legend_y - 4}" y2="{legend_y - 4}" '
                   f'stroke="{colour}" stroke-width="2"/>')
        out.append(f'<text x="{LEFT + plot_w + 44}" y="{legend_y}">{escape(name)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"
