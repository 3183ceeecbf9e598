// Flights that hold the FMS's predictions against what was flown. The two company routes of the sample
// aircraft are flown as a crew flies them from an airborne start: the route loaded, activated and
// executed on RTE, PERF INIT filled, a direct-to the first fix ahead, LNAV and VNAV on the MCP, the
// descent, the arrival's hold flown and left, the approach down to the runway. The prediction audit reads
// the CDU and the navigation display as the crew does and judges every time, distance, fuel, altitude and
// speed it shows against the flight (see tests/kit/flights/PredictionAudit.h).
//
// What the flight kit cannot fly, and so is not judged: the runner has no take-off, while the predictions
// climb from the origin whatever the aircraft does; each flight starts at its cruise altitude where that
// climb lies behind it, on the leg to the direct-to's present position, from which the route's times and
// fuel run on. An airborne start is in the cruise phase from its first frame (without a cruise altitude
// the phase passes the climb at once, and never returns to it): CLB is read for its next constraint, never
// as the page in force whose speed is flown. A hold lasts as long as the crew keeps it: its time and fuel are
// taken out of what was flown after it. The runner's radio height is its height above the sea, so that at
// Spokane (2376 ft) the approach phase begins only just above the runway; the descent phase's pages are read
// until then.
#include "tests/flights/CompanyRouteFlight.h"
#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"
#include "tests/kit/flights/PredictionAudit.h"

#include "SphericalEarth.h"
#include "core/FMS.h"
#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"

#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HoldStatus;
using testkit::PredictionAudit;
using testkit::PredictionException;
namespace earth = runner::earth;

constexpr double framesPerSecond = 10.0;
constexpr int timeFactor = 4;
using testkit::longestFlightSeconds;
constexpr const char* vnavButton = "anim/17/button";

struct PlannedFlight {
    std::string route;
    testkit::FlightStart start;
    std::string zeroFuelWeightT = "140", reservesT = "5.2", cruiseLevel, costIndex = "80";
    std::string directTo;
    double descentMcpAltitudeFt = 0;
    // The MCP altitude set before PERF INIT, as the crew sets the cleared altitude before it plans.
    bool mcpAltitudeSetFirst = false;
    // A cruise level the aircraft cannot reach, typed in and taken back before the flight goes on.
    std::string unableCruiseLevel;
};

// VNAV's floor and the altitude flown in a course reversal at a fix, with the leg after the fix active:
// while the aircraft flies out or turns (its track more than 90 degrees off that leg's course), and once
// it has turned back towards the leg.
struct CourseReversal {
    int turningFrames = 0;
    double lowestFloorTurningFt = 1e9, lowestAltitudeTurningFt = 1e9;
    int turnedBackFrames = 0;
    double floorTurnedBackFt = 0; // at the first frame turned back
};

// The aircraft placed `nm` before `fix` on the course (magnetic) that leads to it.
testkit::FlightStart inboundTo(earth::Point fix, double magneticCourse, double nm, double altitudeFt,
                               double speedKt) {
    const double trueCourse = magneticCourse - runner::sampleRegionMagneticVariationDegrees;
    const earth::Point start = earth::destination(fix, earth::wrap360(trueCourse + 180.0), nm);
    return {start.latitudeDegrees, start.longitudeDegrees, altitudeFt, magneticCourse, speedKt};
}

class PredictionsFlight : public testkit::LoadedPluginTest {
protected:
    testkit::FlightScenario& scenario() { return *scenario_; }
    FlightRoute& route() { return scenario_->fms().activeRoute(); }

    void perfInit(const std::vector<std::pair<std::string, std::string>>& entries) {
        scenario().press("init_ref");
        scenario().press("LLSK6");
        scenario().press("LLSK3");
        for (const auto& [text, key] : entries) {
            scenario().type(text);
            scenario().press(key);
        }
        scenario().clearMessages();
    }
    void prepare(const PlannedFlight& flight);
    void fly();
    void expectNoFaults(const std::vector<PredictionException>& exceptions);
    // Records `seen` on every frame from now on.
    void watchCourseReversal(const std::string& fix, CourseReversal& seen);

    std::unique_ptr<testkit::FlightScenario> scenario_;
    std::unique_ptr<PredictionAudit> audit_;
};

void PredictionsFlight::prepare(const PlannedFlight& flight) {
    scenario_ =
        std::make_unique<testkit::FlightScenario>(aircraft_, flight.start, framesPerSecond, timeFactor);
    audit_ = std::make_unique<PredictionAudit>(*scenario_);
    testkit::FlightScenario& s = scenario();
    s.pause(true);
    if (flight.mcpAltitudeSetFirst)
        standin::setFloat(standin::cockpit::altitudeWindow, static_cast<float>(flight.descentMcpAltitudeFt));
    s.clearMessages();
    s.press("rte");
    s.type(flight.route);
    s.press("RLSK3");
    ASSERT_TRUE(s.pressLineShowing("ACTIVATE>")) << s.screenText();
    s.press("exec");
    ASSERT_EQ(route().companyRouteName(), flight.route) << s.screenText();
    audit_->readEverything("the activation, before PERF INIT");

    perfInit({{flight.zeroFuelWeightT, "LLSK3"},
              {flight.reservesT, "LLSK4"},
              {flight.cruiseLevel, "RLSK1"},
              {flight.costIndex, "RLSK2"}});
    ASSERT_TRUE(s.fms().performance_.predictionsValid(&route())) << s.screenText();
    if (!flight.unableCruiseLevel.empty()) {
        for (int i = 0; i < 10; ++i)
            s.frame();
        perfInit({{flight.unableCruiseLevel, "RLSK1"}});
        s.frame();
        ASSERT_FALSE(s.fms().performance_.predictionsValid(&route()));
        audit_->readEverything("UNABLE CRZ ALT");
        perfInit({{flight.cruiseLevel, "RLSK1"}});
    }

    s.press("legs");
    s.type(flight.directTo);
    s.press("LLSK1");
    if (testkit::cduRowText(s.fms().page_manager_, 0).find("SELECT") != std::string::npos)
        s.press("LLSK1");
    s.routeChanged();
    s.press("exec");
    ASSERT_EQ(route().activeWaypoint()->id(), flight.directTo) << s.screenText();
    s.pause(false);
    s.mcp().armLnav();
    s.mcp().press(vnavButton);
    if (!flight.mcpAltitudeSetFirst)
        standin::setFloat(standin::cockpit::altitudeWindow, static_cast<float>(flight.descentMcpAltitudeFt));
}

// On to the runway: the hold left once its racetrack is flown (EXIT HOLD, EXEC), then the MCP altitude
// down to the field for the approach.
void PredictionsFlight::fly() {
    testkit::FlightScenario& s = scenario();
    const int destination = route().destinationIndex();
    ASSERT_GT(destination, 0);
    audit_->endAtIndex(static_cast<std::uint32_t>(destination));
    bool exitArmed = false;
    bool approachSet = false;
    s.setPilot([&] {
        audit_->takeDueReadings();
        const FlightRoute& flown = route();
        const Corvane::Navigation::Waypoint* active = flown.activeWaypoint();
        if (active == nullptr)
            return;
        const std::vector<int>& statuses = s.legs().back().holdStatuses;
        const bool racetrackFlown = std::find(statuses.begin(), statuses.end(),
                                              static_cast<int>(HoldStatus::OutboundLeg)) != statuses.end() &&
                                    statuses.back() == static_cast<int>(HoldStatus::InboundLeg);
        if (active->isHold() && !exitArmed && racetrackFlown) {
            exitArmed = true;
            s.clearMessages();
            s.press("hold");
            s.press("RLSK6");
            s.press("exec");
        }
        if (exitArmed && !active->isHold() && !approachSet) {
            approachSet = true;
            const double fieldFt = flown.destination()->elevation_ft_.m_rep;
            standin::setFloat(standin::cockpit::altitudeWindow,
                              static_cast<float>(std::floor(fieldFt / 100) * 100));
        }
    });
    const bool landed = s.flyUntil(
        [&] { return static_cast<int>(route().activeWaypointIndex()) > destination; }, longestFlightSeconds);
    s.setPilot(nullptr);
    ASSERT_TRUE(landed) << "still flying " << s.legs().back().id;
    // The lateral tolerances are the other flights' to hold: these fly the approach at VNAV's speeds (240 kt
    // round the course reversal at GEG21), not the approach speed a crew slows to there. Nothing may reach
    // the simulator's log as an error.
    for (const std::string& problem : s.problems(testkit::FlightTolerances())) {
        if (problem.rfind("in the simulator's log", 0) == 0)
            ADD_FAILURE() << problem;
        else
            std::printf("lateral, not judged here: %s\n", problem.c_str());
    }
}

void PredictionsFlight::watchCourseReversal(const std::string& fix, CourseReversal& seen) {
    scenario().addFrameObserver([this, fix, &seen] {
        const FlightRoute& flown = route();
        const Corvane::Navigation::Waypoint* from = flown.fromWaypoint();
        const Corvane::Navigation::Waypoint* leg = flown.activeWaypoint();
        if (from == nullptr || leg == nullptr || from->id() != fix || from->isHold())
            return;
        const runner::AircraftState& aircraft = scenario().simulator().aircraft().state();
        const double floorFt = scenario().fms().performance_.descentTargetAltitude(&flown);
        const double offCourse =
            std::remainder(aircraft.trueTrackDegrees - leg->legData().trkToWpt.degrees(), 360.0);
        if (std::fabs(offCourse) > 90.0) {
            ++seen.turningFrames;
            seen.lowestFloorTurningFt = std::min(seen.lowestFloorTurningFt, floorFt);
            seen.lowestAltitudeTurningFt = std::min(seen.lowestAltitudeTurningFt, aircraft.altitudeFt);
        } else if (seen.turnedBackFrames++ == 0) {
            seen.floorTurnedBackFt = floorFt;
        }
    });
}

// Every check judged something, and found nothing the flight does not except.
void PredictionsFlight::expectNoFaults(const std::vector<PredictionException>& exceptions) {
    const PredictionAudit::Verdict verdict = audit_->verdict();
    std::map<std::string, int> perCheck;
    for (const testkit::PredictionFinding& fault : PredictionAudit::faults(verdict, exceptions)) {
        ++perCheck[fault.check];
        ADD_FAILURE() << fault.check << ": " << fault.subject << ": " << fault.detail;
    }
    for (const char* check :
         {PredictionAudit::eta, PredictionAudit::topOfDescent, PredictionAudit::destinationFuel,
          PredictionAudit::altitudeRestriction, PredictionAudit::speed,
          PredictionAudit::shownWithoutPredictions, PredictionAudit::namesAnotherPoint}) {
        const auto judged = verdict.judged.find(check);
        const int count = judged == verdict.judged.end() ? 0 : judged->second;
        EXPECT_GT(count, 0) << "the check of " << check << " judged nothing";
        std::printf("%s: %d judged, %d faults\n", check, count, perCheck[check]);
    }
}

// The descent's leg times are the descent table's time for the whole descent shared out by distance: the
// predictions do not integrate over time. VNAV flies slower than that share: from the top of descent the
// next waypoint's predicted speed (240 kt to RAVEN at 10000 ft), then the destination's 190 kt and the
// approach speed. And a course reversal at the approach's first fix (GEG21's hold, ELMAA's procedure
// turn) starts and ends at that fix: the route gives its leg no length, so no time, while the aircraft
// flies out and back.
const PredictionException descentTimes{
    PredictionAudit::eta, "(in the descent)",
    "the descent's leg times are the descent table's shared out by distance, VNAV flies slower than that "
    "share, and a course reversal's leg has no length"};

TEST_F(PredictionsFlight, SeattleToSpokane) {
    PlannedFlight flight;
    flight.route = "KSEAKGEG";
    flight.start = flighttest::beforeEllensburg();
    flight.start.altitudeFt = 22000.0;
    flight.cruiseLevel = "220";
    flight.directTo = "ELN";
    flight.descentMcpAltitudeFt = 5000.0;
    prepare(flight);
    ASSERT_FALSE(HasFatalFailure());
    CourseReversal reversal;
    watchCourseReversal("GEG21", reversal);
    fly();
    ASSERT_FALSE(HasFatalFailure());
    const double arrivalFt = 5000.0, reversalFixFt = 5376.0, nextFixFt = 4276.0; // GEG's, GEG21's, NOLLA's
    const double runwayFt = 2426.0;                                              // the restriction at KGEG
    const double toleranceFt = testkit::PredictionTolerances().altitudeFt;
    expectNoFaults({
        descentTimes,
        {PredictionAudit::topOfDescent, "across a turn",
         "the route's distances run from fix to fix: YKM's turn of 118 degrees cuts some 4 NM off the way "
         "flown"},
        {PredictionAudit::altitudeRestriction, "GEG21",
         "the arrival holds at GEG at 5000 ft, the approach asks 5376 ft or more at GEG21: a descent "
         "levels at the lower constraint before it and never climbs, in the predictions and in VNAV",
         arrivalFt - toleranceFt},
        {PredictionAudit::altitudeRestriction, "KGEG",
         "over KGEG's ground, 2376 ft, the radio altimeter puts VNAV in its approach phase 2500 ft above it, "
         "where VNAV PTH no longer flies the descent path: the aircraft stays at NOLLA's 4276 ft, and a crew "
         "flies the final in APP on the ILS",
         runwayFt - toleranceFt},
    });
    // The approach turns back at GEG21 onto its final course, NOLLA's leg active from the start of the
    // turn with NOLLA behind the aircraft: until the aircraft has turned back, the floor is GEG21's and
    // the aircraft stays at the arrival's altitude; then NOLLA's floor lets it down.
    EXPECT_GT(reversal.turningFrames, 0);
    EXPECT_EQ(reversal.lowestFloorTurningFt, reversalFixFt);
    EXPECT_GE(reversal.lowestAltitudeTurningFt, arrivalFt - toleranceFt);
    EXPECT_GT(reversal.turnedBackFrames, 0);
    EXPECT_EQ(reversal.floorTurnedBackFt, nextFixFt);
}

// Fifteen miles past BTG towards TOLLE at 9000 ft, the cruise altitude, with the MCP altitude set to the
// approach's 3000 ft before PERF INIT; a cruise altitude the aircraft cannot reach tried on the way.
TEST_F(PredictionsFlight, PortlandToOlympia) {
    PlannedFlight flight;
    flight.route = "KPDXKOLM";
    flight.start = inboundTo({46.359605, -122.745614}, 350.0, 22.0, 9000.0, 250.0);
    flight.cruiseLevel = "9000";
    flight.directTo = "TOLLE";
    flight.descentMcpAltitudeFt = 3000.0;
    flight.mcpAltitudeSetFirst = true;
    flight.unableCruiseLevel = "43000";
    prepare(flight);
    ASSERT_FALSE(HasFatalFailure());
    fly();
    ASSERT_FALSE(HasFatalFailure());
    expectNoFaults({descentTimes});
}

} // namespace
