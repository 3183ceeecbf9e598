// The flight plan: a route between an origin and a destination airport with its departure, arrival
// and approach, the active leg and the VIA/TO list, as the crew and the database put them in; with it
// what is computed from it, read-only to everyone else: the legs' geometry and the predictions, which
// the prediction pass publishes whole, with their vertical points.
#pragma once

#include "nav/AircraftState.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/KeptLegs.h"
#include "nav/Route.h"
#include "nav/Units.h"
#include "nav/VerticalPoints.h"
#include "nav/Waypoint.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {

class Airport;
class Airway;
class Approach;
class HMHoldingToManualTermination;
class MagneticVariation;
class Runway;
class Transition;
template <int N> class StandardRoute;

class FlightRoute : public Route {
public:
    using VerticalPointInfo = Navigation::VerticalPointInfo;

    FlightRoute(Waypoint* presentPosition, MagneticVariation* magneticVariation);
    FlightRoute(const FlightRoute& other);
    FlightRoute& operator=(const FlightRoute& other);
    ~FlightRoute() override;

    // Virtual operations of the route. A deletion, and an insertion, also keeps the active and shown
    // indexes inside the route (a leg put in or taken out behind the active one leaves the same leg
    // active), moves the marked leg along, and forgets where the vertical points lie until the next pass.
    // -1 is the present-position waypoint; any index outside the route otherwise throws
    // std::runtime_error "Negative index requested and no PPOS set".
    const Waypoint& waypointAt(int index) const override;
    // The refresh after every edit: leg data from the leg before the active one, VIA/TO list,
    // pseudo-waypoints.
    void updateLegData(int ignoredIndex) override;
    FlightRoute* clone() const override;

    // Empties the route; the pseudo-waypoints are left as they are.
    void clear();

    // Changes with every edit of the route and every write into a waypoint through its operations, to a
    // value no other route's edit takes: equal serials mean no such change since (a copy keeps it).
    std::uint64_t editSerial() const { return edit_serial_; }
    // The same but for the start of the active leg following the aircraft (keepActiveLegStartOnAircraft):
    // what the crew or the FMS changed in the plan itself.
    std::uint64_t planSerial() const { return plan_serial_; }

    // The route is the one writer of its waypoints: it hands them out to be read, and every change from
    // outside goes through its operations below, which note what the next frame must compute again.
    const boost::ptr_vector<Waypoint>& waypoints() const { return wpt_list_; }

    // Makes the rest of its scope one edit of the route: when an exception leaves the scope, the route is
    // put back as it was when the edit began. Each editing operation below is one edit; edits begun within
    // one are part of it.
    class OneEdit {
    public:
        explicit OneEdit(FlightRoute& route);
        ~OneEdit();
        OneEdit(const OneEdit&) = delete;
        OneEdit& operator=(const OneEdit&) = delete;

    private:
        FlightRoute& route_;
        const FlightRoute* before_ = nullptr; // the route's rollback copy; none within another edit
        int exceptions_;
    };
    // `change` (a callable taking this route) as one edit.
    template <class Change> void asOneEdit(Change&& change) {
        const OneEdit edit(*this);
        change(*this);
    }

    int originIndex() const;
    int destinationIndex() const;
    const Airport* origin() const;
    const Airport* destination() const;

    // The idents the crew chose: origin, destination and procedures; the flight number and the name of
    // the company route the plan was loaded as.
    std::string originId() const { return adep_id_; }
    std::string destinationId() const { return ades_id_; }
    std::string sidId() const { return sid_id_; }
    std::string sidTransitionId() const { return sid_trans_id_; }
    std::string starId() const { return star_id_; }
    std::string starTransitionId() const { return star_trans_id_; }
    std::string approachId() const { return approach_id_; }
    std::string approachTransitionId() const { return approach_trans_id_; }
    std::string flightNumber() const { return flight_number_; }
    std::string companyRouteName() const { return co_name_; }
    std::vector<std::string> viaToList() const { return icao_list_; }
    void setFlightNumber(const std::string& flightNumber) { flight_number_ = flightNumber; }
    void setCompanyRouteName(const std::string& name) { co_name_ = name; }

    const HMHoldingToManualTermination* holdAt(int index) const;
    unsigned holdCountAhead() const;

    // Active and shown index; all on the route's own list, never the present-position waypoint.
    std::uint32_t activeWaypointIndex() const { return active_waypoint_index_; }
    std::uint32_t nextWaypointIndex() const { return active_waypoint_index_ + 1; }
    std::uint32_t fromWaypointIndex() const {
        return active_waypoint_index_ == 0 ? 0 : active_waypoint_index_ - 1;
    }
    // Null when the index is past the end; there is no from-waypoint while the active index is 0.
    const Waypoint* activeWaypoint() const { return elementOrNull(active_waypoint_index_); }
    const Waypoint* fromWaypoint() const { return elementOrNull(active_waypoint_index_ - 1); }
    const Waypoint* nextWaypoint() const { return elementOrNull(active_waypoint_index_ + 1); }
    // std::out_of_range "Active waypoint index beyond list of waypoints." at or past the end.
    void setActiveWaypointIndex(std::uint32_t index);
    // Where a route activated or put in place of the one flown takes over in flight: the end of the leg
    // nearest to `position`, of two equally near the earlier, among the legs from the origin to the
    // destination that join two fixed points (a leg that ends at an altitude, a distance, a radial, an
    // intercept or the crew's hand has no fixed end, nor has a hold, a procedure turn or a discontinuity).
    // None without such a leg.
    std::optional<std::uint32_t> legAheadOf(const LatLonPair& position) const;
    // Makes `index` active where the route takes over in flight (an activation, a route put in place of
    // the one flown). The legs before it, which this route has never flown nor computed, are computed on
    // the next frame as legs ahead are, so that what the route measures from its origin holds.
    void takeOverAt(std::uint32_t index);
    // Records the overfly time of the waypoint passed and makes `index` active; an index past the end is
    // refused as above before anything changes.
    void sequenceTo(std::uint32_t index, double overflyTimeHours);
    // An empty route's active index goes back to 0 (setActiveWaypointIndex refuses every index there).
    void resetActiveWaypointIndex() { active_waypoint_index_ = 0; }
    // A leg its owner keeps track of through the edits (the one a modification began with): its index
    // follows the legs put in and taken out before it, and is none once it is taken out. A copy keeps it.
    void markLeg(std::optional<std::uint32_t> index) { marked_leg_ = index; }
    std::optional<std::uint32_t> markedLeg() const { return marked_leg_; }
    // The waypoint the plan display centres on.
    std::uint32_t showIndex() const { return show_index_; }
    void setShowIndex(std::uint32_t index);
    std::uint32_t clampedShowIndex() const;
    // The STEP key of the plan display: next waypoint, round the end, never before the from-waypoint.
    void stepShowIndex();

    void setOrigin(int index);
    void insertOrigin(const Airport& airport);
    void setDestination(int index);
    void appendDestination(const Airport& airport);
    // A diversion: the route as it is up to where the diversion starts, then `alternate` as the
    // destination; the destination, its arrival and approach and the rest of the route go. The active
    // waypoint stays active, or the alternate takes its place when it was the destination or beyond it.
    void divertTo(const Airport& alternate);
    // The last waypoint a diversion keeps: the active one, or the one before it when the active one is
    // the destination or lies beyond it; -1 for an empty route.
    int diversionStartIndex() const;

    void setSid(const StandardRoute<0>& sid, const std::string& runway);
    void setSidTransition(const Transition& transition);
    void clearSid();
    void setStar(const StandardRoute<1>& star, const std::string& runway);
    void setStarTransition(const Transition& transition);
    void clearStar();
    void setApproach(const Approach& approach, const std::string& runway);
    void setApproachTransition(const Transition& transition, const std::string& runway);
    void clearApproach();

    // Inserts the airway's waypoints after the one at `index` up to `to`; returns how many.
    // std::runtime_error when the airway lacks either end or runs the other way.
    int insertAirway(const Airway& airway, const Waypoint& to, int index);
    void deleteAirway(const std::string& airwayName, const std::string& ident);
    // Every waypoint of that ident flown direct (no airway into it) goes, but the origin and the
    // destination, which can share an ident with a waypoint between them; the waypoint after each becomes
    // direct.
    void deleteDirectWaypoints(const std::string& ident);
    // Flies from the present position straight to a copy of the waypoint at `index`, ahead or behind, or
    // to `fix`, put in at the active waypoint; the waypoints up to a later copy of the target go.
    void directTo(int index);
    void directTo(const Waypoint& fix);
    void buildViaToList();

    // The crew's constraints at a waypoint (an altitude of 0 with no type clears the altitude).
    void setSpeedConstraint(std::size_t index, units::Knots speed);
    void setAltitudeConstraint(std::size_t index, units::Feet altitude, AltitudeRestriction type);
    void clearAltitudeConstraint(std::size_t index);
    // The runway chosen at the origin or the destination (false, nothing changed, where it has none of
    // that ident); none there.
    bool selectOriginRunway(const std::string& ident);
    bool selectDestinationRunway(const std::string& ident);
    void clearOriginRunway();
    void clearDestinationRunway();
    // The waypoint at `index` becomes a direct one: no airway into it.
    void clearAirway(std::size_t index);
    // Where the leg flown now starts, when a crew takes it up from where the aircraft is: the waypoint
    // before the active one moves there, with its altitude and the time it is passed (each when known).
    void startActiveLegAt(const LatLonPair& position, std::optional<units::Hours> overflyTime,
                          std::optional<units::Feet> altitude);
    // The same for a start that follows the aircraft on every frame until the route is flown: a write
    // like any other, but no change of the plan (planSerial stays).
    void keepActiveLegStartOnAircraft(const LatLonPair& position, units::Hours overflyTime);
    // A hold at the present position not yet flown, kept ahead of the aircraft: the hold at `index` and
    // the present-position fix before it move to `position`, and its entry follows the heading.
    void movePresentPositionHold(std::size_t index, const LatLonPair& position, HoldEntry entry);

    // The hold at `index` as the crew enters it on the HOLD page (each makes the hold valid), and the
    // exit they arm; a waypoint that is no hold is left as it is.
    void setHoldInboundCourse(std::size_t index, int degrees);
    void setHoldTurnDirection(std::size_t index, bool left);
    void setHoldLegLengthMinutes(std::size_t index, double minutes);
    void setHoldLegLengthNm(std::size_t index, double nauticalMiles);
    void setHoldSpeedLimit(std::size_t index, int knots);
    void setHoldExitArmed(std::size_t index, bool armed);
    // The guidance's state of the hold it flies at `index`: its entry, and its status (since `atSeconds`,
    // the simulator's time, when the status is timed).
    void setHoldEntry(std::size_t index, HoldEntry entry);
    void setHoldStatus(std::size_t index, HoldStatus status);
    void setHoldStatus(std::size_t index, HoldStatus status, float atSeconds);

    // The performance object's predictions at the waypoint at `index`. The leg fuel and time feed the
    // predicted times and fuel the route derives on its next refresh, from the first leg whose values
    // differ from those it summed last.
    // The waypoint's class may refine the altitude; one already there stays as it is.
    void setPredictedAltitude(std::size_t index, units::Feet altitude) {
        Waypoint& waypoint = wpt_list_[index];
        if (!bitwise::same(waypoint.estimated().altitude_ft_.m_rep, altitude.m_rep)) {
            waypoint.setEstimatedAltitude(altitude);
            predictedAltitudeChanged(index);
            notePredictionInputs();
        }
    }
    void setPredictedSpeed(std::size_t index, units::Knots speed) {
        Waypoint& waypoint = wpt_list_[index];
        if (!bitwise::same(waypoint.estimated().speed_kts_.m_rep, speed.m_rep)) {
            waypoint.setEstimated(withField(waypoint.estimated(), &Metadata::speed_kts_, speed));
            notePredictionInputs();
        }
    }
    void setPredictedMach(std::size_t index, float mach) {
        Waypoint& waypoint = wpt_list_[index];
        if (!bitwise::same(waypoint.estimated().mach_, mach)) {
            waypoint.setEstimated(withField(waypoint.estimated(), &Metadata::mach_, mach));
            notePredictionInputs();
        }
    }
    void setPredictedLeg(std::size_t index, units::Kilograms fuel, units::Hours time) {
        Waypoint& waypoint = wpt_list_[index];
        Metadata predicted = waypoint.estimated();
        if (bitwise::same(predicted.fuel_use_on_leg_.m_rep, fuel.m_rep) &&
            bitwise::same(predicted.time_on_leg_.m_rep, time.m_rep))
            return;
        predicted.fuel_use_on_leg_ = fuel;
        predicted.time_on_leg_ = time;
        waypoint.setEstimated(predicted);
        kept_legs_.predictedLegWritten(index, fuel.m_rep, time.m_rep);
        notePredictionInputs();
    }

    // What one prediction pass gives the route: each waypoint's predicted altitude, speed and Mach, the
    // fuel and time of the leg that ends there, and the vertical points. A pass builds it whole from the
    // route's last one and publishes it whole, so that no reader ever sees half a pass.
    struct PredictedWaypoint {
        double altitudeFt = 0;
        double speedKt = 0;
        float mach = 0;
        double legFuelKg = 0;
        double legTimeH = 0;
    };
    struct Predictions {
        std::vector<PredictedWaypoint> waypoints;
        VerticalPoints verticalPoints;
        // The active leg's time and fuel are those of its part ahead of the aircraft, as the pass found it,
        // rather than of the whole leg.
        bool activeLegFromAircraft = false;
        // On the ground the departure time follows the clock: a pass that read it there carries it, and
        // publishing it sets the route's departure time (see setDepartureTime).
        std::optional<double> departureTimeH;
    };
    Predictions predictions() const;
    // A set built for another shape of the route (an edit in between) is refused with std::runtime_error.
    // The waypoints before `from` are left as they are: the caller knows the set holds what they hold.
    void publishPredictions(const Predictions& predictions, std::size_t from = 0);

    // Brings the leg geometry from the active waypoint on up to date for this frame's aircraft state,
    // bit for bit what computing every leg gives: a leg whose inputs are those of its last computation
    // keeps what that computation gave. A leg whose computation fails keeps its previous geometry and
    // is reported once.
    void updateLegs(const AircraftState& state);

    // Whether the aircraft flies this route now (airborne, the route active): the times and fuel of its
    // active leg and after it then run from the present position's time and fuel used (see sumPredictions).
    void setFlownNow(bool flown) { flown_now_ = flown; }
    bool flownNow() const { return flown_now_; }
    // The active leg's predicted time and fuel are those of its part ahead of the aircraft (see Predictions).
    bool activeLegFromAircraft() const { return active_leg_from_aircraft_; }

    // Nautical miles from the present position; -1 for a vertical point that is not ahead.
    units::NauticalMiles distanceToActiveWaypoint() const;
    units::NauticalMiles distanceToGo(std::uint32_t index) const;
    units::NauticalMiles distanceToDestination() const;
    units::NauticalMiles distanceToTopOfClimb() const;
    units::NauticalMiles distanceToTopOfDescent() const;
    units::NauticalMiles distanceToStepClimb() const;
    // To a point that lies after the waypoint at its index (T/C, FL100, S/C); -1 when it is not ahead.
    units::NauticalMiles distanceToPointAfter(const VerticalPointInfo& point) const;

    // The vertical points of the last predictions published, and the mark the route placed for each (kept
    // where it was while its point is not on the route).
    const VerticalPointInfo& verticalPoint(VerticalPointKind kind) const { return vertical_points_[kind]; }
    const Waypoint& verticalPointMark(VerticalPointKind kind) const {
        return vertical_point_marks_[static_cast<std::size_t>(kind)];
    }

    // Hours; also the predicted time at the origin. Set by a published prediction pass, or by a test.
    double departureTime() const { return departure_time_; }
    void setDepartureTime(double hours);

    // The present-position waypoint (index -1), owned by whoever made the route; may be null.
    const Waypoint* presentPosition() const { return ppos_; }
    void setPresentPosition(Waypoint* presentPosition) { ppos_ = presentPosition; }

    // The route file's form; defined with the file's class registrations.
    template <class Archive> void serialize(Archive& archive, unsigned int version);

private:
    // Tests plant states no edit builds (tests/kit/FlightRoutePlanted.h).
    friend struct FlightRoutePlanted;

    // The plan.
    std::string adep_id_;
    std::string ades_id_;
    std::string sid_id_;
    std::string sid_trans_id_;
    std::string star_id_;
    std::string star_trans_id_;
    std::string approach_id_;
    std::string approach_trans_id_;
    std::uint32_t active_waypoint_index_ = 0;
    std::uint32_t show_index_ = 0;
    std::optional<std::uint32_t> marked_leg_; // see markLeg
    std::vector<std::string> icao_list_;      // VIA, TO, VIA, TO, ...
    std::string flight_number_;
    std::string co_name_;
    double departure_time_ = 0.0;                     // hours
    Waypoint* ppos_ = nullptr;                        // not owned, may be null
    MagneticVariation* magnetic_variation_ = nullptr; // not owned

    // Computed: the vertical points the prediction pass published, and their marks placed on the legs.
    VerticalPoints vertical_points_;
    std::array<Waypoint, kVerticalPointKinds> vertical_point_marks_;
    // One point put in place of what the last pass published.
    void setVerticalPoint(VerticalPointKind kind, std::uint32_t index, units::NauticalMiles distance);

    // Only the route writes its waypoints (see waypoints()).
    using Route::wpt_list_;
    // The waypoints to write, as waypointAt, origin() and destination() find them.
    Waypoint& editableAt(int index);
    Airport* editableOrigin();
    Airport* editableDestination();
    HMHoldingToManualTermination* editableHold(std::size_t index);
    // Runs `edit` on the hold at `index` and notes the write; a waypoint that is no hold is left as it is.
    void editHold(std::size_t index, const std::function<void(HMHoldingToManualTermination&)>& edit);
    // A write into the waypoint at `index` that what its leg and those next to it compute may read.
    void written(std::size_t index);
    // The predicted altitude of the waypoint at `index` changed: a leg whose class computes its own leg
    // may read it, of its own waypoint or of the one before (a course to an altitude).
    void predictedAltitudeChanged(std::size_t index);
    Waypoint* elementOrNull(std::uint32_t index) { return index < size() ? &wpt_list_[index] : nullptr; }
    const Waypoint* elementOrNull(std::uint32_t index) const {
        return index < size() ? &wpt_list_[index] : nullptr;
    }
    // The waypoints at the indexes `doomed` gives true for, deleted in one pass.
    void deleteWhere(const std::function<bool(std::size_t)>& doomed);
    // Those from `first` to `last`, both included; none when `last` is before `first`.
    void deleteRange(int first, int last);
    void deleteRoles(std::initializer_list<WaypointRole> roles);
    // Clones of `waypoints` from `first` up to `end`, but those of the ident `skippedIdent` points to,
    // inserted at `position` in one move of the list; a `via` that is not empty is the clones' airway
    // name. Returns the position after the last one.
    int insertClones(const boost::ptr_vector<Waypoint>& waypoints, std::size_t first, std::size_t end,
                     int position, const std::string& via = "", const std::string* skippedIdent = nullptr);
    // The origin and destination as an edit goes on; an edit that has lost either (a destination with
    // nothing left before it is none) is refused with std::runtime_error.
    Airport& requiredOrigin();
    Airport& requiredDestination();
    // Makes the airport at `index` the only waypoint with the role and `ident` its ident; a waypoint
    // that is no airport leaves the role to none and `ident` empty.
    void assignAirportRole(int index, WaypointRole role, std::string& ident);
    // Inserts each waypoint of the procedure from its `firstLeg` on at `position` on, except one named
    // like the airport; returns the position after the last one inserted.
    int insertProcedureWaypoints(const Route& procedure, int position, const Airport& airport,
                                 std::size_t firstLeg = 0);
    // Whether an approach's runway fix about to be inserted at `position` lies short of the runway's
    // threshold, seen from the waypoint before it.
    bool liesShortOfRunway(const Waypoint& fix, int position, const Runway* runway) const;
    void flyDirectTo(const Waypoint& target);
    // Merges the waypoint at `index` with the next one when they are equal, as Route::mergeDuplicates does.
    void mergeWithNext(int index);
    // Joins the approach transition to the final approach at the first fix both fly, without flying
    // on past it and back.
    void joinApproachTransition();
    // The destination's altitude restriction: the runway fix's it stands for, or none.
    static void setApproachAltitudeRestriction(Waypoint& destination, const Waypoint* runwayFix);
    // The leg data refresh, after an edit of the route or on a frame; and the refresh an edit owes from
    // leg `first` on.
    void refreshRouteData(bool edited);
    void refreshOwed(std::size_t first);
    // Where no turn is planned whatever the tracks say, the turn angle is 0: at the first waypoint, at a
    // runway and at the fix after a discontinuity; at every leg, or at those this frame has written.
    void settleTurnAngles(bool everyLeg = false);
    void placeVerticalPoints();
    // The mark of the vertical point `kind` on the leg that ends at `legEndIndex`.
    void placePseudoWaypoint(VerticalPointKind kind, std::uint32_t legEndIndex, double distanceFromStart);
    static void placePseudoWaypointAt(Waypoint& pseudo, const char* ident, const PseudoWaypointPlace& place);

    // The legs before the active one as legs ahead are computed, each after the one before it, and the
    // leg data of every leg.
    void computeLegsBehind(const AircraftState& state);

    // Failures of leg computations already reported, so that a failing leg is not reported every frame.
    std::set<std::string> reported_leg_failures_;
    // Set by takeOverAt until the next frame computes the legs behind the active one.
    bool legs_behind_uncomputed_ = false;
    KeptLegs kept_legs_;
    std::uint64_t edit_serial_ = 0;
    std::uint64_t plan_serial_ = 0;
    bool flown_now_ = false;
    bool active_leg_from_aircraft_ = false; // see Predictions
    // The clock of the active leg while the route is flown, for this refresh.
    std::optional<ActiveLegClock> activeLegClock() const;
    void noteEdit();
    // The copy an edit rolls back to, kept from edit to edit so that each edit's copy reuses the last
    // one's waypoints; not part of a copy of the route.
    struct RollbackCopy {
        RollbackCopy() = default;
        RollbackCopy(const RollbackCopy&) {}
        RollbackCopy& operator=(const RollbackCopy&) { return *this; }
        std::unique_ptr<FlightRoute> route;
    } rollback_copy_;
    // Whether an edit is under way, and the leg data refresh it owes: a copy or an assignment of the route
    // has neither.
    struct EditUnderWay {
        static constexpr std::size_t noRefreshOwed = static_cast<std::size_t>(-1);
        EditUnderWay() = default;
        EditUnderWay(const EditUnderWay&) {}
        EditUnderWay& operator=(const EditUnderWay&) { return *this; }
        bool open = false;
        int refreshHolds = 0;
        // The first leg whose leg data the refresh owed covers.
        std::size_t refreshOwedFrom = noRefreshOwed;
    } edit_under_way_;
    // An edit's insertions and deletions each ask for a refresh of the whole route's leg data: the route
    // holds them back until its outermost change ends and then refreshes once, and again the turns that
    // read a track the refresh changed, so that each turn reads the next leg's track as the edit left it.
    void holdRefresh() override;
    void releaseRefresh() noexcept override;
    void waypointsInserted(std::size_t position, std::size_t count) override;
    void deletingWaypoints(const std::vector<bool>& doomed) override;
    // The first leg whose leg data a refresh covers: the one before the active leg, which is flown now.
    int firstRefreshedLeg() const;
};

} // namespace Navigation
} // namespace Corvane
