// The course and heading to intercept legs of the sample procedures (a departure's first legs end with
// one), as published and with the leg after them deleted, so that a fix follows: the end of each follows
// from the route as it is and the aircraft alone, on the first frame after an edit, on every frame after
// it and in every copy, and no leg keeps a link to the one deleted.
#include "SampleRegionTest.h"

#include "nav/XIXCourseToIntercept.h"

#include <gtest/gtest.h>

using namespace Corvane::Navigation;
using namespace sampletest;

namespace {

bool isIntercept(const Waypoint& leg) {
    return leg.interceptCourse().has_value();
}

class SampleIntercepts : public SampleRegionTest {
protected:
    // The aircraft on its way up from the origin, the first leg flown.
    AircraftState stateAt(Waypoint& presentPosition, const FlightRoute& route) {
        presentPosition.setPosition(route.waypointAt(0).position());
        AircraftState state;
        state.ppos_ = &presentPosition;
        state.magnetic_model_ = &model_;
        state.magnetic_variation_ = model_.variationAt(presentPosition);
        state.ground_speed_kt_ = 180.0;
        state.true_airspeed_kt_ = 190.0;
        state.altitude_ft_ = 600.0;
        state.vertical_speed_fpm_ = 1800.0;
        return state;
    }
    // Each sample route with an intercept leg that is not the active one, as it is and with the leg
    // after the intercept deleted: the intercept's index, the route and where it came from.
    using Visit = std::function<void(FlightRoute& route, std::size_t intercept, Waypoint& presentPosition,
                                     const std::string& what)>;
    void forEachIntercept(const Visit& visit) {
        forEachSampleRoute([&](const FlightRoute& plan, Waypoint& presentPosition, const std::string& what) {
            for (std::size_t i = 2; i + 1 < plan.size(); ++i) {
                if (!isIntercept(plan.waypoints()[i]))
                    continue;
                FlightRoute route(plan);
                route.setActiveWaypointIndex(1);
                visit(route, i, presentPosition, what + " as published");
                if (i + 2 < plan.size()) {
                    FlightRoute edited(plan);
                    edited.setActiveWaypointIndex(1);
                    edited.deleteWaypoint(static_cast<int>(i) + 1);
                    visit(edited, i, presentPosition, what + " without " + plan.waypoints()[i + 1].id());
                }
                ++intercepts_;
            }
        });
    }
    int intercepts_ = 0;
};

// Delete the leg after an intercept once its legs have been computed: no leg links to the one deleted,
// and on the next frame the intercept ends where the route as it now is puts it: where a copy of the
// edited route, computed for the same aircraft until it settles, ends it.
TEST_F(SampleIntercepts, AfterTheLegItInterceptsIsDeletedItEndsWhereTheRouteAsItIsPutsIt) {
    int deletions = 0;
    forEachSampleRoute([&](const FlightRoute& plan, Waypoint& presentPosition, const std::string& what) {
        for (std::size_t i = 2; i + 2 < plan.size(); ++i) {
            if (!isIntercept(plan.waypoints()[i]))
                continue;
            SCOPED_TRACE(what + ", deleting " + plan.waypoints()[i + 1].id());
            FlightRoute route(plan);
            route.setActiveWaypointIndex(1);
            const AircraftState state = stateAt(presentPosition, route);
            for (int frame = 0; frame < 3; ++frame)
                route.updateLegs(state);
            const Waypoint* deleted = &route.waypoints()[i + 1];
            route.deleteWaypoint(static_cast<int>(i) + 1);
            for (const Waypoint& leg : route.waypoints())
                EXPECT_NE(leg.previousWaypoint(), deleted) << leg.id() << " links to the deleted leg";

            FlightRoute asItIs(route);
            for (int frame = 0; frame < 5; ++frame)
                asItIs.updateLegs(state);
            route.updateLegs(state);
            EXPECT_LT(route.waypoints()[i].distanceTo(asItIs.waypoints()[i]).get(), 1e-9)
                << "the intercept ends " << route.waypoints()[i].distanceTo(asItIs.waypoints()[i]).get()
                << " NM from where the route as it is puts it";
            ++deletions;
        }
    });
    EXPECT_GE(deletions, 5);
}

// With the route and the aircraft still, each intercept's end is the same on every one of 100 frames
// after the first few, and a copy of the route made on any of them (as EXEC makes one) ends it there too
// on its first frame: with the first leg flown on the way up, and with the leg before the intercept flown
// high above the altitude it climbs to (a climb that ends where the aircraft is).
TEST_F(SampleIntercepts, AnInterceptsEndStaysWhileNothingChangesAndInEveryCopy) {
    forEachIntercept(
        [&](FlightRoute& route, std::size_t intercept, Waypoint& presentPosition, const std::string& what) {
            for (const bool legBeforeFlown : {false, true}) {
                SCOPED_TRACE(what + (legBeforeFlown ? ", the leg before it flown at FL230" : ""));
                AircraftState state = stateAt(presentPosition, route);
                if (legBeforeFlown) {
                    route.setActiveWaypointIndex(static_cast<std::uint32_t>(intercept) - 1);
                    state.altitude_ft_ = 23000.0;
                }
                for (int frame = 0; frame < 3; ++frame)
                    route.updateLegs(state);
                const LatLonPair settled = route.waypoints()[intercept].position();
                double farthestNm = 0.0, copyFarthestNm = 0.0;
                for (int frame = 0; frame < 100; ++frame) {
                    if (frame % 10 == 0) {
                        FlightRoute copy(route);
                        copy.updateLegs(state);
                        copyFarthestNm =
                            std::max(copyFarthestNm, copy.waypoints()[intercept].distanceTo(settled).get());
                    }
                    route.updateLegs(state);
                    farthestNm = std::max(farthestNm, route.waypoints()[intercept].distanceTo(settled).get());
                }
                EXPECT_EQ(farthestNm, 0.0) << "the end walks " << farthestNm << " NM";
                EXPECT_EQ(copyFarthestNm, 0.0) << "a copy ends it " << copyFarthestNm << " NM away";
            }
        });
    EXPECT_GE(intercepts_, 5);
}

} // namespace
