// An approach with its missed approach; its approach transitions are the en-route list of the base.
#pragma once

#include "nav/StandardRoute.h"

#include <string>

namespace Corvane {
namespace Navigation {

class Approach : public StandardRoute<2> {
public:
    Approach() = default;
    Approach(const std::string& name, const std::string& runway, bool allRunways, int kind,
             int runwayFixIndex);
    Approach(const Approach&) = default;
    Approach(Approach&&) = default;
    Approach& operator=(const Approach&) = default;
    Approach& operator=(Approach&&) = default;
    ~Approach() override;
    Approach* clone() const override;

    int kind_ = 0; // approach kind code of the procedure file, also each leg's approach_flag_
    // The leg that the destination airport stands for in a flight plan: the legs after it are the
    // missed approach, flown after the destination.
    int runway_fix_index_ = 0;
};

} // namespace Navigation
} // namespace Corvane
