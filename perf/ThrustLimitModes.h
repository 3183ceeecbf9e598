// The thrust-limit mode and its N1 limit, published for the engine limiter and the pages.
// The performance object embeds this and forwards setThrustLimitMode to it.
#pragma once

#include "util/DataRef.h"

namespace VorlundQ8 {

class PerformanceTables;

class ThrustLimitModes {
public:
    // The numbers the datarefs hold.
    enum class Mode : int {
        Invalid = 0,
        Takeoff = 1,
        Takeoff1 = 2,
        Takeoff2 = 3,
        DeratedTakeoff = 4,
        DeratedTakeoff1 = 5,
        DeratedTakeoff2 = 6,
        Climb = 7,
        Climb1 = 8,
        Climb2 = 9,
        MaxContinuous = 10,
        Cruise = 11,
        GoAround = 12,
    };

    // Binds the published datarefs (created when missing) and the two it reads.
    ThrustLimitModes();

    // Makes a mode current and publishes its N1 limit. Requests 1 and 4 both ask for TO,
    // reduced to D-TO when an assumed temperature is set (likewise 2/5 and 3/6); a reduced rating
    // never gives more N1 than the full one (PerformanceTables::assumedTemperatureN1). A look-up out
    // of its table is logged and keeps the previous N1; no exception leaves.
    void setThrustLimitMode(Mode mode, const PerformanceTables& tables);
    // The current and the armed mode as the datarefs hold them; a number outside 1 to 12 is none.
    Mode thrustLimitMode() const { return static_cast<Mode>(thrust_limit_mode_.get()); }
    Mode armedThrustLimitMode() const { return static_cast<Mode>(thrust_limit_mode_arm_.get()); }
    // The published N1 limit of the current mode (%); -999 with no valid mode.
    float thrustLimitN1Pct() const { return thrust_limit_value_.get(); }
    // The climb rating that takes over when the take-off thrust is reduced; no N1 is computed.
    void armThrustLimitMode(Mode mode) { thrust_limit_mode_arm_.set(static_cast<int>(mode)); }

    // The assumed temperature counts when, truncated to an integer, it is -997 or more.
    bool hasAssumedTemperature() const;
    // Degrees C; -999 for none.
    void setAssumedTemperature(double degreesC);
    float assumedTemperatureC() const { return assumed_temperature_.get(); }
    // What the ratings are read for: the outside air temperature at the wing's leading edge (degrees
    // C), which THRUST LIM shows as the OAT, and the copilot's altitude (feet), which the VNAV keeps on
    // the standard pressure setting.
    float leadingEdgeTemperatureC() const { return oat_le_.get(); }
    float pressureAltitudeFt() const { return copilot_altitude_.get(); }

protected:
    // A mode made current without its N1, which the owner's frame works out (the climb rating taking
    // over from the take-off one, the cruise rating at the top of climb); and that N1 published.
    void makeModeCurrent(Mode mode) { thrust_limit_mode_.set(static_cast<int>(mode)); }
    void publishN1(float n1Pct) { thrust_limit_value_.set(n1Pct); }

private:
    Sablek::DataRef<int> thrust_limit_mode_;
    Sablek::DataRef<int> thrust_limit_mode_arm_;
    Sablek::DataRef<float> thrust_limit_value_;
    Sablek::DataRef<float> assumed_temperature_;
    Sablek::DataRef<float> oat_le_;
    Sablek::DataRef<float> copilot_altitude_;
};

// TO, TO 1 and TO 2, full or reduced by an assumed temperature.
bool isTakeoffMode(ThrustLimitModes::Mode mode);
// CLB, CLB 1, CLB 2, CON and CRZ: the ratings whose N1 follows the altitude in flight.
bool isClimbOrCruiseMode(ThrustLimitModes::Mode mode);

} // namespace VorlundQ8
