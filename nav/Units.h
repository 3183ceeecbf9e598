// Quantities stored as a double in the unit of their type; there is no unit at run time.
#pragma once

#include <boost/serialization/nvp.hpp>

namespace units {

struct metre {};
struct kilogram {};
struct foot {};
struct nautical_mile {};
struct hour {};
struct knot {};

// Holds one Number tagged by Unit. Operators take only the same Unit, so adding Feet to Metres
// does not compile, while a bare Number converts implicitly: Feet(1) + 2.0 gives 3 feet.
template <class Number, class Unit> class value {
public:
    value() = default;
    value(Number amount) : m_rep(amount) {}

    Number get() const { return m_rep; }

    value& operator+=(value other) {
        m_rep += other.m_rep;
        return *this;
    }
    value& operator-=(value other) {
        m_rep -= other.m_rep;
        return *this;
    }
    value& operator*=(Number factor) {
        m_rep *= factor;
        return *this;
    }
    value& operator/=(Number divisor) {
        m_rep /= divisor;
        return *this;
    }

    friend value operator+(value a, value b) { return value(a.m_rep + b.m_rep); }
    friend value operator-(value a, value b) { return value(a.m_rep - b.m_rep); }
    friend value operator-(value a) { return value(-a.m_rep); }
    friend value operator*(value a, Number factor) { return value(a.m_rep * factor); }
    friend value operator*(Number factor, value a) { return value(a.m_rep * factor); }
    friend value operator/(value a, Number divisor) { return value(a.m_rep / divisor); }
    // Dividing two values of one unit cancels it: Metres(3000) / Metres(1500) gives the plain
    // number 2.0.
    friend Number operator/(value a, value b) { return a.m_rep / b.m_rep; }

    friend bool operator<(value a, value b) { return a.m_rep < b.m_rep; }
    friend bool operator>(value a, value b) { return a.m_rep > b.m_rep; }
    friend bool operator<=(value a, value b) { return a.m_rep <= b.m_rep; }
    friend bool operator>=(value a, value b) { return a.m_rep >= b.m_rep; }
    // Equality is exact on the stored double, with no tolerance.
    friend bool operator==(value a, value b) { return a.m_rep == b.m_rep; }
    friend bool operator!=(value a, value b) { return a.m_rep != b.m_rep; }

    // Saved as one "m_rep" element holding the number, so the file carries no unit.
    template <class Archive> void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("m_rep", m_rep);
    }

    Number m_rep = Number();
};

using Metres = value<double, metre>;
using Kilograms = value<double, kilogram>;
using Feet = value<double, foot>;
using NauticalMiles = value<double, nautical_mile>;
using Hours = value<double, hour>;
using Knots = value<double, knot>;

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerNauticalMile = 1852.0;

// A height difference in feet as a distance in nautical miles.
inline NauticalMiles toNauticalMiles(Feet height) {
    // Feet to inches to centimetres to metres: 12 x 2.54 cm is 0.3048 m, so 6076.12 ft gives
    // 6076.12 x 0.3048 / 1852, about 1.0 NM.
    return NauticalMiles(height.m_rep * 12.0 * 254.0 / 100.0 / 100.0 / kMetresPerNauticalMile);
}
inline Feet toFeet(Metres length) {
    // 1000 m / 0.3048 is about 3280.8 ft; toMetres multiplies back by the same factor.
    return Feet(length.m_rep / kMetresPerFoot);
}
inline Metres toMetres(Feet length) {
    return Metres(length.m_rep * kMetresPerFoot);
}

} // namespace units
