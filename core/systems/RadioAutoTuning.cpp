/*
 * Makes one auto-tuning pass over FMCRadios, reading the IRS position and the navigation database.
 * run first sets the destination ILS, then tunes a procedure navaid or, failing that, a route
 * navaid, and last the auto pair. Each step records its claim in a receiver's TuningMode:
 * tuneFirstAvailable writes only a receiver that is not Manual, and the pair writes only a
 * receiver still in Auto, so an earlier step's tuning holds. A step that finds nothing hands its
 * receivers back to Auto, which frees them for the pair.
 */
#include "core/systems/RadioAutoTuning.h"

#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "core/systems/RadioFrequencies.h"
#include "nav/AFArcToFix.h"
#include "nav/CloserToPosition.h"
#include "nav/FlightRoute.h"
#include "nav/WaypointWithRecNavaid.h"
#include "nav/XDXCourseToDMEDist.h"
#include "nav/XRXCourseToRadial.h"
#include "navdb/NavDatabase.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Navaid;
using Corvane::Navigation::Waypoint;

namespace {

constexpr int finalApproachSpecialFlag = 2;
constexpr double routeNavaidReachNm = 100.0;
constexpr double navaidSearchRadiusNm = 50.0;
constexpr size_t routeNavaidIdentLength = 3;
// With these values the pair search makes at most two passes, at windows of 30 and 60 degrees; 90
// fails the test against 70.
constexpr double firstPairWindowDegrees = 30.0;
constexpr double pairWindowStepDegrees = 30.0;
constexpr double widestPairWindowDegrees = 70.0;

// dynamic_cast yields null for a leg of another class, so each test below falls through to the
// next.
template <class Leg> const Leg* as(const Waypoint& leg) {
    return dynamic_cast<const Leg*>(&leg);
}

} // namespace

// The leg classes keep their navaid in members of their own, so the leg kind is asked here.
int procedureNavaidFrequency(const Waypoint& leg) {
    using namespace Corvane::Navigation;
    // The first class that matches decides; a leg of this class without a recommended navaid gives
    // 0 without trying the others.
    if (const auto* trackToFix = as<WaypointWithRecNavaid>(leg))
        return trackToFix->recommendedNavaid() ? trackToFix->recommendedNavaid()->frequency_ : 0;
    if (const auto* arc = as<AFArcToFix>(leg))
        return arc->dme().frequency_;
    // The instantiations with 5 and 6 are distinct classes, so each is tried on its own.
    if (const auto* courseToDme = as<XDXCourseToDMEDist<5>>(leg))
        return courseToDme->dme().frequency_;
    if (const auto* headingToDme = as<XDXCourseToDMEDist<6>>(leg))
        return headingToDme->dme().frequency_;
    if (const auto* courseToRadial = as<XRXCourseToRadial<5>>(leg))
        return courseToRadial->fix().frequency_;
    if (const auto* headingToRadial = as<XRXCourseToRadial<6>>(leg))
        return headingToRadial->fix().frequency_;
    return 0;
}

void RadioAutoTuning::run(const FlightRoute* activeRoute) {
    // With both receivers manual the whole pass is skipped, so the ILS fields and autotune_pair_
    // keep the previous run's values.
    if (radios_.nav1_mode_ == TuningMode::Manual && radios_.nav2_mode_ == TuningMode::Manual)
        return;
    if (activeRoute != nullptr) {
        const FlightRoute& route = *activeRoute;
        tuneDestinationIls(route);
        // A route whose active index is past its end skips both the procedure and the route step,
        // since waypointAt is only read for an index below the size.
        if (route.activeWaypointIndex() < route.size() && !tuneProcedureNavaid(route))
            tuneRouteNavaid(route);
    }
    // The pair step runs with or without an active route.
    tuneAutoPair();
}

void RadioAutoTuning::tuneDestinationIls(const FlightRoute& route) {
    const Corvane::Navigation::Airport* destination = route.destination();
    if (!destination || !destination->active_runway_) {
        // Both ILS fields are written on every run, so a value from an earlier destination or
        // runway does not linger.
        radios_.ils_frequency_ = -1;
        radios_.ils_course_ = -1;
        return;
    }
    radios_.ils_frequency_ = destination->active_runway_->ils_freq_;
    radios_.ils_course_ = destination->active_runway_->ils_hdg_;
    // On the final approach however the aircraft got there: flying to the fix before it, or to one of its
    // own fixes, which a direct-to to the final approach fix makes the active waypoint at once.
    const auto onFinal = [](const Waypoint* waypoint) {
        return waypoint != nullptr && waypoint->specialFlag() == finalApproachSpecialFlag;
    };
    if (onFinal(route.nextWaypoint()) || onFinal(route.activeWaypoint())) {
        // Nothing in this file sets NAV1 back from Manual, so the ILS stays tuned on later runs,
        // and the procedure, route and pair steps pass NAV1 over.
        radios_.nav1_mode_ = TuningMode::Manual;
        radios_.setNav1IlsFrequency(radios_.ils_frequency_);
        radios_.setNav1Course(radios_.ils_course_);
    }
}

void RadioAutoTuning::tuneFirstAvailable(int frequencyKhz, TuningMode mode) {
    // NAV1 is preferred; when NAV1 takes the mode NAV2 already held, NAV2 drops to Auto, so this
    // function leaves at most one receiver in a given mode.
    if (radios_.nav1_mode_ != TuningMode::Manual) {
        radios_.nav1_mode_ = mode;
        if (radios_.nav2_mode_ == mode)
            radios_.nav2_mode_ = TuningMode::Auto;
        radios_.setNav1VorFrequency(frequencyKhz);
    } else if (radios_.nav2_mode_ != TuningMode::Manual) {
        radios_.nav2_mode_ = mode;
        radios_.setNav2VorFrequency(frequencyKhz);
    }
}

bool RadioAutoTuning::tuneProcedureNavaid(const FlightRoute& route) {
    // This uses the active waypoint, while the route search starts from the from-waypoint.
    const int frequency =
        procedureNavaidFrequency(route.waypointAt(static_cast<int>(route.activeWaypointIndex())));
    if (frequency >= 1) {
        tuneFirstAvailable(frequency, TuningMode::Procedure);
        return true;
    }
    // With no procedure navaid, a receiver left in Procedure mode by an earlier run goes back to
    // Auto, so later steps may retune it.
    for (TuningMode* mode : {&radios_.nav1_mode_, &radios_.nav2_mode_})
        if (*mode == TuningMode::Procedure)
            *mode = TuningMode::Auto;
    return false;
}

void RadioAutoTuning::tuneRouteNavaid(const FlightRoute& route) {
    const Corvane::Navigation::LatLonPair& here = *irs_.position();
    int frequency = 0;
    // The walk stops at the first waypoint that yields a positive frequency; a navaid recorded
    // with frequency 0 does not stop it.
    for (unsigned index = route.fromWaypointIndex(); index < route.size() && frequency <= 0; ++index) {
        const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
        // The negated < test also skips a waypoint whose distance comes out NaN.
        if (waypoint.id().size() != routeNavaidIdentLength ||
            !(waypoint.distanceTo(here).get() < routeNavaidReachNm))
            continue;
        // Only the frequency is wanted: the database's records are looked at, not copied.
        NavaidPointers nearby;
        Corvane::Database::navaidsWithinRadius(nav_database_, waypoint.position(), navaidSearchRadiusNm,
                                               nearby);
        // The first record whose ident equals the waypoint's is taken, whatever kind of navaid it
        // is.
        const auto match = std::find_if(nearby.begin(), nearby.end(),
                                        [&](const Navaid* navaid) { return navaid->id() == waypoint.id(); });
        if (match != nearby.end())
            frequency = (*match)->frequency_;
    }
    if (frequency > 0) {
        tuneFirstAvailable(frequency, TuningMode::Route);
        return;
    }
    // A receiver left in Route mode from an earlier run is released to Auto once the route yields
    // no navaid.
    for (TuningMode* mode : {&radios_.nav1_mode_, &radios_.nav2_mode_})
        if (*mode == TuningMode::Route)
            *mode = TuningMode::Auto;
}

NavaidPointers RadioAutoTuning::pairCandidates() const {
    const Corvane::Navigation::LatLonPair& here = *irs_.position();
    NavaidPointers candidates;
    Corvane::Database::navaidsWithinRadius(nav_database_, here, navaidSearchRadiusNm, candidates);
    // With VOR/DME updating, NDBs and localizers are dropped and both lists from inhibitedNavaids
    // (false and true) apply; otherwise only DME stations stay and only the false list applies.
    if (irs_.vor_dme_nav_) {
        candidates.erase(removeNdbAndLocalizers(candidates), candidates.end());
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        NavaidInhibited(radios_.inhibitedNavaids(false))),
                         candidates.end());
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        NavaidInhibited(radios_.inhibitedNavaids(true))),
                         candidates.end());
    } else {
        candidates.erase(removeNonDmeAndLocalizers(candidates), candidates.end());
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        NavaidInhibited(radios_.inhibitedNavaids(false))),
                         candidates.end());
    }
    // Sorting the pointers orders them as sorting the navaids themselves would: the sort's steps
    // depend only on what the comparisons answer.
    const Corvane::Navigation::CloserToPosition closer(here);
    std::sort(candidates.begin(), candidates.end(),
              [&closer](const Navaid* a, const Navaid* b) { return closer(*a, *b); });
    // The stable partition keeps the distance order inside each group, so the front is the nearest
    // DME station whenever there is one.
    dmeStationsFirst(candidates);
    return candidates;
}

void RadioAutoTuning::tuneAutoPair() {
    const NavaidPointers candidates = pairCandidates();
    // The pair is cleared on every run, so with fewer than two candidates it stays empty and no
    // receiver is retuned.
    radios_.autotune_pair_.clear();
    if (candidates.size() < 2)
        return;
    choosePair(candidates);
    // choosePair leaves a single entry when no candidate crosses within the widest window; then
    // nothing is tuned.
    if (radios_.autotune_pair_.size() < 2)
        return;
    // These refer to the pair's own copies, so they stay valid after further database look-ups.
    const Navaid& first = radios_.autotune_pair_[0];
    const Navaid& second = radios_.autotune_pair_[1];
    const bool nav1Auto = radios_.nav1_mode_ == TuningMode::Auto,
               nav2Auto = radios_.nav2_mode_ == TuningMode::Auto;
    // Only valid VOR channels are written; an invalid one leaves the receiver as it was.
    if (nav1Auto && nav2Auto) {
        radios_.setNav1VorFrequency(first.frequency_);
        radios_.setNav2VorFrequency(second.frequency_);
    } else if (nav1Auto) {
        // With one receiver in Auto, pair[0] is the station held by the other receiver, so the
        // auto receiver takes pair[1].
        radios_.setNav1VorFrequency(second.frequency_);
    } else if (nav2Auto) {
        radios_.setNav2VorFrequency(second.frequency_);
    }
}

void RadioAutoTuning::choosePair(const NavaidPointers& candidates) {
    std::vector<Navaid>& pair = radios_.autotune_pair_;
    const bool nav1Auto = radios_.nav1_mode_ == TuningMode::Auto,
               nav2Auto = radios_.nav2_mode_ == TuningMode::Auto;
    if (nav1Auto && nav2Auto) {
        // With both in Auto, the front candidate, the nearest DME station when there is one,
        // anchors the pair.
        pair.push_back(*candidates.front());
    } else {
        // The receiver the crew or the route tuned sets the first station.
        const std::string& ident = !nav1Auto ? radios_.nav1_ident_ : radios_.nav2_ident_;
        // Both values go through navFrequencyKhz below, so both are read in 10 kHz units; a
        // candidate must match the held frequency and ident.
        const int frequency = !nav1Auto ? radios_.nav1VorFrequency() : radios_.nav2_frequency_.get();
        const auto match = std::find_if(candidates.begin(), candidates.end(), [&](const Navaid* navaid) {
            return navaid->frequency_ == navFrequencyKhz(frequency) && navaid->id() == ident;
        });
        if (match != candidates.end()) {
            pair.push_back(**match);
        } else {
            // The front candidate pushed twice fills the pair, so the crossing search below does
            // not run and tuneAutoPair writes that single station.
            pair.push_back(*candidates.front());
            pair.push_back(*candidates.front());
        }
    }
    const Corvane::Navigation::LatLonPair& here = *irs_.position();
    // Each pass measures candidates against pair.front() and takes the first, in candidate order,
    // strictly inside 90 ± window; at 30 it accepts angles between 60 and 120, so a station at 45
    // fails and is taken at 60 (30 to 150). The anchor itself gives 0 and never qualifies.
    for (double window = firstPairWindowDegrees; pair.size() < 2 && window < widestPairWindowDegrees;
         window += pairWindowStepDegrees) {
        const double firstCourse = here.courseTo(pair.front().position()).degrees();
        const auto crossing = std::find_if(candidates.begin(), candidates.end(), [&](const Navaid* navaid) {
            const double angle =
                crossingAngleDegrees(here.courseTo(navaid->position()).degrees(), firstCourse);
            return angle > 90.0 - window && angle < 90.0 + window;
        });
        if (crossing != candidates.end())
            pair.push_back(**crossing);
    }
}

} // namespace VorlundQ8
