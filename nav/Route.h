// The ordered, owning list of waypoints behind every airway, procedure and flight plan.
#pragma once

#include "nav/Waypoint.h"

#include <boost/ptr_container/ptr_vector.hpp>
#include <boost/ptr_container/serialize_ptr_vector.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>

#include <string>

namespace Corvane {
namespace Navigation {

class KeptLegs;

class Route {
public:
    Route();
    // Copies clone every element; assignment does not refresh the leg data.
    Route(const Route& other);
    Route& operator=(const Route& other);

    // Virtual operations, in this order.
    virtual ~Route();
    // Deletes the element (0 to size - 1) and refreshes the leg data; std::out_of_range
    // "Cannot delete waypoint" for any other index, the list unchanged.
    virtual void deleteWaypoint(int index);
    // std::out_of_range "Invalid Waypoint" unless the index, taken as unsigned, is below the size.
    virtual const Waypoint& waypointAt(int index) const;
    // Leg course, distance and turn angle, predicted time and cumulative fuel from `fromIndex` on.
    virtual void updateLegData(int fromIndex);
    // A heap copy of the same dynamic type, owned by the caller.
    virtual Route* clone() const;

    unsigned size() const { return static_cast<unsigned>(wpt_list_.size()); }

    // Appends a clone and refreshes the leg data.
    void appendWaypoint(const Waypoint& waypoint);
    // Inserts a clone before `position` (0 to size). A via of "DELETE" empties the clone's airway name,
    // another non-empty via replaces it. `cut` removes the waypoints up to a later waypoint of the same
    // ident; `merge` merges equal neighbours. Throws std::out_of_range "Position in flightplan to insert
    // waypoint is invalid" past the end, "Cannot insert waypoint" for a negative position.
    void insertWaypoint(const Waypoint& waypoint, int position, const std::string& via, bool merge, bool cut);
    // Removes the second of each pair of equal neighbours, whose restriction the first takes as
    // mergeRestriction says.
    void mergeDuplicates();
    bool contains(const Waypoint& waypoint) const;
    // Both are in the list and the last copy of `first` comes before the last copy of `second`.
    bool isBefore(const Waypoint& first, const Waypoint& second) const;

    boost::ptr_vector<Waypoint> wpt_list_; // owns its elements; never holds null

protected:
    // Where the aircraft is on the leg it flies: the clock's time and the fuel used now, and how far it
    // has to go to the leg's end; the share of the leg's predicted time and fuel still ahead is that
    // distance's share of the leg's length.
    struct ActiveLegClock {
        std::size_t index = 0;
        units::Hours time;
        units::Kilograms fuelUsed;
        double toGoNm = 0;
        bool wholeLegAhead = false; // the leg's predicted time and fuel are all ahead of the aircraft
    };
    // The leg data refresh of updateLegData, with each leg's course and length kept in `kept` (none:
    // measured anew), of the legs `kept` says may come out otherwise (none: every leg), and the predicted
    // times and fuel from the first leg whose sum `kept` says may come out otherwise.
    // With `clock`, the times and fuel from its leg on run from the aircraft's.
    void refreshLegData(int fromIndex, KeptLegs* kept, const ActiveLegClock* clock = nullptr);
    // Of two equal waypoints, the one kept takes the other's altitude restriction when it has none; a
    // procedure's fix merged into a copy of it that is no procedure's gives it each part of its restriction
    // (speed; altitudes and their kind) that the copy has none of.
    static void mergeRestriction(Waypoint& kept, const Waypoint& dropped);

private:
    void removeUpToLaterCopy(int position, const std::string& ident);
    // Where the leg ending at `index` (above 0) starts.
    LatLonPair legStart(std::size_t index) const;
    // The course, length and turn angle of the leg ending at `index` (above 0), and the turn at the
    // waypoint before it.
    void refreshLegGeometry(std::size_t index, KeptLegs* kept);
    void sumPredictions(std::size_t from, const ActiveLegClock* clock);

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("wpt_list_", wpt_list_);
    }
};

} // namespace Navigation
} // namespace Corvane
