#!/usr/bin/env python3
"""scripts/include-check on small made source trees: what it refuses and what it lets pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "include-check")


def run_check(tree):
    """Writes the tree (path -> included paths) and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        for rel, includes in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write("".join(f'#include "{named}"\n' for named in includes))
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True,
                              check=False)
        return done.returncode, done.stdout.splitlines()


class ModuleCycles(unittest.TestCase):
    def test_made_trees(self):
        # (case, tree, the module groups reported as cycles)
        cases = [
            ("a chain down is no cycle",
             {"数据模块/a.h": [], "数据模块/a.cpp": ["a.h", "b.h"], "数据模块/b.h": [], "数据模块/b.cpp": ["b.h", "c.h"],
              "数据模块/c.h": []},
             []),
            ("two .cpp files each including the other's header",
             {"数据模块/a.h": [], "数据模块/a.cpp": ["a.h", "b.h"], "数据模块/b.h": [], "数据模块/b.cpp": ["a.h"]},
             [["数据模块/a", "数据模块/b"]]),
            ("a loop of three through a header and two .cpp files, named across folders",
             {"数据模块/x/a.h": ["../y/b.h"], "数据模块/y/b.h": [], "数据模块/y/b.cpp": ["数据模块/z/c.h"],
              "数据模块/z/c.h": [], "数据模块/z/c.cpp": ["../x/a.h"]},
             [["数据模块/x/a", "数据模块/y/b", "数据模块/z/c"]]),
            ("two loops apart are both listed, a module beside them is not",
             {"common/p.h": ["q.h"], "common/q.cpp": ["p.h"], "common/q.h": [], "common/r.h": ["p.h"],
              "数据模块/s.cpp": ["t.h"], "数据模块/t.cpp": ["s.h"], "数据模块/s.h": [], "数据模块/t.h": []},
             [["common/p", "common/q"], ["数据模块/s", "数据模块/t"]]),
        ]
        for case, tree, groups in cases:
            with self.subTest(case):
                code, lines = run_check(tree)
                self.assertEqual(code, 1 if groups else 0, lines)
                cycles = [line for line in lines if line.startswith("module cycle")]
                self.assertEqual(len(cycles), len(groups), lines)
                for line, group in zip(cycles, groups):
                    listed = line.split(": ", 1)[1].split(" need each other")[0]
                    self.assertEqual(listed.split(", "), group, line)

    def test_the_layer_rule_still_holds_beside_the_cycles(self):
        code, lines = run_check({"common/a.cpp": ["../界面模块/页/b.h"], "界面模块/页/b.h": []})
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["common/a.cpp: includes 界面模块/页/b.h from a higher layer"])


if __name__ == "__main__":
    unittest.main()
