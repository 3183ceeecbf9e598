// One edit of a flight plan from a CDU page, made as a whole or not at all.
#pragma once

#include <functional>

namespace Corvane::Navigation {
class FlightRoute;
}

namespace Corvane::CDU {
class PageManager;
}

namespace VorlundQ8 {

// Runs the edit on a copy of the route and keeps the copy only when the edit completes. The route
// operations raise on data they cannot use; the error is logged, "INVALID ENTRY" posted and the
// route stays as it was, so that a key never leaves half a procedure behind. False on failure.
bool editRoute(Corvane::CDU::PageManager& screen, Corvane::Navigation::FlightRoute& route,
               const std::function<void(Corvane::Navigation::FlightRoute&)>& edit);

} // namespace VorlundQ8
