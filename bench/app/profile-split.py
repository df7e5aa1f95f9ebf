#!/usr/bin/env python3
"""Folds a `perf record --call-graph dwarf` profile of Velmark_1 into the
parts of a refresh: the walk of the kernel's process table, the rebuild of
the views, the encoding of the display's message, sending it, and malloc/free
wherever they are called from. Prints the shares as JSON.

usage: profile-split.py PERF.data

Each sample goes to the part of the innermost frame on its stack that names
one (kernel frames are passed over: a read of /proc counts as the walk that
asked for it). Allocation is taken first, so it is counted apart from the
part that called it; the toolkit's inspection of a view is the encoder's.
"""

import collections
import json
import re
import subprocess
import sys

# Checked in this order on each frame, innermost frame first. Each pattern
# must match at the start of the demangled name, so that a name that merely
# mentions a class in its template arguments is not taken for it.
PARTS = [
    ("malloc", r"(_int_(malloc|free|realloc)|(__libc_)?(malloc|free|cfree|calloc|realloc)|malloc_consolidate"
               r"|unlink_chunk|operator (new|delete)|sysmalloc|systrim|tcache_|_mid_memalign|aligned_alloc)\b"),
    ("send", r"(boost::beast::|boost::asio::detail::(reactive_socket_send_op|write_op|initiate_async_write"
             r"|socket_ops::send)|server::(WebServer|ScreenServer|WebSocketSession)"
             r"|(__libc_|__GI___|__)?(write|writev|sendmsg|sendto|send)\b|SSL_write|ssl3_write)"),
    ("encode", r"(display::(ScreenEncoder|PropertyEncoder|ObjectList|ToolkitScreen)|base::JsonWriter"
               r"|toolkit::[\w:]*inspect\b|toolkit::PropertyList)"),
    ("walk", r"(kernel::|SysInfo::|ProcList|ProcOrder|ProcessInfo::)"),
    ("rebuild", r"(toolkit::|[CP][A-Z]\w*::|~?(ProcessInfoView|SysInfoView|MainView|MoreInfoView|RotateView"
                r"|AlertView|AlertSheet|VelmarkApp|FigureText|PageFigures)\b)"),
]
MATCHERS = [(name, re.compile(pattern)) for name, pattern in PARTS]
ORDER = [name for name, _ in PARTS] + ["other"]


def stacks(perf_data):
    """Yields each sample's user-space frames, innermost first."""
    script = subprocess.run(
        ["perf", "script", "-i", perf_data, "-F", "ip,sym,dso", "--no-inline"],
        check=True, capture_output=True, text=True, timeout=600).stdout
    for block in script.split("\n\n"):
        frames = []
        for line in block.splitlines():
            match = re.match(r"\s*[0-9a-f]+ (.*) \((.*)\)$", line)
            if match and "[kernel" not in match.group(2):
                frames.append(match.group(1))
        if block.strip():
            yield frames


def part_of(frames):
    for frame in frames:
        for name, matcher in MATCHERS:
            if matcher.match(frame):
                return name
    return "other"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    counts = collections.Counter()
    unnamed = collections.Counter()
    for frames in stacks(sys.argv[1]):
        part = part_of(frames)
        counts[part] += 1
        if part == "other":
            unnamed[frames[0] if frames else "[kernel only]"] += 1
    total = sum(counts.values())
    if not total:
        sys.exit("the profile holds no samples")
    print(json.dumps({
        "samples": total,
        "shares": {name: counts[name] / total for name in ORDER},
        # What "other" is made of, so that a name the patterns miss is seen.
        "otherTop": [[frame[:120], count / total] for frame, count in unnamed.most_common(8)],
    }, indent=1))


if __name__ == "__main__":
    main()
