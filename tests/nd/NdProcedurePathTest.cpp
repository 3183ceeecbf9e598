// The sample region's procedures on the map: every departure, arrival with approach, and approach
// with its transition, drawn by the route layer alone. Where one leg hands on to the next, the path
// runs on without a gap: looked at closely, each fly-by turn's arc ends where the next leg starts,
// and both are drawn there, also where the leg before is too short for the turn (it is then the
// tighter turn that fits) and where the next leg is an arc; an arc leg is drawn on its true radials
// up to where its own end turn starts. A contact sheet of the whole plans is written for a person.
#include "NdGaugeFixture.h"
#include "RoutePathProbes.h"

#include "tests/kit/ContactSheet.h"

#include "nav/Airport.h"
#include "nav/Approach.h"
#include "nav/ArcLeg.h"
#include "nav/FlightRoute.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "nd/RoutePathGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

using namespace VorlundQ8;
using Corvane::Navigation::AircraftState;
using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

namespace ndtest {
namespace {

std::vector<std::string> sampleAirports() {
    std::ifstream file(std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/Airports.txt");
    std::vector<std::string> idents;
    for (std::string line; std::getline(file, line);)
        if (line.rfind("A,", 0) == 0)
            idents.push_back(line.substr(2, line.find(',', 2) - 2));
    return idents;
}

// A turn drawn as computed: a fly-by waypoint with a turn, not after an overfly, of at most 90 degrees,
// that is no hold, procedure turn or runway (an arc leg's turn at its end fix counts).
bool isFlyByTurn(const Waypoint& waypoint, const Waypoint& previous, const Waypoint& next) {
    return hasRouteSymbol(waypoint) && hasRouteSymbol(previous) && hasRouteSymbol(next) &&
           !waypoint.restriction().overfly_restriction_ && !previous.restriction().overfly_restriction_ &&
           waypoint.turnAnticipationDistance().get() > 0 && waypoint.turnRadius().get() > 0 &&
           std::fabs(waypoint.legData().trkAngleDiff.degrees()) <= 90 && !waypoint.isHold() &&
           !waypoint.isProcedureTurn() && waypoint.asRunway() == nullptr && waypoint.asAirport() == nullptr;
}

// How far `near` lies off an arc leg's circle, and the point of the circle `alongNm` on along the arc
// (back for a negative distance) from the radial through it.
std::pair<double, LatLonPair> onArc(const Corvane::Navigation::ArcLeg& arc, const LatLonPair& near,
                                    double alongNm) {
    const LatLonPair centre = arc.centre().position();
    const double radiusNm = arc.radius().get();
    const double clockwise = arc.direction() == Corvane::Navigation::TurnDirection::Right ? 1 : -1;
    const double radial = centre.courseTo(near).rad() + clockwise * alongNm / radiusNm;
    return {std::fabs(centre.distanceTo(near).get() - radiusNm),
            Corvane::Navigation::destinationPoint(centre, radial, arc.radius())};
}

class NdProcedurePathTest : public NdGaugeTest {
protected:
    // The sample plans: each departure with its first runway and transition, each arrival with its
    // first transition into the first approach to its first runway, each approach with its first
    // transition; between each sample airport and the next.
    std::vector<std::pair<std::string, FlightRoute>> samplePlans() {
        Corvane::Database::NavDatabase& database = fms_->nav_database_;
        const std::vector<std::string> idents = sampleAirports();
        std::vector<std::pair<std::string, FlightRoute>> plans;
        auto airport = [&](const std::string& ident) {
            std::vector<Airport> found;
            database.findAirports(ident, found);
            return found.empty() ? Airport() : found.front();
        };
        for (std::size_t n = 0; n < idents.size(); ++n) {
            const Airport origin = airport(idents[n]), destination = airport(idents[(n + 1) % idents.size()]);
            auto plan = [&]() {
                FlightRoute route(&present_, &fms_->magnetic_variation_);
                route.insertOrigin(origin);
                route.appendDestination(destination);
                return route;
            };
            std::vector<Corvane::Navigation::StandardRoute<0>> sids;
            database.getSids(origin.id(), sids);
            for (const auto& sid : sids) {
                if (sid.runwayNames().empty())
                    continue;
                FlightRoute route = plan();
                route.setSid(sid, sid.runwayNames().front());
                if (!sid.enroute_transitions_.empty())
                    route.setSidTransition(sid.enroute_transitions_.front());
                plans.emplace_back(origin.id() + " " + sid.name(), route);
            }
            std::vector<Corvane::Navigation::StandardRoute<1>> stars;
            database.getStars(destination.id(), stars);
            for (const auto& star : stars) {
                const std::string runway = star.runwayNames().empty() ? destination.runway_map_.begin()->first
                                                                      : star.runwayNames().front();
                FlightRoute route = plan();
                if (!star.enroute_transitions_.empty())
                    route.setStarTransition(star.enroute_transitions_.front());
                route.setStar(star, runway);
                std::vector<Corvane::Navigation::Approach> approaches;
                database.getApproachesForRunway(destination.id(), runway, approaches);
                if (!approaches.empty())
                    route.setApproach(approaches.front(), runway);
                plans.emplace_back(destination.id() + " " + star.name(), route);
            }
            std::vector<Corvane::Navigation::Approach> approaches;
            database.getApproaches(destination.id(), approaches);
            for (const auto& approach : approaches) {
                FlightRoute route = plan();
                if (!approach.enroute_transitions_.empty())
                    route.setApproachTransition(approach.enroute_transitions_.front(), approach.runway_);
                route.setApproach(approach, approach.runway_);
                plans.emplace_back(destination.id() + " " + approach.name(), route);
            }
        }
        return plans;
    }
    // The legs as computed while the first leg is flown, at 220 kt. They are computed on every frame,
    // each turn from the tracks of the frame before; a course-to-distance leg has no position before
    // its first computation, so the turns about it settle on the third frame.
    void computeAsFlown(FlightRoute& route) {
        present_ = Waypoint(route.waypointAt(0));
        for (std::uint32_t active : {0u, 1u, 1u})
            computeFrame(route, active);
    }
    // One more frame with the aircraft where it was.
    void computeFrame(FlightRoute& route, std::uint32_t active) {
        state_.ppos_ = &present_;
        state_.magnetic_model_ = &fms_->magnetic_variation_;
        state_.ground_speed_kt_ = state_.true_airspeed_kt_ = 220;
        route.setActiveWaypointIndex(active);
        route.updateLegs(state_);
    }
    // The route layer alone, at `rangeNm` across 360 pixels about `centre`, as the PLN mode draws it;
    // with the idents, as the display writes them beside the fixes' symbols, for a person.
    standin::Picture drawPlan(const std::string& name, const FlightRoute& route, const LatLonPair& centre,
                              double rangeNm, bool idents = false) {
        return drawLayer(name, [&](LayerGauge& gauge) {
            gauge.projection_.configure(centre, rangeNm, 360);
            SymbolPoints points;
            gauge.route_.draw(route, ndCentredAircraftY, 0, RouteKind::Active, points);
            if (!idents)
                return;
            gauge.canvas_.useTextState();
            std::size_t symbol = 0;
            for (std::uint32_t index = route.fromWaypointIndex();
                 index < route.size() && symbol < points.size(); ++index) {
                const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
                if (!hasRouteSymbol(waypoint))
                    continue;
                const ScreenPoint at = points[symbol++];
                gauge.canvas_.drawText(waypoint.id(), static_cast<int>(at.x) + 15,
                                       static_cast<int>(at.y) - 10, false, NdColours::white);
            }
        });
    }
    Waypoint present_;
    AircraftState state_;
};

// With nothing changed, the legs computed again stay where they are: no leg's end (an intercept's, found
// from the turn before it) moves from one frame to the next.
TEST_F(NdProcedurePathTest, EveryLegStaysWhereItIsOnTheNextFrames) {
    makeGauge();
    std::vector<std::pair<std::string, FlightRoute>> plans = samplePlans();
    ASSERT_GT(plans.size(), 20u);
    for (auto& plan : plans) {
        FlightRoute& route = plan.second;
        computeAsFlown(route);
        for (int frame = 0; frame < 3; ++frame) {
            std::vector<std::array<LatLonPair, 3>> before;
            for (std::uint32_t index = 0; index < route.size(); ++index) {
                const Waypoint& leg = route.waypointAt(static_cast<int>(index));
                before.push_back({leg.position(), leg.legStartPoint(),
                                  LatLonPair(leg.turnEntryLatitude(), leg.turnEntryLongitude())});
            }
            computeFrame(route, 1);
            for (std::uint32_t index = 0; index < route.size(); ++index) {
                const Waypoint& leg = route.waypointAt(static_cast<int>(index));
                const std::array<LatLonPair, 3> after{
                    leg.position(), leg.legStartPoint(),
                    LatLonPair(leg.turnEntryLatitude(), leg.turnEntryLongitude())};
                for (std::size_t point = 0; point < after.size(); ++point)
                    EXPECT_LT(after[point].distanceTo(before[index][point]).get(), 0.001)
                        << plan.first << " frame " << frame << ": " << leg.id() << " ("
                        << std::array<const char*, 3>{"end", "leg start", "turn entry"}[point] << ")";
            }
        }
    }
}

TEST_F(NdProcedurePathTest, EveryLegOfTheSampleProceduresJoinsTheNext) {
    makeGauge();
    standin::setInt("anim/65/switch", 0); // holds drawn for 10 NM
    std::vector<std::pair<std::string, FlightRoute>> plans = samplePlans();
    ASSERT_GT(plans.size(), 20u);
    testkit::ContactSheet sheet(8, "Every procedure of the sample region as the navigation display draws it");
    sheet.addNote(
        "Magenta: the path of the active route, with its turns, arcs and holds; white stars: its fixes, "
        "with their idents; white with a dashed centre line: a runway.");
    sheet.addNote(
        "Each tile: the airport and the procedure (a departure with its first runway and transition, an "
        "arrival into its first approach, an approach with its first transition), north up about its "
        "fixes.");
    int joins = 0, arcJoins = 0;
    for (auto& plan : plans) {
        SCOPED_TRACE(plan.first);
        FlightRoute& route = plan.second;
        ASSERT_GT(route.size(), 2u);
        computeAsFlown(route);
        auto draw = [&](const std::string& name, const LatLonPair& centre, double rangeNm,
                        bool idents = false) { return drawPlan(name, route, centre, rangeNm, idents); };
        // Each fly-by turn at 180 pixels a mile: the next leg drawn from where it joins.
        for (std::uint32_t index = route.fromWaypointIndex() + 1; index + 1 < route.size(); ++index) {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            const Waypoint& previous = route.waypointAt(static_cast<int>(index) - 1);
            const Waypoint& next = route.waypointAt(static_cast<int>(index) + 1);
            if (!isFlyByTurn(waypoint, previous, next))
                continue;
            ++joins;
            const std::string at = waypoint.id() + " after " + previous.id();
            const LatLonPair join(waypoint.turnEntryLatitude(), waypoint.turnEntryLongitude());
            EXPECT_GT(colourNear(draw("procedure-join", join, 2), 250, 200, magenta, 2), 0) << at;
        }
        // Each arc leg drawn on up to where the leg before hands over and where its own end turn starts,
        // a tenth of a mile on from the first and back from the second. It leaves its start fix on the
        // tangent that the turn onto it ends on, and reaches its end fix on the tangent its end turn
        // starts from: over an anticipation a it lies a^2 / 2r off that tangent (and the leg tracks held
        // are initial great-circle courses, a little more off).
        for (std::uint32_t index = route.fromWaypointIndex() + 1; index + 1 < route.size(); ++index) {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            const Waypoint& previous = route.waypointAt(static_cast<int>(index) - 1);
            const Corvane::Navigation::ArcLeg* arc = waypoint.asArc();
            if (arc == nullptr)
                continue;
            auto expectDrawnTo = [&](const LatLonPair& join, double anticipationNm, double alongNm,
                                     const std::string& where) {
                ++arcJoins;
                const auto [offNm, drawnAt] = onArc(*arc, join, alongNm);
                EXPECT_LE(offNm, anticipationNm * anticipationNm / (2 * arc->radius().get()) + 0.02) << where;
                EXPECT_GT(colourNear(draw("procedure-join", drawnAt, 2), 250, 200, magenta, 2), 0) << where;
            };
            const std::string at = waypoint.id() + " after " + previous.id();
            expectDrawnTo(LatLonPair(previous.turnEntryLatitude(), previous.turnEntryLongitude()),
                          previous.turnAnticipationDistance().get(), 0.1, "start of arc " + at);
            expectDrawnTo(Corvane::Navigation::destinationPoint(
                              waypoint.position(), waypoint.legData().trkToWpt + 3.141592653589793,
                              waypoint.turnAnticipationDistance()),
                          waypoint.turnAnticipationDistance().get(), -0.1, "end of arc " + at);
        }
        // The whole plan, about the middle of its waypoints, for the sheet.
        double south = 90, north = -90, west = 180, east = -180;
        for (std::uint32_t index = 0; index < route.size(); ++index) {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            if (!hasRouteSymbol(waypoint))
                continue;
            south = std::min(south, waypoint.latitude().degrees());
            north = std::max(north, waypoint.latitude().degrees());
            west = std::min(west, waypoint.longitude().degrees());
            east = std::max(east, waypoint.longitude().degrees());
        }
        const LatLonPair middle = LatLonPair::fromDegrees((south + north) / 2, (west + east) / 2);
        const double extentNm = std::max(LatLonPair::fromDegrees(south, west).distanceTo(middle).get(),
                                         LatLonPair::fromDegrees(north, east).distanceTo(middle).get());
        std::string name = plan.first;
        std::replace(name.begin(), name.end(), ' ', '-');
        const double rangeNm = std::max(10.0, 2.2 * extentNm);
        sheet.add(draw("procedure-" + name, middle, rangeNm, true), plan.first, 360 / rangeNm);
    }
    EXPECT_GE(joins, 45);
    EXPECT_GE(arcJoins, 6);

    // Each tile named above it, and no shape beyond its frame.
    std::vector<testkit::PixelBox> tiles;
    const standin::Picture composed = sheet.compose(&tiles);
    testkit::savePicture("nd-procedures-contact-sheet", composed);
    ASSERT_EQ(tiles.size(), plans.size());
    int magentaOutside = testkit::countNear(composed, {0, 0, composed.width, composed.height}, magenta, 40);
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        const testkit::PixelBox& tile = tiles[index];
        magentaOutside -= testkit::countNear(composed, tile, magenta, 40);
        const testkit::PixelBox nameBand{tile.left, tile.top + 2, tile.right, tile.top + 14};
        EXPECT_GT(testkit::countNear(composed, nameBand, testkit::textGrey, 60), 10) << plans[index].first;
    }
    EXPECT_EQ(magentaOutside, 0);
}

// Every turn the path draws starts where the piece before it ends and ends where the piece after it
// starts, within 0.05 NM, and is drawn: also after a leg too short for the turn's radius, in turns of
// more than 90 degrees, after an overfly and onto a leg flown until the crew ends it. No line runs from
// the waypoint after a hold towards latitude 0, longitude 0.
TEST_F(NdProcedurePathTest, EveryTurnIsDrawnJoiningThePiecesBeforeAndAfterIt) {
    makeGauge();
    standin::setInt("anim/65/switch", 0); // holds drawn for 10 NM
    std::vector<std::pair<std::string, FlightRoute>> plans = samplePlans();
    int turns = 0, wideTurns = 0, afterHolds = 0;
    for (auto& plan : plans) {
        FlightRoute& route = plan.second;
        computeAsFlown(route);
        auto draw = [&](const std::string& name, const LatLonPair& centre, double rangeNm) {
            return drawPlan(name, route, centre, rangeNm);
        };
        for (std::uint32_t index = route.fromWaypointIndex() + 1; index + 1 < route.size(); ++index) {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            const Waypoint& previous = route.waypointAt(static_cast<int>(index) - 1);
            const std::string at = plan.first + ": " + waypoint.id() + " after " + previous.id();
            if (previous.isHold()) {
                ++afterHolds;
                const double extentNm = 2.2 * previous.distanceTo(waypoint).get() + 10;
                standin::setInt("anim/65/switch", 3); // holds drawn for 80 NM
                const standin::Picture whole = draw("procedure-after-hold", previous.position(), extentNm);
                standin::setInt("anim/65/switch", 0);
                auto screen = [&](const LatLonPair& position) {
                    const MapPoint map = gauge_->projection_.projectPosition(position);
                    return ScreenPoint{static_cast<float>(map.x + 250), static_cast<float>(map.y + 200)};
                };
                std::vector<ScreenSegment> legs;
                std::vector<ScreenDisc> turns;
                for (std::uint32_t i = 0; i < route.size(); ++i) {
                    const Waypoint& along = route.waypointAt(static_cast<int>(i));
                    if (i > 0)
                        legs.push_back({screen(route.waypointAt(static_cast<int>(i) - 1).position()),
                                        screen(along.position())});
                    // Its turn within 5 NM, a racetrack (at 80 NM, 1.125 pixels a unit) within 33 units.
                    turns.push_back({screen(along.position()),
                                     along.isHold() ? 33 * 1.125 : 5 * gauge_->projection_.scale_});
                }
                const RayProbe stray =
                    probeRay(whole, screen(waypoint.position()), screen(LatLonPair::fromDegrees(0, 0)), legs,
                             turns, {0, 0, 500, 450}, magenta);
                EXPECT_GT(stray.probed, 5) << at;
                EXPECT_EQ(stray.lit, 0)
                    << at << ": a line towards 0N 0E, " << stray.lit << " of " << stray.probed;
            }
            const bool overfly = waypoint.restriction().overfly_restriction_;
            if (!hasRouteSymbol(waypoint) || waypoint.asArc() != nullptr || waypoint.isHold() ||
                waypoint.asRunway() != nullptr || !(waypoint.turnRadius().get() > 0) ||
                !(overfly || waypoint.turnAnticipationDistance().get() > 0) ||
                std::fabs(waypoint.legData().trkAngleDiff.degrees()) >= 270) // not flown as a turn
                continue;
            ++turns;
            wideTurns += std::fabs(waypoint.legData().trkAngleDiff.degrees()) > 90;
            const LatLonPair centre(waypoint.turnCentreLatitude(), waypoint.turnCentreLongitude());
            const double radiusNm = waypoint.turnRadius().get();
            EXPECT_NEAR(centre.distanceTo(turnBegins(waypoint, previous)).get(), radiusNm, 0.05)
                << at << " begins";
            EXPECT_NEAR(centre.distanceTo(waypoint.legStartPoint()).get(), radiusNm, 0.05) << at << " ends";
            const standin::Picture close =
                draw("procedure-turn",
                     turnMiddle(waypoint, previous, route.waypointAt(static_cast<int>(index) + 1)), 2);
            EXPECT_GT(colourNear(close, 250, 200, magenta, 2), 0) << at << " drawn";
        }
    }
    EXPECT_GE(turns, 80);
    EXPECT_GE(wideTurns, 5);
    EXPECT_GE(afterHolds, 5);
}

// A fix on the prime meridian (about London) or on the equator has a position like any other: its fly-by
// turn is planned and drawn, joining the legs before and after it.
TEST_F(NdProcedurePathTest, ATurnAtAFixOnThePrimeMeridianOrTheEquatorIsDrawn) {
    makeGauge();
    for (const LatLonPair& at : {LatLonPair::fromDegrees(51.47, 0.0), LatLonPair::fromDegrees(0.0, 32.5)}) {
        SCOPED_TRACE(at.text());
        using Corvane::Geometry::courseFromDegrees;
        using Corvane::Navigation::createWaypoint;
        using Corvane::Navigation::destinationPoint;
        const LatLonPair next = destinationPoint(at, courseFromDegrees(103.0), 20.0);
        FlightRoute route(&present_, &fms_->magnetic_variation_);
        route.appendWaypoint(createWaypoint(destinationPoint(at, courseFromDegrees(200.0), 20.0), "A"));
        route.appendWaypoint(createWaypoint(at, "B"));
        route.appendWaypoint(createWaypoint(next, "C"));
        route.appendWaypoint(createWaypoint(destinationPoint(next, courseFromDegrees(103.0), 20.0), "D"));
        computeAsFlown(route);
        const Waypoint& turning = route.waypointAt(1);
        ASSERT_GT(turning.turnAnticipationDistance().get(), 1.5);
        const LatLonPair middle = turnMiddle(turning, route.waypointAt(0), route.waypointAt(2));
        EXPECT_GT(
            colourNear(drawPlan("turn-on-zero-meridian-or-equator", route, middle, 2), 250, 200, magenta, 2),
            0);
    }
}

} // namespace
} // namespace ndtest
