// Radian angles tagged by kind, and the conversions the navigation model uses.
#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

#include <cmath>
#include <stdexcept>

namespace Corvane {
namespace Geometry {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / kPi;

// a - b * floor(a / b): the remainder with the sign of b.
inline double floorMod(double a, double b) {
    return a - b * std::floor(a / b);
}

namespace detail {
// The range rule of each kind, applied on construction. Every check is written so that NaN fails.
template <int N> struct AngleRule;
template <> struct AngleRule<0> {
    static double apply(double radians) { return radians; }
};
template <> struct AngleRule<1> {
    static double apply(double radians) {
        if (!(radians >= -kHalfPi && radians <= kHalfPi))
            throw std::invalid_argument("Latitude must be between -Pi/2 and Pi/2");
        return radians;
    }
};
template <> struct AngleRule<2> {
    static double apply(double radians) {
        if (!(radians >= -kPi && radians <= kPi))
            throw std::invalid_argument("Longitude must be between -Pi and Pi");
        return radians;
    }
};
inline double normaliseDirection(double radians, const char* message) {
    double normalised = floorMod(radians, kTwoPi);
    if (!(normalised >= 0.0 && normalised <= kTwoPi))
        throw std::invalid_argument(message);
    // Rounding can land exactly on 2 pi; that is north.
    return normalised >= kTwoPi ? 0.0 : normalised;
}
template <> struct AngleRule<3> {
    static double apply(double radians) {
        return normaliseDirection(radians, "Course must be between 0 and 2*Pi");
    }
};
template <> struct AngleRule<5> {
    static double apply(double radians) {
        return normaliseDirection(radians, "Course must be between 0 and 2*Pi");
    }
};
template <> struct AngleRule<6> {
    static double apply(double radians) {
        return normaliseDirection(radians, "Heading must be between 0 and 2*Pi");
    }
};
} // namespace detail

// An angle in radians. N: 0 relative, 1 latitude, 2 longitude, 3 true track, 5 course, 6 heading.
template <int N> class Angle {
public:
    Angle() = default;
    explicit Angle(double radians) : rad_(detail::AngleRule<N>::apply(radians)) {}

    double rad() const { return rad_; }
    double degrees() const { return rad_ * kDegreesPerRadian; }
    operator double() const { return rad_; }

    // other - this, wrapped once into [-pi, pi]; positive when other lies clockwise of this.
    Angle<0> signedDifference(double other) const {
        double difference = other - rad_;
        if (difference < -kPi)
            difference += kTwoPi;
        else if (difference > kPi)
            difference -= kTwoPi;
        return Angle<0>(difference);
    }

private:
    friend class boost::serialization::access;
    template <class Archive> void save(Archive& archive, unsigned int) const {
        archive << boost::serialization::make_nvp("rad_", rad_);
    }
    // A value read from a file passes the range rule like any other.
    template <class Archive> void load(Archive& archive, unsigned int) {
        double radians = 0.0;
        archive >> boost::serialization::make_nvp("rad_", radians);
        rad_ = detail::AngleRule<N>::apply(radians);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

    double rad_ = 0.0;
};

Angle<1> latitudeFromDegrees(double degrees);
Angle<2> longitudeFromDegrees(double degrees);
Angle<5> courseFromDegrees(double degrees);
Angle<6> headingFromDegrees(double degrees);
Angle<0> angleFromDegrees(double degrees);

// Sums and differences are formed in degrees and converted back before normalising.
Angle<5> courseDifference(double a, double b);
Angle<6> headingDifference(double a, double b);
Angle<5> courseSum(double a, double b);

} // namespace Geometry
} // namespace Corvane
