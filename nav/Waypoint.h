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
class HMHoldingToManualTermination;
class LegTurn;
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
    // keeps from frame to frame. A route computes such a leg on every frame; it keeps the leg of any other
    // while all that computation reads stays the same (KeptLegs).
    virtual bool computesItsOwnLeg(bool active) const;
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

    Airport* asAirport() { return const_cast<Airport*>(std::as_const(*this).asAirport()); }
    HMHoldingToManualTermination* asHold() {
        return const_cast<HMHoldingToManualTermination*>(std::as_const(*this).asHold());
    }
    bool isHold() const { return asHold() != nullptr; }
    bool isManualTermination() const { return manualTerminationCourse().has_value(); }

    LatLonPair position() const { return lat_lon_; }
    Geometry::Angle<1> latitude() const { return lat_lon_.lat_; }
    Geometry::Angle<2> longitude() const { return lat_lon_.lon_; }
    std::string id() const { return id_; }
    std::string name() const { return name_; }
    std::string viaId() const { return via_id_; }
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

protected:
    // The variation (radians, positive west) at `where` from the state's magnetic model; 0 without one.
    static double variationAt(const AircraftState* state, const Waypoint& where);
    // The turn joining the leg that ends here to the next one (radius, anticipation, centre, leg start and
    // turn entry, LegTurn), for a leg that has just moved its end.
    void computeTurn(bool active, const AircraftState* state, const Waypoint* previous, const Waypoint* next);

private:
    // On the active leg, the track from where the aircraft was when the leg became active.
    void computeActiveLegTrack(const AircraftState& state, const Waypoint* next);
    // No turn at all: the next leg starts here.
    void planNoTurn();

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
