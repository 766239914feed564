#!/usr/bin/env python3
"""Tests of check_layers.py on small trees of its own."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

TABLE = """\
# lowest first
layer base     src/core tests/support
layer options  src/config
layer packages src/packages bench
layer settings src/config/settings
layer web      src/web

allow src/config/options.h web/cert.h  the options keep one
allow src/packages/*.cpp web/c*.h  a pattern on both sides
allow bench/*.cpp web/cert.h  a program at the top
"""

# Every header the includes below may name.
HEADERS = ["src/core/log.h", "src/config/options.h", "src/config/settings/param.h",
           "src/packages/package.h", "src/web/cert.h", "src/core/sub/deep.h"]


class CheckLayersTest(unittest.TestCase):
    def tree(self, includes, table=TABLE):
        """A repository whose files include the given headers; the faults."""
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        os.makedirs(os.path.join(root, "tools"))
        with open(os.path.join(root, "tools", "layers.txt"), "w") as f:
            f.write(table)
        files = dict.fromkeys(HEADERS, [])
        files.update(includes)
        for path, headers in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write("".join(f'#include "{h}"\n' for h in headers))
        return check_layers.check(root)

    def test_allowed_includes(self):
        cases = [
            ("own layer", "src/config/rc.cpp", "config/options.h"),
            ("a lower layer", "src/config/settings/param.cpp", "packages/package.h"),
            ("a folder not listed belongs to its parent", "src/core/sub/deep.cpp", "core/log.h"),
            ("the parent's layer from an unlisted folder", "src/core/log.cpp", "core/sub/deep.h"),
            ("an exception of the table", "src/config/options.h", "web/cert.h"),
            ("an exception by patterns", "src/packages/any.cpp", "web/cert.h"),
            ("a header outside src", "src/core/log.cpp", "support/test_support.h"),
            ("a test of a lower layer's header", "tests/config/settings/param_test.cpp", "config/options.h"),
            ("the bench folder", "bench/run.cpp", "packages/package.h"),
        ]
        for what, path, header in cases:
            with self.subTest(what):
                self.assertEqual(self.tree({path: [header]}), [])

    def test_upward_includes_fail(self):
        cases = [
            ("options over settings: the deepest folder decides", "src/config/rc.cpp", "config/settings/param.h",
             "src/config/rc.cpp:1: layer options includes config/settings/param.h of the higher layer settings"),
            ("an exception names its file", "src/config/rc.cpp", "web/cert.h",
             "src/config/rc.cpp:1: layer options includes web/cert.h of the higher layer web"),
            ("an exception's patterns name its files", "src/packages/any.h", "web/cert.h",
             "src/packages/any.h:1: layer packages includes web/cert.h of the higher layer web"),
            ("a test", "tests/packages/package_test.cpp", "config/settings/param.h",
             "tests/packages/package_test.cpp:1: layer packages includes config/settings/param.h"
             " of the higher layer settings"),
            ("the test helpers", "tests/support/helper.cpp", "config/options.h",
             "tests/support/helper.cpp:1: layer base includes config/options.h of the higher layer options"),
        ]
        for what, path, header, fault in cases:
            with self.subTest(what):
                self.assertEqual(self.tree({path: [header]}), [fault])

    def test_allow_lines_that_close_a_cycle_fail(self):
        cases = [
            ("an allowed include back", {"src/config/options.h": ["web/cert.h"], "src/web/cert.h": ["config/options.h"]},
             "cycle of layers options -> web -> options: src/config/options.h includes web/cert.h;"
             " src/web/cert.h includes config/options.h"),
            ("an allow line nothing uses", {"src/web/cert.h": ["config/options.h"]},
             "cycle of layers options -> web -> options: allow src/config/options.h web/cert.h;"
             " src/web/cert.h includes config/options.h"),
            ("through the layers between", {"src/web/cert.h": ["config/settings/param.h"],
                                            "src/config/settings/param.h": ["config/options.h"]},
             "cycle of layers options -> web -> settings -> options: allow src/config/options.h web/cert.h;"
             " src/web/cert.h includes config/settings/param.h; src/config/settings/param.h includes config/options.h"),
        ]
        for what, includes, fault in cases:
            with self.subTest(what):
                self.assertEqual(self.tree(includes), [fault])

    def test_includes_that_close_no_cycle_pass(self):
        # Only the programs' allow line: their includes are no library's.
        programs_only = "\n".join(line for line in TABLE.splitlines() if not line.startswith("allow src/"))
        programs_only += "\nallow tests/packages/*_test.cpp web/cert.h  a test\n"
        cases = [
            ("the allowed layer includes only others below", {"src/web/cert.h": ["core/log.h"]}, TABLE),
            ("a program's allow line makes no arrow", {"bench/run.cpp": ["web/cert.h"],
                                                       "src/web/cert.h": ["packages/package.h"]}, programs_only),
            ("a test's allow line makes no arrow", {"tests/packages/package_test.cpp": ["web/cert.h"],
                                                    "src/web/cert.h": ["packages/package.h"]}, programs_only),
        ]
        for what, includes, table in cases:
            with self.subTest(what):
                self.assertEqual(self.tree(includes, table), [])

    def test_a_source_folder_without_a_layer_fails(self):
        self.assertEqual(self.tree({"src/stray/x.cpp": []}),
                         ["src/stray/x.cpp: its folder has no layer in tools/layers.txt"])

    def test_a_bad_table_is_refused(self):
        for table in ["layer base\n", "nonsense here\n", "layer a src/x\nlayer a src/y\n",
                      "layer a src/x\nlayer b src/x\n", "allow src/x.cpp a.h\n"]:
            with self.subTest(table):
                with self.assertRaises(check_layers.TableError):
                    self.tree({}, table)


if __name__ == "__main__":
    unittest.main()
