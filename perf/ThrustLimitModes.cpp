/*
 * Sets the thrust-limit mode and its N1 limit on request. A rule for each mode picks the N1 table,
 * a derate factor and whether the assumed temperature applies. The table's N1 is read at the
 * copilot altimeter's altitude and the leading-edge outside temperature, then derated, clamped and
 * published. The mode and arm are written before the look-up, so a look-up that raises leaves the
 * new mode with the previous limit value and only logs the message.
 */
#include "ThrustLimitModes.h"

#include "PerformanceTables.h"
#include "simapi/Utilities.h"

#include <cmath>
#include <exception>

namespace VorlundQ8 {

namespace {

using Sablek::DataRefCore;

using Mode = ThrustLimitModes::Mode;

enum class Rating { Takeoff, Climb, MaxContinuous };

struct ModeRule {
    Mode mode;     // written for the request
    Rating rating; // table read
    double factor; // derate applied to the table's N1
    bool usesAssumedTemperature;
};

int modeNumber(Mode mode) {
    return static_cast<int>(mode);
}

} // namespace

// Relies on the enum's numbering: every mode numbered from Takeoff to DeratedTakeoff2 counts as
// take-off.
bool isTakeoffMode(Mode mode) {
    return modeNumber(mode) >= modeNumber(Mode::Takeoff) &&
           modeNumber(mode) <= modeNumber(Mode::DeratedTakeoff2);
}

bool isClimbOrCruiseMode(Mode mode) {
    return modeNumber(mode) >= modeNumber(Mode::Climb) && modeNumber(mode) <= modeNumber(Mode::Cruise);
}

ThrustLimitModes::ThrustLimitModes()
    : thrust_limit_mode_("Orlavex/fms/thrust_limit_mode", DataRefCore::ReadWrite, true),
      thrust_limit_mode_arm_("Orlavex/fms/thrust_limit_mode_arm", DataRefCore::ReadWrite, true),
      thrust_limit_value_("Orlavex/fms/thrust_limit_value", DataRefCore::ReadWrite, true),
      assumed_temperature_("Orlavex/fms/assumed_temperature_degc", DataRefCore::ReadWrite, true),
      oat_le_("sim/cockpit2/temperature/outside_air_LE_temp_degc"),
      copilot_altitude_("sim/cockpit2/gauges/indicators/altitude_ft_copilot") {}

// An assumed temperature counts as set when it truncates to -997 or more: -997.5 counts and -998
// does not. A NaN compares false and counts as unset.
bool ThrustLimitModes::hasAssumedTemperature() const {
    // Truncated as a float: a NaN or a huge value never reaches an int conversion.
    return std::trunc(assumed_temperature_.get()) >= -997.0f;
}

void ThrustLimitModes::setAssumedTemperature(double degreesC) {
    assumed_temperature_.set(static_cast<float>(degreesC));
}

void ThrustLimitModes::setThrustLimitMode(Mode request, const PerformanceTables& tables) {
    const float pressureAltitude = copilot_altitude_.get();
    const float outsideTemperature = oat_le_.get();
    const bool reduced = hasAssumedTemperature();

    ModeRule rule{};
    // Each take-off request and its derated twin give the same rule. The mode written follows
    // whether an assumed temperature is set, not which of the two was asked.
    switch (request) {
    case Mode::Takeoff:
    case Mode::DeratedTakeoff:
        rule = {reduced ? Mode::DeratedTakeoff : Mode::Takeoff, Rating::Takeoff, 1.0, reduced};
        break;
    case Mode::Takeoff1:
    case Mode::DeratedTakeoff1:
        rule = {reduced ? Mode::DeratedTakeoff1 : Mode::Takeoff1, Rating::Takeoff, 0.961, reduced};
        break;
    case Mode::Takeoff2:
    case Mode::DeratedTakeoff2:
        rule = {reduced ? Mode::DeratedTakeoff2 : Mode::Takeoff2, Rating::Takeoff, 0.885, reduced};
        break;
    case Mode::Climb:
        rule = {Mode::Climb, Rating::Climb, 1.0, false};
        break;
    case Mode::Climb1:
        rule = {Mode::Climb1, Rating::Climb, 0.96, false};
        break;
    case Mode::Climb2:
        rule = {Mode::Climb2, Rating::Climb, 0.88, false};
        break;
    case Mode::MaxContinuous:
        rule = {Mode::MaxContinuous, Rating::MaxContinuous, 1.0, false};
        break;
    case Mode::Cruise:
        // Cruise has no table of its own and takes 91 % of the climb N1.
        rule = {Mode::Cruise, Rating::Climb, 0.91, false};
        break;
    case Mode::GoAround:
        // Go-around always takes the outside air temperature.
        rule = {Mode::GoAround, Rating::Takeoff, 1.0, false};
        break;
    default:
        // An unknown request writes Invalid and -999 and reads no table.
        thrust_limit_mode_.set(modeNumber(Mode::Invalid));
        thrust_limit_value_.set(-999.0f);
        return;
    }

    thrust_limit_mode_.set(modeNumber(rule.mode));
    // Only take-off requests keep the armed mode.
    if (!isTakeoffMode(request))
        thrust_limit_mode_arm_.set(modeNumber(Mode::Invalid));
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
        // For example, a take-off N1 of 95.0 with the 0.961 factor gives about 91.3, and clampN1
        // then keeps the result within 40..110 %.
        const float derated = static_cast<float>(n1 * rule.factor);
        thrust_limit_value_.set(clampN1(derated));
    } catch (const std::exception& error) {
        // A table look-up outside its range lands here, and thrust_limit_value_ keeps its previous
        // value.
        XPLMDebugString("[Vorlund Orlavex] ");
        XPLMDebugString(error.what());
        XPLMDebugString("\n");
    }
}

} // namespace VorlundQ8
