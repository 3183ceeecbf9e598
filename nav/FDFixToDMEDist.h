// FD (course from a fix to a DME distance).
#pragma once

#include "nav/Navaid.h"
#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {

class FDFixToDMEDist : public Waypoint {
public:
    FDFixToDMEDist();
    // The DME distance comes before the course, unlike the CD and VD legs.
    FDFixToDMEDist(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                   const Waypoint& fix, const Navaid& dme, units::NauticalMiles dmeDistance,
                   Geometry::Angle<5> course, const std::string& name, const std::string& country);
    ~FDFixToDMEDist() override;
    FDFixToDMEDist* clone() const override;
    const Waypoint* startFix() const override;

    // Steps from the fix along the course in 0.5 NM until the DME distance is crossed.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;
    Geometry::Angle<5> inboundCourse(double fraction) const override;

    const Waypoint& fix() const { return fix_; }
    const Navaid& dme() const { return dme_; }
    units::NauticalMiles dmeDistance() const { return dme_distance_; }
    Geometry::Angle<5> course() const { return hdg_to_hold_; } // magnetic
    bool isComputed() const { return has_been_calculated_; }

private:
    Waypoint fix_;
    Navaid dme_;
    units::NauticalMiles dme_distance_;
    Geometry::Angle<5> hdg_to_hold_; // magnetic
    bool has_been_calculated_ = false;
    friend struct LegPlanted; // tests plant states no frame or record builds

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("fix_", fix_);
        archive& make_nvp("dme_", dme_);
        archive& make_nvp("dme_distance_", dme_distance_);
        archive& make_nvp("hdg_to_hold_", hdg_to_hold_);
        archive& make_nvp("has_been_calculated_", has_been_calculated_);
    }
};

} // namespace Navigation
} // namespace Corvane
