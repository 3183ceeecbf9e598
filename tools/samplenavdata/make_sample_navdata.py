#!/usr/bin/env python3
"""Writes the sample navigation data (resources/navdata/) from the hand-made region below.

The region is the north-western United States and the Vancouver area: airports with their
runways and ILS, VORs, DMEs, NDBs, fixes and a few airways that cross. Positions are given by hand;
runway thresholds, localizer sites, airway fixes between navaids and segment distances are computed
on the same sphere the plugin uses, so that everything is consistent.

    python3 tools/samplenavdata/make_sample_navdata.py resources/navdata
    python3 tools/samplenavdata/make_sample_navdata.py --check [navdata folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from committed_files import write_or_check  # noqa: E402

EARTH_RADIUS_NM = 10800.0 / math.pi
FEET_PER_NM = 1852.0 / 0.3048


def destination(lat, lon, course_deg, distance_nm):
    d = distance_nm / EARTH_RADIUS_NM
    p1, l1, c = math.radians(lat), math.radians(lon), math.radians(course_deg)
    p2 = math.asin(math.sin(p1) * math.cos(d) + math.cos(p1) * math.sin(d) * math.cos(c))
    l2 = l1 + math.atan2(math.sin(c) * math.sin(d) * math.cos(p1), math.cos(d) - math.sin(p1) * math.sin(p2))
    return math.degrees(p2), (math.degrees(l2) + 540.0) % 360.0 - 180.0


def distance(a, b):
    p1, l1, p2, l2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((p1 - p2) / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin((l1 - l2) / 2) ** 2
    return 2 * EARTH_RADIUS_NM * math.asin(math.sqrt(h))


def course(a, b):
    p1, l1, p2, l2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    y = math.sin(l2 - l1) * math.cos(p2)
    x = math.cos(p1) * math.sin(p2) - math.sin(p1) * math.cos(p2) * math.cos(l2 - l1)
    return math.degrees(math.atan2(y, x)) % 360.0


def intermediate(a, b, fraction):
    bearing = course(a, b)
    return destination(a[0], a[1], bearing, distance(a, b) * fraction)


# Navaids: ident, name, frequency text, VOR, DME, range NM, lat, lon, elevation ft, region, no autotune.
NAVAIDS = [
    ("SEA", "SEATTLE", "116.80", 1, 1, 130, 47.4354, -122.3097, 350, "K1", 0),
    ("PAE", "PAINE", "110.60", 1, 1, 40, 47.9199, -122.2782, 570, "K1", 0),
    ("OLM", "OLYMPIA", "113.40", 1, 1, 130, 46.9715, -122.9023, 200, "K1", 0),
    ("BTG", "BATTLE GROUND", "116.60", 1, 1, 130, 45.7475, -122.5924, 200, "K1", 0),
    ("ELN", "ELLENSBURG", "117.90", 1, 1, 130, 47.0247, -120.4572, 1800, "K1", 0),
    ("YKM", "YAKIMA", "116.00", 1, 1, 130, 46.5703, -120.4459, 1100, "K1", 0),
    ("GEG", "SPOKANE", "115.60", 1, 1, 130, 47.5647, -117.6262, 2700, "K1", 0),
    ("BLI", "BELLINGHAM", "113.00", 1, 1, 130, 48.9453, -122.5799, 100, "K1", 0),
    ("HQM", "HOQUIAM", "117.70", 1, 1, 130, 46.9471, -123.9204, 15, "K1", 0),
    ("EAT", "WENATCHEE", "111.00", 1, 1, 40, 47.3988, -120.2041, 1250, "K1", 0),
    ("YVR", "VANCOUVER", "115.90", 1, 1, 130, 49.0774, -123.1486, 20, "CY", 0),
    ("UBG", "NEWBERG", "117.40", 1, 1, 130, 45.3546, -122.9782, 1700, "K1", 0),
    ("TCM", "MCCHORD", "109.60", 0, 1, 40, 47.1468, -122.4777, 300, "K1", 1),
    ("PWT", "BREMERTON", "110.40", 0, 1, 40, 47.4903, -122.7647, 450, "K1", 0),
    ("MQ", "MARQUE", "338.0", 0, 0, 50, 46.9021, -122.9588, 200, "K1", 0),
    ("EW", "EVERETT", "380.0", 0, 0, 50, 47.9812, -122.2714, 500, "K1", 0),
    ("TW", "TOWER", "362.0", 0, 0, 50, 47.2050, -122.3990, 300, "K1", 0),
    ("YK", "YAKIMA VALLEY", "230.0", 0, 0, 75, 46.6480, -120.6610, 1500, "K1", 0),
]

# Airports: ident, name, reference lat, lon, elevation ft, magnetic variation (east +), runways.
# Runways: ident of the low end, ident of the high end, centre lat, lon, true bearing of the low end's
# direction of landing, length ft, width ft, ILS of the low end (frequency, localizer ident) or None,
# ILS of the high end or None.
AIRPORTS = [
    ("KSEA", "SEATTLE TACOMA INTL", 47.4490, -122.3093, 433, 17.5, [
        ("16L", "34R", 47.44750, -122.30800, 180.0, 11901, 150, ("110.30", "ISNQ"), ("110.30", "IBEJ")),
        ("16C", "34C", 47.44360, -122.31110, 180.0, 9426, 150, ("111.70", "ISZI"), ("111.70", "IKAJ")),
        ("16R", "34L", 47.44400, -122.31780, 180.0, 8500, 150, ("111.50", "IZHO"), None),
    ]),
    ("KBFI", "BOEING FLD KING CO INTL", 47.5300, -122.3020, 21, 17.5, [
        ("14R", "32L", 47.53000, -122.30200, 147.5, 10007, 200, ("110.90", "IBFI"), ("110.90", "ICHJ")),
        ("14L", "32R", 47.53150, -122.30570, 147.5, 3709, 100, None, None),
    ]),
    ("KPAE", "SNOHOMISH CO PAINE FLD", 47.9063, -122.2816, 608, 17.5, [
        ("16R", "34L", 47.90630, -122.28160, 177.5, 9010, 150, None, ("109.30", "IPAE")),
        ("16L", "34R", 47.90700, -122.27500, 177.5, 3004, 75, None, None),
    ]),
    ("KRNT", "RENTON MUNI", 47.4931, -122.2158, 32, 17.5, [
        ("16", "34", 47.49310, -122.21580, 177.5, 5382, 200, None, None),
    ]),
    ("KTCM", "MCCHORD FLD", 47.1377, -122.4765, 322, 17.5, [
        ("16", "34", 47.13770, -122.47650, 177.5, 10108, 150, ("109.10", "ITCM"), ("109.90", "IMCC")),
    ]),
    ("KOLM", "OLYMPIA RGNL", 46.9694, -122.9025, 209, 17.5, [
        ("17", "35", 46.96940, -122.90250, 188.0, 5500, 150, None, ("110.10", "IOLM")),
        ("08", "26", 46.97100, -122.90800, 99.0, 4157, 150, None, None),
    ]),
    ("KPDX", "PORTLAND INTL", 45.5887, -122.5975, 31, 16.5, [
        ("10R", "28L", 45.58570, -122.59330, 116.5, 11000, 150, ("111.30", "IPDX"), ("109.90", "IGPO")),
        ("10L", "28R", 45.59330, -122.60000, 116.5, 9825, 150, ("111.70", "IJEF"), ("111.90", "IPFN")),
    ]),
    ("KBLI", "BELLINGHAM INTL", 48.7928, -122.5375, 170, 18.0, [
        ("16", "34", 48.79280, -122.53750, 180.0, 6700, 150, None, ("110.50", "IBLI")),
    ]),
    ("CYVR", "VANCOUVER INTL", 49.1939, -123.1844, 14, 18.5, [
        ("08L", "26R", 49.19640, -123.18000, 98.5, 11500, 200, ("109.50", "IVR"), ("110.70", "IVC")),
        ("08R", "26L", 49.18500, -123.17500, 98.5, 9940, 200, ("110.10", "IFN"), ("110.30", "IUU")),
        ("13", "31", 49.19200, -123.19800, 148.5, 7300, 200, None, None),
    ]),
    ("KYKM", "YAKIMA AIR TERMINAL", 46.5682, -120.5440, 1099, 16.0, [
        ("09", "27", 46.56820, -120.54400, 105.5, 7604, 150, None, ("109.30", "IYKM")),
        ("04", "22", 46.57100, -120.54800, 56.0, 3835, 150, None, None),
    ]),
    ("KGEG", "SPOKANE INTL", 47.6199, -117.5338, 2376, 15.5, [
        ("03", "21", 47.61990, -117.53380, 44.5, 11002, 150, ("110.30", "IGEG"), ("111.10", "ISKE")),
        ("08", "26", 47.62600, -117.54500, 95.5, 8199, 150, None, None),
    ]),
    ("KEAT", "PANGBORN MEML", 47.3989, -120.2068, 1249, 16.5, [
        ("12", "30", 47.39890, -120.20680, 138.5, 7000, 150, ("109.70", "IEAT"), None),
    ]),
    ("KHQM", "BOWERMAN", 46.9712, -123.9365, 18, 17.5, [
        ("06", "24", 46.97120, -123.93650, 81.0, 5000, 150, None, None),
    ]),
]

# Airways: name, then fixes. A fix is a navaid ident or a named fix at a fraction of the way between
# the navaids before and after it (("NAME", fraction)).
FIXES = {}
AIRWAYS = [
    ("V23", ["BTG", ("TOLLE", 0.5), "OLM", ("YELMM", 0.5), "SEA", ("VASHN", 0.5), "PAE", ("SUMMA", 0.5),
             "BLI", "YVR"]),
    ("V2", ["HQM", ("OYSTR", 0.45), ("CARRO", 0.75), "SEA", ("KRIEG", 0.5), "ELN", ("MALAY", 0.5), "GEG"]),
    ("J70", ["HQM", "OLM", ("UMPQA", 0.5), "YKM", ("RAVEN", 0.5), "GEG"]),
    ("J5", ["BLI", ("IRONS", 0.5), "EAT", "YKM"]),
    ("V187", ["PAE", ("WINGS", 0.5), "ELN", "YKM"]),
]

# Fixes on the way into the bigger airports: name, airport, runway, distance before the threshold NM.
APPROACH_FIXES = [
    ("JAWBN", "KSEA", "16L", 10.0), ("BEJAE", "KSEA", "34R", 10.0), ("SZIFF", "KSEA", "16C", 6.0),
    ("FOURT", "KSEA", "34C", 6.0), ("GRIFY", "KBFI", "14R", 8.0), ("HAWKZ", "KPAE", "34L", 7.0),
    ("DOKKE", "KTCM", "16", 7.0), ("ELMAA", "KOLM", "35", 6.0), ("PORTE", "KPDX", "10R", 8.0),
    ("QUINN", "KPDX", "28L", 8.0), ("NOLLA", "KGEG", "21", 7.0), ("BANGR", "KGEG", "03", 7.0),
    ("LOFAL", "CYVR", "26R", 8.0), ("ZAPPO", "KYKM", "27", 6.0), ("KEGLE", "KEAT", "12", 6.0),
]


def region_of(lat, lon):
    return "CY" if lat > 49.0 else "K1"


def runway_ends(runway):
    low, high, lat, lon, bearing, length_ft, width_ft, low_ils, high_ils = runway
    half = length_ft / FEET_PER_NM / 2.0
    low_threshold = destination(lat, lon, bearing + 180.0, half)
    high_threshold = destination(lat, lon, bearing, half)
    return [(low, bearing, low_threshold, high_threshold, low_ils), (high, (bearing + 180.0) % 360.0,
            high_threshold, low_threshold, high_ils)]


def navdata_files():
    """The text of each file, by name."""
    navaid_position = {n[0]: (n[6], n[7]) for n in NAVAIDS}
    navaid_lines = ["%s,%s,%s,%d,%d,%d,%.4f,%.4f,%d,%s,%d" % n for n in NAVAIDS]
    airport_lines = []
    thresholds = {}
    for ident, name, lat, lon, elevation, variation, runways in AIRPORTS:
        longest = max(r[5] for r in runways)
        airport_lines.append("A,%s,%s,%.4f,%.4f,%d,18000,180,%d" % (ident, name, lat, lon, elevation, longest))
        for runway in runways:
            for end, bearing, threshold, far_end, ils in runway_ends(runway):
                magnetic = int(round(bearing - variation)) % 360 or 360
                thresholds[(ident, end)] = (threshold, bearing)
                if ils:
                    frequency, localizer = ils
                    # The localizer stands 1000 ft beyond the far end, on the centre line.
                    site = destination(far_end[0], far_end[1], bearing, 1000.0 / FEET_PER_NM)
                    navaid_lines.append("%s,%s %s ILS,%s,0,1,18,%.4f,%.4f,%d,%s,0" % (
                        localizer, ident, end, frequency, site[0], site[1], elevation, region_of(lat, lon)))
                airport_lines.append("R,%s,%d,%d,%d,%d,%s,%d,%.5f,%.5f,%d,3.00,%d,1,0" % (
                    end, magnetic, runway[5], runway[6], 1 if ils else 0, ils[0] if ils else "0.00",
                    magnetic, threshold[0], threshold[1], elevation, 55 if ils else 50))

    waypoint_lines = []
    airway_lines = []
    for name, fixes in AIRWAYS:
        resolved = []
        for index, fix in enumerate(fixes):
            if isinstance(fix, str):
                resolved.append((fix, FIXES.get(fix) or navaid_position[fix]))
                continue
            # A fraction of the way between the named points around it.
            fix_name, fraction = fix
            before = next(f for f in reversed(fixes[:index]) if isinstance(f, str))
            after = next(f for f in fixes[index + 1:] if isinstance(f, str))
            position = intermediate(FIXES.get(before) or navaid_position[before],
                                    FIXES.get(after) or navaid_position[after], fraction)
            FIXES[fix_name] = position
            resolved.append((fix_name, position))
        airway_lines.append("A,%s,%d" % (name, len(resolved) - 1))
        for (a, pa), (b, pb) in zip(resolved, resolved[1:]):
            airway_lines.append("S,%s,%.6f,%.6f,%s,%.6f,%.6f,%d,%d,%.1f" % (
                a, pa[0], pa[1], b, pb[0], pb[1], round(course(pa, pb)) % 360, round(course(pb, pa)) % 360,
                distance(pa, pb)))
    for fix_name, position in sorted(FIXES.items()):
        waypoint_lines.append("%s,%.6f,%.6f,%s" % (fix_name, position[0], position[1], region_of(*position)))
    for fix_name, airport, runway, distance_nm in APPROACH_FIXES:
        threshold, bearing = thresholds[(airport, runway)]
        position = destination(threshold[0], threshold[1], bearing + 180.0, distance_nm)
        waypoint_lines.append("%s,%.6f,%.6f,%s" % (fix_name, position[0], position[1], region_of(*position)))
    # A fix whose ident is also a navaid's, elsewhere, as real data has them.
    waypoint_lines.append("ELN,38.812500,-96.553000,K3")

    files = {
        "Waypoints.txt": waypoint_lines,
        "Navaids.txt": navaid_lines,
        "Airports.txt": airport_lines,
        "ATS.txt": airway_lines,
        "cycle_info.txt": ["AIRAC cycle    : 2612", "Version        : 1",
                           "Valid (from/to): 26/NOV/2026-23/DEC/2026",
                           "Forward Type   : L1", "Region         : SAMPLE"],
    }
    return {name: "\n".join(lines) + "\n" for name, lines in files.items()}


def main(arguments):
    check = "--check" in arguments
    arguments = [a for a in arguments if a != "--check"]
    return write_or_check(arguments[0] if arguments else "resources/navdata", navdata_files(), check)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
