#include "FlightModelDatarefs.h"

#include "MagneticField.h"
#include "SphericalEarth.h"

#include "standin/Control.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace runner {

namespace {

constexpr double metresPerFoot = 0.3048;
constexpr double secondsPerDay = 86400.0;
constexpr int engineSlots = 8;
// N2 of this engine at an N1 (percent): the core idles at 60 % while the fan idles at 22 %.
constexpr double n2AtZeroN1 = 50.0;
constexpr double n2PerN1 = 0.5;

void setFloat(const char* name, double value) {
    standin::setFloat(name, static_cast<float>(value));
}

// The two engines' values in an array of eight, the rest 0, as the simulator sizes them.
template <typename T, typename Value> std::vector<T> twoEngines(Value first, Value second) {
    // The slots are value-initialised, so engines 3 to 8 read 0 (or 0.0).
    std::vector<T> values(engineSlots, T());
    values[0] = static_cast<T>(first);
    values[1] = static_cast<T>(second);
    return values;
}

} // namespace

void FlightModelDatarefs::publish(const KinematicAircraft& aircraft, const AircraftCommands& commands) const {
    const AircraftState& state = aircraft.state();
    standin::setDouble("sim/flightmodel/position/latitude", state.latitudeDegrees);
    standin::setDouble("sim/flightmodel/position/longitude", state.longitudeDegrees);
    // The position's elevation is in metres; the altimeters below are in feet.
    standin::setDouble("sim/flightmodel/position/elevation", state.altitudeFt * metresPerFoot);
    for (const char* altimeter :
         {"sim/flightmodel/misc/h_ind", "sim/cockpit2/gauges/indicators/altitude_ft_pilot",
          "sim/cockpit2/gauges/indicators/altitude_ft_copilot"})
        setFloat(altimeter, state.altitudeFt);
    // The member elevation is the fallback that the lookup is given for where it has no terrain.
    const double terrainFt =
        standin::terrainElevationFt(state.latitudeDegrees, state.longitudeDegrees, terrain_elevation_ft_);
    // On the ground, or below the terrain, the radio altimeter reads 0.
    setFloat("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot",
             state.onGround ? 0.0 : std::max(0.0, state.altitudeFt - terrainFt));
    standin::setInt("sim/flightmodel/failures/onground_any", state.onGround ? 1 : 0);

    // The nose points into the wind; the wind shows where it comes from, magnetic, as the gauges do.
    const double variation = magnetic::variationDegrees(state.latitudeDegrees, state.longitudeDegrees);
    const double heading = aircraft.trueHeadingDegrees();
    setFloat("sim/flightmodel/position/hpath", state.trueTrackDegrees);
    setFloat("sim/flightmodel/position/psi", heading);
    // Magnetic heading is true heading plus the variation. For example, a true heading of 350 with
    // variation 15 gives 5.
    setFloat("sim/flightmodel/position/magpsi", earth::wrap360(heading + variation));
    setFloat("sim/flightmodel/position/magnetic_variation", variation);
    setFloat("sim/flightmodel/position/R", aircraft.turnRateDegreesPerSecond());
    setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", state.wind.speedKt);
    setFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag",
             earth::wrap360(state.wind.fromTrueDegrees + variation));
    publishWinds(aircraft.winds());
    setFloat("sim/flightmodel/position/phi", state.bankDegrees);
    // On the ground every airspeed and the ground speed read 0, but the vertical speed below is
    // written as it is.
    const double trueAirspeedKt = state.onGround ? 0.0 : aircraft.trueAirspeedKt();
    // The speeds are in metres a second, as the simulator gives them.
    setFloat("sim/flightmodel/position/groundspeed", aircraft.groundSpeedKt() * metresPerSecondPerKnot);
    setFloat("sim/flightmodel/position/true_airspeed", trueAirspeedKt * metresPerSecondPerKnot);
    setFloat("sim/flightmodel/position/indicated_airspeed", state.onGround ? 0.0 : state.indicatedAirspeedKt);
    setFloat("sim/flightmodel/misc/machno", state.onGround ? 0.0 : aircraft.machNumber());
    setFloat("sim/flightmodel/position/vh_ind_fpm", state.verticalSpeedFpm);
    setFloat("sim/cockpit2/gauges/indicators/vvi_fpm_pilot", state.verticalSpeedFpm);
    setFloat("sim/weather/speed_sound_ms",
             KinematicAircraft::speedOfSoundKt(state.altitudeFt) * metresPerSecondPerKnot);
    // The standard atmosphere, at the wing's leading edge as in the free air around it.
    const double temperature = std::max(-56.5, 15.0 - 0.0019812 * state.altitudeFt);
    setFloat("sim/cockpit2/temperature/outside_air_temp_degc", temperature);
    setFloat("sim/cockpit2/temperature/outside_air_LE_temp_degc", temperature);

    const auto& n1 = state.n1Percent;
    standin::setFloatArray("sim/cockpit2/engine/indicators/N1_percent", twoEngines<float>(n1[0], n1[1]));
    standin::setFloatArray("sim/flightmodel/engine/ENGN_N2_",
                           twoEngines<float>(n1[0] > 0.0 ? n2AtZeroN1 + n2PerN1 * n1[0] : 0.0,
                                             n1[1] > 0.0 ? n2AtZeroN1 + n2PerN1 * n1[1] : 0.0));
    standin::setFloatArray("sim/flightmodel/engine/ENGN_FF_",
                           twoEngines<float>(state.fuelFlowKgPerSecond[0], state.fuelFlowKgPerSecond[1]));
    // Both engines share one running flag, and it needs fuel as well as running engines.
    const int running = state.enginesRunning && state.fuelKg > 0.0 ? 1 : 0;
    standin::setIntArray("sim/flightmodel/engine/ENGN_running", twoEngines<int>(running, running));
    setFloat("sim/flightmodel/weight/m_fuel_total", state.fuelKg);
    setFloat("sim/flightmodel/weight/m_total", aircraft.totalWeightKg());
    // The simulator's autothrottle moves the levers it holds the speed with.
    if (!commands.throttle) {
        // The present array is read back, so any slots past the second are kept. It is padded to
        // eight if it is shorter, and only engines 1 and 2 take the throttle that step chose.
        std::vector<float> levers = standin::getFloatArray("sim/cockpit2/engine/actuators/throttle_ratio");
        levers.resize(engineSlots, 0.0f);
        levers[0] = levers[1] = static_cast<float>(state.throttle);
        standin::setFloatArray("sim/cockpit2/engine/actuators/throttle_ratio", levers);
    }
}

// The simulator's three wind layers, each value a dataref of its own.
void FlightModelDatarefs::publishWinds(const WindsAloft& winds) {
    for (std::size_t i = 0; i < WindsAloft::layerCount; ++i) {
        const WindLayer& layer = winds.layers()[i];
        // Each layer is addressed by the name with its index appended, for example
        // "sim/weather/wind_speed_kt[2]".
        const std::string index = "[" + std::to_string(i) + "]";
        setFloat(("sim/weather/wind_altitude_msl_m" + index).c_str(), layer.altitudeFt * metresPerFoot);
        setFloat(("sim/weather/wind_direction_degt" + index).c_str(), layer.wind.fromTrueDegrees);
        setFloat(("sim/weather/wind_speed_kt" + index).c_str(), layer.wind.speedKt);
    }
}

void FlightModelDatarefs::publishClocks(double runningSeconds, double zuluSeconds) {
    setFloat("sim/time/total_running_time_sec", runningSeconds);
    // The time wraps to the day: 90,000 s becomes 3,600 s, which is 01:00.
    const double secondsOfDay = std::fmod(zuluSeconds, secondsPerDay);
    setFloat("sim/time/zulu_time_sec", secondsOfDay);
    // The clock's hours and minutes, as the POS INIT page shows UTC.
    const int minutesOfDay = static_cast<int>(secondsOfDay / 60.0);
    standin::setInt("sim/cockpit2/clock_timer/zulu_time_hours", minutesOfDay / 60);
    standin::setInt("sim/cockpit2/clock_timer/zulu_time_minutes", minutesOfDay % 60);
}

} // namespace runner
