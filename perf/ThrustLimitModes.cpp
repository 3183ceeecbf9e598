#include "ThrustLimitModes.h"

#include "PerformanceTables.h"
#include "simapi/Utilities.h"

#include <cmath>
#include <exception>

namespace VorlundQ8 {

namespace {

using Sablek::DataRefCore;

enum class Rating { Takeoff, Climb, MaxContinuous };

struct ModeRule {
    int mode;      // written for the request
    Rating rating; // table read
    double factor; // derate applied to the table's N1
    bool usesAssumedTemperature;
};

} // namespace

ThrustLimitModes::ThrustLimitModes()
    : thrust_limit_mode_("Orlavex/fms/thrust_limit_mode", DataRefCore::ReadWrite, true),
      thrust_limit_mode_arm_("Orlavex/fms/thrust_limit_mode_arm", DataRefCore::ReadWrite, true),
      thrust_limit_value_("Orlavex/fms/thrust_limit_value", DataRefCore::ReadWrite, true),
      assumed_temperature_("Orlavex/fms/assumed_temperature_degc", DataRefCore::ReadWrite, true),
      oat_le_("sim/cockpit2/temperature/outside_air_LE_temp_degc"),
      copilot_altitude_("sim/cockpit2/gauges/indicators/altitude_ft_copilot") {}

bool ThrustLimitModes::hasAssumedTemperature() const {
    // Truncated as a float: a NaN or a huge value never reaches an int conversion.
    return std::trunc(assumed_temperature_.get()) >= -997.0f;
}

void ThrustLimitModes::setAssumedTemperature(double degreesC) {
    assumed_temperature_.set(static_cast<float>(degreesC));
}

void ThrustLimitModes::setThrustLimitMode(int request, const PerformanceTables& tables) {
    const float pressureAltitude = copilot_altitude_.get();
    const float outsideTemperature = oat_le_.get();
    const bool reduced = hasAssumedTemperature();

    ModeRule rule{};
    switch (request) {
    case Takeoff:
    case DeratedTakeoff:
        rule = {reduced ? DeratedTakeoff : Takeoff, Rating::Takeoff, 1.0, reduced};
        break;
    case Takeoff1:
    case DeratedTakeoff1:
        rule = {reduced ? DeratedTakeoff1 : Takeoff1, Rating::Takeoff, 0.961, reduced};
        break;
    case Takeoff2:
    case DeratedTakeoff2:
        rule = {reduced ? DeratedTakeoff2 : Takeoff2, Rating::Takeoff, 0.885, reduced};
        break;
    case Climb:
        rule = {Climb, Rating::Climb, 1.0, false};
        break;
    case Climb1:
        rule = {Climb1, Rating::Climb, 0.96, false};
        break;
    case Climb2:
        rule = {Climb2, Rating::Climb, 0.88, false};
        break;
    case MaxContinuous:
        rule = {MaxContinuous, Rating::MaxContinuous, 1.0, false};
        break;
    case Cruise:
        rule = {Cruise, Rating::Climb, 0.91, false};
        break;
    case GoAround:
        // Go-around always takes the outside air temperature.
        rule = {GoAround, Rating::Takeoff, 1.0, false};
        break;
    default:
        thrust_limit_mode_.set(Invalid);
        thrust_limit_value_.set(-999.0f);
        return;
    }

    thrust_limit_mode_.set(rule.mode);
    if (request >= Climb)
        thrust_limit_mode_arm_.set(0);
    try {
        float n1 = 0;
        switch (rule.rating) {
        case Rating::Takeoff:
            n1 = rule.usesAssumedTemperature
                     ? tables.assumedTemperatureN1(pressureAltitude, outsideTemperature,
                                                   assumed_temperature_.get())
                     : tables.takeoffN1(pressureAltitude, outsideTemperature);
            break;
        case Rating::Climb:
            n1 = tables.climbN1(pressureAltitude, outsideTemperature);
            break;
        case Rating::MaxContinuous:
            n1 = tables.maxContinuousN1(pressureAltitude, outsideTemperature);
            break;
        }
        const float derated = static_cast<float>(n1 * rule.factor);
        thrust_limit_value_.set(clampN1(derated));
    } catch (const std::exception& error) {
        XPLMDebugString("[Vorlund Orlavex] ");
        XPLMDebugString(error.what());
        XPLMDebugString("\n");
    }
}

} // namespace VorlundQ8
