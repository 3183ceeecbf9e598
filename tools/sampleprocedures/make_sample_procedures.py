#!/usr/bin/env python3
"""Writes the procedure files of the sample region (resources/navdata/Proc/<airport>.txt).

Every airport of resources/navdata/Airports.txt gets departures, arrivals and approaches with their
transitions. Positions come from the region's own files (runway thresholds, navaids, fixes) or are
placed by bearing and distance from them, on the sphere the plugin uses. Courses and radials are
magnetic with the variation of the plugin's model (WMM2005 at 2005.0, table below). While it writes
a procedure the script flies it roughly (climbs at 300 ft per NM) and stops with an error when a leg
cannot end as its path terminator says: an arc whose start is not on its circle, a DME distance or
radial that the course never reaches, an intercept that lies behind, a hold away from its fix.

    python3 tools/sampleprocedures/make_sample_procedures.py [navdata folder]
    python3 tools/sampleprocedures/make_sample_procedures.py --check [navdata folder]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samplenavdata"))
from make_sample_navdata import course, destination, distance  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from committed_files import write_or_check  # noqa: E402

# East variation in degrees, as the plugin's magnetic model gives it at each airport and navaid.
VARIATION_EAST = {
    "KSEA": 17.803, "KBFI": 17.830, "KPAE": 17.958, "KRNT": 17.800, "KTCM": 17.727, "KOLM": 17.748,
    "KPDX": 17.225, "KBLI": 18.329, "CYVR": 18.601, "KYKM": 17.127, "KGEG": 16.663, "KEAT": 17.324,
    "KHQM": 17.926,
    "SEA": 17.803, "PAE": 17.958, "OLM": 17.748, "BTG": 17.277, "ELN": 17.258, "YKM": 17.105,
    "GEG": 16.674, "BLI": 18.393, "HQM": 17.926, "EAT": 17.324, "YVR": 18.551, "UBG": 17.216,
    "TCM": 17.727, "PWT": 17.905,
}

CLIMB_FT_PER_NM = 300.0
NO_RESTRICTION = (0, 0, 0, 0, 0, 0, 0)
AT_OR_ABOVE, AT_OR_BELOW, AT = 2, 3, 1
LEFT, RIGHT = 1, 2
ILS_TUNING = 2  # special flag: tune the ILS


def read_lines(path):
    with open(path) as source:
        return [line.rstrip("\r\n") for line in source if line.strip()]


class Region:
    """Airports with their runways, navaids and fixes of the navigation data folder."""

    def __init__(self, folder):
        self.airports = {}
        current = None
        for line in read_lines(os.path.join(folder, "Airports.txt")):
            f = line.split(",")
            if f[0] == "A":
                current = {"ident": f[1], "position": (float(f[3]), float(f[4])), "elevation": int(f[5]),
                           "runways": {}, "order": []}
                self.airports[f[1]] = current
            else:
                current["runways"][f[1]] = {"threshold": (float(f[8]), float(f[9])), "ils": f[5] == "1"}
                current["order"].append(f[1])
        for airport in self.airports.values():
            # Runway ends come in pairs, low end first: each end's landing direction points at the other.
            order = airport["order"]
            for low, high in zip(order[0::2], order[1::2]):
                a, b = airport["runways"][low], airport["runways"][high]
                a["true"] = course(a["threshold"], b["threshold"])
                b["true"] = course(b["threshold"], a["threshold"])
                a["departure_end"], b["departure_end"] = b["threshold"], a["threshold"]
        self.navaids = {}
        self.localizers = {}
        for line in read_lines(os.path.join(folder, "Navaids.txt")):
            f = line.split(",")
            self.navaids[f[0]] = (float(f[6]), float(f[7]))
            if f[1].endswith(" ILS"):
                airport, runway, _ = f[1].split(" ")
                self.localizers[(airport, runway)] = f[0]
        self.fixes = {}
        for line in read_lines(os.path.join(folder, "Waypoints.txt")):
            f = line.split(",")
            self.fixes.setdefault(f[0], (float(f[1]), float(f[2])))


def number(value):
    return ("%.1f" % value) if isinstance(value, float) else str(value)


def restriction(altitude_type=0, altitude=0, altitude2=0, speed=0, special=0, overfly=0):
    return (altitude_type, altitude, altitude2, 1 if speed else 0, speed, special, overfly)


def group(r):
    altitude_type, altitude, altitude2, speed_type, speed, special, overfly = r
    return [altitude_type, altitude, altitude2, speed_type, speed, "", special, overfly]


def angle_between(a, b):
    """b - a in degrees, wrapped into [-180, 180)."""
    return (b - a + 180.0) % 360.0 - 180.0


class Block:
    """One block of a procedure file: its header and leg lines, flown roughly to check each leg."""

    def __init__(self, procedures, header, start=None, altitude=None, intercept=None):
        self.p = procedures
        self.header = header
        self.legs = []
        self.position = start
        self.altitude = procedures.elevation if altitude is None else altitude
        self.intercept_heading = None  # of a CI/VI leg waiting for the leg it intercepts
        self.ended = False  # after a manual termination
        self.runway_fix_index = None
        self.closing_intercept = intercept  # (fix position, magnetic course) of the next block's first leg

    # Directions ---------------------------------------------------------------------------------
    def true(self, magnetic, at=None):
        return (magnetic + VARIATION_EAST[at or self.p.airport]) % 360.0

    def magnetic(self, true_course, at=None):
        return (true_course - VARIATION_EAST[at or self.p.airport]) % 360.0

    # Bookkeeping --------------------------------------------------------------------------------
    def add(self, fields, end=None):
        if self.ended:
            raise ValueError("%s: a leg after a manual termination" % self.header)
        if self.intercept_heading is not None and fields[0] not in ("CF", "TF", "IF", "AF"):
            raise ValueError("%s: an intercept leg needs a leg to intercept" % self.header)
        self.legs.append(",".join(number(f) if not isinstance(f, str) else f for f in fields))
        if end is not None:
            self.position = end

    def fix(self, ident):
        return self.p.position_of(ident)

    def require_position(self, what):
        if self.position is None:
            raise ValueError("%s: %s without a known start" % (self.header, what))

    def along(self, true_course, predicate, limit_nm=60.0):
        """The first point along the course from here where predicate(point) holds."""
        self.require_position("a terminated leg")
        step = 0.02
        s = step
        while s <= limit_nm:
            point = destination(self.position[0], self.position[1], true_course, s)
            if predicate(point):
                return point, s
            s += step
        raise ValueError("%s: the leg on %.0f true never ends" % (self.header, true_course))

    def resolve_intercept(self, fix_position, magnetic_course):
        """Ends a waiting CI/VI leg on the inbound course line of the leg it intercepts."""
        if self.intercept_heading is None:
            return
        inbound_true = self.true(magnetic_course)

        def on_line(point):
            off = angle_between(course(point, fix_position), inbound_true) if distance(point, fix_position) > 0.05 else 0
            return abs(off) < 0.5

        point, s = self.along(self.intercept_heading, on_line)
        if distance(point, fix_position) < 1.0 or abs(angle_between(self.intercept_heading, inbound_true)) > 90:
            raise ValueError("%s: intercept too late or from behind" % self.header)
        self.position = point
        self.intercept_heading = None

    def climb(self, true_course, altitude, start=None):
        if start is not None:
            self.position = start
        self.require_position("a climb")
        length = max(1.0, (altitude - self.altitude) / CLIMB_FT_PER_NM)
        self.position = destination(self.position[0], self.position[1], true_course, length)
        self.altitude = max(self.altitude, altitude)

    # Legs that end at a fix -----------------------------------------------------------------------
    def IF(self, ident, recommended="", r=NO_RESTRICTION):
        lat, lon = self.fix(ident)
        self.add(["IF", ident, "%.6f" % lat, "%.6f" % lon, recommended, "", ""] + group(r), (lat, lon))
        return self

    def TF(self, ident, recommended="", turn=0, r=NO_RESTRICTION):
        lat, lon = self.fix(ident)
        self.resolve_intercept((lat, lon), self.magnetic(course(self.position, (lat, lon))) if self.position else 0)
        self.add(["TF", ident, "%.6f" % lat, "%.6f" % lon, turn, recommended, "", "", "", ""] + group(r), (lat, lon))
        return self

    def DF(self, ident, recommended="", turn=0, r=NO_RESTRICTION):
        lat, lon = self.fix(ident)
        self.add(["DF", ident, "%.6f" % lat, "%.6f" % lon, turn, recommended, "", ""] + group(r), (lat, lon))
        return self

    def CF(self, ident, magnetic_course=None, recommended="", turn=0, r=NO_RESTRICTION, runway_fix=False,
           intercepted=False):
        """A course to the fix; an intercepted course lies up to 30 degrees off the way here, so that the
        leg is flown by intercepting it (it must still be reached well before the fix)."""
        lat, lon = self.fix(ident)
        if magnetic_course is None:
            magnetic_course = round(self.magnetic(course(self.position, (lat, lon)))) % 360
        self.resolve_intercept((lat, lon), magnetic_course)
        if self.position is not None and distance(self.position, (lat, lon)) > 0.5:
            flown = self.magnetic(course(self.position, (lat, lon)))
            off = abs(angle_between(flown, magnetic_course))
            if off > (30.0 if intercepted else 3.0):
                raise ValueError("%s: CF %s course %d, flown %.1f" % (self.header, ident, magnetic_course, flown))
            if intercepted and (off < 10.0 or distance(self.position, (lat, lon)) < 12.0):
                raise ValueError("%s: CF %s is no intercept of a course well before it" % (self.header, ident))
        if runway_fix:
            self.runway_fix_index = len(self.legs)
        self.add(["CF", ident, "%.6f" % lat, "%.6f" % lon, turn, recommended, "", "", magnetic_course, ""] + group(r),
                 (lat, lon))
        return self

    def AF(self, ident, dme, turn, r=NO_RESTRICTION):
        """A DME arc from here to the fix, which must lie on the same circle around the DME."""
        self.require_position("an arc")
        centre = self.p.region.navaids[dme]
        radius = distance(centre, self.fix(ident))
        if abs(distance(centre, self.position) - radius) > 0.3:
            raise ValueError("%s: arc start %.2f NM from %s, end %.2f NM" % (
                self.header, distance(centre, self.position), dme, radius))
        start_radial = round(self.magnetic(course(centre, self.position), dme)) % 360
        final_radial = self.magnetic(course(centre, self.fix(ident)), dme)
        sweep = angle_between(start_radial, final_radial)
        if (sweep > 0) != (turn == RIGHT) or abs(sweep) < 10:
            raise ValueError("%s: arc from %d to %.1f does not turn that way" % (self.header, start_radial, final_radial))
        lat, lon = self.fix(ident)
        self.add(["AF", ident, "%.6f" % lat, "%.6f" % lon, turn, dme, "%.1f" % final_radial, "%.2f" % radius,
                  start_radial] + group(r), (lat, lon))
        return self

    def RF(self, ident, centre_fix, turn, r=NO_RESTRICTION):
        """A constant-radius arc from here to the fix around a fix of the waypoint file."""
        self.require_position("an arc")
        centre = self.p.region.fixes[centre_fix]
        radius = distance(centre, self.fix(ident))
        if abs(distance(centre, self.position) - radius) > 0.2:
            raise ValueError("%s: RF start off its circle" % self.header)
        sweep = angle_between(course(centre, self.position), course(centre, self.fix(ident)))
        if (sweep > 0) != (turn == RIGHT):
            raise ValueError("%s: RF turns the other way" % self.header)
        lat, lon = self.fix(ident)
        self.add(["RF", ident, "%.6f" % lat, "%.6f" % lon, turn, centre_fix, "%.1f" % abs(sweep), "%.2f" % radius]
                 + group(r), (lat, lon))
        return self

    # Legs that end where the aircraft gets to ----------------------------------------------------------
    def CA(self, magnetic_course, altitude, turn=0):
        self.add(["CA", turn, "%.1f" % magnetic_course] + group(restriction(AT_OR_ABOVE, altitude)))
        self.climb(self.true(magnetic_course), altitude)
        return self

    def VA(self, magnetic_heading, altitude, turn=0):
        self.add(["VA", turn, "%.1f" % magnetic_heading] + group(restriction(AT_OR_ABOVE, altitude)))
        self.climb(self.true(magnetic_heading), altitude)
        return self

    def FA(self, ident, magnetic_course, altitude, recommended="", turn=0):
        lat, lon = self.fix(ident)
        self.add(["FA", ident, "%.6f" % lat, "%.6f" % lon, turn, recommended, "", "", magnetic_course]
                 + group(restriction(AT_OR_ABOVE, altitude)))
        self.climb(self.true(magnetic_course), altitude, start=(lat, lon))
        return self

    def _to_dme(self, dme, true_course, dme_nm):
        centre = self.p.region.navaids[dme]
        inside = distance(centre, self.position) < dme_nm
        self.position, _ = self.along(true_course, lambda point: (distance(centre, point) < dme_nm) != inside)

    def CD(self, dme, magnetic_course, dme_nm, turn=0, r=NO_RESTRICTION):
        self.add(["CD", "", "", "", turn, dme, "", "", magnetic_course, "%.1f" % dme_nm] + group(r))
        self._to_dme(dme, self.true(magnetic_course), dme_nm)
        return self

    def VD(self, dme, magnetic_heading, dme_nm, turn=0, r=NO_RESTRICTION):
        lat, lon = self.p.region.navaids[dme]
        self.add(["VD", dme, "%.6f" % lat, "%.6f" % lon, turn, dme, "", "", magnetic_heading, "%.1f" % dme_nm]
                 + group(r))
        self._to_dme(dme, self.true(magnetic_heading), dme_nm)
        return self

    def FD(self, ident, dme, magnetic_course, dme_nm, turn=0, r=NO_RESTRICTION):
        lat, lon = self.fix(ident)
        self.add(["FD", ident, "%.6f" % lat, "%.6f" % lon, turn, dme, "", "%.1f" % dme_nm, magnetic_course, ""]
                 + group(r))
        self.position = (lat, lon)
        self._to_dme(dme, self.true(magnetic_course), dme_nm)
        return self

    def FC(self, ident, magnetic_course, length_nm, turn=0, r=NO_RESTRICTION):
        lat, lon = self.fix(ident)
        self.add(["FC", ident, "%.6f" % lat, "%.6f" % lon, turn, ident, "", "", magnetic_course, length_nm]
                 + group(r))
        self.position = destination(lat, lon, self.true(magnetic_course), length_nm)
        return self

    def _to_radial(self, navaid, magnetic_radial, true_course):
        centre = self.p.region.navaids[navaid]
        radial = self.true(magnetic_radial, navaid)
        before = angle_between(radial, course(centre, self.position))

        def crossed(point):
            side = angle_between(radial, course(centre, point))
            return abs(side) < 90 and (side > 0) != (before > 0)

        self.position, s = self.along(true_course, crossed)
        if s < 0.5:
            raise ValueError("%s: radial %d of %s crossed at once" % (self.header, magnetic_radial, navaid))

    def CR(self, navaid, magnetic_radial, magnetic_course, turn=0, r=NO_RESTRICTION):
        self.add(["CR", turn, navaid, "%.1f" % magnetic_radial, magnetic_course] + group(r))
        self._to_radial(navaid, magnetic_radial, self.true(magnetic_course))
        return self

    def VR(self, navaid, magnetic_radial, magnetic_heading, turn=0, r=NO_RESTRICTION):
        self.add(["VR", turn, navaid, "%.1f" % magnetic_radial, magnetic_heading] + group(r))
        self._to_radial(navaid, magnetic_radial, self.true(magnetic_heading))
        return self

    def CI(self, magnetic_course, recommended="", turn=0, r=NO_RESTRICTION):
        self.add(["CI", turn, recommended, "", magnetic_course] + group(r))
        self.intercept_heading = self.true(magnetic_course)
        return self

    def VI(self, magnetic_heading, recommended="", turn=0, r=NO_RESTRICTION):
        self.add(["VI", turn, recommended, "", magnetic_heading] + group(r))
        self.intercept_heading = self.true(magnetic_heading)
        return self

    def FM(self, ident, magnetic_course, turn=0, r=NO_RESTRICTION):
        lat, lon = self.fix(ident)
        self.add(["FM", ident, "%.6f" % lat, "%.6f" % lon, turn, ident, "", "", magnetic_course] + group(r))
        self.ended = True
        return self

    def VM(self, magnetic_heading, turn=0, r=NO_RESTRICTION):
        self.require_position("a heading to manual termination")
        lat, lon = self.position
        self.add(["VM", "%.6f" % lat, "%.6f" % lon, turn, magnetic_heading] + group(r))
        self.ended = True
        return self

    def PI(self, ident, outbound_magnetic, turn, length_nm=5.0, limit_nm=10.0, r=NO_RESTRICTION):
        """A procedure turn at the fix just reached: out on the course, 45 degrees away, back."""
        self.at_fix(ident, "procedure turn")
        lat, lon = self.fix(ident)
        away = (outbound_magnetic + (-45.0 if turn == LEFT else 45.0)) % 360.0
        self.add(["PI", ident, "%.6f" % lat, "%.6f" % lon, turn, ident, "%.1f" % away, "%.1f" % limit_nm,
                  outbound_magnetic, "%.1f" % length_nm] + group(r))
        return self

    def at_fix(self, ident, what):
        if self.position is None or distance(self.position, self.fix(ident)) > 0.05:
            raise ValueError("%s: %s away from %s" % (self.header, what, ident))

    def hold(self, kind, ident, inbound_magnetic, turn, length, minutes, r):
        self.at_fix(ident, "hold")
        lat, lon = self.fix(ident)
        self.add([kind, ident, "%.6f" % lat, "%.6f" % lon, turn, "", "", "", inbound_magnetic, "%.1f" % length]
                 + group(r) + [1 if minutes else 0])
        return self

    def HF(self, ident, inbound_magnetic, turn, length_nm=4.0, r=NO_RESTRICTION):
        return self.hold("HF", ident, inbound_magnetic, turn, length_nm, False, r)

    def HA(self, ident, inbound_magnetic, turn, altitude, minutes=1.0, speed=0):
        return self.hold("HA", ident, inbound_magnetic, turn, minutes, True,
                         restriction(AT_OR_ABOVE, altitude, speed=speed))

    def HM(self, ident, inbound_magnetic, turn, minutes=1.0, speed=0, altitude=0):
        self.hold("HM", ident, inbound_magnetic, turn, minutes, True,
                  restriction(AT if altitude else 0, altitude, speed=speed))
        self.ended = True
        return self

    # Runway fixes ---------------------------------------------------------------------------------
    def RW(self, runway, recommended="", special=0):
        """The runway threshold as the approach's runway fix."""
        ident = "RW" + runway
        data = self.p.runway(runway)
        magnetic = round(self.magnetic(data["true"])) % 360
        return self.CF(ident, magnetic, recommended, 0,
                       restriction(AT, self.p.elevation + 50, special=special), runway_fix=True)

    def text(self):
        header = self.header
        if header.startswith("FINAL,"):
            if self.runway_fix_index is None:
                raise ValueError("%s: no runway fix" % header)
            header += ",%d" % self.runway_fix_index
        if self.intercept_heading is not None and self.closing_intercept is None:
            raise ValueError("%s: ends in an intercept of nothing" % header)
        if self.intercept_heading is not None:
            self.resolve_intercept(*self.closing_intercept)
        return "\n".join([header] + self.legs)


class AirportProcedures:
    def __init__(self, region, airport):
        self.region = region
        self.airport = airport
        self.data = region.airports[airport]
        self.elevation = self.data["elevation"]
        self.blocks = []
        self.own_fixes = {}

    def runway(self, ident):
        return self.data["runways"][ident]

    def position_of(self, ident):
        if ident in self.own_fixes:
            return self.own_fixes[ident]
        if ident.startswith("RW") and ident[2:] in self.data["runways"]:
            return self.runway(ident[2:])["threshold"]
        if ident in self.region.airports:
            return self.region.airports[ident]["position"]
        # Navaids first: the fix ELN of the waypoint file lies far away, the VOR is the one meant.
        if ident in self.region.navaids:
            return self.region.navaids[ident]
        return self.region.fixes[ident]

    def place(self, ident, reference, true_bearing, distance_nm):
        """A fix of this file at the bearing and distance from a known point or fix."""
        origin = self.position_of(reference) if isinstance(reference, str) else reference
        self.own_fixes[ident] = destination(origin[0], origin[1], true_bearing, distance_nm)
        return self.own_fixes[ident]

    def on_final(self, ident, runway, distance_nm):
        """A fix on the runway's extended centre line before its threshold."""
        data = self.runway(runway)
        return self.place(ident, data["threshold"], data["true"] + 180.0, distance_nm)

    def localizer(self, runway):
        return self.region.localizers[(self.airport, runway)]

    def magnetic_course(self, a, b):
        return round((course(self.position_of(a), self.position_of(b)) - VARIATION_EAST[self.airport]) % 360) % 360

    def block(self, header, start=None, intercept=None):
        block = Block(self, header, start, intercept=intercept)
        self.blocks.append(block)
        return block

    def departure(self, name, runway, route_type):
        """A SID block of a runway, starting at its departure end."""
        return self.block("SID,%s,%s,%d" % (name, runway, route_type), start=self.runway(runway)["departure_end"])

    def text(self):
        return "\n\n".join(block.text() for block in self.blocks) + "\n"


# The airports -------------------------------------------------------------------------------------

def kSEA(p):
    # SEA3: a departure given once per southbound runway, so each becomes a runway transition.
    p.departure("SEA3", "16L", 2).CA(162, 1000).CD("SEA", 162, 5.0).DF("YELMM", "SEA", RIGHT)
    p.departure("SEA3", "16C", 2).VA(162, 1000).VD("SEA", 162, 4.0).DF("YELMM", "SEA", RIGHT)
    p.block("SID,SEA3,OLM,3", start=p.position_of("YELMM")).TF("OLM", "OLM")
    p.block("SID,SEA3,BTG,6", start=p.position_of("YELMM")).TF("OLM").TF("TOLLE").TF("BTG", "BTG")
    # ELN2: northbound runways turn east onto the SEA radial through WINGS.
    wings_course = p.magnetic_course("SEA", "WINGS")
    onto_wings = (p.position_of("WINGS"), wings_course)
    p.block("SID,ELN2,34R,1", start=p.runway("34R")["departure_end"], intercept=onto_wings) \
        .FA("RW34R", 342, 1200).VI(100, "SEA", RIGHT)
    p.block("SID,ELN2,34C,4", start=p.runway("34C")["departure_end"], intercept=onto_wings) \
        .VA(342, 1000).VI(110, "SEA", RIGHT)
    p.block("SID,ELN2,34L,1", start=p.runway("34L")["departure_end"], intercept=onto_wings) \
        .CA(342, 1000).CI(120, "SEA", RIGHT)
    p.block("SID,ELN2,ALL,2", start=p.position_of("SEA")).CF("WINGS", wings_course, "SEA") \
        .TF("ELN", "ELN", r=restriction(AT_OR_ABOVE, 9000))
    p.block("SID,ELN2,YKM,6", start=p.position_of("ELN")).TF("YKM", "YKM")
    p.block("SID,ELN2,GEG,3", start=p.position_of("ELN")).TF("MALAY").TF("GEG", "GEG")

    # SUMMA2: from the north down V23, then a hold or vectors for the runway in use.
    p.place("SEADW", "SEA", 60.0, 12.0)
    p.block("STAR,SUMMA2,BLI,1").IF("BLI", "BLI").TF("SUMMA")
    p.block("STAR,SUMMA2,ALL,2").IF("SUMMA", "PAE", restriction(AT_OR_BELOW, 12000, speed=250)) \
        .TF("PAE", "PAE").TF("VASHN", "SEA", r=restriction(AT, 6000))
    p.block("STAR,SUMMA2,16L,3", start=p.position_of("VASHN")).TF("JAWBN", "SEA", r=restriction(AT, 4000)) \
        .HM("JAWBN", 162, RIGHT, 1.0, speed=210)
    p.block("STAR,SUMMA2,34R,6", start=p.position_of("VASHN")).TF("SEADW", "SEA").FM("SEADW", 162)

    # ILS 16L: straight in from PAE, or a hold in lieu of a procedure turn at JAWBN.
    isnq = p.localizer("16L")
    p.block("APPTR,I16L,16L,PAE").IF("PAE", "PAE").TF("VASHN", "SEA").TF("JAWBN", isnq)
    p.block("APPTR,I16L,16L,JAWBN").IF("JAWBN", isnq, restriction(AT_OR_ABOVE, 4000)) \
        .HF("JAWBN", 162, RIGHT, 4.0)
    p.block("FINAL,I16L,16L,I").IF("JAWBN", isnq, restriction(AT_OR_ABOVE, 3000, special=ILS_TUNING)) \
        .RW("16L", isnq, ILS_TUNING).CA(162, 2000).DF("TW", "TW", LEFT).HM("TW", 342, RIGHT, 1.0)

    # ILS 34R: a DME arc around SEA from the east, or straight in from OLM.
    ibej = p.localizer("34R")
    arc_radius = distance(p.region.navaids["SEA"], p.position_of("BEJAE"))
    p.place("SEAAR", "SEA", (100.0 + VARIATION_EAST["SEA"]) % 360, arc_radius)
    p.block("APPTR,I34R,34R,KRIEG").IF("KRIEG", "SEA").TF("SEAAR", "SEA", r=restriction(AT, 5000)) \
        .AF("BEJAE", "SEA", RIGHT, restriction(AT_OR_ABOVE, 3000))
    p.block("APPTR,I34R,34R,OLM").IF("OLM", "OLM").TF("YELMM").TF("BEJAE", ibej)
    p.block("FINAL,I34R,34R,I").IF("BEJAE", ibej, restriction(AT_OR_ABOVE, 3000, special=ILS_TUNING)) \
        .RW("34R", ibej, ILS_TUNING).CA(342, 2000).DF("VASHN", "SEA", RIGHT).HA("VASHN", 162, RIGHT, 5000)

    # RNAV 16R: a constant-radius turn around GRIFY onto the final course.
    final = p.runway("16R")
    centre = p.position_of("GRIFY")
    # The point of the final course nearest to GRIFY ends the turn; the turn starts a quarter circle before.
    best = min((distance(centre, destination(final["threshold"][0], final["threshold"][1], final["true"] + 180, s / 10.0)),
                s / 10.0) for s in range(50, 250))
    radius, out = best
    p.on_final("GRFIN", "16R", out)
    bearing_to_end = course(centre, p.position_of("GRFIN"))
    p.place("GRARC", "GRIFY", bearing_to_end - 90.0, radius)
    p.place("GRWST", "GRARC", (bearing_to_end - 180.0) % 360, 6.0)
    p.on_final("SEAFR", "16R", 5.0)
    p.block("APPTR,R16R,16R,PWT").IF("PWT", "PWT").TF("GRWST")
    p.block("FINAL,R16R,16R,G").IF("GRWST", r=restriction(AT_OR_ABOVE, 4000)).TF("GRARC", r=restriction(AT, 4000)) \
        .RF("GRFIN", "GRIFY", RIGHT, restriction(AT_OR_ABOVE, 3000, speed=180)) \
        .TF("SEAFR", r=restriction(AT, 1700)).RW("16R").CA(162, 2000).DF("TW", "TW", LEFT).HM("TW", 342, RIGHT)


def kBFI(p):
    # BFI1: heading or course to a SEA radial, then direct YELMM for the south-west.
    p.place("BFIOX", "SEA", 240.0, 8.0)
    p.departure("BFI1", "32L", 4).VA(310, 1000).VR("SEA", 325, 310)
    p.departure("BFI1", "14R", 4).CA(130, 1000).CR("SEA", 60, 130)
    p.block("SID,BFI1,ALL,2", start=p.position_of("SEA")).DF("BFIOX", "SEA").TF("YELMM").TF("OLM", "OLM")
    p.block("SID,BFI1,HQM,6", start=p.position_of("OLM")).TF("HQM", "HQM")

    # GRIFY1: from the west along V2, ending in a hold at GRIFY.
    p.block("STAR,GRIFY1,HQM,4").IF("HQM", "HQM").TF("OYSTR")
    p.block("STAR,GRIFY1,ALL,2").IF("OYSTR", "SEA", restriction(AT_OR_BELOW, 11000, speed=250)).TF("CARRO") \
        .TF("GRIFY", "SEA", r=restriction(AT, 4000)).HM("GRIFY", 130, LEFT, 1.5)

    ibfi = p.localizer("14R")
    p.block("APPTR,I14R,14R,GRIFY").IF("GRIFY", ibfi, restriction(AT_OR_ABOVE, 4000)).PI("GRIFY", 310, LEFT)
    p.block("APPTR,I14R,14R,PAE").IF("PAE", "PAE").TF("GRIFY", ibfi)
    p.block("FINAL,I14R,14R,I").IF("GRIFY", ibfi, restriction(AT_OR_ABOVE, 2500, special=ILS_TUNING)) \
        .RW("14R", ibfi, ILS_TUNING).CA(130, 1500).DF("SEA", "SEA", RIGHT).HM("SEA", 342, RIGHT)

    ichj = p.localizer("32L")
    p.on_final("BFISE", "32L", 8.0)
    p.block("APPTR,I32L,32L,SEA").IF("SEA", "SEA").TF("BFISE", ichj)
    p.block("FINAL,I32L,32L,I").IF("BFISE", ichj, restriction(AT_OR_ABOVE, 2500, special=ILS_TUNING)) \
        .RW("32L", ichj, ILS_TUNING).CA(310, 1500).CF("PWT", 255, "PWT", LEFT, intercepted=True) \
        .HM("PWT", 255, LEFT)


def kPAE(p):
    # PAE2: from a runway fix on a course for a distance (16R) or to a PAE DME distance (34L).
    p.departure("PAE2", "16R", 1).FC("RW16R", 160, 4)
    p.departure("PAE2", "34L", 1).FD("RW34L", "PAE", 340, 5.0).CA(340, 2000)
    p.block("SID,PAE2,ALL,2", start=p.position_of("PAE")).DF("WINGS", "PAE").TF("ELN", "ELN")
    p.block("SID,PAE2,YKM,3", start=p.position_of("ELN")).TF("YKM", "YKM")

    # EWERT1: down from BLI to the EW beacon, where it holds down to 5000 ft.
    p.place("PAEDW", "PAE", 100.0, 6.0)
    p.block("STAR,EWERT1,BLI,1").IF("BLI", "BLI").TF("SUMMA")
    p.block("STAR,EWERT1,ALL,2").IF("SUMMA", "PAE", restriction(AT_OR_BELOW, 10000, speed=250)) \
        .TF("EW", "EW").HA("EW", 160, LEFT, 5000, speed=220)
    p.block("STAR,EWERT1,34L,3", start=p.position_of("EW")).TF("PAEDW", "PAE").FM("PAEDW", 160)
    p.block("STAR,EWERT1,16R,3", start=p.position_of("EW")).FM("EW", 160)

    ipae = p.localizer("34L")
    p.block("APPTR,I34L,34L,SEA").IF("SEA", "SEA").TF("HAWKZ", ipae)
    p.block("FINAL,I34L,34L,I").IF("HAWKZ", ipae, restriction(AT_OR_ABOVE, 2000, special=ILS_TUNING)) \
        .RW("34L", ipae, ILS_TUNING).CA(340, 2000).DF("EW", "EW").HM("EW", 160, LEFT)

    # VOR/DME 16R from the EW beacon, missed approach out to a PAE DME distance.
    p.block("APPTR,D16R,16R,BLI").IF("BLI", "BLI").TF("EW", "PAE")
    p.block("FINAL,D16R,16R,D").IF("EW", "PAE", restriction(AT_OR_ABOVE, 2500)) \
        .CF("RW16R", p.magnetic_course("EW", "RW16R"), "PAE", r=restriction(AT, p.elevation + 50), runway_fix=True) \
        .CA(160, 1500).CD("PAE", 160, 6.0).DF("HAWKZ", "PAE", LEFT).HM("HAWKZ", 340, LEFT)


def kRNT(p):
    p.place("RNTEA", "KRNT", 100.0, 10.0)
    # Off 16 through three fixes close ahead of the runway, turning a little left at each, then east.
    runway = p.runway("16")
    p.place("RNTS1", runway["departure_end"], runway["true"], 1.0)
    p.place("RNTS2", "RNTS1", runway["true"] - 25.0, 0.6)
    p.place("RNTS3", "RNTS2", runway["true"] - 50.0, 0.6)
    p.departure("RNT1", "16", 1).TF("RNTS1").TF("RNTS2").TF("RNTS3").TF("RNTEA", "SEA")
    p.departure("RNT1", "34", 1).CA(340, 1000).DF("RNTEA", "SEA", RIGHT)
    p.block("SID,RNT1,ALL,2", start=p.position_of("RNTEA")).TF("KRIEG", "SEA").TF("ELN", "ELN")

    p.on_final("RNTFA", "16", 6.0)
    p.block("STAR,LAKE1,ALL,2").IF("VASHN", "SEA", restriction(AT_OR_BELOW, 8000, speed=250)).TF("RNTFA") \
        .HM("RNTFA", 160, RIGHT)
    p.block("STAR,LAKE1,PAE,4").IF("PAE", "PAE").TF("VASHN")

    # VOR/DME 16 off SEA: a course to intercept the final course after the missed approach hold.
    p.block("APPTR,D16,16,PAE").IF("PAE", "PAE").TF("RNTFA", "SEA")
    p.block("APPTR,D16,16,RNTFA").IF("RNTFA", "SEA", restriction(AT_OR_ABOVE, 3000)).HF("RNTFA", 160, RIGHT, 3.0)
    p.block("FINAL,D16,16,D").IF("RNTFA", "SEA", restriction(AT_OR_ABOVE, 2000)).RW("16", "SEA") \
        .CA(160, 1200).CI(220, "SEA", RIGHT).CF("BEJAE", p.magnetic_course("SEA", "BEJAE"), "SEA") \
        .HM("BEJAE", 342, RIGHT)


def kTCM(p):
    # Runway headings, then vectors.
    p.departure("MCC1", "16", 2).VA(160, 1000).VM(220, RIGHT)
    p.departure("LAKWD1", "34", 2).CA(340, 1000).DF("DOKKE", "TCM").FM("DOKKE", 340)

    p.place("TCMSW", "TCM", 225.0, 10.0)
    p.block("STAR,OLM3,HQM,4").IF("HQM", "HQM").TF("OLM", "OLM")
    p.block("STAR,OLM3,ALL,2").IF("OLM", "OLM", restriction(AT_OR_BELOW, 9000, speed=250)).TF("TCMSW", "TCM") \
        .FM("TCMSW", 70)

    itcm = p.localizer("16")
    # From SEA on the course to DOKKE for 5 NM: the transition opens with that leg, not with SEA itself.
    p.block("APPTR,I16,16,SEA").FC("SEA", p.magnetic_course("SEA", "DOKKE"), 5).TF("DOKKE", itcm)
    p.block("FINAL,I16,16,I").IF("DOKKE", itcm, restriction(AT_OR_ABOVE, 2500, special=ILS_TUNING)) \
        .RW("16", itcm, ILS_TUNING).CA(160, 2000).DF("OLM", "OLM", RIGHT).HM("OLM", 350, RIGHT)

    imcc = p.localizer("34")
    p.on_final("TCMFA", "34", 7.0)
    p.block("APPTR,I34,34,OLM").IF("OLM", "OLM").TF("TCMFA", imcc)
    p.block("FINAL,I34,34,I").IF("TCMFA", imcc, restriction(AT_OR_ABOVE, 2500, special=ILS_TUNING)) \
        .RW("34", imcc, ILS_TUNING).CA(340, 1500).VM(360)


def kOLM(p):
    # OLM1: climb out on any runway, back to the VOR, then east along J70.
    for runway, heading in (("17", 170), ("35", 350)):
        p.departure("OLM1", runway, 4).CA(heading, 800)
    for runway, heading in (("08", 82), ("26", 262)):
        p.departure("OLM1", runway, 4).VA(heading, 800)
    p.block("SID,OLM1,ALL,2").DF("OLM", "OLM").TF("UMPQA", "OLM", r=restriction(AT_OR_ABOVE, 8000))
    p.block("SID,OLM1,YKM,3", start=p.position_of("UMPQA")).TF("YKM", "YKM")

    p.block("STAR,BTG1,UBG,1").IF("UBG", "UBG").TF("BTG", "BTG")
    p.block("STAR,BTG1,ALL,2").IF("BTG", "BTG", restriction(AT_OR_BELOW, 11000, speed=250)).TF("TOLLE") \
        .TF("OLM", "OLM", r=restriction(AT, 4000)).HM("OLM", 350, RIGHT)

    iolm = p.localizer("35")
    p.block("APPTR,I35,35,BTG").IF("BTG", "BTG").TF("ELMAA", iolm)
    p.block("APPTR,I35,35,ELMAA").IF("ELMAA", iolm, restriction(AT_OR_ABOVE, 3000)).PI("ELMAA", 170, RIGHT, 4.0)
    p.block("FINAL,I35,35,I").IF("ELMAA", iolm, restriction(AT_OR_ABOVE, 2000, special=ILS_TUNING)) \
        .RW("35", iolm, ILS_TUNING).CA(350, 1000).DF("OLM", "OLM").HM("OLM", 170, LEFT)

    p.on_final("OLMNF", "17", 6.0)
    p.block("APPTR,D17,17,SEA").IF("SEA", "SEA").TF("YELMM").TF("OLMNF", "OLM")
    p.block("FINAL,D17,17,D").IF("OLMNF", "OLM", restriction(AT_OR_ABOVE, 2200)).RW("17", "OLM") \
        .CA(170, 1200).DF("MQ", "MQ", RIGHT).HM("MQ", 30, RIGHT)


def kPDX(p):
    # PDX1: out either way and round onto the BTG radial through the airport.
    btg = (p.position_of("BTG"), p.magnetic_course("KPDX", "BTG"))
    for runway in ("10R", "10L"):
        p.block("SID,PDX1,%s,1" % runway, start=p.runway(runway)["departure_end"], intercept=btg) \
            .CA(100, 1000).VI(320, "BTG", LEFT)
    for runway in ("28L", "28R"):
        p.block("SID,PDX1,%s,1" % runway, start=p.runway(runway)["departure_end"], intercept=btg) \
            .VA(280, 1000).CI(30, "BTG", RIGHT)
    p.block("SID,PDX1,ALL,2", start=p.position_of("KPDX")).CF("BTG", btg[1], "BTG")
    p.block("SID,PDX1,OLM,3", start=p.position_of("BTG")).TF("TOLLE").TF("OLM", "OLM")

    p.place("PDXSW", "KPDX", 235.0, 14.0)
    p.place("PDXSE", "KPDX", 150.0, 10.0)
    p.block("STAR,NEWBG1,ALL,2").IF("UBG", "UBG", restriction(AT_OR_BELOW, 10000, speed=250)).TF("PDXSW", "UBG")
    p.block("STAR,NEWBG1,10R,3", start=p.position_of("PDXSW")).TF("PORTE", "UBG").FM("PORTE", 100)
    p.block("STAR,NEWBG1,28L,6", start=p.position_of("PDXSW")).TF("PDXSE").FM("PDXSE", 10)

    ipdx = p.localizer("10R")
    p.block("APPTR,I10R,10R,UBG").IF("UBG", "UBG").TF("PORTE", ipdx)
    p.block("APPTR,I10R,10R,BTG").IF("BTG", "BTG").TF("PORTE", ipdx)
    p.block("FINAL,I10R,10R,I").IF("PORTE", ipdx, restriction(AT_OR_ABOVE, 2500, special=ILS_TUNING)) \
        .RW("10R", ipdx, ILS_TUNING).CA(100, 1500).DF("BTG", "BTG", LEFT).HM("BTG", 163, LEFT)

    # ILS 28L with a DME arc round BTG from the north.
    igpo = p.localizer("28L")
    arc_radius = distance(p.region.navaids["BTG"], p.position_of("QUINN"))
    p.place("BTGAR", "BTG", (40.0 + VARIATION_EAST["BTG"]) % 360, arc_radius)
    p.block("APPTR,I28L,28L,BTG").IF("BTG", "BTG").TF("BTGAR", "BTG").AF("QUINN", "BTG", RIGHT,
                                                                         restriction(AT_OR_ABOVE, 3000))
    p.block("FINAL,I28L,28L,I").IF("QUINN", igpo, restriction(AT_OR_ABOVE, 2500, special=ILS_TUNING)) \
        .RW("28L", igpo, ILS_TUNING).CA(280, 1500).DF("UBG", "UBG", LEFT).HM("UBG", 45, LEFT)


def small_airport(p, sid, star, star_from, approaches, vor):
    """One departure over the VOR, one arrival with a hold and per runway an approach: out from the VOR to
    an initial fix on the extended centre line, a hold in lieu of a procedure turn there, then the final
    approach from that fix. Non-precision approaches end at a missed-approach point short of the runway."""
    runways = p.data["order"]
    for runway in runways:
        heading = round((p.runway(runway)["true"] - VARIATION_EAST[p.airport]) % 360)
        p.departure(sid, runway, 4).CA(heading, 1000)
    p.block("SID,%s,ALL,2" % sid).DF(vor, vor).TF(star_from, r=restriction(AT_OR_ABOVE, 6000))
    p.block("STAR,%s,ALL,2" % star).IF(star_from, r=restriction(AT_OR_BELOW, 10000, speed=250)) \
        .TF(vor, vor, r=restriction(AT, 5000)).HM(vor, p.magnetic_course(star_from, vor), RIGHT)
    for runway, kind, name, fix in approaches:
        letter = "I" if kind == "ILS" else "D"
        navaid = p.localizer(runway) if kind == "ILS" else vor
        if fix not in p.region.fixes:
            p.on_final(fix, runway, 6.0)
        initial = p.airport[1:] + runway
        p.on_final(initial, runway, 16.0)
        heading = round((p.runway(runway)["true"] - VARIATION_EAST[p.airport]) % 360)
        p.block("APPTR,%s,%s,%s" % (name, runway, vor)).IF(vor, vor).TF(initial, navaid) \
            .HF(initial, heading, RIGHT, 5.0)
        special = ILS_TUNING if kind == "ILS" else 0
        final = p.block("FINAL,%s,%s,%s" % (name, runway, letter)) \
            .IF(initial, navaid, restriction(AT_OR_ABOVE, p.elevation + 3000)) \
            .CF(fix, heading, navaid, r=restriction(AT_OR_ABOVE, p.elevation + 1900, special=special))
        if kind == "ILS":
            final.RW(runway, navaid, special)
        else:
            missed = p.airport[1:] + "M" + runway
            p.on_final(missed, runway, 1.5)
            final.CF(missed, heading, navaid, r=restriction(AT, p.elevation + 500), runway_fix=True)
        final.CA(heading, p.elevation + 1500).DF(vor, vor).HM(vor, heading, LEFT)


def kBLI(p):
    small_airport(p, "BLI1", "SUMMA1", "SUMMA", [("34", "ILS", "I34", "BLIFA"), ("16", "VOR", "D16", "BLINF")], "BLI")


def cYVR(p):
    small_airport(p, "YVR1", "LOFAL1", "LOFAL", [("26R", "ILS", "I26R", "LOFAL"), ("08L", "ILS", "I08L", "YVREF")],
                  "YVR")


def kYKM(p):
    small_airport(p, "YKM1", "UMPQA1", "UMPQA", [("27", "ILS", "I27", "ZAPPO")], "YKM")


def kGEG(p):
    small_airport(p, "GEG1", "RAVEN1", "RAVEN", [("21", "ILS", "I21", "NOLLA"), ("03", "ILS", "I03", "BANGR")], "GEG")


def kEAT(p):
    small_airport(p, "EAT1", "IRONS1", "IRONS", [("12", "ILS", "I12", "KEGLE")], "EAT")

    # VOR/DME 12: a final course 27 degrees off the runway to a missed-approach point a few hundredths
    # of a mile from the threshold, off its left edge (the hop from it to the threshold runs 217
    # magnetic), then the climb along the runway from that point, high enough to be flown from the
    # level arrivals of the sample flights.
    runway = p.runway("12")
    final = (runway["true"] + 27.0) % 360.0
    p.place("EATMP", "RW12", (runway["true"] - 86.0) % 360.0, 0.07)
    p.place("EATVF", "EATMP", (final + 180.0) % 360.0, 5.0)
    p.place("EATV1", "EATMP", (final + 180.0) % 360.0, 14.0)
    final_magnetic = round(p.magnetic_course("EATV1", "EATMP"))
    climb = round((runway["true"] - VARIATION_EAST["KEAT"]) % 360)
    p.block("APPTR,D12,12,EAT").IF("EAT", "EAT").TF("EATV1", "EAT").HF("EATV1", final_magnetic, RIGHT, 5.0)
    p.block("FINAL,D12,12,D").IF("EATV1", "EAT", restriction(AT_OR_ABOVE, p.elevation + 3000)) \
        .CF("EATVF", final_magnetic, "EAT", r=restriction(AT_OR_ABOVE, p.elevation + 1900)) \
        .CF("EATMP", final_magnetic, "EAT", r=restriction(AT, p.elevation + 500), runway_fix=True) \
        .FA("EATMP", climb, p.elevation + 6000).DF("EAT", "EAT").HM("EAT", climb, LEFT)


def kHQM(p):
    small_airport(p, "HQM1", "OYSTR1", "OYSTR", [("24", "VOR", "D24", "HQMFA")], "HQM")


DESIGNS = {"KSEA": kSEA, "KBFI": kBFI, "KPAE": kPAE, "KRNT": kRNT, "KTCM": kTCM, "KOLM": kOLM, "KPDX": kPDX,
           "KBLI": kBLI, "CYVR": cYVR, "KYKM": kYKM, "KGEG": kGEG, "KEAT": kEAT, "KHQM": kHQM}


def procedure_files(folder):
    region = Region(folder)
    missing = set(region.airports) - set(DESIGNS)
    if missing:
        raise ValueError("no procedures for " + ", ".join(sorted(missing)))
    files = {}
    for airport, design in DESIGNS.items():
        procedures = AirportProcedures(region, airport)
        design(procedures)
        files[airport + ".txt"] = procedures.text()
    return files


def main(arguments):
    check = "--check" in arguments
    arguments = [a for a in arguments if a != "--check"]
    folder = arguments[0] if arguments else "resources/navdata"
    return write_or_check(os.path.join(folder, "Proc"), procedure_files(folder), check)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
