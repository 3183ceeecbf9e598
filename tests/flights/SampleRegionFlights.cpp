/*
 * Builds the list of procedure flights the flight tests run: each sample-region route becomes a
 * ProcedureFlight with a starting position, and the candidates are then thinned so that each
 * procedure and transition is flown once. `describe` starts a departure at the far end of the
 * origin's active runway, 400 ft above its threshold. It starts an arrival level 8 nm before the
 * route's entry fix, 4000 ft above the destination. `chooseFlights` keeps one flight per procedure
 * key, prefers runways not yet used, and sorts the result by name.
 */
#include "SampleRegionFlights.h"

#include "tests/navdb/SampleRegionTest.h"

#include "nav/Runway.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace flighttest {

namespace {

using Corvane::Geometry::kDegreesPerRadian;
using Corvane::Geometry::kRadiansPerDegree;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;

constexpr double departureClimbOutFt = 400.0;
constexpr double arrivalHeightFt = 4000.0;
constexpr double arrivalLeadInNm = 8.0;

// Every character that is not a letter or digit becomes an underscore, so "A.B 1" gives "A_B_1";
// an empty part in a joined name leaves two underscores side by side.
std::string testName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// The sample region's enumeration of flight plans, read outside a test.
class SampleRegion : public sampletest::SampleRegionTest {
public:
    // Defined empty so the fixture can be constructed directly; only its route enumeration and
    // variation model are used.
    void TestBody() override {}
    using SampleRegionTest::forEachSampleRoute;
    Corvane::Navigation::MagneticVariation& model() { return model_; }
};

ProcedureFlight describe(const FlightRoute& route, Corvane::Navigation::MagneticVariation& model) {
    ProcedureFlight flight;
    flight.origin = route.origin()->id();
    flight.destination = route.destination()->id();
    flight.sid = route.sidId();
    flight.sidTransition = route.sidTransitionId();
    flight.star = route.starId();
    flight.starTransition = route.starTransitionId();
    flight.approach = route.approachId();
    flight.approachTransition = route.approachTransitionId();
    flight.departure = !flight.sid.empty();
    for (unsigned i = 0; i < route.size(); ++i)
        flight.legIds.push_back(route.waypoints()[i].id());
    if (flight.departure) {
        const Corvane::Navigation::Runway* runway = route.origin()->active_runway_;
        flight.runway = runway->id();
        // The runway heading is magnetic and the variation is in radians, so the variation is
        // converted to degrees and subtracted to get the true heading for the great-circle step.
        const double trueHeading = runway->hdg_ - model.variationAt(*runway) * kDegreesPerRadian;
        // Runway length in metres divided by 1852 gives nautical miles, so a 3000 m runway puts
        // the start about 1.62 nm along the heading from the runway position.
        const LatLonPair farEnd = destinationPoint(runway->position(), trueHeading * kRadiansPerDegree,
                                                   runway->length_m_.get() / 1852.0);
        // The position is computed on the true heading, but the start heading is the runway's
        // magnetic heading as stored.
        flight.start = {farEnd.latitude().degrees(), farEnd.longitude().degrees(),
                        runway->threshold_elevation_ft_.get() + departureClimbOutFt,
                        static_cast<double>(runway->hdg_)};
        flight.name =
            testName(flight.origin + "_" + flight.sid + "_" + flight.runway + "_" + flight.sidTransition);
        return flight;
    }
    // Level on the course from the first fix to the next distinct one, some miles before the first.
    const Waypoint& entry = route.waypoints()[1];
    std::uint32_t next = 2;
    // Fixes within 1 nm of the entry are skipped so the course is not taken between nearly
    // coincident points; `next` stops at the last index, size - 1.
    while (next + 1 < route.size() && entry.distanceTo(route.waypoints()[next]).get() < 1.0)
        ++next;
    const double trackDegrees = entry.courseTo(route.waypoints()[next]).degrees();
    // Adding 180 degrees gives the reciprocal course, so the start lies 8 nm back along the
    // inbound track.
    const LatLonPair start =
        destinationPoint(entry.position(), (trackDegrees + 180.0) * kRadiansPerDegree, arrivalLeadInNm);
    const double variation = model.variationAt(entry) * kDegreesPerRadian;
    flight.start = {start.latitude().degrees(), start.longitude().degrees(),
                    route.destination()->elevation_ft_.get() + arrivalHeightFt, trackDegrees + variation};
    if (const Corvane::Navigation::Runway* runway = route.destination()->active_runway_)
        flight.runway = runway->id();
    flight.name = testName(flight.destination + "_" +
                           (flight.star.empty() ? "" : flight.star + "_" + flight.starTransition + "_") +
                           flight.approach + "_" + flight.approachTransition);
    return flight;
}

// Each procedure with each transition once; runways taken in turn so that they vary too.
std::vector<ProcedureFlight> chooseFlights(const std::vector<ProcedureFlight>& candidates) {
    std::vector<ProcedureFlight> chosen;
    std::set<std::string> covered;
    std::map<std::string, std::set<std::string>> runwaysUsed;
    const auto key = [](const ProcedureFlight& flight) {
        if (flight.departure)
            return "D " + flight.origin + " " + flight.sid + " " + flight.sidTransition;
        if (!flight.star.empty())
            return "S " + flight.destination + " " + flight.star + " " + flight.starTransition;
        return "A " + flight.destination + " " + flight.approach + " " + flight.approachTransition;
    };
    // The first pass skips a flight whose runway was already used for the same origin and
    // procedure; the second pass fills the keys still uncovered with any runway.
    for (const bool anyRunway : {false, true})
        for (const ProcedureFlight& flight : candidates) {
            const std::string procedure = flight.departure ? flight.sid : flight.star;
            std::set<std::string>& used = runwaysUsed[flight.origin + procedure];
            // `covered` keeps a key from being chosen twice across both passes.
            if (covered.count(key(flight)) != 0 || (!anyRunway && used.count(flight.runway) != 0))
                continue;
            covered.insert(key(flight));
            used.insert(flight.runway);
            chosen.push_back(flight);
        }
    // Sorting by name fixes the order whatever order the routes were enumerated in.
    std::sort(chosen.begin(), chosen.end(),
              [](const ProcedureFlight& a, const ProcedureFlight& b) { return a.name < b.name; });
    return chosen;
}

} // namespace

const std::vector<ProcedureFlight>& sampleRegionFlights() {
    // The static local is built once, on the first call, and the same list is returned afterwards.
    static const std::vector<ProcedureFlight> flights = [] {
        SampleRegion region;
        std::vector<ProcedureFlight> candidates;
        region.forEachSampleRoute([&](const FlightRoute& route, Waypoint&, const std::string&) {
            candidates.push_back(describe(route, region.model()));
        });
        return chooseFlights(candidates);
    }();
    return flights;
}

} // namespace flighttest
