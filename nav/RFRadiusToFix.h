// RF (constant radius arc to fix).
#pragma once

#include "nav/ArcLeg.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {

class RFRadiusToFix : public ArcLeg {
public:
    RFRadiusToFix();
    // Warns on the standard output when the end point lies more than 1 NM off the radius.
    RFRadiusToFix(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                  const Waypoint& centre, units::NauticalMiles radius, Geometry::Angle<0> sweepAngle,
                  const std::string& name, const std::string& country);
    ~RFRadiusToFix() override;
    RFRadiusToFix* clone() const override;
    bool keepsOwnTurnAngle() const override;

    // Keeps both radials and the leg's track (the true tangent at the arc's start) current. Throws
    // std::runtime_error "No turn dir given ar AFLeg<ident>" before changing anything when the turn is
    // neither left nor right.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;

    Waypoint centre() const override;
    units::NauticalMiles radius() const override;
    Geometry::Angle<5> startAngle() const override;
    Geometry::Angle<5> endAngle() const override;

    Geometry::Angle<0> sweepAngle() const { return sweep_angle_; }

private:
    Waypoint center_;
    units::NauticalMiles radius_;
    Geometry::Angle<0> sweep_angle_;
    Geometry::Angle<5> start_radial_; // magnetic, from the centre to the arc's start
    Geometry::Angle<5> final_radial_; // magnetic, from the centre to the arc's end
    friend struct LegPlanted;         // tests plant states no frame or record builds

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("center_", center_);
        archive& make_nvp("radius_", radius_);
        archive& make_nvp("sweep_angle_", sweep_angle_);
        archive& make_nvp("start_radial_", start_radial_);
        archive& make_nvp("final_radial_", final_radial_);
    }
};

} // namespace Navigation
} // namespace Corvane
