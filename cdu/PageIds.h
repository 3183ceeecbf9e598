// The ids of the CDU pages: what PageManager::gotoPage takes and FMSPageManager::currentPageId
// returns. The numbers are the pages' numbers of old; 29 is none of them.
#pragma once

namespace VorlundQ8 {

enum class PageId : int {
    InitRefIndex = 0,
    Ident = 1,
    PosInit = 2,
    PosRef = 3,
    Route = 4,
    RouteLater = 5,
    DepArrIndex = 6,
    Departures = 7,
    Arrivals = 8,
    SelectDesiredWaypoint = 9,
    Legs = 10,
    Menu = 11,
    NavRadio = 12,
    PerfInit = 13,
    FplnHold = 14,
    Hold = 15,
    ThrustLimit = 16,
    Takeoff = 17,
    Approach = 18,
    Alternate = 19,
    FixInfo = 20,
    RefNavData = 21,
    RouteRequest = 22,
    Climb = 23,
    Cruise = 24,
    Descent = 25,
    Progress = 26,
    PosReport = 27,
    WindForecast = 28,
    None = 29, // the current page is none of the 29
};

} // namespace VorlundQ8
