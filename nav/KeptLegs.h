// What a flight route keeps of each frame's leg work, so that the next frame computes again only what
// its inputs changed: the geometry of each leg, the course and length of each leg, and when the VIA/TO
// list was built. A frame visits only the legs whose inputs can have changed (LegChanges); a visited leg
// and measure are kept by value and compared bit for bit with what their computation would read now.
#pragma once

#include "nav/AircraftState.h"
#include "nav/ComputedLeg.h"
#include "nav/LatLonPair.h"
#include "nav/LegChanges.h"
#include "nav/LegTurn.h"
#include "nav/VerticalPoints.h"
#include "nav/Waypoint.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace Corvane {
namespace Navigation {

// The true course from one point to another and the distance between them, each measured once.
struct LegMeasure {
    static LegMeasure between(const LatLonPair& from, const LatLonPair& to);

    LatLonPair from;
    LatLonPair to;
    Geometry::Angle<5> course;
    units::NauticalMiles distance;
};

// Where a pseudo-waypoint is placed from: along the leg from `start` to `end`, of the length the route
// records, that distance from the start.
struct PseudoWaypointPlace {
    LatLonPair start;
    LatLonPair end;
    double legLengthNm = 0.0;
    double distanceFromStartNm = 0.0;
};

class KeptLegs {
public:
    // While a check is set, everything that would be kept or not visited is also computed in full and
    // compared with what is kept: how the tests see kept work equal to a full computation on every
    // frame. The route's own results are those of the kept work.
    struct Check {
        // What was kept and compared.
        std::uint64_t legs = 0;
        std::uint64_t measures = 0;
        // Legs computed with the way to the next fix their route had measured.
        std::uint64_t measuredWays = 0;
        std::uint64_t viaToLists = 0;
        // The leg data of every leg after each frame's refresh.
        std::uint64_t legData = 0;
        // The predicted time and fuel of every leg after each frame's refresh.
        std::uint64_t times = 0;
        std::uint64_t pseudoWaypoints = 0;
        std::uint64_t differenceCount = 0;
        std::vector<std::string> differences; // the first few
    };
    static void setCheck(Check* check) { check_ = check; }
    static bool checking() { return check_ != nullptr; }

    // After an edit of the route: the next frame visits every leg.
    void edited() { changes_.edited(); }
    // Between frames `count` legs were put in at `index` of a route of `countBefore` legs / the legs
    // flagged (one flag a leg of the route) are taken out: what is kept of the other legs moves along, so
    // that an edit keeps what it does not change. The moves of one edit are gathered and made at once when
    // the kept work is next read.
    void inserted(std::size_t index, std::size_t count, std::size_t countBefore);
    void erased(const std::vector<bool>& doomed);
    // Between frames the route wrote into leg `index` what a leg computation may read / what the predicted
    // times and fuel of the legs from `index` on are summed from.
    void written(std::size_t index, const Waypoint& leg) {
        makeMoves();
        changes_.written(index, leg);
    }
    void timesChangedFrom(std::size_t index) {
        makeMoves();
        changes_.timesChangedFrom(index);
    }
    void altitudeWritten(std::size_t index) {
        makeMoves();
        changes_.altitudeWritten(index);
    }
    void predictedLegWritten(std::size_t index, double fuelKg, double timeH) {
        makeMoves();
        changes_.predictedLegWritten(index, fuelKg, timeH);
    }
    // A frame of the route `legs`: the leg computations from `active` on, then the leg data refresh.
    void startFrame(const boost::ptr_vector<Waypoint>& legs, std::size_t active, const AircraftState& state);
    void endFrame(const boost::ptr_vector<Waypoint>& legs) { changes_.endFrame(legs); }
    // A frame that stopped halfway: the next one visits every leg.
    void abandonFrame() { changes_.abandonFrame(); }

    // The first leg of `legs` from `from` on that this frame visits: any before `visitedFrom`, and one that
    // anything it reads may have changed for since its last visit. The size of the route when none.
    std::size_t nextToVisit(std::size_t from, std::size_t visitedFrom) {
        return changes_.nextToVisit(from, visitedFrom);
    }
    // Computes leg `index` as the route does (`active`, the state, its neighbours), unless values can say
    // all its computation reads (its class's own inputs, the ground speed on the active leg; nothing of
    // where the aircraft is), the next leg can say what the turn onto it reads of it, and all that is bit
    // for bit what the leg's last computation read: the leg then takes the geometry that computation gave.
    // A computation that throws leaves the leg's geometry as it was, throws on, and is tried again on the
    // next frame.
    void computeLeg(std::size_t index, Waypoint& leg, bool active, const AircraftState& state,
                    Waypoint* previous, Waypoint* next);
    // While a check is set: a leg this frame does not visit, compared with its computation now.
    void compareNotVisited(std::size_t index, const Waypoint& leg, const AircraftState& state,
                           Waypoint* previous, Waypoint* next) const;

    // Whether the leg data of every leg is refreshed: outside a frame (an edit's refresh) and in a frame
    // that visits every leg. Else whether that of leg `index` may come out otherwise; its refresh has run.
    bool refreshesEveryLeg() const { return changes_.refreshesEveryLeg(); }
    bool refreshesLegData(std::size_t index) const { return changes_.mayChangeLegData(index); }
    // The first leg from `from` on whose leg data may come out otherwise; the size of the route when none.
    std::size_t nextToRefresh(std::size_t from) { return changes_.nextToRefresh(from); }
    void legDataRefreshed(std::size_t index, const Waypoint& leg) { changes_.legDataRefreshed(index, leg); }
    // The first leg whose predicted time and fuel may come out otherwise (0 when every leg's may, none when
    // no leg's may); the refresh has summed those of `legs` from `from` on.
    std::size_t timesFrom() const { return changes_.timesFrom(); }
    void timesRefreshed(const boost::ptr_vector<Waypoint>& legs, std::size_t from) {
        makeMoves();
        changes_.timesRefreshed(legs, from);
    }
    // While a check is set: the predicted times and fuel of every leg as this frame left them (`kept`),
    // compared with what summing them over every leg gave (`full`).
    static void compareTimes(const boost::ptr_vector<Waypoint>& full, const std::vector<Metadata>& kept);
    // The legs whose geometry or leg data this frame has written.
    const std::vector<std::uint32_t>& touched() const { return changes_.touched(); }
    // While a check is set: the course and length of a leg whose leg data is not refreshed, compared
    // with a measure now.
    void checkMeasure(std::size_t index, const LatLonPair& from, const LatLonPair& to);
    // While a check is set: the leg data of every leg as this frame left it (`kept`), compared with
    // what a refresh of every leg gave (`full`).
    static void compareLegData(const boost::ptr_vector<Waypoint>& full,
                               const std::vector<Waypoint::LegData>& kept);

    // The course from `from` to `to` and the distance between them for leg `index`, measured again only
    // when either point moved.
    LegMeasure measure(std::size_t index, const LatLonPair& from, const LatLonPair& to);

    // Whether `pseudo`, the route's pseudo-waypoint `which` (the place of its kind), stands where a placement
    // from `place` puts it: its last placement was from there, and it has not been moved since. Its
    // placement.
    bool keepsPseudoWaypoint(std::size_t which, const Waypoint& pseudo,
                             const PseudoWaypointPlace& place) const;
    void placedPseudoWaypoint(std::size_t which, const Waypoint& pseudo, const PseudoWaypointPlace& place);
    // While a check is set: a kept pseudo-waypoint compared with its placement now.
    static void comparePseudoWaypoint(const Waypoint& placed, const Waypoint& kept);

    // Builds the VIA/TO list with `build` when the route was edited or, since the last build, sequenced
    // or changed in length.
    void refreshViaToList(bool edited, std::uint32_t activeIndex, std::size_t size,
                          std::vector<std::string>& list, const std::function<void()>& build);
    // A route read from a file has the file's list: the next refresh builds it again.
    void forgetViaToList() { via_to_built_ = false; }

private:
    void makeMoves() {
        if (moves_gathered_)
            makeGatheredMoves();
    }
    void makeGatheredMoves();
    void startMoves(std::size_t countBefore);
    void computeOrKeep(std::size_t index, Waypoint& leg, bool active, const AircraftState& state,
                       Waypoint* previous, Waypoint* next);
    static void compute(Waypoint& leg, bool active, const AircraftState& state, Waypoint* previous,
                        Waypoint* next, const WayToNext* way);
    std::optional<WayToNext> measuredWayToNext(std::size_t index, const Waypoint& leg, bool active,
                                               const Waypoint* next) const;
    // What the leg's computation reads besides the leg and its neighbours, when values can say it.
    static std::optional<Waypoint::OwnLegInputs>
    ownInputs(const Waypoint& leg, bool active, const AircraftState& state, const Waypoint* previous);

    static Check* check_;

    // Everything Waypoint's own computation reads of a leg and its neighbours, the ground speed on the
    // active leg, and what the leg's class reads besides (Waypoint::ownLegInputs); compared bit for bit, as
    // it holds nothing but doubles and two words (flags, the next leg's class). The turn's centre, radius,
    // anticipation, start and entry are not among them: every way through that computation writes each of
    // them before reading it.
    struct Inputs {
        Inputs() = default;
        Inputs(const Waypoint& leg, bool active, const AircraftState& state, const Waypoint* previous,
               const Waypoint* next, const Waypoint::TurnOntoInputs& turnOnto,
               const Waypoint::OwnLegInputs& own);
        bool operator==(const Inputs& other) const;

        double track = 0.0;
        double distance = 0.0;
        double turn = 0.0;
        double latitude = 0.0;
        double longitude = 0.0;
        // Overflown, active track set, previous and next there, previous overflown or a discontinuity
        // (no turn is planned from one).
        std::uint64_t flags = 0;
        // The turn is planned from the track on which the path arrives: from where the turn at the
        // previous waypoint rejoined the leg, or from that waypoint.
        double previous_turn_entry_latitude = 0.0;
        double previous_turn_entry_longitude = 0.0;
        double previous_latitude = 0.0;
        double previous_longitude = 0.0;
        double next_latitude = 0.0;
        double next_longitude = 0.0;
        double next_track = 0.0;
        double next_distance = 0.0;
        // The next leg's class plans the turn onto it, from what Waypoint::turnOntoInputs gives.
        std::uint64_t next_kind = 0;
        double next_turn_course = 0.0;
        double next_turn_length = 0.0;
        double next_turn_variation = 0.0;
        double ground_speed = 0.0; // on the active leg
        Waypoint::OwnLegInputs own;
    };

    struct Leg {
        const std::type_info* type = nullptr; // null: nothing kept
        Inputs inputs;
        ComputedLeg computed;
    };

    struct Measured {
        bool valid = false;
        LegMeasure measure;
    };

    struct PseudoWaypointPlaced {
        bool valid = false;
        PseudoWaypointPlace place;
        LatLonPair position;
        std::string ident;
    };

    std::vector<Leg> legs_;
    std::vector<Measured> measures_;
    // While moves are gathered: for each leg of the route, the index its kept work has now, or -1 for a
    // leg put in since.
    std::vector<std::int32_t> moved_from_;
    // Also once every leg is taken out, which leaves the list empty.
    bool moves_gathered_ = false;
    PseudoWaypointPlaced pseudo_waypoints_[kVerticalPointKinds];
    LegChanges changes_;
    bool via_to_built_ = false;
    std::uint32_t via_to_active_index_ = 0;
    std::size_t via_to_size_ = 0;
};

} // namespace Navigation
} // namespace Corvane
