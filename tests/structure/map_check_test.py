#!/usr/bin/env python3
"""Feeds the map check small trees: a map that fits its tree, and maps with one fault each
(a file or a name that is not there, a hook of each kind left out of the tables, a row whose
filler does not fill it, a hook said to be filled by nobody that a library fills)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import map_check  # noqa: E402
from tree_fixture import make_tree  # noqa: E402

TREE = {
    'CMakeLists.txt': 'set(VYR1_LIBRARY_FOLDERS low high)\n',
    'low/CMakeLists.txt': 'vyr1_library(low)\n',
    'high/CMakeLists.txt': 'vyr1_library(high DEPS low)\n',
    'low/hooks.h': '\n'.join([
        '#pragma once',
        '#include <functional>',
        'using Clock = std::function<int()>;',
        'class Screen {',
        ' public:',
        '  virtual ~Screen() = default;',
        '  virtual void Show() = 0;',
        '};',
        'class Plain {',
        '  int x;',
        '};',
        '// Set by the window.',
        'void SetClock(Clock clock);',
        'void SetScreen(Screen* screen);',
        'void SetHandler(void (*handler)(int n,',
        '                                int mode));',
        'void SetCloser(std::function<void()> closer);',
        'struct TForms {',
        '  void (*Edit)() = nullptr;  // the edit form',
        '  std::function<void(int)> Pick;',
        '  Screen* Window = nullptr;',
        '};',
        'extern TForms Forms;',
        '// Not hooks: a number, a plain pointer, a struct with data, a setter of two data.',
        'void SetLevel(int level);',
        'void SetPlain(Plain* plain);',
        'void SetGrid(Plain* grid, int row);',
        'struct TState {',
        '  int Count = 0;',
        '  void (*Done)() = nullptr;',
        '};',
        'extern TState State;',
        '']),
    'low/hooks.cpp': '#include "low/hooks.h"\nTForms Forms;\nTState State;\n',
    'high/window.cpp': '\n'.join([
        '#include "low/hooks.h"',
        'void InstallWindow() {',
        '  SetClock(nullptr);',
        '  SetScreen(nullptr);',
        '  SetCloser(nullptr);',
        '  Forms.Edit = nullptr;',
        '}',
        '']),
    'high/other.cpp': 'int Other() { return 0; }\n',
}

MAP = '\n'.join([
    '# Map',
    'The clock of `low/hooks.h` is read by `SetClock`; the window lives in `high/window.cpp`.',
    '',
    '| hook (declared in) | filled by | for |',
    '|---|---|---|',
    '| `SetClock`, `SetScreen` (`low/hooks.h`) | `high/window.cpp` (`InstallWindow`) | time, screen |',
    '| `SetCloser` (`low/hooks.h`) | `high/window.cpp` | the end |',
    '| `Forms` (`low/hooks.h`) | `high/window.cpp` | forms |',
    '| `SetHandler` (`low/hooks.h`) | – (nobody) | help |',
    '',
])


def findings(map_text, tree_changes=None):
    files = dict(TREE)
    files.update(tree_changes or {})
    files['doc/map.md'] = map_text
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        return map_check.check(root, os.path.join(root, 'doc', 'map.md'))


class MapCheckTest(unittest.TestCase):
    def test_a_map_that_fits_its_tree_passes(self):
        self.assertEqual(findings(MAP), [])

    def test_each_fault_is_found_and_named(self):
        # (what is wrong, the map, changes to the tree, a text the finding holds)
        cases = [
            ('a file that is not there', MAP + 'See `low/gone.cpp`.\n', None, 'low/gone.cpp'),
            ('a bare file name that is not there', MAP + 'See `gone.h`.\n', None, 'gone.h'),
            ('a stem without any file', MAP + 'See `high/nothing`.\n', None, 'high/nothing'),
            ('a name that is not in the code', MAP + 'Call `InstallDoor()`.\n', None,
             'InstallDoor'),
            ('a member that is not in the code', MAP + 'Assign `Forms.Close =`.\n', None,
             'Close'),
            ('a setter of an alias left out', MAP.replace('`SetClock`, ', ''), None,
             'SetClock'),
            ('a setter of an interface left out', MAP.replace(', `SetScreen`', ''), None,
             'SetScreen'),
            ('a setter of a std::function left out',
             MAP.replace('| `SetCloser` (`low/hooks.h`) | `high/window.cpp` | the end |\n', ''),
             None, 'SetCloser'),
            ('a setter of a function pointer left out',
             MAP.replace('| `SetHandler` (`low/hooks.h`) | – (nobody) | help |\n', ''), None,
             'SetHandler'),
            ('a table of callables left out',
             MAP.replace('| `Forms` (`low/hooks.h`) | `high/window.cpp` | forms |\n', ''), None,
             'Forms'),
            ('a filler that does not fill it',
             MAP.replace('`high/window.cpp` | the end', '`high/other.cpp` | the end'), None,
             'SetCloser'),
            ('a filler that is no file', MAP.replace('`high/window.cpp` | forms',
                                                     'the window | forms'), None, 'Forms'),
            ('nobody said, but a library fills it', MAP,
             {'high/help.cpp': '#include "low/hooks.h"\nvoid H() { SetHandler(nullptr); }\n'},
             'SetHandler'),
        ]
        for what, map_text, changes, named in cases:
            with self.subTest(what):
                found = findings(map_text, changes)
                self.assertEqual(len(found), 1, found)
                self.assertIn(named, found[0])

    def test_a_test_may_fill_a_hook_said_to_be_filled_by_nobody(self):
        changes = {'tests/low/help_test.cpp': 'void T() { SetHandler(nullptr); }\n'}
        self.assertEqual(findings(MAP, changes), [])


if __name__ == '__main__':
    unittest.main()
