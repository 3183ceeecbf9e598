// What a flight route keeps of each frame's leg work, so that the next frame computes again only what
// its inputs changed: the geometry of each leg, the course and length of each leg, and when the VIA/TO
// list was built. Legs and measures are kept by value and compared bit for bit with what their
// computation would read now, so that no edit has to say what it changed and a copy of the route keeps
// them too.
#pragma once

#include "nav/AircraftState.h"
#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace Corvane {
namespace Navigation {

// The geometry a leg computation writes: what a route keeps of it, and what a computation that fails
// midway is undone to.
struct ComputedLeg {
    ComputedLeg() = default;
    explicit ComputedLeg(const Waypoint& leg);
    void restore(Waypoint& leg) const;
    // What differs bit for bit, by name ("turn entry, turn centre"); empty when nothing does.
    std::string differencesFrom(const ComputedLeg& other) const;

    Waypoint::LegData leg_data;
    LatLonPair position;
    LatLonPair leg_start;
    LatLonPair turn_entry;
    units::NauticalMiles turn_anticipation;
    units::NauticalMiles turn_radius;
    LatLonPair turn_centre;
    bool active_track_set = false;
};

// The true course from one point to another and the distance between them, each measured once.
struct LegMeasure {
    static LegMeasure between(const LatLonPair& from, const LatLonPair& to);

    LatLonPair from;
    LatLonPair to;
    Geometry::Angle<5> course;
    units::NauticalMiles distance;
};

class KeptLegs {
public:
    // While a check is set, everything that would be kept is also computed in full and compared with
    // what is kept: how the tests see kept work equal to a full computation on every frame. The
    // route's own results are those of the kept work.
    struct Check {
        // What was kept and compared.
        std::uint64_t legs = 0;
        std::uint64_t measures = 0;
        std::uint64_t viaToLists = 0;
        std::uint64_t differenceCount = 0;
        std::vector<std::string> differences; // the first few
    };
    static void setCheck(Check* check);

    // Computes leg `index` as the route does (`active`, the state, its neighbours), unless `mayKeep`,
    // its class leaves its leg to Waypoint's own computation, the next leg can say what the turn onto it
    // reads of it, and everything that computation reads of the leg and its neighbours is bit for bit
    // what it read at the leg's last computation: the leg then takes the geometry that computation gave. A
    // computation that throws leaves the leg's geometry as it was, throws on, and is tried again on the next
    // call.
    void computeLeg(std::size_t index, Waypoint& leg, bool active, const AircraftState& state,
                    Waypoint* previous, Waypoint* next, bool mayKeep);

    // The course from `from` to `to` and the distance between them for leg `index`, measured again only
    // when either point moved.
    LegMeasure measure(std::size_t index, const LatLonPair& from, const LatLonPair& to);

    // Builds the VIA/TO list with `build` when the route was edited or, since the last build, sequenced
    // or changed in length.
    void refreshViaToList(bool edited, std::uint32_t activeIndex, std::size_t size,
                          std::vector<std::string>& list, const std::function<void()>& build);
    // A route read from a file has the file's list: the next refresh builds it again.
    void forgetViaToList() { via_to_built_ = false; }

private:
    // Everything Waypoint's own computation reads of a leg that is not active, and of its neighbours;
    // compared bit for bit, as it holds nothing but doubles and two words (flags, the next leg's class).
    struct Inputs {
        Inputs() = default;
        Inputs(const Waypoint& leg, const Waypoint* previous, const Waypoint* next,
               const Waypoint::TurnOntoInputs& turnOnto);
        bool operator==(const Inputs& other) const;

        double track = 0.0;
        double distance = 0.0;
        double turn = 0.0;
        double latitude = 0.0;
        double longitude = 0.0;
        // Where the computation plans no turn it leaves the turn centre as it was.
        double turn_centre_latitude = 0.0;
        double turn_centre_longitude = 0.0;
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

    std::vector<Leg> legs_;
    std::vector<Measured> measures_;
    bool via_to_built_ = false;
    std::uint32_t via_to_active_index_ = 0;
    std::size_t via_to_size_ = 0;
};

} // namespace Navigation
} // namespace Corvane
