#include "tests/core/FmsFixture.h"
#include "tests/kit/FlightRoutePlanted.h"
#include "tests/kit/ScriptedAircraft.h"

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;

namespace {

Waypoint fix(const std::string& ident, double latitude, double longitude) {
    return Waypoint(ident, Corvane::Geometry::latitudeFromDegrees(latitude),
                    Corvane::Geometry::longitudeFromDegrees(longitude), "", "");
}

class FmsUpdateTest : public coretest::FmsTest {
protected:
    // RTE 1 due north along 122.3 W from 47.5 N, made the active route by ACTIVATE and EXEC.
    void activateNorthboundRoute(double lengthDegrees = 1.0) {
        route1().appendWaypoint(fix("SOUTH", 47.5, -122.3));
        route1().appendWaypoint(fix("MID", 47.5 + lengthDegrees / 2, -122.3));
        route1().appendWaypoint(fix("NORTH", 47.5 + lengthDegrees, -122.3));
        route1().setActiveWaypointIndex(1);
        activate(RouteSlot::Route1);
    }
    // Frames until the four-second tick has programmed the simulator's FMS.
    void runUntilProgrammed() {
        for (int i = 0; i < 40 && !fms_->xplane_fms_programmed_; ++i)
            frames(1);
        ASSERT_TRUE(fms_->xplane_fms_programmed_);
    }
    // A fresh FMS guiding along a short route, flown northbound past MID and NORTH: the guidance
    // reports the end of the route at NORTH.
    void flyPastTheEndOfTheRoute() {
        build();
        activateNorthboundRoute(0.1);
        placeAircraft(47.51, -122.3, 0.0, 250.0);
        runUntilProgrammed();
        for (double latitude = 47.51; latitude < 47.62 && !fms_->lnavFailed(); latitude += 0.002) {
            placeAircraft(latitude, -122.3, 0.0, 250.0);
            frames(1);
        }
        ASSERT_TRUE(fms_->lnavFailed());
    }
    void placeAircraft(double latitude, double longitude, double trueTrack, double groundSpeedKt) {
        testkit::ScriptedAircraft aircraft(latitude, longitude, trueTrack, groundSpeedKt);
        aircraft.publish();
    }
};

TEST_F(FmsUpdateTest, YawDamperFollowsTheGroundSpeedWithTheCoarseFactor) {
    build();
    const struct {
        float metresPerSecond;
        int on;
    } cases[] = {{43.8f, 0}, {43.9f, 1}, {0.0f, 0}};
    for (const auto& c : cases) {
        standin::setFloat("sim/flightmodel/position/groundspeed", c.metresPerSecond);
        frames(1);
        EXPECT_EQ(standin::getInt("sim/cockpit/switches/yaw_damper_on"), c.on) << c.metresPerSecond;
    }
}

TEST_F(FmsUpdateTest, OutOfDateMessageWaitsWhileTheMenuPageIsShown) {
    FMS& fms = build();
    fms.nav_data_out_of_date_ = true;
    fms.page_manager_.gotoPage(PageId::Menu);
    frames(3);
    EXPECT_FALSE(fms.page_manager_.hasMessages());
    fms.page_manager_.gotoPage(PageId::Ident);
    frames(3);
    EXPECT_EQ(fms.page_manager_.currentMessage(), "NAV DATA OUT OF DATE");
    fms.page_manager_.popMessage();
    frames(3);
    EXPECT_FALSE(fms.page_manager_.hasMessages());
}

TEST_F(FmsUpdateTest, MessageLampAndWarnBitFollowTheQueueAndLeaveOtherBits) {
    FMS& fms = build();
    standin::setInt("Orlavex/fms/warn_flags", WarnPerformanceFailed);
    fms.page_manager_.postMessage("TEST");
    // The IRS owns bits of its own (it is off with power here); these two are the FMS's concern.
    const int bits = WarnPerformanceFailed | WarnCduMessage;
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/206"), 1.0f);
    EXPECT_EQ(standin::getInt("Orlavex/fms/warn_flags") & bits, WarnPerformanceFailed | WarnCduMessage);
    fms.page_manager_.popMessage();
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/206"), 0.0f);
    EXPECT_EQ(standin::getInt("Orlavex/fms/warn_flags") & bits, WarnPerformanceFailed);
    fms.page_manager_.startModification(RouteSlot::Route1);
    frames(1);
    EXPECT_EQ(standin::getFloat("lamps/208"), 1.0f);
    EXPECT_EQ(standin::getFloat("lamps/207"), 0.0f);
}

// Guidance waits for the tick that writes the simulator's FMS entries after an activation.
TEST_F(FmsUpdateTest, GuidanceStartsOnlyAfterTheTickHasProgrammedTheSimulatorsFms) {
    build();
    placeAircraft(47.6, -122.3, 0.0, 250.0);
    activateNorthboundRoute();
    frames(15); // 3.75 s
    EXPECT_FALSE(fms_->xplane_fms_programmed_);
    EXPECT_EQ(standin::getInt("sim/operation/override/override_gps"), 0);
    frames(1); // 4.0 s: the tick
    ASSERT_TRUE(fms_->xplane_fms_programmed_);
    EXPECT_EQ(standin::getInt("sim/operation/override/override_gps"), 0);
    const standin::FmsEntry here = standin::fmsEntry(0), ahead = standin::fmsEntry(1);
    EXPECT_NEAR(here.latitude, 47.6, 1e-4);
    EXPECT_NEAR(here.longitude, -122.3, 1e-4);
    EXPECT_NEAR(ahead.latitude, 47.6 + 0.5 / 60.0, 1e-4); // 0.5 NM north along the track
    EXPECT_NEAR(ahead.longitude, -122.3, 1e-4);
    EXPECT_EQ(standin::displayedFmsEntry(), 1);
    EXPECT_EQ(standin::destinationFmsEntry(), 1);
    frames(1);
    EXPECT_EQ(standin::getInt("sim/operation/override/override_gps"), 1);
    EXPECT_EQ(standin::getInt("sim/operation/override/override_fms_advance"), 1);
    EXPECT_EQ(standin::getInt("sim/cockpit/radios/gps_fromto"), 1);
    EXPECT_NEAR(standin::getFloat("sim/cockpit/radios/gps_dme_dist_m"), fms_->lnav_.distance_to_go_, 1e-3);
}

// Deviation dots are -3 per NM right of the path, limited to 2.5; the course is true plus variation.
TEST_F(FmsUpdateTest, DeviationDotsAndCourseFromTheGuidance) {
    build();
    activateNorthboundRoute();
    placeAircraft(47.6, -122.3, 0.0, 250.0);
    runUntilProgrammed();
    const double nmPerDegreeLongitude = 60.0 * std::cos(47.6 * M_PI / 180.0);
    const struct {
        double offsetNm; // east of the path: right of a northbound leg
        double dots;
    } cases[] = {{0.5, -1.5}, {1.0, -2.5}, {-2.0, 2.5}, {0.0, 0.0}};
    for (const auto& c : cases) {
        placeAircraft(47.6, -122.3 + c.offsetNm / nmPerDegreeLongitude, 0.0, 250.0);
        frames(1);
        EXPECT_NEAR(standin::getFloat("sim/cockpit/radios/gps_hdef_dot"), c.dots, 0.02) << c.offsetNm;
    }
    const struct {
        float variation;
        double course;
    } courses[] = {{15.0f, 15.0}, {-15.0f, 345.0}, {0.0f, 0.0}};
    for (const auto& c : courses) {
        standin::setFloat("sim/flightmodel/position/magnetic_variation", c.variation);
        frames(1);
        const double course = standin::getFloat("sim/cockpit/radios/gps_course_degtm");
        EXPECT_NEAR(std::remainder(course - c.course, 360.0), 0.0, 0.05) << c.variation;
        EXPECT_GE(course, 0.0);
        EXPECT_LT(course, 360.0);
    }
}

TEST_F(FmsUpdateTest, TickRunsOnlyWhileARouteIsActive) {
    build();
    placeAircraft(47.6, -122.3, 0.0, 250.0);
    frames(40); // 10 s without an active route
    EXPECT_FALSE(fms_->xplane_fms_programmed_);
    EXPECT_EQ(carried_.fms_tick_seconds, 0.0f);
    activateNorthboundRoute();
    frames(16);
    EXPECT_TRUE(fms_->xplane_fms_programmed_);
    // ACTIVATE of another route: guidance stops until the tick programs the entries again for it.
    fms_->page_manager_.startModification(RouteSlot::Route2);
    frames(1);
    EXPECT_FALSE(fms_->xplane_fms_programmed_);
}

// The tick count is not the FMS's: a rebuilt FMS goes on with it.
TEST_F(FmsUpdateTest, TheTickCountOutlivesTheFms) {
    build();
    activateNorthboundRoute();
    frames(12); // 3 s
    build();
    activateNorthboundRoute();
    frames(4); // 1 s more
    EXPECT_TRUE(fms_->xplane_fms_programmed_);
}

TEST_F(FmsUpdateTest, LandingAtTheEndOfTheApproachCompletesTheFlight) {
    build();
    const struct {
        float groundSpeed;
        bool cleared;
    } cases[] = {{10.0f, false}, {9.9f, true}};
    for (const auto& c : cases) {
        activateNorthboundRoute();
        route2().appendWaypoint(fix("OTHER", 47.0, -122.0));
        performanceState().setVnavPhase(VnavPhase::Approach);
        standin::setFloat("sim/flightmodel/position/groundspeed", c.groundSpeed);
        frames(1);
        EXPECT_EQ(route1().waypoints().empty(), c.cleared) << c.groundSpeed;
        EXPECT_EQ(route2().waypoints().empty(), c.cleared) << c.groundSpeed;
        EXPECT_EQ(fms_->performance_.vnavPhase() == VnavPhase::Takeoff, c.cleared) << c.groundSpeed;
        route1().clear();
        route2().clear();
    }
}

// The guidance stops at the end of the route and gives the simulator its GPS back: nothing holds the
// course and deviation it wrote last.
TEST_F(FmsUpdateTest, EndOfRouteStopsDrivingTheGpsAndReleasesIt) {
    flyPastTheEndOfTheRoute();
    const float distance = standin::getFloat("sim/cockpit/radios/gps_dme_dist_m");
    placeAircraft(47.0, -122.0, 90.0, 250.0);
    frames(40);
    EXPECT_EQ(standin::getFloat("sim/cockpit/radios/gps_dme_dist_m"), distance)
        << "the plugin writes no more";
    EXPECT_EQ(standin::getInt("sim/operation/override/override_gps"), 0);
    EXPECT_EQ(standin::getInt("sim/operation/override/override_fms_advance"), 0);
    // Without LNAV engaged the crew is not told.
    EXPECT_FALSE(fms_->page_manager_.hasMessages());
}

// After the end of the route a direct-to executed on the CDU, or another route activated and
// executed, brings the guidance back on the next tick, with the GPS overridden again.
TEST_F(FmsUpdateTest, ADirectToOrAnActivationRestartsTheGuidanceAfterTheEndOfTheRoute) {
    for (const bool activation : {false, true}) {
        SCOPED_TRACE(activation ? "activation" : "direct-to");
        flyPastTheEndOfTheRoute();
        placeAircraft(47.4, -122.3, 0.0, 250.0);
        frames(2); // the present position where the aircraft now is, as the IRS takes it
        FMSPageManager& cdu = fms_->page_manager_;
        if (activation) {
            route2().appendWaypoint(fix("SOUTH", 47.5, -122.3));
            route2().appendWaypoint(fix("FAR", 48.5, -122.3));
            route2().setActiveWaypointIndex(1);
            cdu.startModification(RouteSlot::Route2);
        } else {
            // MID, behind NORTH on the route, ahead of the aircraft.
            Corvane::Navigation::FlightRoute* route = cdu.beginModification();
            route->directTo(1);
        }
        cdu.pressExec();
        frames(17);
        EXPECT_FALSE(fms_->lnavFailed());
        EXPECT_EQ(standin::getInt("sim/operation/override/override_gps"), 1);
        EXPECT_NEAR(standin::getFloat("sim/cockpit/radios/gps_dme_dist_m"), fms_->lnav_.distance_to_go_,
                    1e-3);
        EXPECT_GT(fms_->lnav_.distance_to_go_, 5.0) << "flying to a fix ahead";
    }
}

TEST_F(FmsUpdateTest, PauseAtTopOfDescentOncePerArming) {
    const struct {
        double aheadNm;
        bool paused;
    } cases[] = {{10.001, false}, {9.9, true}};
    for (const auto& c : cases) {
        build();
        activateNorthboundRoute();
        placeAircraft(47.5, -122.3, 0.0, 0.0);
        frames(2); // the state takes the position the IRS's previous update left
        // T/D lies before NORTH (index 3), `aheadNm` from the aircraft.
        Corvane::Navigation::FlightRoutePlanted::verticalPoint(route1(), VerticalPointKind::TopOfDescent)
            .index = 3;
        Corvane::Navigation::FlightRoutePlanted::verticalPoint(route1(), VerticalPointKind::TopOfDescent)
            .distance = route1().distanceToGo(3) - units::NauticalMiles(c.aheadNm);
        fms_->pause_at_td_off_ = false;
        standin::setInt("sim/time/sim_speed", 1);
        frames(16); // four seconds: one tick, wherever the count stood
        EXPECT_EQ(standin::getInt("sim/time/sim_speed"), c.paused ? 0 : 1) << c.aheadNm;
        EXPECT_EQ(fms_->pause_at_td_off_, c.paused) << c.aheadNm;
    }
    // Fired once: not armed again, no second pause.
    standin::setInt("sim/time/sim_speed", 1);
    frames(16);
    EXPECT_EQ(standin::getInt("sim/time/sim_speed"), 1);
}

} // namespace
