/*
 * Converts degrees to radians through the constructor of each angle kind, so an out-of-range
 * latitude or longitude throws, while courses and headings wrap into [0, 2 pi).
 */
#include "nav/Angle.h"

namespace Corvane {
namespace Geometry {

Angle<1> latitudeFromDegrees(double degrees) {
    return Angle<1>(degrees * kRadiansPerDegree);
}
Angle<2> longitudeFromDegrees(double degrees) {
    return Angle<2>(degrees * kRadiansPerDegree);
}
Angle<5> courseFromDegrees(double degrees) {
    return Angle<5>(degrees * kRadiansPerDegree);
}
Angle<6> headingFromDegrees(double degrees) {
    return Angle<6>(degrees * kRadiansPerDegree);
}
Angle<0> angleFromDegrees(double degrees) {
    return Angle<0>(degrees * kRadiansPerDegree);
}

Angle<5> courseDifference(double a, double b) {
    // 10 minus 350 degrees is -340, which the course rule wraps to 20 degrees.
    return Angle<5>((a * kDegreesPerRadian - b * kDegreesPerRadian) * kRadiansPerDegree);
}
Angle<6> headingDifference(double a, double b) {
    return Angle<6>((a * kDegreesPerRadian - b * kDegreesPerRadian) * kRadiansPerDegree);
}
Angle<5> courseSum(double a, double b) {
    // 350 plus 20 degrees is 370, which wraps to 10 degrees.
    return Angle<5>((a * kDegreesPerRadian + b * kDegreesPerRadian) * kRadiansPerDegree);
}

} // namespace Geometry
} // namespace Corvane
