// PageWindForecast: the WIND FORECAST page: the transition level and the simulator's three wind
// layers with their altitude, magnetic direction and speed. It takes no entries.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "util/DataRef.h"

#include <array>

namespace VorlundQ8 {

class FMSPerformance;

class PageWindForecast : public FMSPageBase {
public:
    explicit PageWindForecast(PageContext& context);

    void enter() override;
    void update(bool entering) override;

private:
    FMSPerformance* const performance_;
    // The simulator names each layer's value as a dataref of its own, index in brackets.
    std::array<Sablek::DataRef<float>, 3> layer_altitude_;  // metres above mean sea level
    std::array<Sablek::DataRef<float>, 3> layer_direction_; // degrees true
    std::array<Sablek::DataRef<float>, 3> layer_speed_;     // knots
};

} // namespace VorlundQ8
