#include "navdb/RecordFormats.h"

#include "nav/Angle.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Corvane {
namespace Database {
namespace detail {

using Geometry::Angle;
using Geometry::kHalfPi;
using Geometry::kPi;
using Navigation::Airport;
using Navigation::Airway;
using Navigation::Navaid;
using Navigation::Runway;
using Navigation::Waypoint;

namespace {

double radiansFromDegrees(double degrees) {
    return degrees * 3.141592653589793 / 180.0;
}

// Integer part of a real, saturated so that absurd values cannot overflow.
int truncateToInt(double value) {
    if (!(value > std::numeric_limits<int>::min()))
        return value != value ? 0 : std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// A decimal figure of the file scaled to an integer unit (MHz to kHz, degrees to hundredths).
// Truncation alone would turn 128.01 MHz into 128009, since 128.01 has no exact binary form;
// a nudge far below the file's last decimal keeps exact figures exact.
int scaledDecimal(double value, double scale) {
    const double scaled = value * scale;
    return truncateToInt(scaled + (scaled >= 0 ? 1e-6 : -1e-6));
}

// Feet to metres in the order the data files have always been converted.
units::Metres metresFromFeet(int feet) {
    return units::Metres(static_cast<double>(feet) * 12.0 * 254.0 / 100.0 / 100.0);
}
// The airports file gives the transition level as a flight level (180); everything after it holds feet.
units::Feet feetFromFlightLevel(int flightLevel) {
    return units::Feet(static_cast<double>(flightLevel) * 100.0);
}

// Surface and status codes run from 0 to 3; anything else is taken as 3.
int code(int value) {
    return value >= 0 && value <= 3 ? value : 3;
}

struct Position {
    Angle<1> latitude;
    Angle<2> longitude;
};

// The position of a record line, or nothing (with one message) when it has none that can be used.
std::optional<Position> positionOf(const NavTextLine& line, std::size_t latitudeField,
                                   std::size_t longitudeField, LineSource source, std::uint64_t position) {
    double latitude = 0.0;
    double longitude = 0.0;
    const PositionCheck check = readPosition(line, latitudeField, longitudeField, latitude, longitude);
    if (check != PositionCheck::Valid) {
        source.skipped.report(position, describe(check));
        return std::nullopt;
    }
    return Position{Angle<1>(radiansFromDegrees(latitude)), Angle<2>(radiansFromDegrees(longitude))};
}

} // namespace

PositionCheck readPosition(const NavTextLine& line, std::size_t latitudeField, std::size_t longitudeField,
                           double& latitudeDegrees, double& longitudeDegrees) {
    if (line.fieldCount() < std::max(latitudeField, longitudeField))
        return PositionCheck::Missing;
    const std::optional<double> latitude = NavTextLine::parseNumber(line.field(latitudeField));
    const std::optional<double> longitude = NavTextLine::parseNumber(line.field(longitudeField));
    if (!latitude || !longitude)
        return PositionCheck::NotANumber;
    // The same bounds, on the same radians, as the angle types check.
    const double latitudeRadians = radiansFromDegrees(*latitude);
    const double longitudeRadians = radiansFromDegrees(*longitude);
    if (!(latitudeRadians >= -kHalfPi && latitudeRadians <= kHalfPi) ||
        !(longitudeRadians >= -kPi && longitudeRadians <= kPi))
        return PositionCheck::OutOfRange;
    latitudeDegrees = *latitude;
    longitudeDegrees = *longitude;
    return PositionCheck::Valid;
}

Cell cellOf(double latitudeDegrees, double longitudeDegrees) {
    return Cell(static_cast<std::int32_t>(latitudeDegrees), static_cast<std::int32_t>(longitudeDegrees));
}

std::string describe(PositionCheck check) {
    switch (check) {
    case PositionCheck::Valid:
        return "valid position";
    case PositionCheck::Missing:
        return "no latitude/longitude fields";
    case PositionCheck::NotANumber:
        return "latitude/longitude is not a number";
    case PositionCheck::OutOfRange:
        return "latitude/longitude out of range";
    }
    return "unknown";
}

bool RecordFormat<Waypoint>::read(const NavTextLine& line, LineSource source, std::uint64_t position,
                                  std::vector<Waypoint>& records) {
    const std::optional<Position> where = positionOf(line, kLatitudeField, kLongitudeField, source, position);
    if (!where)
        return false;
    const std::string ident = line.text(1);
    records.emplace_back(ident, where->latitude, where->longitude, ident, line.trimmed(4));
    return true;
}

bool RecordFormat<Navaid>::read(const NavTextLine& line, LineSource source, std::uint64_t position,
                                std::vector<Navaid>& records) {
    const std::optional<Position> where = positionOf(line, kLatitudeField, kLongitudeField, source, position);
    if (!where)
        return false;
    const int frequency = scaledDecimal(line.number(3), 1000.0);
    const int megahertz = frequency / 1000;
    const bool ndb = megahertz > 190;
    // Localizers sit on odd tenths from 108 to 111.95 MHz.
    const bool localizer =
        megahertz >= 108 && megahertz <= 111 && ((frequency / 100) - 10 * megahertz) % 2 != 0;
    records.emplace_back(line.text(1), where->latitude, where->longitude, frequency, ndb,
                         line.integer(4) == 1, localizer, line.integer(5) == 1,
                         units::NauticalMiles(line.integer(6)), units::Feet(line.integer(9)),
                         line.integer(11) == 1, line.text(2), line.trimmed(10));
    return true;
}

bool RecordFormat<Airport>::read(const NavTextLine& line, LineSource source, std::uint64_t position,
                                 std::vector<Airport>& records) {
    if (line.field(1) != "A")
        return false;
    const std::optional<Position> where = positionOf(line, kLatitudeField, kLongitudeField, source, position);
    if (!where)
        return false;
    // Built in place, runways and all: an airport is costly to copy.
    Airport& airport =
        records.emplace_back(line.text(2), where->latitude, where->longitude, units::Feet(line.integer(6)),
                             units::Feet(line.integer(7)), feetFromFlightLevel(line.integer(8)),
                             metresFromFeet(line.integer(9)), line.text(3), "");
    // The runway lines follow directly; the first other line ends them.
    std::string_view text;
    NavTextLine runwayLine;
    for (;;) {
        const std::uint64_t runwayPosition = source.file.position();
        const NavTextFile::Read read = source.file.readLine(text);
        if (read == NavTextFile::Read::End)
            break;
        if (read == NavTextFile::Read::TooLong) {
            // It may be the next airport's own line: what follows it cannot be taken as ours.
            source.skipped.report(runwayPosition, "line too long; ends the runway list");
            break;
        }
        runwayLine.assign(text);
        if (runwayLine.field(1) != "R")
            break;
        if (runwayLine.hasNulByte()) {
            source.skipped.report(runwayPosition, kNulByteInLine);
            continue;
        }
        const std::optional<Position> threshold = positionOf(runwayLine, 9, 10, source, runwayPosition);
        if (!threshold)
            continue;
        const std::string ident = runwayLine.text(2);
        // The first line of an ident counts.
        airport.runway_map_.try_emplace(
            ident, ident, threshold->latitude, threshold->longitude, runwayLine.integer(3),
            metresFromFeet(runwayLine.integer(4)), metresFromFeet(runwayLine.integer(5)),
            runwayLine.integer(6) == 1, scaledDecimal(runwayLine.number(7), 1000.0), runwayLine.integer(8),
            units::Feet(runwayLine.integer(11)), scaledDecimal(runwayLine.number(12), 100.0),
            units::Feet(runwayLine.integer(13)), code(runwayLine.integer(14)), code(runwayLine.integer(15)),
            "", "");
    }
    return true;
}

bool RecordFormat<Airway>::read(const NavTextLine& line, LineSource source, std::uint64_t,
                                std::vector<Airway>& records) {
    if (line.field(1) != "A")
        return false;
    Airway airway(line.text(2));
    const int announcedSegments = line.integer(3);
    int segments = 0;
    bool chained = true;
    std::string previousTo;
    std::string_view text;
    NavTextLine segment;
    for (;;) {
        const std::uint64_t segmentPosition = source.file.position();
        const NavTextFile::Read read = source.file.readLine(text);
        if (read == NavTextFile::Read::End)
            break;
        if (read == NavTextFile::Read::TooLong) {
            // It may be the next airway's own line; a segment lost here shows in the segment count.
            source.skipped.report(segmentPosition, "line too long; ends the segment list");
            break;
        }
        segment.assign(text);
        if (segment.field(1) != "S")
            break;
        ++segments;
        if (!chained)
            continue;
        if (segment.hasNulByte()) {
            source.skipped.report(segmentPosition, kNulByteInLine);
            chained = false;
            continue;
        }
        const std::optional<Position> from = positionOf(segment, 3, 4, source, segmentPosition);
        const std::optional<Position> to =
            from ? positionOf(segment, 6, 7, source, segmentPosition) : std::nullopt;
        if (!from || !to) {
            chained = false;
            continue;
        }
        const Waypoint fromFix(segment.text(2), from->latitude, from->longitude, "", "");
        const Waypoint toFix(segment.text(5), to->latitude, to->longitude, "", "");
        if (segments == 1)
            airway.appendWaypoint(fromFix);
        else if (fromFix.id() != previousTo) {
            chained = false;
            continue;
        }
        if (std::fabs(segment.number(10) - fromFix.distanceTo(toFix).m_rep) > 1.0)
            std::printf("warning: distance disrepancy in airway %s from %s to %s\n", airway.name().c_str(),
                        fromFix.id().c_str(), toFix.id().c_str());
        airway.appendWaypoint(toFix);
        previousTo = toFix.id();
    }
    if (!chained || segments != announcedSegments)
        return false;
    records.push_back(std::move(airway));
    return true;
}

} // namespace detail
} // namespace Database
} // namespace Corvane
