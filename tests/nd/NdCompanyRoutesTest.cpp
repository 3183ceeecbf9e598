// The sample aircraft's two company routes on the display, in MAP and PLN about each hold that has a
// leg after it: that leg is drawn from the hold's fix, where the hold is left, and no line runs off
// the display towards latitude 0, longitude 0.
#include "NdGaugeFixture.h"
#include "RoutePathProbes.h"

#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::AircraftState;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

namespace ndtest {
namespace {

const testkit::PixelBox expandedMapClip{0, 55, 500, 405};
const testkit::PixelBox planClip{50, 55, 450, 370};

class NdCompanyRoutesTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        standin::setInt("anim/65/switch", 3); // 80 NM
        standin::setFloat("sim/flightmodel/position/magnetic_variation", 0);
        standin::setInt("Orlavex/fms/heading_ref", 0);
        standin::setFloat("Orlavex/fms/mag_trk", 0); // the map north up
    }
    // The company route as RTE 1, active from its first leg, its legs computed as they are in flight.
    FlightRoute& activate(const std::string& name) {
        FlightRoute& route = route1();
        Corvane::Navigation::RouteFile::load(route, aircraft_.pluginPath("routes/" + name));
        present_ = Waypoint(route.waypointAt(0));
        AircraftState state;
        state.ppos_ = &present_;
        state.magnetic_model_ = &fms_->magnetic_variation_;
        state.ground_speed_kt_ = state.true_airspeed_kt_ = 250;
        route.setActiveWaypointIndex(1);
        for (int frame = 0; frame < 3; ++frame)
            route.updateLegs(state);
        NdGaugeTest::activate(RouteSlot::Route1);
        fms_->page_manager_.showRoute(RouteSlot::Route1);
        return route;
    }
    ScreenPoint screen(const LatLonPair& position, float aircraftY) const {
        const MapPoint map = gauge_->projection_.projectPosition(position);
        return {static_cast<float>(map.x + 250), static_cast<float>(map.y + aircraftY)};
    }
    // Everything the path may draw: its legs between the waypoints, and about each waypoint its turn
    // (within 5 NM) or its racetrack.
    std::vector<ScreenSegment> legsBetweenWaypoints(const FlightRoute& route, float aircraftY) const {
        std::vector<ScreenSegment> legs;
        for (std::uint32_t index = 1; index < route.size(); ++index)
            legs.push_back({screen(route.waypointAt(static_cast<int>(index) - 1).position(), aircraftY),
                            screen(route.waypointAt(static_cast<int>(index)).position(), aircraftY)});
        return legs;
    }
    std::vector<ScreenDisc> turnsAtWaypoints(const FlightRoute& route, float aircraftY) const {
        std::vector<ScreenDisc> turns;
        const double turnPixels = 5 * gauge_->projection_.scale_,
                     racetrackPixels = 33 * 90.0 / fms_->efis_panel_.rangeNm();
        for (std::uint32_t index = 0; index < route.size(); ++index) {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            if (waypoint.role() != Corvane::Navigation::WaypointRole::Discontinuity)
                turns.push_back({screen(waypoint.position(), aircraftY),
                                 waypoint.isHold() ? racetrackPixels : turnPixels});
        }
        return turns;
    }
    // The leg after the hold at `hold` on the picture drawn last: lit from the fix on, and no line from
    // the waypoint after it towards latitude 0, longitude 0.
    void expectLegAfterHold(const standin::Picture& picture, const FlightRoute& route, std::uint32_t hold,
                            float aircraftY, const testkit::PixelBox& clip, const std::string& where) {
        const Waypoint& fix = route.waypointAt(static_cast<int>(hold));
        const Waypoint& next = route.waypointAt(static_cast<int>(hold) + 1);
        const ScreenPoint from = screen(fix.position(), aircraftY), to = screen(next.position(), aircraftY);
        // From the fix to where the next turn starts.
        const double legNm = fix.distanceTo(next).get(),
                     turnStartNm = legNm - next.turnAnticipationDistance().get();
        for (double share : {0.25, 0.5, 0.75}) {
            const double along = share * turnStartNm / legNm;
            const float x = static_cast<float>(from.x + along * (to.x - from.x)),
                        y = static_cast<float>(from.y + along * (to.y - from.y));
            EXPECT_GT(colourNear(picture, x, y, magenta, 2), 0)
                << where << " leg after the hold at " << share;
        }
        const RayProbe stray = probeRay(picture, to, screen(LatLonPair::fromDegrees(0, 0), aircraftY),
                                        legsBetweenWaypoints(route, aircraftY),
                                        turnsAtWaypoints(route, aircraftY), clip, magenta);
        EXPECT_GT(stray.probed, 5) << where;
        EXPECT_EQ(stray.lit, 0) << where << ": a line towards 0N 0E, " << stray.lit << " of " << stray.probed;
    }
    Waypoint present_;
};

TEST_F(NdCompanyRoutesTest, TheLegAfterAHoldStartsAtItsFixInMapAndPlan) {
    int holds = 0;
    for (const char* name : {"KSEAKGEG", "KPDXKOLM"}) {
        FlightRoute& route = activate(name);
        for (std::uint32_t index = 1; index + 1 < route.size(); ++index) {
            if (!route.waypointAt(static_cast<int>(index)).isHold())
                continue;
            ++holds;
            const std::string where =
                std::string(name) + " hold " + route.waypointAt(static_cast<int>(index)).id();
            standin::setInt("anim/64/switch", 2); // MAP, expanded
            fms_->efis_panel_.ctr_ = false;
            fms_->irs_.gps_position_ = route.waypointAt(static_cast<int>(index)).position();
            expectLegAfterHold(drawDisplay(std::string("company-map-") + name), route, index, 93.5f,
                               expandedMapClip, "MAP " + where);
            standin::setInt("anim/64/switch", 3); // PLN
            route.setShowIndex(index);
            expectLegAfterHold(drawDisplay(std::string("company-plan-") + name), route, index, 200.0f,
                               planClip, "PLN " + where);
        }
    }
    EXPECT_GE(holds, 2);
}

} // namespace
} // namespace ndtest
