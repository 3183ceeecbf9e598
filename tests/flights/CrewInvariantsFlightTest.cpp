// Flights with the changes a crew makes in flight, each watched on every frame and every key by the
// crew's invariants (tests/kit/flights/CrewInvariants.h): what the pages and the display show agrees with
// itself, with the clock and with what the aircraft flies. The Seattle to Spokane company route, loaded in
// flight on the CDU:
// - in cruise at FL220: a cruise altitude the aircraft cannot reach (UNABLE CRZ ALT) and reserves it
//   cannot keep (INSUFFICIENT FUEL), each taken back; the cruise altitude raised on CRZ, then by the MCP
//   altitude knob, and a lower one refused; a direct-to; DIVERT NOW to an alternate;
// - from FL260 past Yakima: the descent, a direct-to in it, the arrival's hold entered and left, the
//   approach and its missed approach;
// - RTE 2 activated in flight; the company route loaded over the active one.
// The crew looks round the pages as it flies: one page every few seconds.
#include "CompanyRouteFlight.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/CrewInvariants.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"
#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"

#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HoldStatus;
using testkit::CrewInvariants;
using testkit::PredictionException;
using VorlundQ8::VnavPhase;

constexpr double longestLegInvariantSeconds = 1800.0;

// Every rule judged something in a flight that makes all these changes.
const std::vector<std::string> everyCrewRule = {CrewInvariants::etaBeforeNow,
                                                CrewInvariants::belowAircraft,
                                                CrewInvariants::topOfClimbAhead,
                                                CrewInvariants::activeLegBehind,
                                                CrewInvariants::entryChanged,
                                                CrewInvariants::figuresDisagree,
                                                CrewInvariants::figuresWithoutPredictions,
                                                CrewInvariants::targetDiffers,
                                                CrewInvariants::selectionMoved};

class CrewInvariantsFlight : public testkit::LoadedPluginTest {
protected:
    testkit::FlightScenario& flight() { return *scenario_; }
    FlightRoute& route() { return scenario_->fms().activeRoute(); }
    const VorlundQ8::FMSPerformance& performance() { return scenario_->fms().performance_; }
    double altitudeFt() { return scenario_->simulator().aircraft().state().altitudeFt; }
    std::string row(unsigned index) { return testkit::cduRowText(scenario_->fms().page_manager_, index); }

    void start(const testkit::FlightStart& start) {
        scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, start);
    }
    // From here on every frame is watched: the route the flight starts on is in place.
    void watch() { invariants_ = std::make_unique<CrewInvariants>(*scenario_); }
    // VNAV engaged again when it dropped out (a prediction pass that failed).
    void engageVnav() {
        if (scenario_->fms().autopilot_.pitchEngaged() != VorlundQ8::PitchMode::VnavPath &&
            scenario_->fms().autopilot_.pitchEngaged() != VorlundQ8::PitchMode::VnavSpeed)
            scenario_->mcp().press(standin::cockpit::vnavButton);
    }
    // The crew flies on and looks round the pages.
    bool flyWatching(const std::function<bool()>& done, double maxSeconds) {
        scenario_->setPilot([this] { invariants_->lookAround(); });
        const bool came = scenario_->flyUntil(done, maxSeconds);
        scenario_->setPilot(nullptr);
        return came;
    }
    void flyWatching(double seconds) {
        flyWatching([] { return false; }, seconds);
    }

    // The company route loaded and flown in LNAV from before Ellensburg, watched for 40 s.
    void flyTheCompanyRouteWatched() {
        start(flighttest::beforeEllensburg(20.0));
        std::string problem;
        ASSERT_TRUE(flighttest::loadCompanyRoute(flight(), problem)) << problem;
        ASSERT_TRUE(flighttest::directToEllensburg(flight(), problem)) << problem;
        flight().pause(false);
        flight().mcp().armLnav();
        watch();
        flyWatching(40.0);
    }

    // An entry typed and put on a line of a page.
    void enter(const std::vector<std::string>& pageKeys, const std::string& text, const std::string& line) {
        scenario_->clearMessages();
        for (const std::string& key : pageKeys)
            scenario_->press(key);
        scenario_->type(text);
        scenario_->press(line);
    }
    void enterOnCruisePage(const std::string& text, const std::string& line) {
        scenario_->press("vnav");
        for (int page = 0; page < 3 && row(0).find("CRZ") == std::string::npos; ++page)
            scenario_->press("next_page");
        scenario_->clearMessages();
        scenario_->type(text);
        scenario_->press(line);
    }
    void enterOnPerfInit(const std::string& text, const std::string& line) {
        enter({"init_ref", "LLSK6", "LLSK3"}, text, line);
    }
    // On LEGS, direct to `fix` (the first of SELECT DESIRED WPT), and EXEC.
    void directTo(const std::string& fix) {
        enterFixOnFirstLine("legs", fix);
        scenario_->routeChanged();
        scenario_->press("exec");
    }
    // FIX INFO about `fix` (the first of SELECT DESIRED WPT), with its abeam point.
    void enterFix(const std::string& fix) {
        enterFixOnFirstLine("fix", fix);
        scenario_->press("LLSK5");
    }
    // On the page of `pageKey`, `fix` entered on the first line, the first of SELECT DESIRED WPT taken.
    void enterFixOnFirstLine(const std::string& pageKey, const std::string& fix) {
        scenario_->press(pageKey);
        scenario_->clearMessages();
        scenario_->type(fix);
        scenario_->press("LLSK1");
        if (row(0).find("SELECT") != std::string::npos)
            scenario_->press("LLSK1");
    }
    // A refused entry stays in the scratchpad: the crew clears it.
    void clearScratchpad() {
        scenario_->clearMessages();
        for (int i = 0; i < 30 && !scenario_->fms().page_manager_.scratchpad().empty(); ++i)
            scenario_->press("clear");
    }
    bool messageSeen(const std::string& message) { return scenario_->messagesSeen().count(message) != 0; }

    std::unique_ptr<testkit::FlightScenario> scenario_;
    std::unique_ptr<CrewInvariants> invariants_;
};

TEST_F(CrewInvariantsFlight, CruiseAltitudesFuelDirectToAndDivertNow) {
    testkit::FlightStart at = flighttest::beforeEllensburg(40.0);
    at.altitudeFt = 22000.0;
    start(at);
    std::string problem;
    ASSERT_TRUE(flighttest::loadCompanyRoute(flight(), problem, "220")) << problem;
    ASSERT_TRUE(flighttest::directToEllensburg(flight(), problem)) << problem;
    flight().pause(false);
    flight().mcp().armLnav();
    flight().mcp().press(standin::cockpit::vnavButton);
    watch();
    enterFix("GEG");
    flyWatching(60.0);

    // A cruise altitude above what the weight allows, then the one flown again.
    enterOnCruisePage("430", "LLSK1");
    flyWatching(20.0);
    EXPECT_TRUE(messageSeen("UNABLE CRZ ALT"));
    enterOnCruisePage("220", "LLSK1");
    flyWatching(20.0);
    // Reserves more than the fuel on board, then the planned ones again.
    enterOnPerfInit("99", "LLSK4");
    flyWatching(20.0);
    EXPECT_TRUE(messageSeen("INSUFFICIENT FUEL"));
    enterOnPerfInit("5.0", "LLSK4");
    flyWatching(20.0);
    ASSERT_TRUE(performance().predictionsValid(&route())) << flight().screenText();
    engageVnav();
    ASSERT_EQ(flight().fms().autopilot_.pitchEngaged(), VorlundQ8::PitchMode::VnavPath);

    // Up to FL240 on CRZ under an MCP altitude set above it, then to FL260 by the knob; FL250 refused.
    standin::setFloat(standin::cockpit::altitudeWindow, 24000.0f);
    enterOnCruisePage("240", "LLSK1");
    EXPECT_TRUE(flyWatching([&] { return std::fabs(altitudeFt() - 24000.0) < 20.0; }, 600.0));
    flyWatching(40.0);
    flight().mcp().pushAltitude(26000.0);
    EXPECT_TRUE(flyWatching([&] { return std::fabs(altitudeFt() - 26000.0) < 20.0; }, 600.0));
    flyWatching(40.0);
    enterOnCruisePage("250", "LLSK1");
    EXPECT_EQ(performance().cruiseAltitudeFt(), 26000.0);
    clearScratchpad();
    flyWatching(20.0);

    // Direct to RAVEN, past YKM, in cruise.
    directTo("RAVEN");
    ASSERT_EQ(route().activeWaypoint()->id(), "RAVEN") << flight().screenText();
    flyWatching(60.0);

    // DIVERT NOW to the second alternate.
    flight().press("altn");
    flight().press("LLSK2");
    flight().waitForPage();
    flight().flyFor(12.0); // the crew watches the page: the list is rebuilt every four seconds
    flight().press("altn");
    ASSERT_TRUE(flight().pressLineShowing("DIVERT NOW>")) << flight().screenText();
    flight().routeChanged();
    flight().press("exec");
    flyWatching(90.0);

    invariants_->expectNoFaults({}, everyCrewRule);
    for (const std::string& found : flight().problems(testkit::FlightTolerances()))
        if (found.rfind("in the simulator's log", 0) == 0)
            ADD_FAILURE() << found;
}

TEST_F(CrewInvariantsFlight, DescentDirectToHoldAndMissedApproach) {
    start(flighttest::pastYakima());
    std::string problem;
    ASSERT_TRUE(flighttest::loadCompanyRoute(flight(), problem, "FL260")) << problem;
    flighttest::flyDirectInLnavAndVnav(flight(), "RAVEN");
    standin::setFloat(standin::cockpit::altitudeWindow, 5000.0f);
    watch();
    ASSERT_TRUE(flyWatching([&] { return performance().vnavPhase() == VnavPhase::Descent; },
                            longestLegInvariantSeconds));
    flyWatching(60.0);

    // Direct to GEG, past RAVEN, in the descent.
    directTo("GEG");
    ASSERT_EQ(route().activeWaypoint()->id(), "GEG") << flight().screenText();
    enterFix("GEG");

    // The arrival's hold: flown round once, then left.
    const auto holdStatus = [&](HoldStatus status) {
        const std::vector<int>& statuses = flight().legs().back().holdStatuses;
        return !statuses.empty() && statuses.back() == static_cast<int>(status);
    };
    ASSERT_TRUE(flyWatching([&] { return route().activeWaypoint()->isHold(); }, longestLegInvariantSeconds));
    ASSERT_TRUE(flyWatching([&] { return holdStatus(HoldStatus::OutboundLeg); }, longestLegInvariantSeconds));
    ASSERT_TRUE(flyWatching([&] { return holdStatus(HoldStatus::InboundLeg); }, longestLegInvariantSeconds));
    flight().press("hold");
    ASSERT_TRUE(flight().pressLineShowing("EXIT HOLD>")) << flight().screenText();
    flight().press("exec");
    ASSERT_TRUE(flyWatching([&] { return !route().activeWaypoint()->isHold(); }, longestLegInvariantSeconds));

    // The approach down to the field, then the missed approach climbed on the MCP.
    const double fieldFt = route().destination()->elevation_ft_.m_rep;
    standin::setFloat(standin::cockpit::altitudeWindow, static_cast<float>(std::floor(fieldFt / 100) * 100));
    const int destination = route().destinationIndex();
    ASSERT_TRUE(flyWatching([&] { return static_cast<int>(route().activeWaypointIndex()) > destination; },
                            longestLegInvariantSeconds));
    flight().mcp().changeAltitudeAtVerticalSpeed(6000.0, 1500.0);
    flyWatching(120.0);

    invariants_->expectNoFaults({}, {});
    for (const std::string& found : flight().problems(testkit::FlightTolerances()))
        if (found.rfind("in the simulator's log", 0) == 0)
            ADD_FAILURE() << found;
}

// RTE 2 activated in flight (after an airborne start the active route's first leg is the origin's): its
// active leg is the first one ahead of the aircraft.
TEST_F(CrewInvariantsFlight, SecondRouteActivatedInFlight) {
    ASSERT_NO_FATAL_FAILURE(flyTheCompanyRouteWatched());

    flight().press("rte");
    ASSERT_TRUE(flight().pressLineShowing("<RTE 2")) << flight().screenText();
    flight().type("KSEAKGEG");
    flight().press("RLSK3");
    ASSERT_TRUE(flight().pressLineShowing("ACTIVATE>")) << flight().screenText();
    flight().routeChanged();
    flight().press("exec");
    ASSERT_EQ(flight().fms().page_manager_.activeSlot(), VorlundQ8::RouteSlot::Route2)
        << flight().screenText();
    ASSERT_GT(static_cast<int>(route().activeWaypointIndex()), route().originIndex() + 1)
        << "activated in flight, the route flies back to its departure: active "
        << route().activeWaypoint()->id();
    flyWatching(60.0);
    invariants_->expectNoFaults({}, {});
}

// The company route loaded over the active route in flight and executed.
TEST_F(CrewInvariantsFlight, CompanyRouteLoadedInFlight) {
    ASSERT_NO_FATAL_FAILURE(flyTheCompanyRouteWatched());

    flight().press("rte");
    flight().type("KSEAKGEG");
    flight().press("RLSK3");
    flight().routeChanged();
    flight().press("exec");
    flyWatching(60.0);
    invariants_->expectNoFaults({}, {CrewInvariants::activeLegBehind});
}

} // namespace
