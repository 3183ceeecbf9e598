/*
 * Finds database records within a radius by scanning the whole-degree cells that cellWindow picks.
 * Each record is first rejected cheaply on latitude, then tested on great-circle distance. The
 * public radius functions differ only in which container they scan, which filter they apply, and
 * whether they append copies or pointers. NavDatabase::readAhead pre-reads the airport and navaid
 * cells around a moving position a few steps per call. It keeps its window and its progress in
 * NavDatabase members between calls. removeShortRunwayAirports partitions the list and leaves
 * erasing to the caller.
 */
#include "navdb/PositionLookups.h"

#include "nav/Angle.h"

#include <algorithm>
#include <cmath>

namespace Corvane {
namespace Database {

using Geometry::kDegreesPerRadian;
using Geometry::kHalfPi;
using Navigation::Airport;
using Navigation::kEarthRadiusNm;
using Navigation::LatLonPair;
using Navigation::Navaid;
using Navigation::Waypoint;

namespace {

// Widens every edge a little so that rounding never drops a cell that holds a point inside the radius.
constexpr double kMarginDegrees = 1e-7;
// How far the position may move before the read-ahead window is made again (about: along each axis).
constexpr double kReadAheadStepNm = 1.0;
// Caps cell steps per call whatever the entry budget, so a window with many empty cells still
// costs bounded time.
constexpr int kMostReadAheadStepsPerCall = 32;

// Casting truncates toward zero, matching the cell keys; west -3.4 and east 2.6 give columns -3
// through 2, and both -0.5 and 0.5 fall in column 0.
void addColumns(double westDegrees, double eastDegrees, std::vector<int>& columns) {
    const int first = static_cast<int>(std::max(westDegrees, -180.0));
    const int last = static_cast<int>(std::min(eastDegrees, 180.0));
    for (int column = first; column <= last; ++column)
        columns.push_back(column);
}

constexpr auto keepEvery = [](const auto&) { return true; };

template <class T> void append(std::vector<T>& list, const T& record) {
    list.push_back(record);
}
// This overload is chosen when the list holds pointers; it stores the address of the record as the
// container yields it, not a copy.
template <class T> void append(std::vector<const T*>& list, const T& record) {
    list.push_back(&record);
}

template <class T, class Keep, class List>
int withinRadius(detail::AIRAC<T>& container, const LatLonPair& position, double radiusNm, const Keep& keep,
                 List& list) {
    // A zero, negative or NaN radius gives 0 and leaves the list untouched.
    if (!(radiusNm > 0.0))
        return 0;
    const CellWindow window = cellWindow(position, radiusNm);
    const double latitude = position.lat_.rad();
    const double angularRadius = radiusNm / kEarthRadiusNm;
    int count = 0;
    for (int row = window.firstRow; row <= window.lastRow; ++row) {
        for (int column : window.columns) {
            for (const T& record : container.recordsInCell(row, column)) {
                // No point further north or south than the radius can be inside it: skip the trigonometry.
                if (std::fabs(record.position().lat_.rad() - latitude) > angularRadius + 1e-12)
                    continue;
                // The test is strict, so a record at exactly the radius is left out; keep is asked
                // only about records already inside.
                if (radiusNm > position.distanceTo(record.position()).m_rep && keep(record)) {
                    append(list, record);
                    ++count;
                }
            }
        }
    }
    return count;
}

} // namespace

// Rows come from the latitude span plus a margin. At 50N with a 60 NM radius, the span is
// 48.9999999 to 51.0000001, giving rows 48 to 51.
CellWindow cellWindow(const LatLonPair& position, double radiusNm) {
    CellWindow window;
    const double latitude = position.lat_.rad();
    const double latitudeDegrees = latitude * kDegreesPerRadian;
    const double longitudeDegrees = position.lon_.rad() * kDegreesPerRadian;
    // One minute of great-circle arc is one nautical mile.
    const double radiusDegrees = radiusNm / 60.0;
    const double angularRadius = radiusNm / kEarthRadiusNm;
    window.firstRow = static_cast<int>(std::max(latitudeDegrees - radiusDegrees - kMarginDegrees, -90.0));
    window.lastRow = static_cast<int>(std::min(latitudeDegrees + radiusDegrees + kMarginDegrees, 90.0));
    // When the angular radius reaches the colatitude, the circle covers a pole and no longitude
    // span bounds it.
    if (angularRadius + 1e-9 >= kHalfPi - std::fabs(latitude)) {
        // The circle reaches a pole: every longitude.
        addColumns(-180.0, 180.0, window.columns);
        return window;
    }
    // The widest longitude half-span of a spherical cap is asin(sin r / cos lat); min keeps
    // rounding from pushing the argument past 1.
    const double halfWidthDegrees =
        std::asin(std::min(1.0, std::sin(angularRadius) / std::cos(latitude))) * kDegreesPerRadian +
        kMarginDegrees;
    const double west = longitudeDegrees - halfWidthDegrees;
    const double east = longitudeDegrees + halfWidthDegrees;
    // Spans crossing the antimeridian are split in two, keeping eastward order. From 179.5 with a
    // half-width of 1, the columns are 178, 179, 180, then -180, -179.
    if (west < -180.0) {
        addColumns(west + 360.0, 180.0, window.columns);
        addColumns(-180.0, east, window.columns);
    } else if (east > 180.0) {
        addColumns(west, 180.0, window.columns);
        addColumns(-180.0, east - 360.0, window.columns);
    } else {
        addColumns(west, east, window.columns);
    }
    return window;
}

int airportsWithinRadius(NavDatabase& database, const LatLonPair& position, double radiusNm,
                         std::vector<Airport>& list) {
    return withinRadius(database.airports_, position, radiusNm, keepEvery, list);
}

int airportsWithinRadius(NavDatabase& database, const LatLonPair& position, double radiusNm,
                         const std::function<bool(const Airport&)>& keep, std::vector<Airport>& list) {
    return withinRadius(database.airports_, position, radiusNm, keep, list);
}

int airportsWithinRadius(NavDatabase& database, const LatLonPair& position, double radiusNm,
                         const std::function<bool(const Airport&)>& keep, std::vector<const Airport*>& list) {
    return withinRadius(database.airports_, position, radiusNm, keep, list);
}

int navaidsWithinRadius(NavDatabase& database, const LatLonPair& position, double radiusNm,
                        std::vector<Navaid>& list) {
    return withinRadius(database.navaids_, position, radiusNm, keepEvery, list);
}

int navaidsWithinRadius(NavDatabase& database, const LatLonPair& position, double radiusNm,
                        std::vector<const Navaid*>& list) {
    return withinRadius(database.navaids_, position, radiusNm, keepEvery, list);
}

int waypointsWithinRadius(NavDatabase& database, const LatLonPair& position, double radiusNm,
                          std::vector<Waypoint>& list) {
    return withinRadius(database.waypoints_, position, radiusNm, keepEvery, list);
}

// Returns true while cells of the current window remain unread, false once all are read or when
// the radius or position is unusable.
bool NavDatabase::readAhead(const LatLonPair& position, double radiusNm, int entryBudget) {
    if (!(radiusNm > 0.0) || !std::isfinite(position.lat_.rad()) || !std::isfinite(position.lon_.rad()))
        return false;
    // Called every frame: the window is made again only when the position has moved on by more than a
    // step, and made wide enough for any position within that step.
    const double stepRadians = kReadAheadStepNm / kEarthRadiusNm;
    const double latitude = position.lat_.rad();
    const double longitude = position.lon_.rad();
    // The longitude change is folded into 0..pi and scaled by cos(latitude) to give the distance
    // moved along the parallel, in radians.
    double longitudeMoved = std::fabs(longitude - read_ahead_longitude_);
    longitudeMoved = std::min(longitudeMoved, 2.0 * Geometry::kPi - longitudeMoved);
    // The comparisons are negated so that a NaN difference counts as a move and rebuilds the
    // window.
    const bool moved = read_ahead_window_.empty() || radiusNm != read_ahead_radius_nm_ ||
                       !(std::fabs(latitude - read_ahead_latitude_) <= stepRadians) ||
                       !(longitudeMoved * std::cos(read_ahead_latitude_) <= stepRadians);
    if (moved) {
        // The window is widened by two steps, so it still covers the radius while the position
        // drifts within a step before the next rebuild.
        const CellWindow window = cellWindow(position, radiusNm + 2.0 * kReadAheadStepNm);
        // The window is flattened to firstRow, lastRow, then the columns; an unchanged window
        // keeps its progress.
        std::vector<int> shape{window.firstRow, window.lastRow};
        shape.insert(shape.end(), window.columns.begin(), window.columns.end());
        // Cells read stay read: the same window goes on where it was.
        if (shape != read_ahead_window_) {
            read_ahead_window_ = std::move(shape);
            read_ahead_next_cell_ = 0;
        }
        read_ahead_latitude_ = latitude;
        read_ahead_longitude_ = longitude;
        read_ahead_radius_nm_ = radiusNm;
    }
    const int firstRow = read_ahead_window_[0];
    const std::size_t columns = read_ahead_window_.size() - 2;
    const std::size_t cells =
        columns * static_cast<std::size_t>(std::max(0, read_ahead_window_[1] - firstRow + 1));
    int read = 0;
    // Each cell's airports, then its navaids: two steps a cell. Empty cells cost a little too, and a
    // window near a pole has hundreds.
    for (int steps = 0;
         steps < kMostReadAheadStepsPerCall && read < entryBudget && read_ahead_next_cell_ < 2 * cells;
         ++steps) {
        // read_ahead_next_cell_ counts half-cells: even for airports, odd for navaids. With 3
        // columns, 7 means cell 3, which is the second row, first column, navaids.
        const std::size_t cell = read_ahead_next_cell_ / 2;
        const int row = firstRow + static_cast<int>(cell / columns);
        const int column = read_ahead_window_[2 + cell % columns];
        // A container step returning all it was asked for may have more left, so the same
        // half-cell is resumed on the next call.
        const int asked = entryBudget - read;
        const int step = read_ahead_next_cell_ % 2 == 0 ? airports_.readAhead(row, column, asked)
                                                        : navaids_.readAhead(row, column, asked);
        read += step;
        // Fewer than asked: that cell is read.
        if (step < asked)
            ++read_ahead_next_cell_;
    }
    return read_ahead_next_cell_ < 2 * cells;
}

std::vector<Airport>::iterator removeShortRunwayAirports(std::vector<Airport>::iterator first,
                                                         std::vector<Airport>::iterator end,
                                                         double boundMetres) {
    // The airports that are kept keep their order; an airport exactly at the bound is kept.
    return std::stable_partition(first, end, [boundMetres](const Airport& airport) {
        return airport.longest_rwy_length_m_.m_rep >= boundMetres;
    });
}

} // namespace Database
} // namespace Corvane
