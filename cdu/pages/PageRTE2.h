// PageRTE2: RTE page 2 and the pages after it, the en-route part of the route as VIA/TO pairs, five to
// a page. A TO adds a waypoint before the destination; a VIA names an airway from the route's last
// waypoint, which waits on its own line (THEN and boxes) until a TO along it or a second, crossing
// airway ends it; DELETE removes a direct waypoint or an airway segment, or the waiting airway. Edits
// follow the page manager's rule: the displayed route in place, or the modification copy when the
// displayed route is the active one.
//
// The waiting airway is the RTE pages' model's (cdu/pages/WaitingAirways.h), one per route number, and
// never goes into a route. It goes with its line: DELETE there, ERASE of the route's modification, or a
// route that no longer ends where the airway goes on.
#pragma once

#include "cdu/pages/RoutePageBase.h"
#include "cdu/pages/RouteSlot.h"
#include "cdu/pages/WaitingAirways.h"
#include "nav/Airway.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

class PageRTE2 : public RoutePageBase {
public:
    static constexpr int pairsPerPage = routePairsPerPage;

    // VIA on the left of lines 1-5, TO on the right, each reading the scratchpad as it stands (an empty
    // one too); the sixth line's prompts as every RTE page has them.
    explicit PageRTE2(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    // On RTE page 2 it shows RTE page 1.
    void pressPrevPage() override;
    int shownPageIndex() const override { return page_index_; }

    // 0 for RTE page 2; the next update keeps it within the pages there are.
    void setPageIndex(int index) { page_index_ = index; }
    // The sub-page the request names, as setPageIndex takes it.
    void prepare(const PageRequest& request) override;
    // ERASE dropped a route's modification, and the airway waiting on it with it.
    void modificationErased(RouteSlot slot) override;

private:
    // Line 1-5. An entry other than DELETE needs a destination in the route; without one it is refused
    // before anything changes.
    void enterVia(int line);
    void enterTo(int line);
    // A VIA or TO entry on line n: the scratchpad, the route it edits, that route's VIA/TO list, its
    // number of complete pairs and the pair of the line. The waiting airway's line follows the pairs.
    struct Entry {
        std::string text;
        Corvane::Navigation::FlightRoute* route = nullptr;
        std::vector<std::string> list;
        std::size_t pairs = 0;
        std::size_t pair = 0;
        const std::string& via() const { return list[2 * pair]; }
        const std::string& to() const { return list[2 * pair + 1]; }
    };
    // The airways waiting on the displayed route, after those that `route` no longer goes on along are
    // given up.
    std::vector<Corvane::Navigation::Airway>& pendingAirways(const Corvane::Navigation::FlightRoute& route);
    // False when the entry is refused before anything changes.
    bool beginEntry(int line, Entry& entry);
    // The route an entry edits: begins the modification when the displayed route is the active one.
    Corvane::Navigation::FlightRoute& routeToEdit();
    bool refusedWithoutDestination(const std::string& entry);
    void viaAirway(Corvane::Navigation::FlightRoute& route, const std::string& name);
    void viaSecondAirway(Corvane::Navigation::FlightRoute& route, const std::string& name);
    void toDelete(Corvane::Navigation::FlightRoute& route, const std::string& ident);
    void toWaypoint(Corvane::Navigation::FlightRoute& route);
    void toAlongAirway(Corvane::Navigation::FlightRoute& route);
    // Latitude and longitude in either form; false when the entry is neither.
    bool toPosition(Corvane::Navigation::FlightRoute& route, const std::string& entry);
    void insertBeforeDestination(Corvane::Navigation::FlightRoute& route,
                                 const Corvane::Navigation::Waypoint& waypoint, const std::string& via);

    int page_index_ = 0;
    int page_count_ = 0;
};

} // namespace VorlundQ8
