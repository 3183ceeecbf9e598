#!/usr/bin/env python3
"""Writes the magnetic model coefficient file "WMM2005.cof" that the plugin's magnetic model reads.

Input: the public-domain World Magnetic Model 2005 coefficients (wmm2005-coefficients.txt beside this
script, a verbatim copy of ../shared/data/wmm2005-coefficients.txt): '#' comment lines, then one record
per line "n m g h gdot hdot" (degree, order, nT, nT, nT/yr, nT/yr).

Output layout (every line 80 characters plus a line feed):
- one model header line that starts with three spaces and holds, whitespace-separated: model name,
  epoch, main-field degree N1, secular-variation degree N2, an unused integer (0), earliest year,
  latest year, lowest altitude (km), highest altitude (km); then the model name and line number 0;
- one record per coefficient, in the order n = 1 to N1 and for each n, m = 0 to n: the order m in
  characters 1-2 and the degree n in characters 3-4 (each right-aligned, in this order: the plugin's
  reader expects m first, unlike the modern geomag layout), then g, h, the annual change of g and of
  h (each right-aligned in 10 characters, the figures copied as the input writes them), then the model
  name and the 1-based record number at the end of the line.

Usage: make_wmm_cof.py [--input FILE] [--output FILE | --check FILE]
  --check FILE  compares FILE with what would be written; exit status 1 (and a message) on any difference.
Without --output or --check the file goes to standard output.
"""
import argparse
import os
import re
import sys

MODEL_NAME = "WMM2005"
# Header values; the epoch, validity, degrees and altitude range are those of the input's comment lines,
# which are checked below so that a different input cannot silently get this header.
EPOCH = "2005.00"
EARLIEST_YEAR = "2005.00"
LATEST_YEAR = "2010.00"
LOWEST_ALTITUDE_KM = "-1.0"
HIGHEST_ALTITUDE_KM = "850.0"
LINE_LENGTH = 80

NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)$")


def fail(message):
    sys.stderr.write("make_wmm_cof: " + message + "\n")
    sys.exit(2)


def read_coefficients(path):
    records = {}
    comments = []
    with open(path, encoding="ascii") as source:
        for number, line in enumerate(source, 1):
            text = line.strip()
            if not text:
                continue
            if text.startswith("#"):
                comments.append(text)
                continue
            fields = text.split()
            if len(fields) != 6:
                fail("%s line %d: expected 6 fields, found %d" % (path, number, len(fields)))
            try:
                n, m = int(fields[0]), int(fields[1])
            except ValueError:
                fail("%s line %d: degree and order must be integers" % (path, number))
            for figure in fields[2:]:
                if not NUMBER.match(figure) or len(figure) > 9:
                    fail("%s line %d: bad coefficient %r" % (path, number, figure))
            if not (1 <= n <= 99 and 0 <= m <= n):
                fail("%s line %d: degree %d order %d out of range" % (path, number, n, m))
            if (n, m) in records:
                fail("%s line %d: degree %d order %d given twice" % (path, number, n, m))
            records[(n, m)] = fields[2:]
    if not records:
        fail("%s holds no coefficients" % path)
    degree = max(n for n, _ in records)
    for n in range(1, degree + 1):
        for m in range(0, n + 1):
            if (n, m) not in records:
                fail("%s: degree %d order %d missing" % (path, n, m))
    header_text = " ".join(comments)
    for expected in ("Epoch 2005.0", "2005.0 to 2010.0", "degree %d" % degree, "-1 km to 850 km"):
        if expected not in header_text:
            fail("%s: comment lines do not say %r; the header values need review" % (path, expected))
    return degree, records


def line(body, record_number):
    tail = "%s%4d" % (MODEL_NAME, record_number)
    if len(body) + 1 + len(tail) > LINE_LENGTH:
        fail("line %d would be longer than %d characters" % (record_number, LINE_LENGTH))
    text = body + " " * (LINE_LENGTH - len(body) - len(tail)) + tail
    assert len(text) == LINE_LENGTH
    return text + "\n"


def make_file(degree, records):
    header = "   %s  %s %2d %2d %2d %s %s %6s %6s" % (
        MODEL_NAME, EPOCH, degree, degree, 0, EARLIEST_YEAR, LATEST_YEAR, LOWEST_ALTITUDE_KM,
        HIGHEST_ALTITUDE_KM)
    out = [line(header, 0)]
    record_number = 0
    for n in range(1, degree + 1):
        for m in range(0, n + 1):
            record_number += 1
            g, h, g_change, h_change = records[(n, m)]
            body = "%2d%2d%10s%10s%10s%10s" % (m, n, g, h, g_change, h_change)
            out.append(line(body, record_number))
    return "".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--input", default=os.path.join(here, "wmm2005-coefficients.txt"))
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--output")
    group.add_argument("--check")
    args = parser.parse_args()

    content = make_file(*read_coefficients(args.input))
    if args.check:
        with open(args.check, "rb") as existing:
            if existing.read() != content.encode("ascii"):
                sys.stderr.write("make_wmm_cof: %s differs from what %s generates from %s; "
                                 "run tools/wmm/make_wmm_cof.py --output %s\n"
                                 % (args.check, os.path.basename(__file__), args.input, args.check))
                return 1
        return 0
    if args.output:
        temporary = args.output + ".tmp"
        with open(temporary, "wb") as target:
            target.write(content.encode("ascii"))
        os.replace(temporary, args.output)
    else:
        sys.stdout.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
