#!/usr/bin/env python3
"""Builds the plugin's two fonts from libre fonts of the system's packages.

CDU font: DejaVu Sans Mono Bold (fonts-dejavu-core) with two glyphs at control codes that the
CDU screen uses as characters: the degree sign at code 28 and an entry box (a hollow rectangle
of capital height) at code 29. The Bitstream Vera licence allows added glyphs only under a name
without "Bitstream" or "Vera"; the family is renamed to "CDU Mono" all the same, so that it is
never taken for the original.

ND font: Liberation Sans Narrow Bold (fonts-liberation), metric-compatible with the narrow bold
font the display was laid out for, copied unchanged (its licence forbids the trademark on
modified versions, so it is not touched).

The output depends only on the input files: timestamps are kept from the source.
"""
import argparse
import shutil
import sys

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

DEGREE_CODE = 28
ENTRY_BOX_CODE = 29
ENTRY_BOX_GLYPH = "entrybox"
DEGREE_SIGN = 0x00B0

CDU_NAMES = {
    1: "CDU Mono",
    3: "CDU Mono Bold; derived from DejaVu Sans Mono Bold",
    4: "CDU Mono Bold",
    6: "CDUMono-Bold",
}


def rectangle(pen, left, bottom, right, top, clockwise):
    corners = [(left, bottom), (left, top), (right, top), (right, bottom)]
    if not clockwise:
        corners.reverse()
    pen.moveTo(corners[0])
    for corner in corners[1:]:
        pen.lineTo(corner)
    pen.closePath()


def entry_box_glyph(left, bottom, right, top, stroke):
    # TrueType fills clockwise contours; a counter-clockwise one inside cuts the hole.
    pen = TTGlyphPen(None)
    rectangle(pen, left, bottom, right, top, clockwise=True)
    rectangle(pen, left + stroke, bottom + stroke, right - stroke, top - stroke, clockwise=False)
    return pen.glyph()


def build_cdu_font(source, output):
    font = TTFont(source, recalcTimestamp=False)
    best = font.getBestCmap()
    degree = best[DEGREE_SIGN]
    capital = font["glyf"][best[ord("H")]]
    narrow = font["glyf"][best[ord("I")]]
    advance = font["hmtx"][best[ord("H")]][0]
    stroke = round(font["head"].unitsPerEm * 0.085)

    box = entry_box_glyph(narrow.xMin, 0, narrow.xMax, capital.yMax, stroke)
    order = font.getGlyphOrder() + [ENTRY_BOX_GLYPH]
    font["glyf"][ENTRY_BOX_GLYPH] = box
    font["hmtx"][ENTRY_BOX_GLYPH] = (advance, narrow.xMin)
    font.setGlyphOrder(order)
    for table in ("hdmx", "LTSH", "VDMX"):  # per-glyph tables that would no longer match
        if table in font:
            del font[table]

    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[DEGREE_CODE] = degree
            table.cmap[ENTRY_BOX_CODE] = ENTRY_BOX_GLYPH
    for record in font["name"].names:
        if record.nameID in CDU_NAMES:
            record.string = CDU_NAMES[record.nameID]
    for name_id in (16, 17):
        font["name"].removeNames(nameID=name_id)
    font.save(output)

    check = TTFont(output).getBestCmap()
    if check.get(DEGREE_CODE) != degree or check.get(ENTRY_BOX_CODE) != ENTRY_BOX_GLYPH:
        sys.exit(f"{output}: codes {DEGREE_CODE} and {ENTRY_BOX_CODE} did not make it into the font")


def copy_nd_font(source, output):
    font = TTFont(source)
    if font["OS/2"].usWeightClass < 700 or font["OS/2"].usWidthClass > 4:
        sys.exit(f"{source} is not a narrow bold font")
    shutil.copyfile(source, output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cdu-source", required=True)
    parser.add_argument("--cdu-output", required=True)
    parser.add_argument("--nd-source", required=True)
    parser.add_argument("--nd-output", required=True)
    arguments = parser.parse_args()
    build_cdu_font(arguments.cdu_source, arguments.cdu_output)
    copy_nd_font(arguments.nd_source, arguments.nd_output)


if __name__ == "__main__":
    main()
