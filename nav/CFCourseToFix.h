// CF (course to fix).
#pragma once

#include "nav/WaypointWithRecNavaid.h"

namespace Corvane {
namespace Navigation {

// A fix flown to on a fixed magnetic course, with its base's recommended navaid; clone makes a
// full copy of it.
class CFCourseToFix : public WaypointWithRecNavaid {
public:
    CFCourseToFix();
    CFCourseToFix(const std::string& ident, Geometry::Angle<1> latitude, Geometry::Angle<2> longitude,
                  Geometry::Angle<5> course, const Navaid* recommendedNavaid, const std::string& name,
                  const std::string& country);
    ~CFCourseToFix() override;
    CFCourseToFix* clone() const override;
    std::optional<CodedCourse> codedCourse() const override;
    // Never empty: it always holds the stored course.
    std::optional<Geometry::Angle<5>> courseToFix() const override;

    Geometry::Angle<5> inboundCourse(double fraction) const override;

    Geometry::Angle<5> course() const { return crs_; } // magnetic

private:
    Geometry::Angle<5> crs_;  // magnetic
    friend struct LegPlanted; // tests plant states no frame or record builds

    friend class boost::serialization::access;
    // Archives the base first, under the name WaypointWithRecNavaid, and then the course. Boost
    // reads in the order it writes, so any change to these names or this order changes which
    // archives can be read back.
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp(
            "WaypointWithRecNavaid", boost::serialization::base_object<WaypointWithRecNavaid>(*this));
        archive& boost::serialization::make_nvp("crs_", crs_);
    }
};

} // namespace Navigation
} // namespace Corvane
