// CR / VR (course / heading to a radial).
#pragma once

#include "nav/LegGeometry.h"
#include "nav/Navaid.h"
#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {
struct LegPlanted;

namespace detail {

template <int N> class XRXCourseToRadial : public Waypoint {
public:
    XRXCourseToRadial();
    XRXCourseToRadial(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                      const Navaid& navaid, Geometry::Angle<N> course, Geometry::Angle<5> radial,
                      const std::string& name, const std::string& country);
    ~XRXCourseToRadial() override;
    XRXCourseToRadial* clone() const override;
    std::optional<CodedCourse> codedCourse() const override;

    // Ends where the course from the previous waypoint meets the radial; when they do not meet,
    // 5 NM out on the radial.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;

    const Navaid& fix() const { return fix_; }
    Geometry::Angle<N> course() const { return hdg_to_hold_; }         // magnetic
    Geometry::Angle<5> radial() const { return radial_to_intercept_; } // magnetic
    bool isComputed() const { return has_been_calculated_; }

private:
    Navaid fix_;                             // the navaid of the radial
    Geometry::Angle<N> hdg_to_hold_;         // magnetic
    Geometry::Angle<5> radial_to_intercept_; // magnetic
    bool has_been_calculated_ = false;
    friend struct Navigation::LegPlanted; // tests plant states no frame or record builds

    FailureReport intercept_failure_; // not archived
    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("fix_", fix_);
        archive& make_nvp("hdg_to_hold_", hdg_to_hold_);
        archive& make_nvp("radial_to_intercept_", radial_to_intercept_);
        archive& make_nvp("has_been_calculated_", has_been_calculated_);
    }
};

extern template class XRXCourseToRadial<5>;
extern template class XRXCourseToRadial<6>;

} // namespace detail

using detail::XRXCourseToRadial;

} // namespace Navigation
} // namespace Corvane
