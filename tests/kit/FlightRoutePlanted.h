// A route's state as no edit builds it, planted by tests: names no database gave, a shown index past
// the end, a vertical point or mark where no pass put it, a route as an old file held it.
#pragma once

#include "nav/FlightRoute.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {

struct FlightRoutePlanted {
    static std::string& originId(FlightRoute& route) { return route.adep_id_; }
    static std::string& destinationId(FlightRoute& route) { return route.ades_id_; }
    static std::string& sidId(FlightRoute& route) { return route.sid_id_; }
    static std::string& sidTransitionId(FlightRoute& route) { return route.sid_trans_id_; }
    static std::string& starId(FlightRoute& route) { return route.star_id_; }
    static std::string& starTransitionId(FlightRoute& route) { return route.star_trans_id_; }
    static std::string& approachId(FlightRoute& route) { return route.approach_id_; }
    static std::string& approachTransitionId(FlightRoute& route) { return route.approach_trans_id_; }
    static std::uint32_t& activeWaypointIndex(FlightRoute& route) { return route.active_waypoint_index_; }
    static std::uint32_t& showIndex(FlightRoute& route) { return route.show_index_; }
    static std::vector<std::string>& viaToList(FlightRoute& route) { return route.icao_list_; }
    static double& departureTime(FlightRoute& route) { return route.departure_time_; }
    static VerticalPointInfo& verticalPoint(FlightRoute& route, VerticalPointKind kind) {
        return route.vertical_points_[kind];
    }
    // As a pass would publish it: the next frame places its mark.
    static void setVerticalPoint(FlightRoute& route, VerticalPointKind kind, std::uint32_t index,
                                 units::NauticalMiles distance) {
        route.setVerticalPoint(kind, index, distance);
    }
    static Waypoint& verticalPointMark(FlightRoute& route, VerticalPointKind kind) {
        return route.vertical_point_marks_[static_cast<std::size_t>(kind)];
    }
};

} // namespace Navigation
} // namespace Corvane
