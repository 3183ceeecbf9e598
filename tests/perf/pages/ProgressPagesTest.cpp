// PROGRESS and POS REPORT on the sample route with its predictions: distances, times and fuel to the
// waypoints ahead, the vertical points, the wind components, the track errors and the fuel figures.
#include "PerfPagesFixture.h"

#include "core/FMS.h"
#include "perf/pages/PageText.h"
#include "tests/kit/PlantedWaypoints.h"

#include <cmath>
#include <regex>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using perfpagestest::degree;

namespace {

class ProgressPagesTest : public perfpagestest::PerfPagesTest {
protected:
    FlightRoute& predict(double cruiseAltitudeFt = 28000) {
        FlightRoute& route = activateSampleRoute();
        route.setFlightNumber("ABC123");
        setPerfInit(cruiseAltitudeFt);
        frames(3);
        EXPECT_FALSE(performance().predictionPassFailed());
        while (manager().hasMessages())
            manager().popMessage();
        return route;
    }
    // DTG, ETA and fuel as the first sub-page shows them.
    std::string prediction(const Waypoint& waypoint, double distanceNm) {
        return formatText("%3d  ", truncated(distanceNm)) +
               timeOfDay(waypoint.estimated().overfly_time_.m_rep) +
               formatText("Z %5.1f", (performance().takeoffFuelKg() -
                                      waypoint.estimated().cummulative_fuel_consumed_.m_rep) /
                                         1000);
    }
    static std::string rightAligned(const std::string& left, const std::string& right) {
        return left + std::string(24 - left.size() - right.size(), ' ') + right;
    }
};

TEST_F(ProgressPagesTest, NothingWithoutAnActiveRoute) {
    press(&Corvane::CDU::PageManager::pressProg);
    EXPECT_NE(manager().currentPageId(), PageId::Progress);
    show(PageId::Progress);
    EXPECT_TRUE(screenIs({}));
    show(PageId::PosReport);
    const Rows report = {
        {},
        {" POS          ATA    ALT", " www          www    www"},
        {},
        {" EST          ETA", " www          www"},
        {},
        {" NEXT", " wwww"},
        {},
        {" TEMP     WIND", " wwww     wwww"},
        {},
        {"                POS FUEL", "                wwwwwwww"},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<PROGRESS", ""},
    };
    EXPECT_TRUE(screenIs(report));
}

TEST_F(ProgressPagesTest, FirstSubPageWithPredictions) {
    const FlightRoute& route = predict();
    standin::setFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach", 250);
    press(&Corvane::CDU::PageManager::pressProg);
    ASSERT_EQ(manager().currentPageId(), PageId::Progress);

    const Waypoint& active = *route.activeWaypoint();
    const Waypoint& next = *route.nextWaypoint();
    const Waypoint& destination = *route.destination();
    const double toActive = route.distanceToActiveWaypoint().m_rep;
    ASSERT_GT(active.estimated().overfly_time_.m_rep, 0);
    Rows golden = {
        {"     ABC123 PROGRESS 1/2", "                    wwww"},
        {"       DTG   ETA    FUEL", "       wwwwwwwwwwwwwwwwww"},
        {rightAligned(active.id(), prediction(active, toActive)), std::string(active.id().size(), 'M')},
        {" NEXT", " wwww"},
        {rightAligned(next.id(), prediction(next, next.legData().distToWptNM.m_rep + toActive)), ""},
        {" DEST", " wwww"},
        {rightAligned(destination.id(), prediction(destination, route.distanceToDestination().m_rep)), ""},
        {" SEL SPD", " wwwwwww"},
        {},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<POS REPORT     POS REF>", ""},
    };
    golden[1] = {" TO    DTG   ETA    FUEL", " ww    " + std::string(17, 'w')};
    // The top of climb lies ahead: its distance and its own time.
    ASSERT_GT(route.verticalPoint(VerticalPointKind::TopOfClimb).index, 0u);
    golden[7] = {" SEL SPD          TO T/C", " wwwwwww          wwwwww"};
    const double timeAfterTopOfClimb =
        route.waypoints()[route.verticalPoint(VerticalPointKind::TopOfClimb).index]
            .estimated()
            .overfly_time_.m_rep +
        performance().timeToTopOfClimbH();
    golden[8] = {rightAligned("250", timeOfDay(timeAfterTopOfClimb) + "Z " +
                                         formatText("%3d", truncated(route.distanceToTopOfClimb().m_rep)) +
                                         "NM"),
                 "                      ww"};
    EXPECT_TRUE(screenIs(golden));

    // The MCP speed as a Mach number.
    standin::setInt("sim/cockpit/autopilot/airspeed_is_mach", 1);
    standin::setFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach", 0.785f);
    cduFrames(1);
    EXPECT_EQ(row(8).substr(0, 4), ".785");
    // An empty flight number leaves a blank before the title.
    route1().setFlightNumber("");
    cduFrames(1);
    EXPECT_EQ(row(0).substr(8, 9), " PROGRESS");
}

// The fuel a waypoint is predicted to have left is the fuel at the start of the predictions less the
// fuel used up to it. A direct-to puts the present position into the route: the fuel used so far goes
// with it, so that the destination's fuel stays what is on board less what the rest of the way burns,
// not that figure plus all the fuel burnt before the direct-to.
TEST_F(ProgressPagesTest, ADirectToCarriesTheFuelUsedSoFar) {
    FlightRoute& route = predict();
    ASSERT_EQ(performance().takeoffFuelKg(), 40000);
    const Waypoint& destination = *route.destination();
    setAirborne(true);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 37000);
    frames(2);
    route.directTo(route.activeWaypointIndex() + 1);
    frames(3);
    ASSERT_EQ(route.fromWaypoint()->id(), "PPOS");
    EXPECT_NEAR(route.fromWaypoint()->estimated().cummulative_fuel_consumed_.m_rep, 3000, 1);
    const double burnAheadKg = destination.estimated().cummulative_fuel_consumed_.m_rep -
                               route.fromWaypoint()->estimated().cummulative_fuel_consumed_.m_rep;
    press(&Corvane::CDU::PageManager::pressProg);
    EXPECT_EQ(row(6).substr(19), formatText("%5.1f", (37000 - burnAheadKg) / 1000)) << row(6);
}

// The time PROGRESS gives a vertical point (TO T/C, then TO T/D), and CRZ the step climb, is the time at
// that point: between the times of the waypoints on either side of it, where the distances along its
// leg put it (within the difference between climb or descent and cruise speeds). So from every active
// waypoint up to the top of descent.
TEST_F(ProgressPagesTest, AVerticalPointShowsItsOwnTime) {
    for (const double cruiseFt : {28000.0, 22000.0, 16000.0}) {
        SCOPED_TRACE(cruiseFt);
        FlightRoute& route = predict(cruiseFt);
        press(&Corvane::CDU::PageManager::pressProg);
        ASSERT_EQ(manager().currentPageId(), PageId::Progress);
        const std::uint32_t climbIndex = route.verticalPoint(VerticalPointKind::TopOfClimb).index;
        const std::uint32_t descentIndex = route.verticalPoint(VerticalPointKind::TopOfDescent).index;
        ASSERT_GT(climbIndex, 0u);
        ASSERT_GT(descentIndex, climbIndex + 1);
        // Minutes of the day a waypoint is passed at, as the route counts from it.
        const auto minutesAt = [&](std::uint32_t index) {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            const double hours = waypoint.actual().overfly_time_.m_rep > 0
                                     ? waypoint.actual().overfly_time_.m_rep
                                     : waypoint.estimated().overfly_time_.m_rep;
            return hours * 60;
        };
        // The point `fromStartNm` into the leg ending at `legEnd`, shown at HHMM.
        const auto expectPointTime = [&](const std::string& shown, std::uint32_t legEnd, double fromStartNm,
                                         const std::string& what) {
            std::smatch time;
            ASSERT_TRUE(std::regex_search(shown, time, std::regex("(\\d\\d)(\\d\\d)Z")))
                << what << ": " << shown;
            const double before = minutesAt(legEnd - 1), after = minutesAt(legEnd);
            const double legNm = route.waypointAt(static_cast<int>(legEnd)).legData().distToWptNM.m_rep;
            const double interpolated = before + (after - before) * fromStartNm / legNm;
            // The shown minutes, on the day of the interpolated time.
            const double shownMinutes = std::stoi(time[1]) * 60 + std::stoi(time[2]);
            const double day = std::floor(interpolated / 1440) * 1440;
            double minutes = day + shownMinutes;
            if (minutes - interpolated > 720)
                minutes -= 1440;
            else if (interpolated - minutes > 720)
                minutes += 1440;
            EXPECT_GE(minutes, std::floor(before) - 1e-9) << what << ": " << shown;
            EXPECT_LE(minutes, after + 1e-9) << what << ": " << shown;
            EXPECT_NEAR(minutes, interpolated, 2.0)
                << what << ": " << shown << ", the leg from " << before << " to " << after << " min";
        };
        int climbLines = 0, descentLines = 0;
        for (std::uint32_t active = route.activeWaypointIndex(); active <= descentIndex; ++active) {
            if (active > route.activeWaypointIndex()) {
                const double passedAt =
                    route.waypointAt(static_cast<int>(active) - 1).estimated().overfly_time_.m_rep;
                route.sequenceTo(active, passedAt);
                frames(1);
                cduFrames(1);
            }
            const std::string what = "active " + route.waypointAt(static_cast<int>(active)).id();
            const std::string label = row(7).substr(18);
            if (label == "TO T/C") {
                ++climbLines;
                expectPointTime(row(8), climbIndex + 1,
                                route.verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep, what);
            } else if (label == "TO T/D") {
                ++descentLines;
                const double legNm =
                    route.waypointAt(static_cast<int>(descentIndex)).legData().distToWptNM.m_rep;
                expectPointTime(row(8), descentIndex,
                                legNm - route.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep,
                                what);
            }
            const std::uint32_t stepAfter = route.verticalPoint(VerticalPointKind::StepClimb).index;
            if (performance().stepClimbDistanceNm() > 1 && stepAfter != 0) {
                show(PageId::Cruise);
                expectPointTime(row(4), stepAfter + 1,
                                route.verticalPoint(VerticalPointKind::StepClimb).distance.m_rep,
                                what + ", S/C");
                show(PageId::Progress);
            }
        }
        EXPECT_GT(climbLines, 0);
        EXPECT_GT(descentLines, 0);
    }
}

// Without PERF INIT (or after a failed pass) there are no predictions: PROGRESS and POS REPORT show
// the distances and dashes, not the time of the last fix passed for every waypoint and a fuel of -0.0.
TEST_F(ProgressPagesTest, DashesWhilePredictionsAreUnavailable) {
    for (const bool failedPass : {false, true}) {
        SCOPED_TRACE(failedPass ? "a failed pass" : "no PERF INIT");
        FlightRoute& route = failedPass ? predict() : activateSampleRoute();
        route.sequenceTo(route.activeWaypointIndex() + 1, 12.03); // a fix passed at 1201Z
        performanceState().setPredictionPassFailed(failedPass);
        frames(1);
        const Waypoint& active = *route.activeWaypoint();
        const Waypoint& next = *route.nextWaypoint();
        const Waypoint& destination = *route.destination();
        ASSERT_GT(active.estimated().overfly_time_.m_rep, 0)
            << "the route's times run on from the fix passed";
        const double toActive = route.distanceToActiveWaypoint().m_rep;
        const auto dashed = [](const std::string& ident, double distanceNm) {
            return rightAligned(ident, formatText("%3d  ----Z  --.-", truncated(distanceNm)));
        };
        show(PageId::Progress);
        EXPECT_EQ(row(2), dashed(active.id(), toActive));
        EXPECT_EQ(row(4), dashed(next.id(), next.legData().distToWptNM.m_rep + toActive));
        EXPECT_EQ(row(6), dashed(destination.id(), route.distanceToDestination().m_rep));
        EXPECT_EQ(row(7).find("T/"), std::string::npos) << "no vertical point";
        EXPECT_EQ(row(8).find('Z'), std::string::npos);
        show(PageId::PosReport);
        EXPECT_EQ(row(2).substr(13), "1201Z FL---") << "the time passed is no prediction";
        EXPECT_EQ(row(4), rightAligned(active.id(), "----Z      "));
        EXPECT_EQ(row(10), rightAligned("", " --.-"));
        while (manager().hasMessages())
            manager().popMessage();
    }
}

// The second sub-page in flight: wind components from the magnetic track, the track errors, the
// temperature and the fuel used and on board.
TEST_F(ProgressPagesTest, SecondSubPageInFlight) {
    FlightRoute& route = predict();
    show(PageId::Progress);
    press(NextPage);
    standin::setFloat("sim/flightmodel/position/groundspeed", 150);
    standin::setFloat("sim/flightmodel/position/true_airspeed", 200);
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", 310);
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", 40);
    standin::setFloat("Orlavex/fms/mag_trk", 270);
    standin::setFloat("sim/cockpit2/temperature/outside_air_temp_degc", -42);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 35000);
    performanceState().setTakeoffFuel(40000);
    fms_->lnav_.cross_track_error_ = -1.26;
    cduFrames(1);

    const Waypoint& active = *route.activeWaypoint();
    const Waypoint& from = *route.fromWaypoint();
    const double f = route.distanceToActiveWaypoint().m_rep / active.legData().distToWptNM.m_rep;
    const double calculated = ((1 - f) * (40000 - active.estimated().cummulative_fuel_consumed_.m_rep) +
                               f * (40000 - from.estimated().cummulative_fuel_consumed_.m_rep)) /
                              1000;
    const Rows golden = {
        {"     ABC123 PROGRESS 2/2", "                    wwww"},
        {" H/WIND   WIND    X/WIND", " wwwwww   wwww    wwwwww"},
        {"30KT     310/40   R 25KT", "  ww                  ww"},
        {" XTK ERROR", " wwwwwwwww"},
        {"L1.3 NM", "     ww"},
        {" TAS                SAT", " www                www"},
        {"388KT              -42" + std::string(degree) + "C", "   ww                 ww"},
        {" LEFT   FUEL USED RIGHT", " wwww   wwwwwwwww wwwww"},
        {"  2.5   TOT   5.0    2.5", "        www"},
        {},
        {"        FUEL QTY", "        wwwwwwww"},
        {"TOTALIZER     CALCULATED", "wwwwwwwww     wwwwwwwwww"},
        {rightAligned(" 35.0", formatText("%5.1f", calculated)), ""},
    };
    EXPECT_TRUE(screenIs(golden));

    // In the descent the vertical track error, truncated to tens of feet toward zero.
    performanceState().setVnavPhase(VnavPhase::Descent);
    const struct {
        double errorFt;
        const char* shown;
    } errors[] = {{-57, "-50FT"}, {4, " +0FT"}, {123, "+120FT"}};
    for (const auto& e : errors) {
        performanceState().setVerticalTrackError(e.errorFt);
        cduFrames(1);
        EXPECT_EQ(row(3).substr(15), "VTK ERROR");
        EXPECT_EQ(row(4).substr(24 - std::string(e.shown).size()), e.shown);
    }
    // Slow on the ground: no wind and no true airspeed.
    standin::setFloat("sim/flightmodel/position/groundspeed", 20);
    cduFrames(1);
    EXPECT_EQ(row(2), std::string(24, ' '));
    EXPECT_EQ(row(6).substr(0, 5), "     ");
    // A leg of no length: the fuel at its end. The leg is taken up from its own end.
    route.startActiveLegAt(active.position(), std::nullopt, from.estimated().altitude_ft_);
    route.updateLegData(0);
    ASSERT_EQ(active.legData().distToWptNM.m_rep, 0.0);
    cduFrames(1);
    EXPECT_EQ(row(12).substr(19),
              formatText("%5.1f", (40000 - active.estimated().cummulative_fuel_consumed_.m_rep) / 1000));

    // Every visit starts on the first sub-page; L6 and R6 lead to POS REPORT and POS REF.
    show(PageId::Progress);
    EXPECT_EQ(row(0).substr(20), " 1/2");
    press(L6);
    EXPECT_EQ(manager().currentPageId(), PageId::PosReport);
    press(L6);
    EXPECT_EQ(manager().currentPageId(), PageId::Progress);
    press(R6);
    EXPECT_EQ(manager().currentPageId(), PageId::PosRef);
}

// The fuel figures need the fuel the predictions started with: on a fresh start, before any pass, the
// fuel used and the calculated fuel are dashes, not the fuel on board counted as negative. Fuel that
// came on board after the start is no negative fuel used either.
TEST_F(ProgressPagesTest, SecondSubPageShowsNoFuelWithoutPredictions) {
    activateSampleRoute();
    ASSERT_LE(performance().takeoffFuelKg(), 0);
    press(&Corvane::CDU::PageManager::pressProg);
    ASSERT_EQ(manager().currentPageId(), PageId::Progress);
    press(NextPage);
    EXPECT_EQ(row(8), " --.-   TOT  --.-   --.-");
    EXPECT_EQ(row(11), "TOTALIZER     CALCULATED");
    EXPECT_EQ(row(12), rightAligned(" 40.0", " --.-"));

    // A failed pass: the start fuel stands, the calculated fuel is no prediction.
    setPerfInit(28000);
    frames(2);
    ASSERT_EQ(performance().takeoffFuelKg(), 40000);
    performanceState().setPredictionPassFailed(true);
    setAirborne(true);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 41000);
    cduFrames(1);
    EXPECT_EQ(row(8), "  0.0   TOT   0.0    0.0");
    EXPECT_EQ(row(12), rightAligned(" 41.0", " --.-"));
    while (manager().hasMessages())
        manager().popMessage();
}

TEST_F(ProgressPagesTest, PosReport) {
    FlightRoute& route = predict();
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", 365);
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", 25);
    performanceState().setTakeoffFuel(120000);
    const Waypoint& from = *route.fromWaypoint();
    const Waypoint& active = *route.activeWaypoint();
    // Before it is passed a fix has no time of passing: not midnight, dashes.
    show(PageId::PosReport);
    EXPECT_EQ(row(2).substr(0, from.id().size()), from.id());
    EXPECT_EQ(row(2).substr(13, 5), "----Z");
    route.sequenceTo(route.activeWaypointIndex(), 25.5);
    route.setPredictedAltitude(route.fromWaypointIndex(), units::Feet(9950));
    testkit::planted(route, route.activeWaypointIndex())
        .setEstimated(withField(testkit::planted(route, route.activeWaypointIndex()).estimated(),
                                &Corvane::Navigation::Metadata::overfly_time_, units::Hours(13.999)));
    testkit::planted(route, route.activeWaypointIndex())
        .setEstimated(withField(testkit::planted(route, route.activeWaypointIndex()).estimated(),
                                &Corvane::Navigation::Metadata::cummulative_fuel_consumed_,
                                units::Kilograms(95300)));
    show(PageId::PosReport);
    const Rows golden = {
        {"    ABC123 POS REPORT", ""},
        {" POS          ATA    ALT", " www          www    www"},
        {rightAligned(from.id(), "0130Z FL099"), ""},
        {" EST          ETA", " www          www"},
        {rightAligned(active.id(), "1359Z      "), std::string(active.id().size(), 'M')},
        {" NEXT", " wwww"},
        {route.nextWaypoint()->id(), ""},
        {" TEMP     WIND", " wwww     wwww"},
        {"15 " + std::string(degree) + "C    005/25", "   ww"},
        {"                POS FUEL", "                wwwwwwww"},
        {"                    24.7", ""},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<PROGRESS", ""},
    };
    EXPECT_TRUE(screenIs(golden));

    // With the first waypoint of the route active, no waypoint has been passed.
    route.setActiveWaypointIndex(0);
    show(PageId::PosReport);
    EXPECT_EQ(row(2), std::string(24, ' '));
    EXPECT_EQ(row(4).substr(0, 4), route.waypoints()[0].id());
}

} // namespace
