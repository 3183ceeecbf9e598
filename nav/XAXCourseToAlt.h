// CA / VA (course / heading to altitude). The target altitude is the first altitude restriction.
#pragma once

#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {
struct LegPlanted;

namespace detail {

template <int N> class XAXCourseToAlt : public Waypoint {
public:
    XAXCourseToAlt();
    XAXCourseToAlt(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                   Geometry::Angle<N> course, units::Feet altitude, const std::string& name,
                   const std::string& country);
    ~XAXCourseToAlt() override;
    XAXCourseToAlt* clone() const override;
    std::optional<CodedCourse> codedCourse() const override;

    // An estimate below the target altitude is ignored.
    bool takesEstimatedAltitude(units::Feet altitude) const override;
    bool endsAtAltitude() const override { return true; }
    // Ends where the climb reaches the target altitude, from the aircraft on the active leg, else at
    // 5 degrees from the altitude expected at the previous waypoint (where it starts when it is above
    // the target).
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;
    // Away from the aircraft the end follows from the altitude expected at the previous waypoint, the
    // course and the target altitude; the leg also takes the target as its predicted altitude.
    std::optional<OwnLegInputs> ownLegInputs(bool active, const Waypoint* previous) const override;
    // The course; a heading (VA) is corrected by the aircraft's current drift.
    Geometry::Angle<5> inboundCourse(double fraction) const override;

    Geometry::Angle<N> course() const { return hdg_to_hold_; } // magnetic

private:
    Geometry::Angle<N> hdg_to_hold_;      // magnetic
    friend struct Navigation::LegPlanted; // tests plant states no frame or record builds

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Waypoint",
                                                boost::serialization::base_object<Waypoint>(*this));
        archive& boost::serialization::make_nvp("hdg_to_hold_", hdg_to_hold_);
    }
};

extern template class XAXCourseToAlt<5>;
extern template class XAXCourseToAlt<6>;

} // namespace detail

using detail::XAXCourseToAlt;

} // namespace Navigation
} // namespace Corvane
