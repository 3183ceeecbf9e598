// A whole flight from Seattle to Spokane as a crew makes it. Parked cold at the gate, the crew powers
// up, aligns the IRS with the position typed on POS INIT, builds the route by hand (origin,
// destination, the ELN2 departure to YKM, airway J70 to RAVEN, the RAVEN1 arrival and the ILS 21
// with its GEG transition), fills PERF INIT, THRUST LIM and TAKEOFF REF, activates and executes, all
// with the CDU's keys. The runner has no take-off: the aircraft is then placed in flight after WINGS,
// the departure's first fix, as the simulator's map places it, with the plugin and its flight plan
// kept. From there it flies on the MCP (LNAV, climbs and descents at a vertical speed) through climb,
// cruise, descent and approach to the missed approach and its hold. Every leg must sequence in order
// within the kit's tolerances, only the messages the crew expects may show, and the destination's
// predicted time and fuel must hold still over the cruise.
#include "ProcedurePilot.h"
#include "SampleRegionFlights.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "SphericalEarth.h"
#include "core/FMS.h"
#include "nav/HMHoldingToManualTermination.h"

#include "standin/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HoldStatus;
namespace earth = runner::earth;

const earth::Point wings{47.475904, -121.359944};
const earth::Point ellensburg{47.024700, -120.457200};
constexpr double cruiseAltitudeFt = 26000.0;
constexpr double startAltitudeFt = 11000.0;
constexpr double startSpeedKt = 280.0;
constexpr double climbFpm = 3000.0;
constexpr double descentFpm = -2500.0;
constexpr double finalDescentFpm = -900.0;
constexpr double descentSpeedKt = 280.0;
constexpr double arrivalSpeedKt = 250.0;
constexpr double approachSpeedKt = 180.0;
constexpr double longestPhaseSeconds = 3600.0;
constexpr double wholeFlightFramesPerSecond = 10.0;
constexpr int wholeFlightTimeFactor = 8;
// A cruise counts as stable this long after the level-off.
constexpr double settleAfterLevelOffSeconds = 120.0;
// The arrival's 5000 ft at GEG, 38 NM before the runway, puts the top of descent early, just after YKM:
// the cruise is short.
constexpr double predictionSampleSeconds = 10.0;

// Messages the crew sees on this flight and expects.
const std::set<std::string> messagesExpectedOnTheFlight = {
    // Below the route's constraints on the MCP while climbing and descending at a vertical speed.
    "RESET MCP ALT",
};

bool rowShows(const testkit::FlightScenario& scenario, unsigned row, const std::string& text) {
    return testkit::cduRowText(scenario.fms().page_manager_, row).find(text) != std::string::npos;
}

// The first line (1 to 6) that shows `text`, or 0.
int lineShowing(const testkit::FlightScenario& scenario, const std::string& text) {
    for (int line = 1; line <= 6; ++line)
        if (rowShows(scenario, 2 * line, text))
            return line;
    return 0;
}

#define EXPECT_ROW_SHOWS(scenario, row, text)                                                                \
    EXPECT_TRUE(rowShows(scenario, row, text)) << "row " << row << " without " << text << ":\n"              \
                                               << scenario.screenText()

class WholeFlight : public testkit::LoadedPluginTest {
protected:
    FlightRoute& route() { return scenario_->fms().activeRoute(); }
    std::string activeLegId() { return route().waypoints()[route().activeWaypointIndex()].id(); }
    bool select(const std::string& text, int pages = 6) {
        const bool shown = scenario_->pressLineShowing(text, pages);
        EXPECT_TRUE(shown) << "no line shows " << text << ":\n" << scenario_->screenText();
        return shown;
    }
    void preflight();

    std::unique_ptr<testkit::FlightScenario> scenario_;
};

// The cockpit preparation, cold at the gate, with the CDU's keys only.
void WholeFlight::preflight() {
    testkit::FlightScenario& scenario = *scenario_;
    scenario.powerUp();

    // IDENT from the MENU page.
    scenario.press("mcdu_menu");
    scenario.press("LLSK1");
    EXPECT_ROW_SHOWS(scenario, 0, "IDENT");
    EXPECT_ROW_SHOWS(scenario, 2, "Zqv.200.2");
    EXPECT_ROW_SHOWS(scenario, 4, "AIRAC-");

    // The IRS switch on, then POS INIT: the reference airport and the gate's position typed as the
    // page's prompt asks, SET INERTIAL POS.
    VorlundQ8::IRSSystem& irs = scenario.fms().irs_;
    EXPECT_EQ(irs.state(), VorlundQ8::IrsState::Off);
    standin::setInt("anim/88/button", 1);
    scenario.frame();
    EXPECT_EQ(irs.state(), VorlundQ8::IrsState::Aligning);
    scenario.press("RLSK6");
    EXPECT_ROW_SHOWS(scenario, 0, "POS INIT");
    scenario.type("KSEA");
    scenario.press("LLSK2");
    EXPECT_ROW_SHOWS(scenario, 4, "KSEA");
    scenario.type("N4726.6W12218.0");
    scenario.press("RLSK5");
    EXPECT_EQ(irs.state(), VorlundQ8::IrsState::PositionEntered);
    EXPECT_ROW_SHOWS(scenario, 10, "N47");
    EXPECT_ROW_SHOWS(scenario, 10, "W122");
    EXPECT_TRUE(scenario.flyUntil([&] { return irs.state() == VorlundQ8::IrsState::Nav; }, 20.0 * 60.0))
        << "the IRS did not align";

    scenario.pause(true);
    // RTE: origin and destination.
    scenario.press("rte");
    scenario.type("KSEA");
    scenario.press("LLSK1");
    scenario.type("KGEG");
    scenario.press("RLSK1");
    EXPECT_ROW_SHOWS(scenario, 2, "KSEA");
    EXPECT_ROW_SHOWS(scenario, 2, "KGEG");

    // DEPARTURES: runway 34R, the ELN2 departure and its YKM transition.
    scenario.press("dep_arr");
    scenario.press("LLSK1");
    select("34R");
    select("ELN2");
    select("YKM");

    // RTE page 2: the J70 airway from YKM, where the departure ends, to RAVEN.
    scenario.press("rte");
    scenario.press("next_page");
    EXPECT_GT(lineShowing(scenario, "ELN2.YKM"), 0) << scenario.screenText();
    const int freeLine = lineShowing(scenario, "-----");
    ASSERT_GT(freeLine, 0) << scenario.screenText();
    scenario.type("J70");
    scenario.press("LLSK" + std::to_string(freeLine));
    scenario.type("RAVEN");
    scenario.press("RLSK" + std::to_string(freeLine));
    EXPECT_NE(scenario.screenText().find("J70"), std::string::npos) << scenario.screenText();
    EXPECT_NE(scenario.screenText().find("RAVEN"), std::string::npos) << scenario.screenText();

    // ARRIVALS: the RAVEN1 arrival, the ILS 21 and its GEG transition.
    scenario.press("dep_arr");
    scenario.press("RLSK2");
    select("RAVEN1");
    select("I21");
    select("GEG");
    EXPECT_ROW_SHOWS(scenario, 2, "RAVEN1");
    EXPECT_ROW_SHOWS(scenario, 2, "I21");
    EXPECT_ROW_SHOWS(scenario, 4, "GEG");

    // PERF INIT: zero-fuel weight, reserves, cruise altitude and cost index.
    scenario.press("init_ref");
    scenario.press("LLSK6"); // INIT/REF INDEX
    scenario.press("LLSK3");
    EXPECT_ROW_SHOWS(scenario, 0, "PERF INIT");
    scenario.type("140.0");
    scenario.press("LLSK3");
    scenario.type("5.0");
    scenario.press("LLSK4");
    scenario.type("FL260");
    scenario.press("RLSK1");
    scenario.type("80");
    scenario.press("RLSK2");
    EXPECT_ROW_SHOWS(scenario, 2, "FL260");
    EXPECT_ROW_SHOWS(scenario, 2, "180.0"); // gross weight: 140 t and 40 t of fuel
    EXPECT_ROW_SHOWS(scenario, 4, "80");
    EXPECT_ROW_SHOWS(scenario, 6, "140.0");
    EXPECT_ROW_SHOWS(scenario, 8, "5.0");

    // THRUST LIM: full take-off thrust, climb armed.
    scenario.press("RLSK6");
    EXPECT_ROW_SHOWS(scenario, 0, "THRUST LIM");
    scenario.press("LLSK2");
    EXPECT_ROW_SHOWS(scenario, 4, "<SEL>");
    EXPECT_ROW_SHOWS(scenario, 4, "<ARM>");

    // TAKEOFF REF: flaps 15, the CG from the fuel, V1, VR and V2 selected as proposed.
    scenario.press("RLSK6");
    EXPECT_ROW_SHOWS(scenario, 0, "TAKEOFF REF");
    scenario.type("15");
    scenario.press("LLSK1");
    scenario.press("LLSK5");
    for (const char* speed : {"RLSK1", "RLSK2", "RLSK3"})
        scenario.press(speed);
    EXPECT_ROW_SHOWS(scenario, 2, "15");
    VorlundQ8::FMSPerformance& performance = scenario.fms().performance_;
    EXPECT_GT(performance.v1Kt(), 100.0f);
    EXPECT_GT(performance.vrKt(), performance.v1Kt() - 1.0f);
    EXPECT_GT(performance.v2Kt(), performance.vrKt());

    // ACTIVATE and EXEC.
    scenario.press("rte");
    select("ACTIVATE>", 1);
    scenario.press("exec");
    EXPECT_EQ(scenario.fms().page_manager_.activeSlot(), VorlundQ8::RouteSlot::Route1);
    EXPECT_EQ(route().sidId(), "ELN2");
    EXPECT_EQ(route().sidTransitionId(), "YKM");
    EXPECT_EQ(route().starId(), "RAVEN1");
    EXPECT_EQ(route().approachId(), "I21");
    EXPECT_EQ(route().approachTransitionId(), "GEG");
    EXPECT_TRUE(performance.predictionsAvailable(scenario.fms().page_manager_.activeRouteOrNull()));
    scenario.press("legs");
    scenario.takeCockpitPictures();
    scenario.pause(false);
}

TEST_F(WholeFlight, SeattleToSpokaneFromTheGateToTheMissedApproachHold) {
    testkit::FlightStart gate;
    gate.coldAndDarkAtGate = true;
    scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, gate, wholeFlightFramesPerSecond,
                                                          wholeFlightTimeFactor);
    testkit::FlightScenario& scenario = *scenario_;
    preflight();
    if (HasFailure())
        return;

    // Placed five miles past WINGS on the departure's leg to ELN, then straight to ELN on the LEGS page.
    const double courseToEllensburg = earth::initialTrueCourseDegrees(wings, ellensburg);
    const earth::Point start = earth::destination(wings, courseToEllensburg, 5.0);
    const double trueTrack = earth::initialTrueCourseDegrees(start, ellensburg);
    scenario.placeInFlight({start.latitudeDegrees, start.longitudeDegrees, startAltitudeFt,
                            earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees),
                            startSpeedKt});
    scenario.pause(true);
    scenario.clearMessages();
    scenario.press("legs");
    ASSERT_TRUE(scenario.pressLineShowing("ELN", 4)) << scenario.screenText();
    scenario.press("LLSK1");
    scenario.routeChanged(); // the direct-to takes the active place on the frame of EXEC
    scenario.press("exec");
    ASSERT_EQ(activeLegId(), "ELN") << scenario.screenText();
    scenario.pause(false);
    scenario.mcp().armLnav();
    scenario.mcp().changeAltitudeAtVerticalSpeed(cruiseAltitudeFt, climbFpm);
    scenario.takeCockpitPictures();

    flighttest::ProcedureFlight flight;
    flight.name = "KSEA_KGEG";
    flight.origin = "KSEA";
    flight.destination = "KGEG";
    flighttest::ProcedurePilot pilot(scenario, flight);
    const auto altitude = [&] { return scenario.simulator().aircraft().state().altitudeFt; };

    // Climb to the cruise altitude, then the cruise until the top of descent: the destination's
    // predicted time and fuel sampled every ten seconds once the cruise is stable.
    ASSERT_FALSE(pilot.fly(longestPhaseSeconds, [&] { return altitude() > cruiseAltitudeFt - 10.0; }));
    VorlundQ8::FMSPerformance& performance = scenario.fms().performance_;
    std::printf("level at %.0f s with %s active: cruise Mach %.3f, climb crossover %.0f ft\n",
                scenario.seconds(), activeLegId().c_str(),
                performance.cruiseMach(scenario.fms().page_manager_.activeRouteOrNull()),
                performance.climbCrossoverAltitudeFt());
    scenario.mcp().selectMach(performance.cruiseMach(scenario.fms().page_manager_.activeRouteOrNull()));
    pilot.fly(settleAfterLevelOffSeconds, [] { return false; });
    scenario.takeCockpitPictures();
    double earliestEtaH = 1e9, latestEtaH = -1e9, leastFuelKg = 1e9, mostFuelKg = -1e9;
    int samples = 0;
    const auto topOfDescentReached = [&] { return route().distanceToTopOfDescent().m_rep < 0.5; };
    while (!topOfDescentReached()) {
        const Corvane::Navigation::Waypoint* destination = route().destination();
        const double etaH = destination->estimated().overfly_time_.m_rep;
        const double fuelKg = scenario.fms().performance_.takeoffFuelKg() -
                              destination->estimated().cummulative_fuel_consumed_.m_rep;
        std::printf("cruise at %.0f s: %s active, destination ETA %.4f h, fuel %.0f kg, T/D in %.1f NM\n",
                    scenario.seconds(), activeLegId().c_str(), etaH, fuelKg,
                    route().distanceToTopOfDescent().m_rep);
        earliestEtaH = std::min(earliestEtaH, etaH);
        latestEtaH = std::max(latestEtaH, etaH);
        leastFuelKg = std::min(leastFuelKg, fuelKg);
        mostFuelKg = std::max(mostFuelKg, fuelKg);
        ++samples;
        if (pilot.fly(predictionSampleSeconds, topOfDescentReached))
            break;
    }
    EXPECT_GE(samples, 4) << "too short a cruise to judge the predictions";
    EXPECT_LT((latestEtaH - earliestEtaH) * 60.0, 1.0) << "the destination's ETA moved over the cruise";
    EXPECT_LT(mostFuelKg - leastFuelKg, 100.0) << "the destination's fuel moved over the cruise";

    // Descent at the top of descent at 280 kt to RAVEN's 10000 ft, then at its 250 kt to GEG's 5000 ft.
    scenario.mcp().selectSpeed(descentSpeedKt);
    scenario.mcp().changeAltitudeAtVerticalSpeed(10000.0, descentFpm);
    EXPECT_FALSE(pilot.fly(longestPhaseSeconds, [&] { return activeLegId() == "GEG"; }));
    scenario.takeCockpitPictures();
    scenario.mcp().selectSpeed(arrivalSpeedKt);
    scenario.mcp().changeAltitudeAtVerticalSpeed(5000.0, descentFpm);

    // The approach in LNAV with a vertical speed at the approach speed: the turn at GEG21 onto the
    // final, down it from NOLLA, then the missed approach (the pilot climbs away) and its hold, flown
    // round and ended as the procedure flights end it.
    EXPECT_FALSE(pilot.fly(longestPhaseSeconds, [&] { return activeLegId() == "GEG21"; }));
    scenario.mcp().selectSpeed(approachSpeedKt);
    EXPECT_FALSE(pilot.fly(longestPhaseSeconds, [&] { return activeLegId() == "NOLLA"; }));
    scenario.mcp().changeAltitudeAtVerticalSpeed(2500.0, finalDescentFpm);
    scenario.takeCockpitPictures();
    EXPECT_TRUE(pilot.fly(longestPhaseSeconds)) << "still flying " << scenario.legs().back().id << "\n"
                                                << pilot.problem();
    scenario.stopRecording();
    scenario.takeCockpitPictures();

    for (const testkit::FlownLeg& leg : scenario.legs())
        std::printf("leg %u %s from %.0f s, established at %.0f s, largest cross-track error %.3f NM\n",
                    leg.index, leg.id.c_str(), leg.enteredSeconds, leg.establishedSeconds,
                    leg.largestCrossTrackNm);
    const testkit::FlightTolerances tolerances;
    for (const std::string& problem : scenario.problems(tolerances))
        ADD_FAILURE() << problem;
    std::printf("messages seen:");
    for (const std::string& message : scenario.messagesSeen())
        std::printf(" \"%s\"", message.c_str());
    std::printf("\n");
    for (const std::string& problem : scenario.unexpectedMessages(messagesExpectedOnTheFlight))
        ADD_FAILURE() << problem;
    // The missed approach's hold, the last leg, is never left: its entry and racetrack are checked here.
    const testkit::FlownLeg& hold = scenario.legs().back();
    EXPECT_TRUE(hold.hold) << hold.id;
    for (HoldStatus status :
         {HoldStatus::TurnOutbound, HoldStatus::OutboundLeg, HoldStatus::TurnInbound, HoldStatus::InboundLeg})
        EXPECT_NE(std::find(hold.holdStatuses.begin(), hold.holdStatuses.end(), static_cast<int>(status)),
                  hold.holdStatuses.end())
            << "hold status " << static_cast<int>(status) << " not flown";
    scenario.writePictures("whole-flight-KSEA-KGEG", tolerances);
}

} // namespace
