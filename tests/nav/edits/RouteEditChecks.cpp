/*
 * Checks a flight route after an edit: indices and finite positions, links to legs and aircraft
 * states that must still be its own, and the computation of its legs. For the last, frames with
 * the aircraft still must bring the legs from the active one on to rest. One more frame on a copy
 * must give the same results bit for bit, and so must settling a copy whose earlier results were
 * overwritten with other values. Results compare the computed leg, the predicted ETA and fuel, the
 * distance to go and the VIA/TO list. `legKindOf` names a leg's kind for coverage, and `routeText`
 * and `firstDifference` let a refused edit be compared against the route before it.
 */
#include "RouteEditChecks.h"

#include "nav/CFCourseToFix.h"
#include "nav/ComputedLeg.h"
#include "nav/DFDirectToFix.h"
#include "nav/FCCourseToDistance.h"
#include "nav/FDFixToDMEDist.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/RFRadiusToFix.h"
#include "nav/RouteFile.h"
#include "nav/Runway.h"
#include "nav/XDXCourseToDMEDist.h"
#include "nav/XIXCourseToIntercept.h"
#include "nav/XRXCourseToRadial.h"
#include "tests/kit/LegPlanted.h"
#include "tests/kit/PlantedWaypoints.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace routeedits {

using namespace Corvane::Navigation;

namespace {

// Frames with the aircraft still within which the legs must come to rest.
constexpr int kSettleFrames = 8;

// One leg's results from its type onward; `ident` is carried only to name the leg in a message and
// is not part of equality.
struct LegResult {
    const std::type_info* type;
    std::string ident;
    ComputedLeg computed;
    // What the refresh derives from it: the predicted time and fuel there, and the distance to go.
    double eta_h;
    double fuel_kg;
    double to_go_nm;

    // Bit for bit.
    bool operator==(const LegResult& other) const {
        // Types compare through `type_info`, so the dynamic class must match, and doubles compare
        // by bit pattern rather than by `==`.
        return *type == *other.type && computed == other.computed && bitwise::same(eta_h, other.eta_h) &&
               bitwise::same(fuel_kg, other.fuel_kg) && bitwise::same(to_go_nm, other.to_go_nm);
    }
    std::string differencesFrom(const LegResult& other) const {
        // Field names that differ, comma-separated, starting with those the computed leg reports.
        std::string names = computed.differencesFrom(other.computed);
        const auto differs = [&](double a, double b, const char* name) {
            if (!bitwise::same(a, b))
                names += (names.empty() ? "" : ", ") + std::string(name);
        };
        differs(eta_h, other.eta_h, "ETA");
        differs(fuel_kg, other.fuel_kg, "fuel");
        differs(to_go_nm, other.to_go_nm, "distance to go");
        return names;
    }
};
struct Results {
    std::vector<LegResult> legs;
    std::vector<std::string> via_to;
};

// Every leg from the active one on, as its computation and the leg data refresh left it, and the VIA/TO
// list.
Results resultsOf(const FlightRoute& route) {
    Results results;
    // Only legs from the active one on are taken, so routes with different active indices yield
    // lists of different length.
    for (std::size_t i = route.activeWaypointIndex(); i < route.size(); ++i) {
        const Waypoint& leg = route.waypoints()[i];
        // The raw representations are stored so that the bitwise comparison sees every bit.
        results.legs.push_back({&typeid(leg), leg.id(), ComputedLeg(leg), leg.estimated().overfly_time_.m_rep,
                                leg.estimated().cummulative_fuel_consumed_.m_rep,
                                route.distanceToGo(static_cast<std::uint32_t>(i)).m_rep});
    }
    results.via_to = route.viaToList();
    return results;
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& each : list)
        text += (text.empty() ? "" : " ") + each;
    return text;
}

// The legs about `index` as a table: what each is and what its computation left.
std::string legsAbout(const FlightRoute& route, std::size_t index) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    // A window from two legs before `index` to one after: index 5 shows legs 3 to 6, index 1 shows
    // 0 to 2.
    const std::size_t first = index > 2 ? index - 2 : 0;
    for (std::size_t i = first; i < route.size() && i <= index + 1; ++i) {
        const Waypoint& leg = route.waypoints()[i];
        text << "    " << i << " " << leg.id() << " " << typeid(leg).name() << std::setprecision(5) << " at "
             << leg.position().lat_.degrees() << " " << leg.position().lon_.degrees() << std::setprecision(3)
             << " track " << leg.legData().trkToWpt.degrees() << " length " << leg.legData().distToWptNM.m_rep
             << " turn " << leg.legData().trkAngleDiff.degrees() << " radius " << leg.turnRadiusNm().m_rep
             << " anticipation " << leg.turnAnticipationNm().m_rep << std::setprecision(5) << " leg start "
             << leg.legStart().lat_.degrees() << " " << leg.legStart().lon_.degrees();
        // Both template variants of the intercept leg are tried, since each is a distinct class.
        if (const auto* intercept = dynamic_cast<const XIXCourseToIntercept<5>*>(&leg))
            text << " intercept angle " << intercept->interceptAngle() << " from its fix "
                 << intercept->lengthFromPreviousFixNm();
        if (const auto* intercept = dynamic_cast<const XIXCourseToIntercept<6>*>(&leg))
            text << " intercept angle " << intercept->interceptAngle() << " from its fix "
                 << intercept->lengthFromPreviousFixNm();
        text << "\n";
    }
    return text.str();
}

// The first leg that differs, in words; none when all are alike bit for bit.
std::optional<std::string> differenceOf(const Results& expectedResults, const Results& gotResults,
                                        std::size_t active) {
    const std::vector<LegResult>& expected = expectedResults.legs;
    const std::vector<LegResult>& got = gotResults.legs;
    // A difference in length is reported before any leg, since legs can then not be paired.
    if (expected.size() != got.size())
        return "the routes hold " + std::to_string(expected.size()) + " and " + std::to_string(got.size()) +
               " legs from the active one on";
    for (std::size_t n = 0; n < expected.size(); ++n) {
        if (expected[n] == got[n])
            continue;
        std::ostringstream text;
        // The leg number is offset by `active` so that it indexes the route; differences are got
        // minus expected, with the ETA turned from hours to seconds.
        text << "leg " << active + n << " " << expected[n].ident << " (" << expected[n].type->name()
             << "): " << expected[n].differencesFrom(got[n]) << "; its end "
             << expected[n].computed.position.distanceTo(got[n].computed.position).m_rep
             << " NM apart, turn start "
             << expected[n].computed.leg_start.distanceTo(got[n].computed.leg_start).m_rep
             << " NM apart, ETA " << (got[n].eta_h - expected[n].eta_h) * 3600.0 << " s later, fuel "
             << got[n].fuel_kg - expected[n].fuel_kg << " kg more, distance to go "
             << got[n].to_go_nm - expected[n].to_go_nm << " NM more";
        return text.str();
    }
    // The VIA/TO list is compared only once every leg is alike.
    if (expectedResults.via_to != gotResults.via_to)
        return "the VIA/TO list " + joined(expectedResults.via_to) + " and " + joined(gotResults.via_to);
    return std::nullopt;
}

// Frames with the aircraft still until two in a row leave every leg alike; the legs then, or none when
// they do not come to rest.
std::optional<Results> settle(FlightRoute& route, const AircraftState& state, std::string* moving) {
    // Each frame is compared with the one before it, and the first frame that changes nothing
    // returns its results. If all `kSettleFrames` frames still change something, `moving` keeps
    // the last difference.
    Results last = resultsOf(route);
    for (int frame = 0; frame < kSettleFrames; ++frame) {
        route.updateLegs(state);
        Results now = resultsOf(route);
        const std::optional<std::string> moved = differenceOf(last, now, route.activeWaypointIndex());
        if (!moved)
            return now;
        *moving = *moved;
        last = std::move(now);
    }
    return std::nullopt;
}

// A leg whose end is found by its computation (where a course meets an altitude, a distance, a radial,
// the next leg or the crew's hand), and not kept once found (a distance frozen near the DME).
bool computesItsEnd(const Waypoint& leg) {
    // A DME leg counts only until its distance is frozen, as `isComputed` reports; other legs
    // count when coded on a course other than to a fix, or when they have a start fix.
    if (const auto* dme = dynamic_cast<const XDXCourseToDMEDist<5>*>(&leg))
        return !dme->isComputed();
    if (const auto* dme = dynamic_cast<const XDXCourseToDMEDist<6>*>(&leg))
        return !dme->isComputed();
    if (const auto* dme = dynamic_cast<const FDFixToDMEDist*>(&leg))
        return !dme->isComputed();
    return (leg.codedCourse() && !leg.courseToFix()) || leg.startFix() != nullptr;
}

LatLonPair moved(const LatLonPair& point) {
    // A point 1.3 NM from the given one, used to replace a stored position with another that is
    // plainly wrong.
    return destinationPoint(point, 1.0, units::NauticalMiles(1.3));
}

// Changes the intercept angle and the length from the previous fix only when the leg is this
// variant.
template <int N> void scrambleIntercept(Waypoint& leg) {
    if (auto* intercept = dynamic_cast<XIXCourseToIntercept<N>*>(&leg)) {
        LegPlanted::interceptAngle(*intercept) += 0.2;
        LegPlanted::lengthFromPreviousFixNm(*intercept) += 3.0;
    }
}

// Other results, of an earlier frame, in every leg from the active one on: all its computation and the leg
// data refresh write, but what a leg keeps by design (the start of a direct leg flown, a distance frozen
// near its DME, the track the active leg was entered on, the end of a first leg not flown yet).
void scrambleResults(FlightRoute& route) {
    for (std::size_t i = route.activeWaypointIndex(); i < route.size(); ++i) {
        // `planted` gives write access to the route's leg so that its stored results can be
        // overwritten.
        Waypoint& leg = testkit::planted(route, i);
        setComputed(leg, &ComputedLeg::leg_start, moved(leg.legStart()));
        setComputed(leg, &ComputedLeg::turn_entry, moved(leg.turnEntry()));
        setComputed(leg, &ComputedLeg::turn_centre, moved(leg.turnCentre()));
        setComputed(leg, &ComputedLeg::turn_anticipation,
                    leg.turnAnticipationNm() + units::NauticalMiles(0.7));
        setComputed(leg, &ComputedLeg::turn_radius, leg.turnRadiusNm() + units::NauticalMiles(0.3));
        // No leg ends at the first waypoint: its course and length are nobody's result.
        if (i > 0) {
            leg.setLegData(withField(leg.legData(), &Waypoint::LegData::distToWptNM,
                                     leg.legData().distToWptNM + units::NauticalMiles(1.5)));
            leg.setLegData(withField(
                leg.legData(), &Waypoint::LegData::trkToWpt,
                Corvane::Geometry::Angle<3>(std::fmod(leg.legData().trkToWpt.rad() + 0.3, 2.0 * M_PI))));
        }
        // The turn angle is negated rather than shifted, so any nonzero value changes.
        leg.setLegData(withField(leg.legData(), &Waypoint::LegData::trkAngleDiff,
                                 Corvane::Geometry::Angle<0>(-leg.legData().trkAngleDiff.rad())));
        // The route's first leg, not flown yet, has nothing to start from: it keeps its end.
        if (computesItsEnd(leg) && (i > 0 || i == route.activeWaypointIndex()))
            leg.setPosition(moved(leg.position()));
        scrambleIntercept<5>(leg);
        scrambleIntercept<6>(leg);
        if (auto* arc = dynamic_cast<RFRadiusToFix*>(&leg)) {
            // Both radials of an arc are turned by 0.1 rad and wrapped into one turn.
            LegPlanted::startRadial(*arc) =
                Corvane::Geometry::Angle<5>(std::fmod(arc->startAngle().rad() + 0.1, 2.0 * M_PI));
            LegPlanted::finalRadial(*arc) =
                Corvane::Geometry::Angle<5>(std::fmod(arc->endAngle().rad() + 0.1, 2.0 * M_PI));
        }
        if (auto* hold = leg.asHold())
            LegPlanted::trueInboundTrack(*hold) += 7;
        // The refresh sums the predicted times and fuel on from the leg before the active one.
        if (i > 0 && i >= route.activeWaypointIndex()) {
            leg.setEstimated(withField(leg.estimated(), &Metadata::overfly_time_,
                                       leg.estimated().overfly_time_ + units::Hours(0.25)));
            leg.setEstimated(withField(leg.estimated(), &Metadata::cummulative_fuel_consumed_,
                                       leg.estimated().cummulative_fuel_consumed_ + units::Kilograms(400.0)));
        }
    }
}

// Either variant, flown on a course or on a heading.
template <template <int> class Leg> bool isEither(const Waypoint& leg) {
    // True for either template instance of the leg class.
    return dynamic_cast<const Leg<5>*>(&leg) != nullptr || dynamic_cast<const Leg<6>*>(&leg) != nullptr;
}

} // namespace

std::string legKindOf(const Waypoint& leg) {
    // The order decides a leg that fits several kinds: the first test that holds names it, and
    // anything unmatched is a plain fix. The names must match those the coverage test expects.
    if (leg.asHold() != nullptr)
        return "hold";
    if (leg.isProcedureTurn())
        return "procedure turn";
    if (leg.asArc() != nullptr)
        return "arc";
    if (leg.interceptCourse())
        return "intercept";
    if (leg.endsAtAltitude())
        return "course to an altitude";
    if (leg.isManualTermination())
        return "manual termination";
    if (isEither<XDXCourseToDMEDist>(leg) || dynamic_cast<const FDFixToDMEDist*>(&leg) != nullptr)
        return "course to a DME distance";
    if (isEither<XRXCourseToRadial>(leg))
        return "course to a radial";
    if (dynamic_cast<const FCCourseToDistance*>(&leg) != nullptr)
        return "course to a distance";
    if (dynamic_cast<const CFCourseToFix*>(&leg) != nullptr)
        return "course to a fix";
    if (dynamic_cast<const DFDirectToFix*>(&leg) != nullptr)
        return "direct to a fix";
    if (leg.asRunway() != nullptr)
        return "runway";
    if (leg.asAirport() != nullptr)
        return "airport";
    return "fix";
}

// A route that cannot be written still yields text that ends with the error, so a refused edit can
// be compared before and after.
std::string routeText(const FlightRoute& route) {
    std::ostringstream text;
    try {
        RouteFile::write(route, text);
    } catch (const std::exception& error) {
        text << "\nnot written: " << error.what();
    }
    return text.str();
}

// Finds the common prefix, then shows up to 200 characters of each text starting up to 120 before
// it: a difference at 300 shows both from 180.
std::string firstDifference(const std::string& before, const std::string& after) {
    std::size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    const std::size_t from = at > 120 ? at - 120 : 0;
    return "before: ..." + before.substr(from, 200) + "...\nafter: ..." + after.substr(from, 200) + "...";
}

std::optional<std::string> brokenInvariant(const FlightRoute& route) {
    const unsigned size = route.size();
    // An empty route must have index 0; any other route must have an index below its size.
    if (size == 0 ? route.activeWaypointIndex() != 0 : route.activeWaypointIndex() >= size)
        return "active index " + std::to_string(route.activeWaypointIndex()) + " in a route of " +
               std::to_string(size);
    if (size == 0 ? route.showIndex() != 0 : route.showIndex() >= size)
        return "shown index " + std::to_string(route.showIndex()) + " in a route of " + std::to_string(size);
    for (unsigned i = 0; i < size; ++i) {
        const Waypoint& leg = route.waypoints()[i];
        if (!std::isfinite(leg.position().lat_.rad()) || !std::isfinite(leg.position().lon_.rad()))
            return "leg " + std::to_string(i) + " " + leg.id() + " has no finite position";
    }
    return std::nullopt;
}

std::optional<std::string> linkToRemovedLeg(const FlightRoute& route, const AircraftState& state) {
    for (std::size_t i = 0; i < route.size(); ++i) {
        const Waypoint& leg = route.waypoints()[i];
        // A leg may have no aircraft state, but any it has must be the flight's own.
        if (leg.aircraftState() != nullptr && leg.aircraftState() != &state)
            return "leg " + std::to_string(i) + " " + leg.id() + " links to another aircraft state";
        if (leg.previousWaypoint() == nullptr)
            continue;
        bool held = false;
        // The link is checked by address against every leg the route holds, so a leg that was
        // copied or removed is caught.
        for (const Waypoint& other : route.waypoints())
            held = held || &other == leg.previousWaypoint();
        if (!held)
            return "leg " + std::to_string(i) + " " + leg.id() + " links to a leg the route no longer holds";
    }
    return std::nullopt;
}

std::optional<Finding> checkComputation(FlightRoute& route, const AircraftState& state) {
    // Taken before settling, as frames could move the active leg.
    const std::size_t active = route.activeWaypointIndex();
    std::string moving;
    const std::optional<Results> settled = settle(route, state, &moving);
    if (!settled) {
        // A difference of the form "leg 12 ..." gives 12 as the table's centre; a length or VIA/TO
        // difference falls back to the active leg.
        const std::size_t at = moving.rfind("leg ", 0) == 0 ? std::stoul(moving.substr(4)) : active;
        std::string frames = "  the route's legs:\n" + legsAbout(route, at);
        // One more frame shows how the legs still move.
        route.updateLegs(state);
        frames += "  a frame later:\n" + legsAbout(route, at);
        // The step is 0 here; the caller puts in its own.
        return Finding{0, "the legs come to rest while nothing changes",
                       "after " + std::to_string(kSettleFrames) + " frames " + moving + "\n" + frames};
    }

    // A copy given a single frame must reach what the route settled to, so nothing may depend on
    // state the copy lacks.
    FlightRoute copy(route);
    copy.updateLegs(state);
    if (const std::optional<std::string> differs = differenceOf(*settled, resultsOf(copy), active))
        return Finding{0, "a copy computes every leg as the route does", *differs};

    // Settling from scrambled results must reach the same legs, so no leg may rest on its own
    // earlier output.
    FlightRoute scrambled(route);
    scrambleResults(scrambled);
    const std::optional<Results> again = settle(scrambled, state, &moving);
    if (!again)
        return Finding{0, "no leg depends on a result of its own of an earlier frame",
                       "from other results the legs do not come to rest: " + moving};
    if (const std::optional<std::string> differs = differenceOf(*settled, *again, active)) {
        // `n` is the first leg that differs, so the tables show both routes around it.
        std::size_t n = 0;
        while (n < settled->legs.size() && n < again->legs.size() && settled->legs[n] == again->legs[n])
            ++n;
        return Finding{0, "no leg depends on a result of its own of an earlier frame",
                       *differs + "\n  the route's legs:\n" + legsAbout(route, active + n) +
                           "  from other results:\n" + legsAbout(scrambled, active + n)};
    }
    return std::nullopt;
}

} // namespace routeedits
