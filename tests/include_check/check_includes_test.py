#!/usr/bin/env python3
"""The include check over a small tree whose forbidden lines are known, so it cannot pass by
finding nothing; and the layer table of docs/ARCHITECTURE.md is the one the check enforces."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(REPO, "scripts", "check_includes.py")
FIXTURE = os.path.join(HERE, "fixture", "src")

sys.path.insert(0, os.path.dirname(SCRIPT))
import check_includes  # noqa: E402


def run(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class IncludeCheckTest(unittest.TestCase):
    def test_names_every_forbidden_line_and_nothing_else(self):
        findings, files = check_includes.check_tree(FIXTURE)
        self.assertEqual(files, 13)
        self.assertEqual(
            sorted((path, line) for path, line, _ in findings),
            [
                ("src/app/Main.cpp", 1),  # Detour outside engine/platform
                ("src/content/Loader.cpp", 3),  # content/ -> platform/
                ("src/match/UtilitiesManager.h", 2),  # a path that names no folder
                ("src/progression/Items.cpp", 3),  # progression/ -> match/ beyond the shared headers
                ("src/progression/Items.cpp", 5),  # Box2D outside engine/platform
                ("src/tools/Helper.h", 1),  # a folder the table does not know
                ("src/ui/Badge.h", 6),  # ui/ -> progression/
            ],
        )

    def test_fails_naming_file_and_line(self):
        result = run(FIXTURE)
        self.assertEqual(result.returncode, 1)
        self.assertIn('src/ui/Badge.h:6: ui/ may not include progression/ ("progression/Items.h")', result.stdout)

    def test_clean_tree_passes_and_an_empty_one_does_not(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            os.makedirs(os.path.join(src, "ui"))
            self.assertEqual(run(src).returncode, 2)  # nothing read is no pass
            with open(os.path.join(src, "ui", "Panel.h"), "w") as f:
                f.write('#pragma once\n#include "engine/core/Math.h"\n#include "match/AudioManager.h"\n')
            result = run(src)
            self.assertEqual(result.returncode, 0, result.stdout)

    def test_architecture_doc_shows_the_enforced_table(self):
        with open(os.path.join(REPO, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
            self.assertIn(check_includes.table(), f.read())


if __name__ == "__main__":
    unittest.main()
