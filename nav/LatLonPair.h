// A position on the spherical earth and the great-circle geodesy of the navigation model.
#pragma once

#include "nav/Angle.h"
#include "nav/Units.h"

#include <boost/serialization/nvp.hpp>

#include <optional>
#include <string>

namespace Corvane {
namespace Navigation {

// Radius of a sphere on which one minute of great-circle arc is one nautical mile.
constexpr double kEarthRadiusNm = 10800.0 / Geometry::kPi;
// Two positions no farther apart than this are the same.
constexpr double kSamePositionNm = 0.05;

class LatLonPair {
public:
    LatLonPair() = default;
    LatLonPair(Geometry::Angle<1> latitude, Geometry::Angle<2> longitude) : lat_(latitude), lon_(longitude) {}
    static LatLonPair fromDegrees(double latitudeDegrees, double longitudeDegrees);

    Geometry::Angle<1> latitude() const { return lat_; }
    Geometry::Angle<2> longitude() const { return lon_; }

    units::NauticalMiles distanceTo(const LatLonPair& other) const;
    // Initial true course; from or to a point within about 0.06 degrees of a pole the course is 0 or pi.
    Geometry::Angle<5> courseTo(const LatLonPair& other) const;
    // Equal when no more than kSamePositionNm apart.
    bool operator==(const LatLonPair& other) const;
    bool operator!=(const LatLonPair& other) const { return !(*this == other); }
    // CDU text such as N51°30.0W000°27.0, with the degree sign as the single byte 0xB0.
    std::string text() const;
    // Whether this is the point that stands for no position yet: a leg without a fix of its own before its
    // first computation, a turn not computed yet and the discontinuity's placeholder lie at exactly 0N 0E.
    // Only they do: a fix on the equator or on the prime meridian has a position.
    bool isPlaceholder() const { return lat_.rad() == 0.0 && lon_.rad() == 0.0; }

    Geometry::Angle<1> lat_;
    Geometry::Angle<2> lon_;

private:
    friend class boost::serialization::access;
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("lat_", lat_);
        archive& boost::serialization::make_nvp("lon_", lon_);
    }
};

// The position reached from start on a true course after the distance; the longitude wraps into [-pi, pi).
LatLonPair destinationPoint(const LatLonPair& start, double trueCourse, units::NauticalMiles distance);

// Where the course line leaving p1 on course13 meets the one leaving p2 on course23 (true courses).
// Throws std::runtime_error "infinity of intersections", "intersection ambiguous" or
// "projection error too large".
LatLonPair radialIntersection(const LatLonPair& p1, double course13, const LatLonPair& p2, double course23);
// The same intersection, or none where radialIntersection would throw (why, into `why` when given): for
// callers to whom no intersection is an ordinary answer, without the cost of an exception.
std::optional<LatLonPair> findRadialIntersection(const LatLonPair& p1, double course13, const LatLonPair& p2,
                                                 double course23, const char** why = nullptr);

// The point at `fraction` of the great circle from p1 to p2. Coincident points give p1; antipodal
// points (within a centimetre), which every great circle through p1 joins, take the one due north
// from p1: the point fraction x 10800 NM north of p1 on its meridian, over the pole.
LatLonPair intermediatePoint(const LatLonPair& p1, const LatLonPair& p2, double fraction);

} // namespace Navigation
} // namespace Corvane
