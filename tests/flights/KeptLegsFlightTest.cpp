// What the routes keep of their legs from frame to frame (each leg's geometry, course and length, the
// predicted times and fuel summed along them, and the VIA/TO list) is, on every frame of whole flights,
// what computing every leg in full gives: the flight kit computes each kept leg again on a copy and
// compares bit for bit. The Seattle to Spokane
// company route flown with a modification pending for a while (its copy kept and compared too), erased,
// a direct-to, and on through the arrival's hold, the approach and the missed approach; the two
// Seattle approaches flown round a DME arc and along a radius-to-fix leg; and the VOR/DME 12 at KEAT,
// whose missed approach starts a few hundredths of a mile from the threshold.
#include "CompanyRouteFlight.h"
#include "ProcedurePilot.h"
#include "SampleRegionFlights.h"

#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Corvane::Navigation::KeptLegs;
using flighttest::ProcedureFlight;
using testkit::longestFlightSeconds;

// No kept result differed from its computation, and a whole flight's worth of each kind was compared.
void expectKeptEqualToComputed(const testkit::FlightScenario& scenario, std::uint64_t leastLegs) {
    const KeptLegs::Check& check = scenario.keptLegsCompared();
    std::printf("kept and compared: %llu legs, %llu courses and lengths, %llu VIA/TO lists, %llu predicted "
                "times and fuel, %llu legs turned along measured ways\n",
                static_cast<unsigned long long>(check.legs), static_cast<unsigned long long>(check.measures),
                static_cast<unsigned long long>(check.viaToLists),
                static_cast<unsigned long long>(check.times),
                static_cast<unsigned long long>(check.measuredWays));
    EXPECT_EQ(check.differenceCount, 0u);
    for (const std::string& difference : check.differences)
        ADD_FAILURE() << difference;
    EXPECT_GT(check.legs, leastLegs);
    EXPECT_GT(check.measures, leastLegs);
    EXPECT_GT(check.viaToLists, 1000u);
    EXPECT_GT(check.times, leastLegs);
    // Computed legs only: the active leg is kept too while the ground speed holds.
    EXPECT_GT(check.measuredWays, 100u);
}

class KeptLegsFlight : public testkit::LoadedPluginTest {};

TEST_F(KeptLegsFlight, CompanyRouteWithAModificationPendingThenErasedADirectToAndTheArrival) {
    testkit::FlightScenario scenario(aircraft_, flighttest::beforeEllensburg());
    scenario.compareKeptLegsWithFullComputation();
    VorlundQ8::FMS& fms = scenario.fms();
    std::string problem;
    ASSERT_TRUE(flighttest::loadCompanyRoute(scenario, problem)) << problem;
    ASSERT_TRUE(flighttest::directToEllensburg(scenario, problem)) << problem;
    scenario.pause(false);
    scenario.mcp().armLnav();
    scenario.flyFor(60.0);

    // A waypoint ahead deleted and left pending while the aircraft flies on: the modification's copy is
    // brought up to date on every frame. Then erased.
    scenario.press("legs");
    scenario.press("delete");
    scenario.press("LLSK3");
    ASSERT_TRUE(fms.page_manager_.modificationPending()) << scenario.screenText();
    scenario.flyFor(90.0);
    ASSERT_TRUE(fms.page_manager_.modificationPending());
    ASSERT_TRUE(scenario.pressLineShowing("<ERASE")) << scenario.screenText();
    ASSERT_FALSE(fms.page_manager_.modificationPending()) << scenario.screenText();

    // Direct to the fix after the next one, and on to the end of the missed approach.
    scenario.press("legs");
    scenario.press("LLSK3");
    scenario.press("LLSK1");
    scenario.routeChanged();
    scenario.press("exec");
    ProcedureFlight flight;
    flight.name = "KSEA_KGEG";
    flight.origin = "KSEA";
    flight.destination = "KGEG";
    flighttest::ProcedurePilot pilot(scenario, flight);
    EXPECT_TRUE(pilot.fly(longestFlightSeconds)) << "still flying " << scenario.legs().back().id;
    expectKeptEqualToComputed(scenario, 5000u);
}

void flyApproach(const testkit::TempAircraft& aircraft, const std::string& destination,
                 const std::string& approach, const std::string& transition) {
    const std::vector<ProcedureFlight>& flights = flighttest::sampleRegionFlights();
    const auto flight = std::find_if(flights.begin(), flights.end(), [&](const ProcedureFlight& candidate) {
        return candidate.destination == destination && candidate.star.empty() &&
               candidate.approach == approach && candidate.approachTransition == transition;
    });
    ASSERT_NE(flight, flights.end()) << "no flight of the approach " << approach << " from " << transition;
    testkit::FlightScenario scenario(aircraft, flight->start);
    scenario.compareKeptLegsWithFullComputation();
    flighttest::ProcedurePilot pilot(scenario, *flight);
    ASSERT_TRUE(pilot.prepare()) << pilot.problem();
    EXPECT_TRUE(pilot.fly(longestFlightSeconds)) << "still flying " << scenario.legs().back().id;
    expectKeptEqualToComputed(scenario, 1000u);
}

TEST_F(KeptLegsFlight, ApproachRoundADmeArc) {
    flyApproach(aircraft_, "KSEA", "I34R", "KRIEG");
}

TEST_F(KeptLegsFlight, ApproachAlongARadiusToFix) {
    flyApproach(aircraft_, "KSEA", "R16R", "PWT");
}

TEST_F(KeptLegsFlight, ApproachWithAMissedApproachPointBesideTheThreshold) {
    flyApproach(aircraft_, "KEAT", "D12", "EAT");
}

} // namespace
