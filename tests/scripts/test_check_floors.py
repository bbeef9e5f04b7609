#!/usr/bin/env python3
"""scripts/check-floors on a small tree of its own: the tree as made holds,
and each breach added to it fails the check with a line that names it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-floors')

# Two feature modules side by side above the contracts floor; 'b' links 'a'.
TREE = {
    'SOURCE/include/types.h': '#pragma once\ntypedef int S32;\n',
    'SOURCE/include/sema_id.h': '#pragma once\n#include "types.h"\n',
    'SOURCE/include/fcid.h': '#pragma once\n#include "types.h"\nconstexpr FOURCHARID CCST = FCID("CCST");\n',
    'SOURCE/include/a/u_a.h': '#pragma once\n#include "types.h"\nvoid U_A_vDo();\n',
    'SOURCE/include/b/u_b.h': '#pragma once\n#include "a/u_a.h"\nvoid U_B_vDo();\n',
    'SOURCE/a/CMakeLists.txt': 'add_library(velmar_a STATIC u_a.cpp)\n'
                               'target_link_libraries(velmar_a PUBLIC velmar_contracts)\n',
    'SOURCE/a/u_a.cpp': '#include "a/u_a.h"\n#include "a_private.h"\nvoid U_A_vDo() {}\n',
    'SOURCE/a/a_private.h': '#pragma once\n',
    'SOURCE/b/CMakeLists.txt': 'add_library(velmar_b STATIC u_b.cpp)\n'
                               'target_link_libraries(velmar_b PUBLIC velmar_a velmar_contracts)\n',
    'SOURCE/b/u_b.cpp': '#include "b/u_b.h"\n#include "a/u_a.h"\nvoid U_B_vDo() { U_A_vDo(); }\n',
}

# (what is added, file, text appended, words the failing line must hold)
BREACHES = [
    ('weak definition', 'SOURCE/b/u_b.cpp', '__attribute__((weak)) void X() {}\n', 'weak definition'),
    ('semaphore number', 'SOURCE/b/u_b.cpp', 'constexpr SEMA SEMA_FOO = 106;\n', 'outside the contracts floor'),
    ('number in a call', 'SOURCE/b/u_b.cpp', 'void F() { L_SEMA_Signal(106); }\n', 'outside the contracts floor'),
    ('system state', 'SOURCE/b/u_b.cpp', 'constexpr S32 STATE_NORMAL_RUN = 3;\n', 'system state'),
    ('private header', 'SOURCE/b/u_b.cpp', '#include "a_private.h"\n', 'neither its own nor a public header'),
    ('include cycle', 'SOURCE/include/a/u_a.h', '#include "b/u_b.h"\n', 'include cycle'),
    ('unlinked library', 'SOURCE/a/u_a.cpp', '#include "b/u_b.h"\n', 'does not link velmar_b'),
    ('shared id twice', 'SOURCE/b/u_b.cpp', 'constexpr FOURCHARID CCST = FCID("CCST");\n', 'fcid.h'),
] + [('raw clock: ' + call, 'SOURCE/b/u_b.cpp', 'void S() { %s; }\n' % call, 'past the runtime clock')
     for call in ('usleep(100)', 'sleep(1)', 'nanosleep(&ts, nullptr)', 'clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, 0)',
                  'clock_gettime(CLOCK_MONOTONIC, &ts)', 'std::this_thread::sleep_for(std::chrono::seconds(1))',
                  'std::this_thread::sleep_until(t)', 'auto t = std::chrono::steady_clock::now()',
                  'auto t = std::chrono::system_clock::now()')]

# Texts that hold wherever they stand, and raw sleeps where the runtime and the
# PC stand-ins may use them.
ALLOWED = [
    ('the runtime clock', 'SOURCE/b/u_b.cpp', 'void S() { L_CLOCK_Sleep(1); L_CLOCK_SleepNanos(5); }\n'),
    ('a word ending in sleep', 'SOURCE/b/u_b.cpp', 'void S() { vSleep(1); bAsleep(2); }\n'),
    ('a comment', 'SOURCE/b/u_b.cpp', '// no usleep(100) here\n'),
    ('the runtime', 'LSVC/l_clock.cpp', 'void S() { usleep(100); clock_gettime(CLOCK_MONOTONIC, &ts); }\n'),
    ('a PC stand-in', 'SOURCE/Platform/Host/fb_host.cpp', 'void S() { std::this_thread::sleep_for(d); }\n'),
]


class CheckFloors(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix='floors-')
        for path, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), 'w') as f:
                f.write(text)

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, self.root], capture_output=True, text=True)

    def test_the_tree_as_made_holds(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn('the floors hold', result.stdout)

    def test_each_breach_fails_the_check(self):
        for what, path, text, words in BREACHES:
            with self.subTest(what):
                full = os.path.join(self.root, path)
                kept = open(full).read()
                with open(full, 'a') as f:
                    f.write(text)
                result = self.run_check()
                with open(full, 'w') as f:
                    f.write(kept)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(words, result.stdout)

    def test_raw_clocks_hold_where_allowed(self):
        for what, path, text in ALLOWED:
            with self.subTest(what):
                full = os.path.join(self.root, path)
                existed = os.path.exists(full)
                kept = open(full).read() if existed else None
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, 'a') as f:
                    f.write(text)
                result = self.run_check()
                if existed:
                    with open(full, 'w') as f:
                        f.write(kept)
                else:
                    os.remove(full)
                self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == '__main__':
    unittest.main()
