// What the route layers share: how a route is drawn, where its waypoint symbols landed on the
// screen, and which waypoints get a symbol and a label.
#pragma once

#include <vector>

namespace Corvane::Navigation {
class Waypoint;
}

namespace VorlundQ8 {

// The values are the drawing's own codes: 0 active (magenta, solid), 1 pending modification (white,
// dashed), 2 displayed but inactive (cyan, dashed).
enum class RouteKind : int { Active = 0, Modification = 1, Inactive = 2 };

struct ScreenPoint {
    float x = 0;
    float y = 0;
};

// A screen point truncated to whole pixels, where symbols and labels are anchored.
struct PixelPoint {
    int x = 0;
    int y = 0;
};

// One point per drawn waypoint symbol of one route, in drawing order; filled by the route layer and
// read by the label pass of the same draw.
using SymbolPoints = std::vector<ScreenPoint>;

// A leg at which the drawn path breaks (a discontinuity, a leg the crew ends) has no symbol and no label.
bool hasRouteSymbol(const Corvane::Navigation::Waypoint& waypoint);

} // namespace VorlundQ8
