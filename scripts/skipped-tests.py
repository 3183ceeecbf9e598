#!/usr/bin/env python3
"""Reports the tests a run skipped, which CTest counts as passed when they ran inside a test program's
shard: skipped-tests.py REPORTS_FOLDER [CTEST_OUTPUT]

REPORTS_FOLDER holds the GoogleTest XML reports of the run (one a process, GTEST_OUTPUT); CTEST_OUTPUT,
when given, is what ctest printed, whose "(Skipped)" lines name the tests CTest itself saw skipped.
Every skipped test is printed with its reason, then their count. The status is 1 when a test skipped
that must run here: every test but those below, which skip only for want of something no script can
give a machine (setup.sh installs everything else the tests need).
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# Tests that may skip, with why.
MAY_SKIP = {
    "ServerTest.TheDualStackAddressServesIPv4AndIPv6Clients": "a machine without IPv6",
    "PageRTE1Test.ASaveIntoAReadOnlyFolderSaysWhyInTheLog":
        "root without the capability to take another identity: no folder refuses it a write",
    "PredictionAnswersTest.EveryAnswerIsTheOneOfTheFileToTheLastBit":
        "ORLAVEX_WRITE_PREDICTION_ANSWERS=1 writes the answers instead of checking them",
}


def skipped_in_reports(folder):
    """(program, test, reason) of every test case the reports mark skipped."""
    found = []
    if not os.path.isdir(folder):
        return found
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xml"):
            continue
        path = os.path.join(folder, name)
        try:
            root = ElementTree.parse(path).getroot()
        except ElementTree.ParseError as error:
            found.append((name[:-4], "(the whole report)", "unreadable report: %s" % error))
            continue
        for suite in root.iter("testsuite"):
            for case in suite.iter("testcase"):
                skipped = case.find("skipped")
                if case.get("result") != "skipped" and skipped is None:
                    continue
                # GoogleTest's message is the file and line, then the reason on lines of its own.
                reason = skipped.get("message", "") if skipped is not None else ""
                reason = ": ".join(line.strip() for line in reason.splitlines() if line.strip())
                found.append((name[:-4], "%s.%s" % (suite.get("name"), case.get("name")), reason))
    return found


def skipped_by_ctest(output_path):
    """The tests CTest lists as skipped: "  123 - Suite.Test (Skipped)"."""
    found = []
    with open(output_path, errors="replace") as output:
        for line in output:
            match = re.match(r"\s*\d+ - (\S+) \(Skipped\)", line)
            if match:
                found.append(("ctest", match.group(1), "skipped"))
    return found


def main(arguments):
    if len(arguments) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    skipped = skipped_in_reports(arguments[1])
    if len(arguments) == 3:
        known = {test for _, test, _ in skipped}
        skipped += [entry for entry in skipped_by_ctest(arguments[2]) if entry[1] not in known]
    must_run = [entry for entry in skipped if entry[1] not in MAY_SKIP]
    for program, test, reason in skipped:
        allowed = MAY_SKIP.get(test)
        print("skipped: %s (%s): %s%s" % (test, program, reason or "no reason given",
                                          "" if allowed else "; it must run here"))
    print("%d tests skipped, %d of them must run here" % (len(skipped), len(must_run)))
    return 1 if must_run else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
