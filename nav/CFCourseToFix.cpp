/*
 * A CF leg keeps one magnetic course and gives it for every course query: as the course to the
 * fix, as the inbound course at any fraction, and as a coded track in radians.
 */
#include "nav/CFCourseToFix.h"

namespace Corvane {
namespace Navigation {

CFCourseToFix::CFCourseToFix() = default;

CFCourseToFix::CFCourseToFix(const std::string& ident, Geometry::Angle<1> latitude,
                             Geometry::Angle<2> longitude, Geometry::Angle<5> course,
                             const Navaid* recommendedNavaid, const std::string& name,
                             const std::string& country)
    : WaypointWithRecNavaid(ident, latitude, longitude, recommendedNavaid, name, country), crs_(course) {}

CFCourseToFix::~CFCourseToFix() = default;

CFCourseToFix* CFCourseToFix::clone() const {
    return new CFCourseToFix(*this);
}

std::optional<Geometry::Angle<5>> CFCourseToFix::courseToFix() const {
    return crs_;
}

// The fraction is ignored, because the course is the same along the whole leg.
Geometry::Angle<5> CFCourseToFix::inboundCourse(double) const {
    return crs_;
}

std::optional<Waypoint::CodedCourse> CFCourseToFix::codedCourse() const {
    return CodedCourse{CodedCourse::Kind::Track, crs_.rad()};
}

} // namespace Navigation
} // namespace Corvane
