// AF (DME arc to fix).
#pragma once

#include "nav/ArcLeg.h"
#include "nav/Navaid.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {

class AFArcToFix : public ArcLeg {
public:
    AFArcToFix();
    AFArcToFix(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
               Geometry::Angle<1> startLatitude, Geometry::Angle<2> startLongitude, const Navaid& dme,
               Geometry::Angle<5> startRadial, units::NauticalMiles dmeDistance,
               Geometry::Angle<5> finalRadial, const std::string& name, const std::string& country);
    ~AFArcToFix() override;
    AFArcToFix* clone() const override;
    Interception interceptedAs() const override;

    // Keeps the leg's track at the true tangent of the arc's end. Throws std::runtime_error
    // "No turn dir given ar AFLeg<ident>" before changing anything when the turn is neither left nor right.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;

    Waypoint centre() const override;
    units::NauticalMiles radius() const override;
    Geometry::Angle<5> startAngle() const override;
    Geometry::Angle<5> endAngle() const override;

    const Navaid& dme() const { return dme_; }
    const Waypoint& arcStart() const { return second_wpt_; }

private:
    Navaid dme_;                      // at the centre of the arc
    Waypoint second_wpt_;             // the arc's start as the procedure gives it; not archived
    Geometry::Angle<5> start_radial_; // magnetic
    units::NauticalMiles dme_dist_;   // the arc's radius
    Geometry::Angle<5> final_radial_; // magnetic
    friend struct LegPlanted;         // tests plant states no frame or record builds

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("dme_", dme_);
        archive& make_nvp("start_radial_", start_radial_);
        archive& make_nvp("dme_dist_", dme_dist_);
        archive& make_nvp("final_radial_", final_radial_);
    }
};

} // namespace Navigation
} // namespace Corvane
