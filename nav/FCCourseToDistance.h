// FC (course from a fix for a distance).
#pragma once

#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {

// A leg from a start fix on a magnetic course for a set distance; clone makes a full copy of it.
class FCCourseToDistance : public Waypoint {
public:
    FCCourseToDistance();
    FCCourseToDistance(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                       const Waypoint& fix, Geometry::Angle<5> course, units::NauticalMiles distance,
                       const std::string& name, const std::string& country);
    ~FCCourseToDistance() override;
    FCCourseToDistance* clone() const override;
    const Waypoint* startFix() const override;

    // Ends the given distance from the fix on the course.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    // Always true, whether the leg is active or not.
    bool computesItsOwnLeg(bool active) const override;
    Geometry::Angle<5> inboundCourse(double fraction) const override;

    const Waypoint& fix() const { return fix_; }
    units::NauticalMiles distance() const { return distance_; }
    Geometry::Angle<5> course() const { return hdg_to_hold_; } // magnetic
    bool isComputed() const { return has_been_calculated_; }

private:
    // Held by value, so the leg keeps its own copy of the start fix.
    Waypoint fix_;
    // Measured from the fix along the course, not from the previous waypoint.
    units::NauticalMiles distance_;
    Geometry::Angle<5> hdg_to_hold_; // magnetic
    bool has_been_calculated_ = false;
    friend struct LegPlanted; // tests plant states no frame or record builds

    friend class boost::serialization::access;
    // Archives the base as a plain Waypoint, then the fix, the distance, the course and the
    // calculated flag, in that order. Boost reads back in the same order and under the same names,
    // so a change here changes which archives can be read.
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("fix_", fix_);
        archive& make_nvp("distance_", distance_);
        archive& make_nvp("hdg_to_hold_", hdg_to_hold_);
        archive& make_nvp("has_been_calculated_", has_been_calculated_);
    }
};

} // namespace Navigation
} // namespace Corvane
