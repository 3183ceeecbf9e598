// RouteAirportBinding: what a procedure page's own state (the transitions and choices it keeps
// between keys) belongs to: a route slot and that route's airport. Choices made for one route or
// airport must never be applied to another.
#pragma once

#include "cdu/pages/RouteSlot.h"

#include <string>

namespace VorlundQ8 {

class RouteAirportBinding {
public:
    // True when the route slot or the airport ident differs from the ones bound so far; they are
    // bound from now on.
    bool rebind(RouteSlot slot, const std::string& airportIdent) {
        if (slot == route_slot_ && airportIdent == airport_ident_)
            return false;
        route_slot_ = slot;
        airport_ident_ = airportIdent;
        return true;
    }

private:
    RouteSlot route_slot_ = RouteSlot::None;
    std::string airport_ident_;
};

} // namespace VorlundQ8
