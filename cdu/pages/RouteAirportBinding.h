// RouteAirportBinding: what a procedure page's own state (the transitions and choices it keeps
// between keys) belongs to: a route number and that route's airport. Choices made for one route or
// airport must never be applied to another.
#pragma once

#include <string>

namespace VorlundQ8 {

class RouteAirportBinding {
public:
    // True when the route number or the airport ident differs from the ones bound so far; they are
    // bound from now on.
    bool rebind(int routeNumber, const std::string& airportIdent) {
        if (routeNumber == route_number_ && airportIdent == airport_ident_)
            return false;
        route_number_ = routeNumber;
        airport_ident_ = airportIdent;
        return true;
    }

private:
    int route_number_ = 0;
    std::string airport_ident_;
};

} // namespace VorlundQ8
