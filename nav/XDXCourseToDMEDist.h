// CD / VD (course / heading to a DME distance).
#pragma once

#include "nav/Navaid.h"
#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {
struct LegPlanted;

namespace detail {

template <int N> class XDXCourseToDMEDist : public Waypoint {
public:
    XDXCourseToDMEDist();
    XDXCourseToDMEDist(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                       const Navaid& dme, Geometry::Angle<N> course, units::NauticalMiles dmeDistance,
                       const std::string& name, const std::string& country);
    ~XDXCourseToDMEDist() override;
    XDXCourseToDMEDist* clone() const override;
    std::optional<CodedCourse> codedCourse() const override;

    // Steps along the course in 0.5 NM until the DME distance is crossed; once the start is within
    // 0.8 NM of that distance the end point stays where it was last put.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;

    const Navaid& dme() const { return dme_; }
    units::NauticalMiles dmeDistance() const { return dme_distance_; }
    Geometry::Angle<N> course() const { return hdg_to_hold_; } // magnetic
    bool isComputed() const { return has_been_calculated_; }

private:
    Navaid dme_;
    units::NauticalMiles dme_distance_;
    Geometry::Angle<N> hdg_to_hold_; // magnetic
    bool has_been_calculated_ = false;
    friend struct Navigation::LegPlanted; // tests plant states no frame or record builds

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("dme_", dme_);
        archive& make_nvp("dme_distance_", dme_distance_);
        archive& make_nvp("hdg_to_hold_", hdg_to_hold_);
        archive& make_nvp("has_been_calculated_", has_been_calculated_);
    }
};

extern template class XDXCourseToDMEDist<5>;
extern template class XDXCourseToDMEDist<6>;

} // namespace detail

using detail::XDXCourseToDMEDist;

} // namespace Navigation
} // namespace Corvane
