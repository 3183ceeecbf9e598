// The path of a route as the navigation display draws it, from the from-waypoint on: straight pieces,
// turn arcs, arc legs, holding patterns and runways, each leg giving its own pieces
// (Waypoint::appendDrawnPath) so that the display draws what it is given without asking what kind of
// leg it draws. Positions and radials are true; the display projects them.
#pragma once

#include "nav/LatLonPair.h"
#include "nav/WaypointCodes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Corvane {
namespace Navigation {

class FlightRoute;
class MagneticVariation;
class Waypoint;

// A straight piece between two points of the path.
struct PathLine {
    LatLonPair from;
    LatLonPair to;
};

// A turn from one leg onto the next, on the circle about `centre` from where it begins to where the
// next leg starts, turning right (clockwise) or left.
struct PathTurn {
    LatLonPair centre;
    double radiusNm;
    LatLonPair begins;
    LatLonPair ends;
    bool right;
};

// An arc leg about its centre from its start radial to its end radial (true degrees), turning left
// or right, left short of its end by `shortenedNm` of arc where the turn after it begins. An arc given
// no direction has no angles: the display leaves it out.
struct PathArc {
    LatLonPair centre;
    double radiusNm;
    double startRadialDegrees;
    double endRadialDegrees;
    TurnDirection direction;
    double shortenedNm;
};

// A holding pattern at its fix, its outbound track magnetic in whole degrees; drawn at one size on
// the map whatever the hold's legs.
struct PathHold {
    LatLonPair fix;
    int outboundTrackDegrees;
    bool leftTurns;
};

// A runway at its threshold, its heading magnetic in whole degrees.
struct PathRunway {
    LatLonPair threshold;
    int headingDegrees;
    double lengthMetres;
};

using PathPiece = std::variant<PathLine, PathTurn, PathArc, PathHold, PathRunway>;

// Where the drawn path has got to as it reaches a leg, and the legs about it.
struct DrawnPathStep {
    // The leg's index in the route; the from-waypoint is the first drawn: its leg lies behind the
    // aircraft, only its turn is drawn, and the path starts where that turn ends.
    std::size_t index = 0;
    bool first = false;
    // Null before the route's first waypoint and after its last.
    const Waypoint* previous = nullptr;
    const Waypoint* next = nullptr;
    // Where the path into the leg starts; none after a leg at which the path breaks
    // (Waypoint::breaksDrawnPath): nothing is drawn from there.
    std::optional<LatLonPair> from;
    // Arc legs' radials are magnetic, the map true.
    const MagneticVariation* variation = nullptr;
};

class DrawnPath {
public:
    // Forgets the pieces but keeps their room, so that a path drawn on every frame is not allocated
    // on every frame.
    void clear();
    void add(const PathPiece& piece) { pieces_.push_back(piece); }
    void addLine(const LatLonPair& from, const LatLonPair& to) { pieces_.push_back(PathLine{from, to}); }

    // In drawing order.
    const std::vector<PathPiece>& pieces() const { return pieces_; }
    // The first error of a leg that could not give its pieces; the legs after it still give theirs.
    const std::optional<std::string>& firstError() const { return first_error_; }
    void noteError(const std::string& error);

private:
    std::vector<PathPiece> pieces_;
    std::optional<std::string> first_error_;
};

// The path of `route` from its from-waypoint on, into `path`.
void drawnPathOf(const FlightRoute& route, const MagneticVariation& variation, DrawnPath& path);

// The share of the leg from the previous turn's exit to the waypoint at which this waypoint's turn
// starts, (d - a) / d; none when it starts at the exit itself (a leg of no length, or a turn as long
// as the leg). Single precision, as the turn geometry is kept.
std::optional<double> turnStartFraction(float legNm, float anticipationNm);

} // namespace Navigation
} // namespace Corvane
