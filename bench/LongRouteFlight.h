// The long route the per-frame benchmarks fly: the company route Seattle - Spokane with an en-route
// detour of plain fixes, and the aircraft shown to the simulator where the benchmark moves it.
#pragma once

#include "SphericalEarth.h"

#include "nav/FlightRoute.h"
#include "nav/RouteFile.h"
#include "standin/Control.h"
#include "tests/kit/SamplePlugin.h"

#include <algorithm>
#include <string>

namespace longroute {

namespace earth = runner::earth;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

inline constexpr double frameSeconds = 1.0 / 30.0;
inline constexpr double groundSpeedKt = 300.0;
inline constexpr double variationDegrees = -15.5;

// The company route Seattle - Spokane (departure, airway, arrival with its hold, approach), with an
// en-route detour of plain fixes after YKM, out east and back to RAVEN, up to `routeWaypoints`.
inline void buildLongRoute(FlightRoute& route, const std::string& routeFile, int routeWaypoints) {
    Corvane::Navigation::RouteFile::load(route, routeFile);
    // The legs behind the aircraft are flown already: their geometry (where the altitude legs of
    // the departure end) comes from when they were ahead, as the predictions read it.
    route.setActiveWaypointIndex(1);
    route.updateLegs(Corvane::Navigation::AircraftState());
    int at = 0;
    while (route.waypoints()[static_cast<std::size_t>(at)].id() != "YKM")
        ++at;
    const Waypoint& yakima = route.waypoints()[static_cast<std::size_t>(at)];
    const Waypoint& raven = route.waypoints()[static_cast<std::size_t>(at + 1)];
    const earth::Point from{yakima.position().latitude().degrees(), yakima.position().longitude().degrees()};
    const earth::Point back{raven.position().latitude().degrees(), raven.position().longitude().degrees()};
    const earth::Point turn{46.8, -104.0};
    const int added = routeWaypoints - static_cast<int>(route.size());
    const int out = added / 2;
    for (int i = 1; i <= added; ++i) {
        const bool outbound = i <= out;
        const earth::Point a = outbound ? from : turn;
        const earth::Point b = outbound ? turn : back;
        const double fraction =
            outbound ? static_cast<double>(i) / out : static_cast<double>(i - out) / (added - out + 1);
        const earth::Point p =
            earth::destination(a, earth::initialTrueCourseDegrees(a, b), earth::distanceNm(a, b) * fraction);
        const std::string number = std::to_string(i);
        const std::string ident =
            "BX" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number;
        route.insertWaypoint(Waypoint(ident, Corvane::Geometry::Angle<1>(earth::radians(p.latitudeDegrees)),
                                      Corvane::Geometry::Angle<2>(earth::radians(p.longitudeDegrees)), "",
                                      ""),
                             at + i, "", false, false);
    }
    route.setActiveWaypointIndex(static_cast<std::uint32_t>(at + 1));
}

inline void showAircraft(const earth::Point& position, double trueTrackDegrees) {
    standin::setDouble("sim/flightmodel/position/latitude", position.latitudeDegrees);
    standin::setDouble("sim/flightmodel/position/longitude", position.longitudeDegrees);
    standin::setFloat("sim/flightmodel/position/hpath", static_cast<float>(trueTrackDegrees));
    standin::setFloat("sim/flightmodel/position/psi", static_cast<float>(trueTrackDegrees));
    standin::setFloat("sim/flightmodel/position/magpsi",
                      static_cast<float>(earth::wrap360(trueTrackDegrees + variationDegrees)));
}

// The simulator's state of an aircraft in the air at `altitudeFt`, `weightKg` all told with 60 t of fuel,
// flying at the benchmarks' ground speed; the plugin installed in `aircraft`'s folder. With the cruise
// altitude entered there, the FMS flies in cruise.
inline void startInCruise(const testkit::TempAircraft& aircraft, double altitudeFt, float weightKg) {
    standin::reset(aircraft.config());
    testkit::installSamplePlugin(aircraft);
    standin::setInt("sim/operation/prefs/startup_running", 1);
    standin::setFloat("sim/flightmodel/position/groundspeed",
                      static_cast<float>(groundSpeedKt * 1852.0 / 3600.0));
    standin::setFloat("sim/flightmodel/position/true_airspeed",
                      static_cast<float>(groundSpeedKt * 1852.0 / 3600.0));
    standin::setFloat("sim/flightmodel/misc/h_ind", static_cast<float>(altitudeFt));
    // The altimeters too: the predictions in the air are laid from the aircraft's height.
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", static_cast<float>(altitudeFt));
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_copilot", static_cast<float>(altitudeFt));
    // Far above the ground, as the radio altimeter reads it: the VNAV phases step from the take-off to the
    // cruise on the first frame.
    standin::setFloat("sim/cockpit2/gauges/indicators/radio_altimeter_height_ft_pilot",
                      static_cast<float>(altitudeFt));
    standin::setFloat("sim/flightmodel/position/magnetic_variation", static_cast<float>(variationDegrees));
    standin::setInt("sim/flightmodel/failures/onground_any", 0);
    standin::setFloat("sim/flightmodel/weight/m_total", weightKg);
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 60000.0f);
}

// The track the aircraft flies: the guidance's desired track once it runs (from the first four-second
// tick on), straight at the active fix before that, so that no frame flies away from the route.
inline double trackToFly(const FlightRoute& route, double desiredTrackDegrees, const earth::Point& position) {
    if (standin::getInt("sim/operation/override/override_gps") != 0 ||
        route.activeWaypointIndex() >= route.size())
        return desiredTrackDegrees;
    const Waypoint& fix = route.waypoints()[route.activeWaypointIndex()];
    return earth::initialTrueCourseDegrees(
        position, earth::Point{fix.position().latitude().degrees(), fix.position().longitude().degrees()});
}

// Between frames, one frame's flight along `trackDegrees` (what the guidance asks), shown to the
// simulator with its clock moved on.
inline void flyOneFrame(earth::Point& position, double trackDegrees) {
    position = earth::destination(position, trackDegrees, groundSpeedKt * frameSeconds / 3600.0);
    showAircraft(position, trackDegrees);
    standin::setFloat("sim/time/total_running_time_sec",
                      standin::getFloat("sim/time/total_running_time_sec") +
                          static_cast<float>(frameSeconds));
}

} // namespace longroute
