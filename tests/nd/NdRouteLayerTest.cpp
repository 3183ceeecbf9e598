// The display draws the path a route's legs give it: a kind of leg it has never heard of is drawn from
// the pieces that leg gives, and the display asks no leg what kind it is.
#include "NdGaugeFixture.h"

#include "nav/DrawnPath.h"
#include "nav/FlightRoute.h"

#include <cmath>
#include <memory>

using namespace VorlundQ8;
using Corvane::Navigation::DrawnPath;
using Corvane::Navigation::DrawnPathStep;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

namespace ndtest {
namespace routelayer {
namespace {

constexpr double centreLatitude = 47.5, centreLongitude = -122.0;

// A position `east` and `north` NM from the picture's centre.
LatLonPair offset(double east, double north) {
    return LatLonPair::fromDegrees(centreLatitude + north / 60.0,
                                   centreLongitude + east / (60.0 * std::cos(centreLatitude * pi / 180.0)));
}

// A leg of a kind of its own: a square of 4 NM sides north-east of its fix, drawn where the path
// reaches it, with no line into it.
class SquareLeg : public Waypoint {
public:
    explicit SquareLeg(const Waypoint& fix) : Waypoint(fix) {}
    SquareLeg* clone() const override { return new SquareLeg(*this); }
    LatLonPair appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const override {
        if (step.first)
            return Waypoint::appendDrawnPath(step, path);
        const LatLonPair corners[] = {offset(0, 0), offset(4, 0), offset(4, 4), offset(0, 4)};
        for (int side = 0; side < 4; ++side)
            path.addLine(corners[side], corners[(side + 1) % 4]);
        return position();
    }
};

class NdRouteLayerTest : public NdGaugeTest {
protected:
    // The route A, the leg at the centre, B drawn at 10 NM (36 pixels a mile) about the centre.
    standin::Picture drawRouteThrough(const Waypoint& leg, const std::string& name) {
        FlightRoute route(&present_, &fms_->magnetic_variation_);
        route.appendWaypoint(Corvane::Navigation::createWaypoint(offset(0, -6), "AAAAA"));
        route.appendWaypoint(leg);
        route.appendWaypoint(Corvane::Navigation::createWaypoint(offset(-6, 0), "BBBBB"));
        Corvane::Navigation::AircraftState state;
        state.ppos_ = &present_;
        state.ground_speed_kt_ = state.true_airspeed_kt_ = 180;
        route.updateLegs(state);
        route.setActiveWaypointIndex(1);
        return drawLayer(name, [&](LayerGauge& gauge) {
            gauge.projection_.configure(offset(0, 0), 10, 360);
            SymbolPoints points;
            gauge.route_.draw(route, ndCentredAircraftY, 0, RouteKind::Active, points);
        });
    }
    ScreenPoint screen(const LatLonPair& position) const {
        const MapPoint map = gauge_->projection_.projectPosition(position);
        return {static_cast<float>(map.x + ndCentreX), static_cast<float>(map.y + ndCentredAircraftY)};
    }
    Waypoint present_;
};

TEST_F(NdRouteLayerTest, ALegOfAKindOfItsOwnIsDrawnFromThePiecesItGives) {
    makeGauge();
    const Waypoint fix = Corvane::Navigation::createWaypoint(offset(0, 0), "SQUAR");
    const standin::Picture square = drawRouteThrough(SquareLeg(fix), "leg-of-its-own");
    const standin::Picture plain = drawRouteThrough(fix, "leg-of-its-own-as-a-fix");
    // Midway along each side.
    const struct {
        LatLonPair at;
        const char* what;
    } probes[] = {{offset(2, 0), "south side"},
                  {offset(4, 2), "east side"},
                  {offset(2, 4), "north side"},
                  {offset(0, 2), "west side"}};
    for (const auto& probe : probes) {
        const ScreenPoint at = screen(probe.at);
        EXPECT_GT(colourNear(square, at.x, at.y, magenta), 0) << probe.what;
        EXPECT_EQ(colourNear(plain, at.x, at.y, magenta), 0) << probe.what << " of a plain fix";
    }
    // No line into the leg: nothing between A and the fix but A's own leg start.
    const ScreenPoint wayIn = screen(offset(0, -3));
    EXPECT_EQ(colourNear(square, wayIn.x, wayIn.y, magenta), 0);
    EXPECT_GT(colourNear(plain, wayIn.x, wayIn.y, magenta), 0);
}

} // namespace
} // namespace routelayer
} // namespace ndtest
