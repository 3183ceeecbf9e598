// Small builders shared by the route, flight-route and route-file tests.
#pragma once

#include "nav/FlightRoute.h"
#include "nav/Route.h"
#include "nav/Waypoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace routetest {

inline Corvane::Navigation::Waypoint
fix(const std::string& ident, double latitudeDegrees, double longitudeDegrees, const std::string& via = "",
    Corvane::Navigation::WaypointRole role = Corvane::Navigation::WaypointRole::Plain) {
    Corvane::Navigation::Waypoint waypoint(ident, Corvane::Geometry::latitudeFromDegrees(latitudeDegrees),
                                           Corvane::Geometry::longitudeFromDegrees(longitudeDegrees), "", "");
    waypoint.setViaId(via);
    waypoint.setRole(role);
    return waypoint;
}

inline std::vector<std::string> idents(const Corvane::Navigation::Route& route) {
    std::vector<std::string> result;
    for (const Corvane::Navigation::Waypoint& waypoint : route.wpt_list_)
        result.push_back(waypoint.id());
    return result;
}

// The idents in order, the active waypoint marked with '>'.
inline std::string describe(const Corvane::Navigation::FlightRoute& route) {
    std::ostringstream text;
    for (unsigned index = 0; index < route.size(); ++index)
        text << (index ? " " : "") << (index == route.activeWaypointIndex() ? ">" : "")
             << route.waypointAt(static_cast<int>(index)).id();
    return text.str();
}

inline double degrees(double radians) {
    return radians * Corvane::Geometry::kDegreesPerRadian;
}

// The dynamic class of a waypoint; typeid of an expression that calls a function would evaluate it
// unseen, which compilers warn about.
inline const std::type_info& typeOf(const Corvane::Navigation::Waypoint& waypoint) {
    return typeid(waypoint);
}

// Passes when `action` throws an exception of type E whose text is `message`.
template <class E>
::testing::AssertionResult throwsWith(const std::function<void()>& action, const std::string& message) {
    try {
        action();
    } catch (const E& error) {
        if (error.what() == message)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "threw \"" << error.what() << "\", expected \"" << message << "\"";
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure() << "threw another type: \"" << error.what() << "\"";
    }
    return ::testing::AssertionFailure() << "nothing thrown, expected \"" << message << "\"";
}

} // namespace routetest
