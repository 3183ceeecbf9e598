// Look-ups by position over the whole-degree cells of the navigation database, and the filter that
// drops airports with short runways.
#pragma once

#include "navdb/NavDatabase.h"

#include <vector>

namespace Corvane {
namespace Database {

// The cells that can hold a point closer than the radius: whole rows from the southern to the
// northern edge of the circle, columns across its widest longitude span (wrapping at +-180), every
// column where the circle reaches a pole. Cells are keyed by degrees truncated toward zero.
struct CellWindow {
    int firstRow = 0;
    int lastRow = -1;
    std::vector<int> columns; // in eastward order
};
CellWindow cellWindow(const Navigation::LatLonPair& position, double radiusNm);

// airportsWithinRadius, navaidsWithinRadius and waypointsWithinRadius are declared with NavDatabase:
// each appends the records strictly closer than the radius, in cell order, and returns their number.

// Moves the airports whose longest runway is at least the bound to the front, keeping their order, and
// returns the end of those; the shorter ones follow it, intact, for the caller to erase.
std::vector<Navigation::Airport>::iterator
removeShortRunwayAirports(std::vector<Navigation::Airport>::iterator first,
                          std::vector<Navigation::Airport>::iterator end, double boundMetres);

} // namespace Database
} // namespace Corvane
