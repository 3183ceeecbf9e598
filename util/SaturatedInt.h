// A number read from a dataref as a whole number. The simulator, another plugin or the cockpit may
// have written any value there, and converting one beyond an int's range (or not a number) to an int
// is undefined: such a value is held at that range's end instead.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace Sablek {

// Toward zero as a cast does; at INT_MIN or INT_MAX beyond them; 0 for not a number.
inline int saturatedInt(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace Sablek
