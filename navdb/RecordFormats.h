// How each navigation text file names its records, where their positions stand, and how one record is
// built from its line (and, for airports and airways, the lines that follow it).
#pragma once

#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Navaid.h"
#include "nav/Waypoint.h"
#include "navdb/NavTextFile.h"
#include "navdb/NavTextLine.h"
#include "navdb/SkippedLineLog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane {
namespace Database {
namespace detail {

// A whole-degree cell (latitude, longitude), each truncated toward zero.
using Cell = std::pair<std::int32_t, std::int32_t>;

enum class PositionCheck { Valid, Missing, NotANumber, OutOfRange };

// The latitude and longitude of a line in degrees, checked against the ranges of the angle types.
PositionCheck readPosition(const NavTextLine& line, std::size_t latitudeField, std::size_t longitudeField,
                           double& latitudeDegrees, double& longitudeDegrees);
Cell cellOf(double latitudeDegrees, double longitudeDegrees);
std::string describe(PositionCheck check);
// An ident or name with a NUL byte would be cut short wherever it becomes C text: such a line is no record.
constexpr const char* kNulByteInLine = "NUL byte in the line";

// The file a record is read from, for the lines that follow it, and where its unusable lines are
// reported. Reading on moves the file's buffer: a record's first line is valid only until then.
// Each format's read appends the record of a line to `records`, built where it is stored, and tells
// whether there was one.
struct LineSource {
    NavTextFile& file;
    SkippedLineLog& skipped;
};

template <class T> struct RecordFormat;

template <> struct RecordFormat<Navigation::Waypoint> {
    static constexpr const char* kIndexOpenError = "AIRAC file could not be opened.";
    static constexpr const char* kReadOpenError = "Could not read Waypoints.txt";
    static constexpr bool kHasCells = true;
    static constexpr std::size_t kKeyField = 1, kLatitudeField = 2, kLongitudeField = 3;
    static bool isKeyLine(const NavTextLine& line) { return line.fieldCount() >= 1; }
    static bool read(const NavTextLine& line, LineSource source, std::uint64_t position,
                     std::vector<Navigation::Waypoint>& records);
};

template <> struct RecordFormat<Navigation::Navaid> {
    static constexpr const char* kIndexOpenError = "AIRAC file could not be opened.";
    static constexpr const char* kReadOpenError = "Could not read Navaids.txt";
    static constexpr bool kHasCells = true;
    static constexpr std::size_t kKeyField = 1, kLatitudeField = 7, kLongitudeField = 8;
    static bool isKeyLine(const NavTextLine& line) { return line.fieldCount() >= 1; }
    static bool read(const NavTextLine& line, LineSource source, std::uint64_t position,
                     std::vector<Navigation::Navaid>& records);
};

template <> struct RecordFormat<Navigation::Airport> {
    static constexpr const char* kIndexOpenError = nullptr; // an unreadable file gives empty indexes
    static constexpr const char* kReadOpenError = "Could not read Airports.txt";
    static constexpr bool kHasCells = true;
    static constexpr std::size_t kKeyField = 2, kLatitudeField = 4, kLongitudeField = 5;
    static bool isKeyLine(const NavTextLine& line) { return line.field(1) == "A" && line.fieldCount() >= 2; }
    static bool read(const NavTextLine& line, LineSource source, std::uint64_t position,
                     std::vector<Navigation::Airport>& records);
};

template <> struct RecordFormat<Navigation::Airway> {
    static constexpr const char* kIndexOpenError = "Could not read Airways.txt";
    static constexpr const char* kReadOpenError = nullptr; // an unreadable file gives no airway
    static constexpr bool kHasCells = false;
    static constexpr std::size_t kKeyField = 2, kLatitudeField = 0, kLongitudeField = 0;
    static bool isKeyLine(const NavTextLine& line) { return line.field(1) == "A" && line.fieldCount() >= 2; }
    static bool read(const NavTextLine& line, LineSource source, std::uint64_t position,
                     std::vector<Navigation::Airway>& records);
};

} // namespace detail
} // namespace Database
} // namespace Corvane
