// FM / VM (course / heading to a manual termination): flown until the crew ends it.
#pragma once

#include "nav/Waypoint.h"

#include <boost/serialization/base_object.hpp>

namespace Corvane {
namespace Navigation {
struct LegPlanted;

namespace detail {

template <int N> class XMXCourseToManualTermination : public Waypoint {
public:
    XMXCourseToManualTermination();
    XMXCourseToManualTermination(const std::string& ident, Geometry::Angle<1> latitude,
                                 Geometry::Angle<2> longitude, const Waypoint& fix, Geometry::Angle<N> course,
                                 const std::string& name, const std::string& country);
    ~XMXCourseToManualTermination() override;
    XMXCourseToManualTermination* clone() const override;
    std::optional<CodedCourse> codedCourse() const override;
    // The course or heading, flown as a course.
    std::optional<Geometry::Angle<5>> manualTerminationCourse() const override;
    // FM flies from its fix; VM's fix is only where it starts.
    const Waypoint* startFix() const override;
    // It ends 640 NM out, where nothing is: no symbol marks it and no path is drawn on from it.
    bool breaksDrawnPath() const override;

    // Puts the end point 640 NM out on the course, with a leg distance of 0 so that it is never
    // sequenced by distance.
    void computeLeg(bool active, const AircraftState* state, Waypoint* previous, Waypoint* next) override;
    bool computesItsOwnLeg(bool active) const override;

    const Waypoint& fix() const { return fix_; }
    Geometry::Angle<N> course() const { return hdg_to_hold_; } // magnetic
    bool isComputed() const { return has_been_calculated_; }

private:
    Waypoint fix_;
    Geometry::Angle<N> hdg_to_hold_; // magnetic
    bool has_been_calculated_ = false;
    friend struct Navigation::LegPlanted; // tests plant states no frame or record builds

    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("Waypoint", boost::serialization::base_object<Waypoint>(*this));
        archive& make_nvp("fix_", fix_);
        archive& make_nvp("hdg_to_hold_", hdg_to_hold_);
        archive& make_nvp("has_been_calculated_", has_been_calculated_);
    }
};

extern template class XMXCourseToManualTermination<5>;
extern template class XMXCourseToManualTermination<6>;

} // namespace detail

using detail::XMXCourseToManualTermination;

} // namespace Navigation
} // namespace Corvane
