// The ordered, owning list of waypoints behind every airway, procedure and flight plan.
#pragma once

#include "nav/Waypoint.h"

#include <boost/ptr_container/ptr_vector.hpp>
#include <boost/ptr_container/serialize_ptr_vector.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {

class KeptLegs;

class Route {
public:
    Route();
    // Copies clone every element; assignment does not refresh the leg data, and reuses the plain
    // waypoints it holds (all or nothing: a failed assignment leaves the route as it was).
    Route(const Route& other);
    Route& operator=(const Route& other);
    // Moves take the elements over without copying them; the source is left empty.
    Route(Route&& other) noexcept;
    Route& operator=(Route&& other) noexcept;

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

    // Changes whenever a leg's length or a waypoint's predicted altitude, speed, Mach, leg fuel or leg time
    // changes, and with every copy, to a value no other route takes: equal serials mean that what a
    // prediction pass reads of these is as it was.
    std::uint64_t predictionInputsSerial() const { return prediction_inputs_serial_; }

    // Appends a clone and refreshes the leg data.
    void appendWaypoint(const Waypoint& waypoint);
    // Takes the waypoints over, in order, with the leg data that appending a clone of each in turn would
    // leave (each refresh reads the next leg's track of the refresh before), in two refreshes instead of
    // one per waypoint.
    void appendWaypoints(std::vector<std::unique_ptr<Waypoint>>&& waypoints);
    // Inserts a clone before `position` (0 to size). A via of "DELETE" empties the clone's airway name,
    // another non-empty via replaces it. `cut` removes the waypoints up to a later waypoint of the same
    // ident; `merge` merges equal neighbours. Throws std::out_of_range "Position in flightplan to insert
    // waypoint is invalid" past the end, "Cannot insert waypoint" for a negative position.
    void insertWaypoint(const Waypoint& waypoint, int position, const std::string& via, bool merge, bool cut);
    // Takes the waypoints over, in order, before `position` (0 to size), moving the list once however
    // many they are, and refreshes the leg data once; std::out_of_range as insertWaypoint.
    void insertWaypoints(std::vector<std::unique_ptr<Waypoint>>&& waypoints, int position);
    // Deletes the waypoints whose flag is set (one flag a waypoint), in one pass over the list, and
    // refreshes the leg data once: a long run of deletions costs what the list's length does.
    // std::out_of_range "Cannot delete waypoint" for flags that are not one a waypoint, the list unchanged.
    void deleteWaypoints(const std::vector<bool>& doomed);
    // Removes the second of each pair of equal neighbours, whose restriction the first takes as
    // mergeRestriction says; in one pass over the list.
    void mergeDuplicates();
    bool contains(const Waypoint& waypoint) const;
    // Both are in the list and the last copy of `first` comes before the last copy of `second`.
    bool isBefore(const Waypoint& first, const Waypoint& second) const;

    boost::ptr_vector<Waypoint> wpt_list_; // owns its elements; never holds null

protected:
    // Makes the rest of its scope one change of the list: a route that holds its leg data refresh back (a
    // flight route) refreshes once when the outermost change ends, not after each insertion or deletion.
    class OneChange {
    public:
        explicit OneChange(Route& route) : route_(route) { route_.holdRefresh(); }
        ~OneChange() { route_.releaseRefresh(); }
        OneChange(const OneChange&) = delete;
        OneChange& operator=(const OneChange&) = delete;

    private:
        Route& route_;
    };
    virtual void holdRefresh() {}
    // Never throws: a refresh that fails is left to the route's next one.
    virtual void releaseRefresh() noexcept {}
    // `count` waypoints were put in at `position` / the flagged waypoints are about to go (one flag a
    // waypoint): what the route keeps by index moves along with the list.
    virtual void waypointsInserted(std::size_t /*position*/, std::size_t /*count*/) {}
    virtual void deletingWaypoints(const std::vector<bool>& /*doomed*/) {}

    // Every route's serials draw from one count.
    static std::uint64_t nextSerial();
    void notePredictionInputs() { prediction_inputs_serial_ = nextSerial(); }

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
    // After a refresh from `fromIndex` whose legs had the tracks `tracksBefore` (radians, one a leg) before
    // it: the legs whose turn read a track of the leg after them that the refresh then changed are refreshed
    // again, which gives what a second refresh of every leg gives.
    void refreshTurnsOntoChangedTracks(int fromIndex, const std::vector<double>& tracksBefore,
                                       KeptLegs* kept);
    // Of two equal waypoints, the one kept takes the other's altitude restriction when it has none; a
    // procedure's fix merged into a copy of it that is no procedure's gives it each part of its restriction
    // (speed; altitudes and their kind) that the copy has none of. An approach's fix merged into an
    // earlier copy gives it its flags (the final approach fix's among them), and, into an arrival's, each
    // part of its restriction that the approach gives.
    static void mergeRestriction(Waypoint& kept, const Waypoint& dropped);

private:
    std::uint64_t prediction_inputs_serial_;
    void assignWaypoints(const boost::ptr_vector<Waypoint>& from);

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
