// The polymorphic base of every fix, navaid, airport, runway and ARINC 424 leg.
#pragma once

#include "nav/AircraftState.h"
#include "nav/Angle.h"
#include "nav/LatLonPair.h"
#include "nav/Units.h"
#include "nav/WaypointCodes.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <optional>
#include <string>
#include <utility>

namespace Corvane {
namespace Navigation {

class Airport;
class ArcLeg;
class DrawnPath;
struct DrawnPathStep;
class HMHoldingToManualTermination;
class LegTurn;
struct WayToNext;
class Navaid;
class Runway;

// Flight data at a waypoint, flown (actual) or predicted (estimated).
class Metadata {
public:
    units::Knots speed_kts_;
    float mach_ = 0.0f;
    units::Feet altitude_ft_;
    units::Hours overfly_time_; // time of day
    units::Kilograms fuel_use_on_leg_;
    units::Hours time_on_leg_;
    units::Kilograms cummulative_fuel_consumed_;

private:
    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("speed_kts_", speed_kts_);
        archive& make_nvp("mach_", mach_);
        archive& make_nvp("altitude_ft_", altitude_ft_);
        archive& make_nvp("overfly_time_", overfly_time_);
        archive& make_nvp("fuel_use_on_leg_", fuel_use_on_leg_);
        archive& make_nvp("time_on_leg_", time_on_leg_);
        archive& make_nvp("cummulative_fuel_consumed_", cummulative_fuel_consumed_);
    }
};

class Waypoint {
public:
    // The leg that ends at this waypoint.
    class LegData {
    public:
        Geometry::Angle<3> trkToWpt;      // true track
        units::NauticalMiles distToWptNM; // 0 for a manual-termination leg
        Geometry::Angle<0> trkAngleDiff;  // next leg's track minus this one, positive right

    private:
        friend class boost::serialization::access;
        template <class Archive> void serialize(Archive& archive, unsigned int) {
            archive& boost::serialization::make_nvp("trkToWpt", trkToWpt);
            archive& boost::serialization::make_nvp("distToWptNM", distToWptNM);
            archive& boost::serialization::make_nvp("trkAngleDiff", trkAngleDiff);
        }
    };

    class Restrictions {
    public:
        units::Knots speed_restriction_kts_; // 0: none
        SpeedRestriction speed_restriction_type_ = SpeedRestriction::None;
        units::Feet altitude_restriction1_ft_; // also the target of altitude-terminated legs
        units::Feet altitude_restriction2_ft_;
        AltitudeRestriction altitude_restriction_type_ = AltitudeRestriction::At;
        bool overfly_restriction_ = false;
        TurnDirection turn_restriction_ = TurnDirection::None;
        int bank_limit_deg_ = 25;

    private:
        friend class boost::serialization::access;
        template <class Archive> void serialize(Archive& archive, unsigned int) {
            using boost::serialization::make_nvp;
            archive& make_nvp("speed_restriction_kts_", speed_restriction_kts_);
            archive& make_nvp("speed_restriction_type_", speed_restriction_type_);
            archive& make_nvp("altitude_restriction1_ft_", altitude_restriction1_ft_);
            archive& make_nvp("altitude_restriction2_ft_", altitude_restriction2_ft_);
            archive& make_nvp("altitude_restriction_type_", altitude_restriction_type_);
            archive& make_nvp("overfly_restriction_", overfly_restriction_);
            archive& make_nvp("turn_restriction_", turn_restriction_);
            archive& make_nvp("bank_limit_deg_", bank_limit_deg_);
        }
    };

    // A leg no longer than this has no direction of its own: no turn is planned onto it, and it keeps
    // the track it is entered on.
    static constexpr double kShortestLegWithDirectionNm = 0.2;

    Waypoint();
    Waypoint(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
             const std::string& name, const std::string& country);
    // Copies every member except the borrowed previous waypoint and aircraft state, which would
    // dangle once the source's route is gone; the next leg computation sets them again.
    Waypoint(const Waypoint& other);
    Waypoint& operator=(const Waypoint& other);
    virtual ~Waypoint();

    // Virtual operations, in this order.
    // Whether the waypoint takes `altitude` as its predicted altitude (a leg that ends at an altitude takes
    // none below it).
    virtual bool takesEstimatedAltitude(units::Feet altitude) const;
    void setEstimatedAltitude(units::Feet altitude);
    // A class that overrides this says in computesItsOwnLeg when it computes more than Waypoint does.
    virtual void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next);
    // Magnetic course of the leg at `fraction` (0 leaving the previous waypoint, 1 arriving here).
    virtual Geometry::Angle<5> inboundCourse(double fraction) const;
    virtual units::NauticalMiles turnAnticipationDistance() const;
    virtual units::NauticalMiles turnRadius() const;
    virtual Geometry::Angle<1> turnCentreLatitude() const;
    virtual Geometry::Angle<2> turnCentreLongitude() const;
    virtual LatLonPair legStartPoint() const;
    // Where the line drawn out of this waypoint starts when the drawn path starts here: where its turn
    // onto the next leg ends, unless that lies far off (a leg behind the aircraft that was never computed,
    // a direct-to's present position), then the waypoint itself.
    LatLonPair drawnPathStart() const;
    virtual Geometry::Angle<1> legStartLatitude() const;
    virtual Geometry::Angle<2> legStartLongitude() const;
    virtual Geometry::Angle<1> turnEntryLatitude() const;
    virtual Geometry::Angle<2> turnEntryLongitude() const;
    // A heap copy of the most derived class, owned by the caller.
    virtual Waypoint* clone() const;

    // What the waypoint is and how its leg is flown, answered by the class itself so that no caller
    // needs to find it out by casting. The airport, runway, arc (AF, RF: centre, radius, direction)
    // or hold (HM, HA) this is; null for anything else.
    virtual const Airport* asAirport() const;
    virtual const Runway* asRunway() const;
    virtual const ArcLeg* asArc() const;
    virtual const HMHoldingToManualTermination* asHold() const;
    virtual const Navaid* asNavaid() const;
    // A procedure turn (PI); like a hold it never equals another waypoint.
    virtual bool isProcedureTurn() const;
    // A leg that ends where the climb reaches its altitude (FA, CA, VA).
    virtual bool endsAtAltitude() const;
    // A leg flown on a course or heading until the crew ends it (FM, VM): that course or heading,
    // magnetic; none for any other leg.
    virtual std::optional<Geometry::Angle<5>> manualTerminationCourse() const;
    // A course to a fix (CF): the magnetic course the guidance flies into the fix; none otherwise.
    virtual std::optional<Geometry::Angle<5>> courseToFix() const;
    // An intercept leg (CI, VI): the course it flies, taken as its track, and its turn onto the leg it
    // intercepts (radians, positive right); none for any other leg.
    struct InterceptCourse {
        double courseRadians;
        double turnRadians;
    };
    virtual std::optional<InterceptCourse> interceptCourse() const;
    // How an intercept leg before this one finds its end, from what is known of this leg before the
    // intercept ends: where its course meets the course this leg arrives on, which is its own (CF, FA, FC,
    // FD, RF); on this DME arc (AF); halfway to this leg's fix, which this leg flies to from wherever the
    // intercept ends (a fix, DF, TF, a hold or procedure turn at a fix); or, before a leg that itself starts
    // where the intercept ends and ends where something happens (CA, CD, CR, FM and their heading forms)
    // or a discontinuity, nowhere but where the intercept starts.
    enum class Interception { ArrivalCourse, DmeArc, HalfwayToFix, AtItsStart };
    virtual Interception interceptedAs() const;
    // Arcs and holds set their own inbound track (LegData::trkToWpt); the route does not take it from
    // the positions.
    virtual bool hasOwnInboundTrack() const;
    // Whether the leg, computed as the active leg or not, is computed by more than Waypoint's own
    // computation from the leg and its neighbours: from the aircraft, a fix or navaid of its own, or what it
    // keeps from frame to frame. A route keeps the leg of any other while all that computation reads stays
    // the same (KeptLegs); such a leg it keeps only as ownLegInputs says.
    virtual bool computesItsOwnLeg(bool active) const;
    // What the own computation of a leg that computesItsOwnLeg reads besides what Waypoint's reads (the
    // leg's position, its neighbours, the magnetic model at their places), as values a route compares from
    // frame to frame to keep the leg; none when it reads more than values can say (the aircraft, a fix of
    // its own, what it keeps from frame to frame), and the leg is computed on every frame.
    struct OwnLegInputs {
        double values[4] = {};
    };
    virtual std::optional<OwnLegInputs> ownLegInputs(bool active, const Waypoint* previous) const;
    // Whether Waypoint's own computation of the active leg reads where the aircraft is (`state`'s present
    // position): for the leg's track until the leg has one, and near its fix, where the leg takes the
    // aircraft's altitude as its predicted one. It always reads the ground speed, which sizes the turn.
    bool activeLegReadsAircraftPlace(const AircraftState& state) const;
    // Whether a turn onto the next leg is planned at this waypoint.
    virtual bool turnsOntoNextLeg() const;
    // Plans the turn at the waypoint before this leg onto this leg: each kind of leg knows how it is
    // joined. A leg that leaves that waypoint on the course to its own fix is joined on that course.
    virtual void planTurnOnto(LegTurn& turn) const;
    // What planTurnOnto reads of this leg and the aircraft besides this leg's position, track, length
    // and kind, as values a route compares from frame to frame to keep the turn; none when it reads more
    // than that, and the turn onto this leg is planned on every frame.
    struct TurnOntoInputs {
        double course = 0.0;
        double lengthNm = 0.0;
        double variation = 0.0;
    };
    virtual std::optional<TurnOntoInputs> turnOntoInputs(const Waypoint& at,
                                                         const AircraftState* state) const;
    // An RF leg keeps the turn angle at its end that its own leg computation sets.
    virtual bool keepsOwnTurnAngle() const;
    // The magnetic course or heading a procedure leg is coded with, and whether it is flown as a track
    // (FA, CA, CI, CF, CD, FM; VA, VI, VD, VM by heading) or to a radial (CR, VR); none for other legs.
    struct CodedCourse {
        enum class Kind { Track, Heading, InboundCourse, InboundHeading };
        Kind kind;
        double radians;
    };
    virtual std::optional<CodedCourse> codedCourse() const;
    // A leg flown from a fix (FA, FC, FD, FM): that fix; null for any other leg.
    virtual const Waypoint* startFix() const;
    // A direct to a fix (DF) starts where the aircraft was when it turned onto the fix: that point once
    // the leg has been active; none for any other leg, or before.
    virtual std::optional<LatLonPair> directStartPoint() const;
    // The leg's pieces of the drawn path (DrawnPath), in drawing order, as the path reaches it at
    // `step`: the way in, the turn onto the next leg, and whatever the leg draws of its own. Returns where
    // the path goes on to the next leg. Each kind of leg answers for its own drawing and turn.
    virtual LatLonPair appendDrawnPath(const DrawnPathStep& step, DrawnPath& path) const;
    // The drawn path breaks at a discontinuity (its placeholder lies at 0N 0E) and at a leg the crew ends
    // (FM, VM): no symbol marks it, and nothing is drawn from it to the next leg.
    virtual bool breaksDrawnPath() const;

    Airport* asAirport() { return const_cast<Airport*>(std::as_const(*this).asAirport()); }
    HMHoldingToManualTermination* asHold() {
        return const_cast<HMHoldingToManualTermination*>(std::as_const(*this).asHold());
    }
    bool isHold() const { return asHold() != nullptr; }
    bool isManualTermination() const { return manualTerminationCourse().has_value(); }

    // What the crew and the database put in.
    const LatLonPair& position() const { return lat_lon_; }
    Geometry::Angle<1> latitude() const { return lat_lon_.lat_; }
    Geometry::Angle<2> longitude() const { return lat_lon_.lon_; }
    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& countryId() const { return country_id_; }
    const std::string& viaId() const { return via_id_; }
    const Restrictions& restriction() const { return restriction_; }
    WaypointRole role() const { return flag_; }
    int specialFlag() const { return special_flag_; }
    int approachFlag() const { return approach_flag_; }

    void setId(const std::string& ident) { id_ = ident; }
    void setName(const std::string& name) { name_ = name; }
    void setCountryId(const std::string& country) { country_id_ = country; }
    void setViaId(const std::string& via) { via_id_ = via; }
    // Moves the waypoint; its leg is computed again from the new position.
    void setPosition(const LatLonPair& position) { lat_lon_ = position; }
    void setRole(WaypointRole role) { flag_ = role; }
    void setSpecialFlag(int flag) { special_flag_ = flag; }
    void setApproachFlag(int flag) { approach_flag_ = flag; }
    void setRestriction(const Restrictions& restriction) { restriction_ = restriction; }
    void setSpeedRestrictionKts(units::Knots speed) { restriction_.speed_restriction_kts_ = speed; }
    void setSpeedRestrictionType(SpeedRestriction type) { restriction_.speed_restriction_type_ = type; }
    void setAltitudeRestriction1Ft(units::Feet altitude) {
        restriction_.altitude_restriction1_ft_ = altitude;
    }
    void setAltitudeRestriction2Ft(units::Feet altitude) {
        restriction_.altitude_restriction2_ft_ = altitude;
    }
    void setAltitudeRestrictionType(AltitudeRestriction type) {
        restriction_.altitude_restriction_type_ = type;
    }
    void setOverflyRestriction(bool overfly) { restriction_.overfly_restriction_ = overfly; }
    void setTurnRestriction(TurnDirection direction) { restriction_.turn_restriction_ = direction; }
    void setBankLimitDeg(int degrees) { restriction_.bank_limit_deg_ = degrees; }

    // What the leg computation (the leg classes, LegTurn, KeptLegs) makes of the leg that ends here.
    const LegData& legData() const { return leg_cache_data_; }
    bool isActiveLeg() const { return is_active_leg_; }
    Waypoint* previousWaypoint() const { return prev_wpt_; }
    const AircraftState* aircraftState() const { return aircraft_state_; }
    const LatLonPair& legStart() const { return leg_start_point_; }
    const LatLonPair& turnEntry() const { return turn_entry_point_; }
    units::NauticalMiles turnAnticipationNm() const { return turn_anticipation_nm_; }
    units::NauticalMiles turnRadiusNm() const { return turn_radius_nm_; }
    const LatLonPair& turnCentre() const { return turn_centre_; }
    bool activeTrackSet() const { return active_track_set_; }
    // Written by the route when it keeps or restores a leg's computation, and by tests that set up a
    // computed leg by hand.
    void setLegData(const LegData& data) { leg_cache_data_ = data; }

    // Flown and predicted data. The route writes what was flown at a passed waypoint and publishes the
    // prediction pass's results; the alternates list and the present position write their own.
    const Metadata& actual() const { return actual_; }
    const Metadata& estimated() const { return estimated_; }
    void setActual(const Metadata& actual) { actual_ = actual; }
    void setEstimated(const Metadata& estimated) { estimated_ = estimated; }
    units::NauticalMiles distanceTo(const Waypoint& other) const {
        return lat_lon_.distanceTo(other.lat_lon_);
    }
    units::NauticalMiles distanceTo(const LatLonPair& other) const { return lat_lon_.distanceTo(other); }
    Geometry::Angle<5> courseTo(const Waypoint& other) const { return lat_lon_.courseTo(other.lat_lon_); }
    Geometry::Angle<5> courseTo(const LatLonPair& other) const { return lat_lon_.courseTo(other); }
    // Same ident and within 0.05 NM; a hold or a procedure turn never equals anything.
    bool operator==(const Waypoint& other) const;
    bool operator!=(const Waypoint& other) const { return !(*this == other); }
    std::string positionText() const { return lat_lon_.text(); }

protected:
    // Each leg class computes its own leg into these; LegTurn, ComputedLeg, KeptLegs and the route's leg
    // refresh (Route) are the rest of the leg computation.
    friend class Route;
    friend class LegTurn;
    friend struct ComputedLeg;
    friend class KeptLegs;

    LegData leg_cache_data_;
    Restrictions restriction_;
    WaypointRole flag_ = WaypointRole::Plain;
    int special_flag_ = 0; // procedure-file attribute
    int approach_flag_ = 0;
    bool is_active_leg_ = false;
    Waypoint* prev_wpt_ = nullptr;                  // borrowed, set by computeLeg
    const AircraftState* aircraft_state_ = nullptr; // borrowed, set by computeLeg
    LatLonPair leg_start_point_;
    LatLonPair turn_entry_point_;
    units::NauticalMiles turn_anticipation_nm_;
    units::NauticalMiles turn_radius_nm_;
    LatLonPair turn_centre_;
    bool active_track_set_ = false;
    LatLonPair lat_lon_;
    std::string id_;
    std::string name_;
    std::string country_id_;
    std::string via_id_;
    Metadata actual_;
    Metadata estimated_;
    // Set by the route (KeptLegs) only while it computes the leg: the way to the next waypoint as it has
    // measured it, for computeLeg's turn (LegTurn). Never copied.
    const WayToNext* measured_way_to_next_ = nullptr;

    // The variation (radians, positive west) at `where` from the state's magnetic model; 0 without one.
    static double variationAt(const AircraftState* state, const Waypoint& where);
    // The turn joining the leg that ends here to the next one (radius, anticipation, centre, leg start and
    // turn entry, LegTurn), for a leg that has just moved its end; `way` as LegTurn takes it.
    void computeTurn(bool active, const AircraftState* state, const Waypoint* previous, const Waypoint* next,
                     const WayToNext* way = nullptr);
    // For a leg drawn by a pattern of its own (an arc, a hold, a runway, a procedure turn): its turn onto
    // the next leg with, in a turn of more than 90 degrees, the straight piece to where it joins that leg;
    // returns where that turn begins, where the pattern is drawn from. None for the from-waypoint and a
    // discontinuity, which are drawn as any waypoint.
    std::optional<LatLonPair> appendTurnBeforePattern(const DrawnPathStep& step, DrawnPath& path) const;
    // Where the path goes on after such a pattern: where its turn joins the next leg, or, at the end of
    // the route, the pattern's start.
    LatLonPair drawnPathAfterPattern(const DrawnPathStep& step, const LatLonPair& patternStart) const;

private:
    // On the active leg, the track from where the aircraft was when the leg became active.
    void computeActiveLegTrack(const AircraftState& state, const Waypoint* next);
    // No turn at all: the next leg starts here.
    void planNoTurn();
    LatLonPair turnEntryPoint() const { return LatLonPair(turnEntryLatitude(), turnEntryLongitude()); }
    // Where the drawn path into this leg starts: where the turn at `previous` rejoined the leg, or
    // `previous` itself before that turn has been computed.
    static LatLonPair drawnPathStartAfter(const Waypoint& previous);
    // Where the turn here begins: its anticipation before the waypoint on the path in.
    LatLonPair drawnTurnStart(const Waypoint& previous) const;
    // The turn here from `begins` to the start of the next leg, when it meets both.
    void appendDrawnTurn(const DrawnPathStep& step, const LatLonPair& begins, DrawnPath& path) const;

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("lat_lon_", lat_lon_);
        archive& make_nvp("id_", id_);
        archive& make_nvp("name_", name_);
        archive& make_nvp("country_id_", country_id_);
        archive& make_nvp("leg_cache_data_", leg_cache_data_);
        archive& make_nvp("restriction_", restriction_);
        archive& make_nvp("flag_", flag_);
        archive& make_nvp("special_flag_", special_flag_);
        archive& make_nvp("approach_flag_", approach_flag_);
        archive& make_nvp("via_id_", via_id_);
        archive& make_nvp("actual_", actual_);
        archive& make_nvp("estimated_", estimated_);
    }
};

// A copy of a plain value with one member changed: `leg.setEstimated(withField(leg.estimated(),
// &Metadata::altitude_ft_, altitude))`.
template <class Value, class Member, class Given>
Value withField(Value value, Member Value::*member, Given&& given) {
    value.*member = std::forward<Given>(given);
    return value;
}

// Owning pointer containers copy their elements through this (found by argument-dependent look-up).
inline Waypoint* new_clone(const Waypoint& waypoint) {
    return waypoint.clone();
}

// Factories; bearings are true, in degrees.
Waypoint createWaypoint(const LatLonPair& position, const std::string& ident);
Waypoint createPlaceBearingDistanceWaypoint(const Waypoint& reference, double bearingDegrees,
                                            double distanceNm);
Waypoint createPlaceBearingPlaceBearingWaypoint(const Waypoint& first, double firstBearingDegrees,
                                                const Waypoint& second, double secondBearingDegrees);
Waypoint createAlongTrackWaypoint(const Waypoint& from, const Waypoint& to, double fraction);

} // namespace Navigation
} // namespace Corvane
