#!/usr/bin/env python3
"""Fails when a source file includes a layer its own layer may not use.

The table below is the build's picture of the layers, the one that
docs/architecture.md draws: each layer, the files it is made of, and the
layers whose headers those files may include besides their own. Every
include of a project header in SysLib, Platform, iPhoneLib and Classes is
checked, in either spelling ("Platform/..." or <Platform/...>, since the
compiler finds both), and so is every #include <...> of a third-party
library that only some layers may use. Tests, benchmarks, fuzz targets and
demos may include anything.

scripts/check-layers.py [ROOT]   (default: the repository holding this script)
"""
import pathlib
import re
import sys

# Core units of the application: the monitor core, the texts it shares
# with the process page and the host's metrics for a scraper. They are the
# velmark_core library.
CORE_UNITS = ["SysInfo", "ProcessInfo", "ProcList", "ProcListPath", "XmlLibrary", "ProcOrder", "FigureText",
              "SnapshotReport", "FleetMetrics"]

# The toolkit headers the application itself may include.
TOOLKIT_FOR_APP = [f"Platform/Toolkit/{name}.h" for name in ("Ref", "AlertView", "ActionSheet", "Url", "BackForwardList", "Bundle")]

# name, what the layer is made of (folders end in "/", units are a path
# without its extension), and what it may include: whole layers by name, or
# single headers of another layer by path. The first entry that a file
# matches is its layer, so narrower entries come before wider ones.
LAYERS = [
    # The result type every platform library reports its errors with; it
    # includes nothing of ours, and every layer above the foundation may
    # include it.
    ("base", ["Platform/Base/"], []),
    # The trust rule for files that decide access, shared by the display
    # and the core, beneath both.
    ("files", ["Platform/Files/"], ["base"]),
    ("kernel-testing", ["Platform/Kernel/Testing/"], ["kernel", "base"]),
    ("kernel", ["Platform/Kernel/"], ["base"]),
    ("toolkit-testing", ["Platform/Toolkit/Testing/"], ["toolkit", "base"]),
    ("toolkit", ["Platform/Toolkit/"], ["base"]),
    # The web server knows no view: what it serves is handed to it.
    ("server", ["Platform/Server/"], ["files", "base"]),
    # The mirror of the toolkit, served through the web server.
    ("display", ["Platform/Display/"], ["server", "toolkit", "files", "base"]),
    ("syslib", ["SysLib/"], []),
    ("os2x", ["iPhoneLib/OS2X/"], ["toolkit", "base", "syslib"]),
    ("core", [f"Classes/{unit}" for unit in CORE_UNITS], ["kernel", "files", "base", "syslib"]),
    # velmark-snapshot and its JSON form: the core on the Linux kernel.
    ("snapshot", ["Classes/SnapshotMain", "Classes/SnapshotJson"], ["core", "kernel", "files", "base", "syslib"]),
    # The program's entry point starts the display around the application.
    ("main", ["Classes/MainApp"], ["app", "core", "os2x", "toolkit", "display", "server", "kernel", "files", "base", "syslib"]),
    # The dialogs and the More screen hold the toolkit's alert, action sheet,
    # address and history directly: the framework wraps none of them.
    ("app", ["Classes/"], ["core", "os2x", "kernel", "base", "syslib", *TOOLKIT_FOR_APP]),
]

# Third-party headers by the folder they are included from, and the layers
# that link the library.
THIRD_PARTY = {
    "boost/": ["toolkit", "server", "display"],
    "nlohmann/": ["server"],
    "libxml/": ["core"],
    "stb/": ["toolkit"],
    "openssl/": ["server"],
    "qrencode.h": ["server"],
}

CHECKED_FOLDERS = ["SysLib", "Platform", "iPhoneLib", "Classes"]
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_project_header(header):
    """Whether an include names a header of the project's own folders."""
    return header.split("/", 1)[0] in CHECKED_FOLDERS


def layer_of(path):
    """The layer a repository path (file or included header) belongs to."""
    stem = str(path.with_suffix(""))
    for name, parts, _ in LAYERS:
        for part in parts:
            if str(path).startswith(part) if part.endswith("/") else stem == part:
                return name
    return None


def check(root):
    allowed = {name: set(uses) | {name} for name, _, uses in LAYERS}
    faults = []
    for folder in CHECKED_FOLDERS:
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES:
                continue
            relative = file.relative_to(root)
            own = layer_of(relative)
            if own is None:
                faults.append(f"{relative}: belongs to no layer; add it to scripts/check-layers.py")
                continue
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, header = match.groups()
                if kind == '"' or is_project_header(header):
                    spelled = f'"{header}"' if kind == '"' else f"<{header}>"
                    target = layer_of(pathlib.PurePosixPath(header))
                    if target is None:
                        faults.append(f"{relative}:{number}: {spelled} is in no layer")
                    elif target not in allowed[own] and header not in allowed[own]:
                        faults.append(f"{relative}:{number}: {own} may not include {target} ({spelled})")
                    continue
                for prefix, users in THIRD_PARTY.items():
                    if header.startswith(prefix) and own not in users:
                        faults.append(f"{relative}:{number}: {own} may not use <{header}>")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print("lint: includes cross the layers above (see docs/architecture.md)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
