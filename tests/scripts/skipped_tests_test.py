#!/usr/bin/env python3
"""skipped-tests.py on reports made for it: the skipped tests of the reports and of CTest's output are
named with their reasons and counted, and the status says whether one of them must run here.
Usage: skipped_tests_test.py PATH_OF_skipped-tests.py"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else ""


def report(suite, cases):
    """A GoogleTest XML report of one suite: cases are (name, skip message or None)."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<testsuites tests="%d" name="AllTests">' % len(cases),
             '  <testsuite name="%s" tests="%d">' % (suite, len(cases))]
    for name, message in cases:
        if message is None:
            lines.append('    <testcase name="%s" status="run" result="completed" />' % name)
        else:
            lines.append('    <testcase name="%s" status="run" result="skipped">' % name)
            lines.append('      <skipped message="%s"><![CDATA[]]></skipped>' % message)
            lines.append('    </testcase>')
    lines += ['  </testsuite>', '</testsuites>']
    return "\n".join(lines) + "\n"


class SkippedTestsReportTest(unittest.TestCase):
    def run_script(self, reports, ctest_output=None):
        with tempfile.TemporaryDirectory() as folder:
            reports_folder = os.path.join(folder, "test-reports")
            os.mkdir(reports_folder)
            for name, text in reports.items():
                with open(os.path.join(reports_folder, name), "w") as file:
                    file.write(text)
            arguments = [sys.executable, SCRIPT, reports_folder]
            if ctest_output is not None:
                output_path = os.path.join(folder, "ctest-output.txt")
                with open(output_path, "w") as file:
                    file.write(ctest_output)
                arguments.append(output_path)
            done = subprocess.run(arguments, capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_a_run_without_skips_passes(self):
        status, output = self.run_script({"nav_tests_0.xml": report("RouteTest", [("Builds", None)])})
        self.assertEqual(status, 0, output)
        self.assertIn("0 tests skipped", output)

    def test_a_skip_inside_a_shard_is_named_and_fails_when_the_test_must_run(self):
        status, output = self.run_script({
            "nav_tests_0.xml": report("MagneticVariationTest", [
                ("ReadsInTheCLocale", "locale de_DE.UTF-8 is not installed"), ("Other", None)]),
            "webcdu_tests_1.xml": report("ServerTest", [
                ("TheDualStackAddressServesIPv4AndIPv6Clients", "no IPv6 on this machine")]),
        })
        self.assertEqual(status, 1, output)
        self.assertIn("skipped: MagneticVariationTest.ReadsInTheCLocale (nav_tests_0): locale de_DE.UTF-8 "
                      "is not installed; it must run here", output)
        self.assertIn("skipped: ServerTest.TheDualStackAddressServesIPv4AndIPv6Clients (webcdu_tests_1): "
                      "no IPv6 on this machine\n", output)
        self.assertIn("2 tests skipped, 1 of them must run here", output)

    def test_only_tests_that_may_skip_leave_the_run_passed(self):
        status, output = self.run_script({"webcdu_tests_1.xml": report("ServerTest", [
            ("TheDualStackAddressServesIPv4AndIPv6Clients", "no IPv6 on this machine")])})
        self.assertEqual(status, 0, output)
        self.assertIn("1 tests skipped, 0 of them must run here", output)

    def test_tests_ctest_saw_skipped_are_counted_too(self):
        ctest_output = ("The following tests did not run:\n"
                        "\t812 - BrowserTest.KeysFromTheBrowser (Skipped)\n")
        status, output = self.run_script({}, ctest_output)
        self.assertEqual(status, 1, output)
        self.assertIn("skipped: BrowserTest.KeysFromTheBrowser (ctest)", output)
        self.assertIn("1 tests skipped, 1 of them must run here", output)


if __name__ == "__main__":
    unittest.main()
