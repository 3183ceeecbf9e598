// CI / VI (course / heading to intercept the next leg).
#pragma once

#include "nav/LegGeometry.h"
#include "nav/WaypointWithRecNavaid.h"

namespace Corvane {
namespace Navigation {

struct LegPlanted;

namespace detail {

// N is 5 for a course (CI), 6 for a heading (VI); both are flown as courses.
template <int N> class XIXCourseToIntercept : public WaypointWithRecNavaid {
public:
    XIXCourseToIntercept();
    XIXCourseToIntercept(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                         Geometry::Angle<N> course, const Navaid* recommendedNavaid, const std::string& name,
                         const std::string& country);
    ~XIXCourseToIntercept() override;
    XIXCourseToIntercept* clone() const override;
    std::optional<CodedCourse> codedCourse() const override;
    // The course or heading, flown as a course, and `intercept_angle_`.
    std::optional<InterceptCourse> interceptCourse() const override;
    // The turn before it ends on its course, made true. It is sized by the length the leg has from the
    // fix before it: sized by the leg's own end, which is found from where the turn ends, the turn and
    // the end would move each other on every frame.
    void planTurnOnto(LegTurn& turn) const override;
    std::optional<TurnOntoInputs> turnOntoInputs(const Waypoint& at,
                                                 const AircraftState* state) const override;
    bool computesItsOwnLeg(bool active) const override;

    // Ends where the course line meets the next leg as Waypoint::interceptedAs says: its own arrival
    // course, a DME arc, halfway to its fix, or where this leg starts.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;

    Geometry::Angle<N> course() const { return crs_; } // magnetic
    // Radians, the course change onto the intercepted leg.
    double interceptAngle() const { return intercept_angle_; }
    // From the fix before this leg to where its course from there ends it.
    double lengthFromPreviousFixNm() const { return length_from_previous_fix_nm_; }

private:
    Geometry::Angle<N> crs_;       // magnetic
    double intercept_angle_ = 0.0; // radians, the course change onto the intercepted leg; not archived
    // From the fix before this leg to where its course from there ends it; not archived.
    double length_from_previous_fix_nm_ = 0.0;
    friend struct Navigation::LegPlanted; // tests plant states no frame or record builds

    FailureReport intercept_failure_; // not archived
    void interceptArc(const Waypoint& from, const Waypoint& next, const AircraftState* state);
    void interceptLeg(const Waypoint& from, const Waypoint& next, double variation);
    void endMidway(const Waypoint& from, const Waypoint& next, double variation, const char* why);
    // Halfway along the great circle from `from` to the next leg's end.
    static LatLonPair midway(const Waypoint& from, const Waypoint& next);
    // The turn from this leg's course onto the course from its end to the next leg's.
    void turnOntoCourseTo(const Waypoint& next, double variation);

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp(
            "WaypointWithRecNavaid", boost::serialization::base_object<WaypointWithRecNavaid>(*this));
        archive& boost::serialization::make_nvp("crs_", crs_);
    }
};

extern template class XIXCourseToIntercept<5>;
extern template class XIXCourseToIntercept<6>;

} // namespace detail

using detail::XIXCourseToIntercept;

} // namespace Navigation
} // namespace Corvane
