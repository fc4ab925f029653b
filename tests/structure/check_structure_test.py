#!/usr/bin/env python3
"""Feeds the structure check small trees: a clean one, ones with an include outside the
folder's dependencies (quoted or angled; in the libraries, tests, benchmarks and fuzz
targets), one with a circle of two modules that no single file closes."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tree_fixture import make_tree  # noqa: E402

CHECK = os.path.join(os.path.dirname(__file__), '..', '..', 'scripts', 'check-structure')


# low < mid < high in the folder list, but high depends on low only: mid lies below high
# without being one of its dependencies.
BASE = {
    'CMakeLists.txt': 'set(VYR1_LIBRARY_FOLDERS low mid high)\nadd_subdirectory(data)\n',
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
    # Tests, benchmarks and fuzz targets, each on what its CMake file links.
    'tests/support/CMakeLists.txt': 'add_library(test_support STATIC ${srcs})\n'
                                    'target_link_libraries(test_support PUBLIC low)\n',
    'tests/support/s.h': '#pragma once\n#include <low/a.h>\n',
    'tests/low/fixture.h': '#pragma once\n#include "low/b.h"\n',
    'tests/low/a_test.cpp': '#include "low/a.h"\n#include "tests/support/s.h"\n',
    'tests/mid/fixture.h': '#pragma once\n#include "mid/m.h"\n',
    'tests/mid/forms/f_test.cpp': '#include "mid/forms/f.cpp"\n#include "tests/mid/fixture.h"\n',
    'tests/high/h_test.cpp': '#include "high/h.cpp"\n#include "tests/low/fixture.h"\n',
    'tests/high/extra.cmake': 'add_executable(tool ${here}/tools/tool.cpp)\n'
                              'target_link_libraries(tool PRIVATE mid)\n',
    'tests/high/tools/shared.h': '#pragma once\n#include "tests/mid/fixture.h"\n',
    'tests/high/tools/tool.cpp': '#include "shared.h"\n',
    'bench/CMakeLists.txt': 'foreach(lib low mid)\nendforeach()\n'
                            'target_link_libraries(bench_h_bench PRIVATE high)\n',
    'bench/m_bench.cpp': '#include "mid/m.h"\n',
    'bench/h_bench.cpp': '#include "high/h.cpp"\n#include "table.h"\n',
    'bench/table.h': '#pragma once\n#include "low/a.h"\n',
    'fuzz/CMakeLists.txt': 'vyr1_fuzz_target(fuzz_a a_fuzz.cpp low)\n',
    'fuzz/a_fuzz.cpp': '#include "engine.h"\n',
    'fuzz/engine.h': '#pragma once\n#include "low/b.h"\n',
    # A build tool outside the library folders, on what it links.
    'data/CMakeLists.txt': 'add_executable(gen tools/gen.cpp)\ntarget_link_libraries(gen PRIVATE low)\n',
    'data/tools/gen.cpp': '#include "low/a.h"\n',
}


class CheckStructureTest(unittest.TestCase):
    def run_check(self, changes, compiled=None):
        """compiled: the files a build compiles (relative, a list standing for one unity
        unit), given to the check as that build's compile_commands.json."""
        with tempfile.TemporaryDirectory() as root:
            files = dict(BASE)
            files.update(changes)
            make_tree(root, files)
            argv = [sys.executable, CHECK, root]
            if compiled is not None:
                build = os.path.join(root, 'build')
                unit = os.path.join(build, 'Unity', 'unity_0_cxx.cxx')
                os.makedirs(os.path.dirname(unit))
                entries = []
                for c in compiled:
                    if isinstance(c, list):
                        with open(unit, 'w', encoding='utf-8') as f:
                            f.writelines(f'#include "{os.path.join(root, m)}"\n' for m in c)
                        entries.append({'directory': build, 'file': unit, 'command': 'c++ -c x'})
                    else:
                        entries.append({'directory': build, 'file': os.path.join(root, c),
                                        'command': 'c++ -c x'})
                with open(os.path.join(build, 'compile_commands.json'), 'w', encoding='utf-8') as f:
                    json.dump(entries, f)
                argv[2:2] = ['--build', build]
            r = subprocess.run(argv, capture_output=True, text=True)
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

    def test_angled_includes_and_those_into_and_out_of_tests_bench_and_fuzz_are_seen(self):
        cases = [
            ('high/h.cpp', '#include <mid/m.h>\n', 'high/h.cpp: includes mid/m.h: high does not'),
            # a library never reaches what stands above it
            ('low/b.cpp', '#include "tests/support/s.h"\n',
             'low/b.cpp: includes tests/support/s.h: low does not depend on test_support'),
            # a test folder includes what its library may, and those libraries' test folders
            ('tests/high/h_test.cpp', '#include "mid/m.h"\n',
             'tests/high/h_test.cpp: includes mid/m.h: test_high does not'),
            ('tests/low/a_test.cpp', '#include <tests/mid/fixture.h>\n',
             'tests/low/a_test.cpp: includes tests/mid/fixture.h: test_low '
             'does not depend on test_mid'),
            # a program's header beside it may include what the program may
            ('tests/high/tools/shared.h', '#pragma once\n#include "high/h.cpp"\n',
             'tests/high/tools/shared.h: includes high/h.cpp: tool (included by '
             'tests/high/tools/tool.cpp) does not depend on high'),
            ('bench/m_bench.cpp', '#include "high/h.cpp"\n',
             'bench/m_bench.cpp: includes high/h.cpp: bench_m_bench does not'),
            ('fuzz/engine.h', '#pragma once\n#include "mid/m.h"\n',
             'fuzz/engine.h: includes mid/m.h: fuzz_a (included by fuzz/a_fuzz.cpp) '
             'does not depend on mid'),
            ('high/h.cpp', '#include "../fuzz/engine.h"\n',
             'high/h.cpp: includes fuzz/engine.h: a header of fuzz/ is for that '
             'directory alone'),
        ]
        for rel, text, finding in cases:
            with self.subTest(rel=rel):
                code, out = self.run_check({rel: text})
                self.assertEqual(code, 1, out)
                self.assertIn(finding, out)
                self.assertIn('1 forbidden include(s)', out)

    def test_every_include_spelling_every_piece_and_the_build_tools_are_read(self):
        cases = [
            ('high/h.cpp', '#include"mid/m.h"\n', 'high/h.cpp: includes mid/m.h: high does not'),
            ('high/h.cpp', '#  include<mid/m.h>\n', 'high/h.cpp: includes mid/m.h: high does not'),
            ('data/tools/gen.cpp', '#include "mid/m.h"\n',
             'data/tools/gen.cpp: includes mid/m.h: gen does not depend on mid'),
        ]
        # a piece beside a program is read as part of the program that includes it
        for piece in ('piece.inc', 'piece.hh'):
            cases.append(('fuzz/a_fuzz.cpp', f'#include "{piece}"\n',
                          f'fuzz/{piece}: includes mid/m.h: fuzz_a (included by fuzz/a_fuzz.cpp) '
                          'does not depend on mid'))
        for rel, text, finding in cases:
            with self.subTest(rel=rel, text=text):
                changes = {rel: text,
                           'fuzz/piece.inc': '#include "mid/m.h"\n',
                           'fuzz/piece.hh': '#include "mid/m.h"\n'}
                code, out = self.run_check(changes)
                self.assertEqual(code, 1, out)
                self.assertIn(finding, out)
                self.assertIn('1 forbidden include(s)', out)

    def test_a_compiled_file_the_check_does_not_place_fails(self):
        code, out = self.run_check({'extra/x.cpp': '#include "mid/m.h"\n'},
                                   compiled=['low/a.cpp', ['tests/low/a_test.cpp'], 'build/gen.cpp'])
        self.assertEqual(code, 0, out)
        code, out = self.run_check({'extra/x.cpp': '#include "mid/m.h"\n'},
                                   compiled=['low/a.cpp', ['tests/low/a_test.cpp', 'extra/x.cpp']])
        self.assertEqual(code, 1, out)
        self.assertIn('extra/x.cpp: compiled by the build, but the check places it in no target', out)

    def test_a_circle_of_modules_fails_though_no_file_includes_itself(self):
        # a.cpp -> b.h and b.h -> a.h: no file reaches itself, the two modules do.
        code, out = self.run_check({'low/a.cpp': '#include "low/a.h"\n#include "low/b.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn('module circle: low/a low/b', out)
        self.assertIn('0 forbidden include(s), 1 module circle(s)', out)


if __name__ == '__main__':
    unittest.main()
