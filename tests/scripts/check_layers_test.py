#!/usr/bin/env python3
"""The layer check on small trees: a wrong include is refused in either
spelling, an allowed one passes, and third-party headers keep to the layers
that link them."""
import importlib.util
import pathlib
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"
loader = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(loader)
loader.loader.exec_module(check_layers)


def faults_of(files):
    """The faults the check finds in a tree made of {path: text}."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        return check_layers.check(root)


class CheckLayersTest(unittest.TestCase):
    def test_includes(self):
        rows = [
            # (file, include line, what the fault must say, or None when allowed)
            ("Platform/Kernel/ProcText.cpp", '#include "Platform/Toolkit/View.h"',
             'kernel may not include toolkit ("Platform/Toolkit/View.h")'),
            ("Platform/Kernel/ProcText.cpp", "#include <Platform/Toolkit/View.h>",
             "kernel may not include toolkit (<Platform/Toolkit/View.h>)"),
            ("Platform/Toolkit/View.cpp", "#  include <Classes/SysInfo.h>",
             "toolkit may not include core (<Classes/SysInfo.h>)"),
            ("Classes/SysInfo.cpp", "#include <iPhoneLib/OS2X/View.h>",
             "core may not include os2x (<iPhoneLib/OS2X/View.h>)"),
            ("Platform/Kernel/ProcText.cpp", "#include <Platform/Nowhere/X.h>",
             "<Platform/Nowhere/X.h> is in no layer"),
            ("Platform/Kernel/ProcText.cpp", "#include <boost/asio.hpp>",
             "kernel may not use <boost/asio.hpp>"),
            ("Platform/Kernel/ProcText.cpp", "#include <Platform/Base/Result.h>", None),
            ("Classes/VelmarkApp.cpp", '#include "Platform/Toolkit/AlertView.h"', None),
            ("Platform/Server/WebServer.cpp", '#include "Platform/Toolkit/RunLoop.h"',
             'server may not include toolkit ("Platform/Toolkit/RunLoop.h")'),
            ("Platform/Server/WebServer.cpp", "#include <Platform/Display/Display.h>",
             "server may not include display (<Platform/Display/Display.h>)"),
            ("Platform/Display/Display.cpp", "#include <Platform/Toolkit/View.h>", None),
            ("Platform/Display/Display.cpp", '#include "Platform/Server/ScreenServer.h"', None),
            ("Platform/Display/Display.cpp", "#include <openssl/ssl.h>", "display may not use <openssl/ssl.h>"),
            ("Platform/Display/Display.cpp", "#include <vector>", None),
        ]
        for file, line, expected in rows:
            with self.subTest(file=file, line=line):
                faults = faults_of({file: line + "\n"})
                if expected is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(faults, [f"{file}:1: {expected}"])

    def test_a_file_outside_every_layer_is_named(self):
        faults = faults_of({"Platform/Elsewhere/Thing.cpp": ""})
        self.assertEqual(faults, ["Platform/Elsewhere/Thing.cpp: belongs to no layer; add it to scripts/check-layers.py"])

    def test_the_repository_itself_holds(self):
        self.assertEqual(check_layers.check(SCRIPT.parent.parent), [])


if __name__ == "__main__":
    sys.exit(unittest.main())
