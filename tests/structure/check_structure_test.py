#!/usr/bin/env python3
"""Feeds the structure check small trees: a clean one, one with an include outside the
folder's dependencies, one with a circle of two modules that no single file closes."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), '..', '..', 'scripts', 'check-structure')


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


# low < mid < high in the folder list, but high depends on low only: mid lies below high
# without being one of its dependencies.
BASE = {
    'CMakeLists.txt': 'set(VYR1_LIBRARY_FOLDERS low mid high)\n',
    'low/CMakeLists.txt': 'vyr1_library(low)\n',
    'mid/CMakeLists.txt': 'vyr1_library(mid DEPS low FORMS_DEPS low_forms)\n',
    'high/CMakeLists.txt': '# the top\nvyr1_library(high DEPS low)\n',
    'app/CMakeLists.txt': 'add_executable(prog main.cpp)\n',
    'low/a.h': '#pragma once\n',
    'low/a.cpp': '#include "low/a.h"\n',
    'low/b.h': '#pragma once\n#include "low/a.h"\n',
    'low/b.cpp': '#include "low/b.h"\n',
    'low/forms/w.h': '#pragma once\n#include "low/b.h"\n',
    'mid/m.h': '#pragma once\n#include "low/b.h"\n',
    'mid/forms/f.cpp': '#include "mid/m.h"\n#include "low/forms/w.h"\n',
    'high/h.cpp': '#include "low/a.h"\n',
    'app/main.cpp': '#include "high/h.cpp"\n#include "mid/forms/f.cpp"\n',
}


class CheckStructureTest(unittest.TestCase):
    def run_check(self, changes):
        with tempfile.TemporaryDirectory() as root:
            files = dict(BASE)
            files.update(changes)
            make_tree(root, files)
            r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            return r.returncode, r.stdout

    def test_a_tree_that_follows_its_dependencies_passes(self):
        code, out = self.run_check({})
        self.assertEqual(code, 0, out)
        self.assertIn('0 forbidden include(s), 0 module circle(s)', out)

    def test_an_include_outside_the_dependencies_fails_though_it_points_down(self):
        cases = {
            'high/h.cpp': ('#include "mid/m.h"\n', 'high/h.cpp: includes mid/m.h'),
            'low/a.cpp': ('#include "mid/m.h"\n', 'low/a.cpp: includes mid/m.h'),
            # a core file may not reach its own folder's windows
            'mid/m.h': ('#pragma once\n#include "mid/forms/f.cpp"\n', 'mid/m.h: includes mid/forms/f.cpp'),
        }
        for rel, (text, finding) in cases.items():
            with self.subTest(rel=rel):
                code, out = self.run_check({rel: text})
                self.assertEqual(code, 1, out)
                self.assertIn(finding, out)
                self.assertIn('1 forbidden include(s)', out)

    def test_a_circle_of_modules_fails_though_no_file_includes_itself(self):
        # a.cpp -> b.h and b.h -> a.h: no file reaches itself, the two modules do.
        code, out = self.run_check({'low/a.cpp': '#include "low/a.h"\n#include "low/b.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn('module circle: low/a low/b', out)
        self.assertIn('0 forbidden include(s), 1 module circle(s)', out)


if __name__ == '__main__':
    unittest.main()
