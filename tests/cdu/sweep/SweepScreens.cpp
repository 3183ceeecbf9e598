/*
 * Builds the table of screens the sweep visits and names pages for its reports. buildScreens
 * writes each screen's ways as key paths, many of them sharing the INIT/REF INDEX prefix, some
 * with text typed into the scratchpad before the key that takes it. sweepScreens builds that table
 * once and hands every caller the same vector. pageName turns a PageId into the crew's name by its
 * numeric value and falls back to "no page" outside the table.
 */
#include "SweepScreens.h"

namespace sweeptest {

namespace {

using VorlundQ8::PageId;

std::vector<Screen> buildScreens() {
    // MENU, then L1, then L6 reaches INIT/REF INDEX. Several screens below start from this prefix.
    const Path index = {Key::Menu, Key::L1, Key::L6};
    // Copies the prefix and adds one key: fromIndex(Key::L2) is MENU, L1, L6, L2 for POS INIT.
    const auto fromIndex = [&index](Key key) {
        Path path = index;
        path.push_back(key);
        return path;
    };
    Path refNavDataWithEntry = fromIndex(Key::R1);
    // The text converts to a typed Step, so the path becomes MENU, L1, L6, R1, "SEA", L1: the
    // ident goes into the scratchpad and L1 enters it.
    refNavDataWithEntry.insert(refNavDataWithEntry.end(), {"SEA", Key::L1});
    Path selectDesired = fromIndex(Key::R1);
    // Same prefix with ELN entered instead; the screen listed for this path is SELECT DESIRED WPT.
    selectDesired.insert(selectDesired.end(), {"ELN", Key::L1});
    // The fourth and fifth values fill titleShows and needsRoute. RTE 1 and RTE 2, and RTE 1 LEGS,
    // RTE 2 LEGS and RTE 1 DATA, share a PageId; only their paths, and for DATA the title text,
    // tell them apart. CLB, CRZ and DES each list VNAV alone, VNAV with PREV and VNAV with NEXT in
    // different orders. probe keeps the first path that shows the wanted page, so one of the three
    // arrives whichever page VNAV opens on.
    return {
        {"MCDU MENU", PageId::Menu, {{Key::Menu}}},
        {"IDENT", PageId::Ident, {{Key::Menu, Key::L1}}},
        {"INIT/REF INDEX", PageId::InitRefIndex, {index}},
        {"POS INIT", PageId::PosInit, {fromIndex(Key::L2)}},
        {"RTE 1", PageId::Route, {{Key::Rte}}},
        {"RTE 2", PageId::Route, {{Key::Rte, Key::L6}}},
        {"DEP/ARR INDEX", PageId::DepArrIndex, {{Key::DepArr}}},
        {"DEPARTURES RTE 1", PageId::Departures, {{Key::DepArr, Key::L1}}, "", true},
        {"ARRIVALS RTE 1", PageId::Arrivals, {{Key::DepArr, Key::R2}}, "", true},
        {"DEPARTURES RTE 2", PageId::Departures, {{Key::DepArr, Key::L3}}, "", true},
        {"ARRIVALS RTE 2", PageId::Arrivals, {{Key::DepArr, Key::R4}}, "", true},
        {"SELECT DESIRED WPT", PageId::SelectDesiredWaypoint, {selectDesired}},
        {"RTE 1 LEGS", PageId::Legs, {{Key::Legs}}},
        {"RTE 2 LEGS", PageId::Legs, {{Key::Legs, Key::L6}}},
        {"RTE 1 DATA", PageId::Legs, {{Key::Legs, Key::R6}}, "DATA", true},
        {"NAV RADIO", PageId::NavRadio, {{Key::NavRad}}},
        {"PERF INIT", PageId::PerfInit, {fromIndex(Key::L3)}},
        {"THRUST LIM", PageId::ThrustLimit, {fromIndex(Key::L4)}},
        {"TAKEOFF REF", PageId::Takeoff, {fromIndex(Key::L5)}},
        {"APPROACH REF", PageId::Approach, {fromIndex(Key::L6)}},
        {"ALTN", PageId::Alternate, {{Key::Altn}}},
        {"FIX INFO", PageId::FixInfo, {{Key::Fix}}},
        {"FIX INFO SEA", PageId::FixInfo, {{Key::Fix, "SEA", Key::L1}}},
        {"REF NAV DATA", PageId::RefNavData, {fromIndex(Key::R1)}},
        {"REF NAV DATA SEA", PageId::RefNavData, {refNavDataWithEntry}},
        {"ROUTE REQUEST", PageId::RouteRequest, {{Key::Rte, Key::L3}}},
        {"CLB", PageId::Climb, {{Key::Vnav}, {Key::Vnav, Key::PrevPage}, {Key::Vnav, Key::NextPage}}},
        {"CRZ", PageId::Cruise, {{Key::Vnav, Key::NextPage}, {Key::Vnav}, {Key::Vnav, Key::PrevPage}}},
        {"DES", PageId::Descent, {{Key::Vnav, Key::PrevPage}, {Key::Vnav}, {Key::Vnav, Key::NextPage}}},
        {"PROGRESS", PageId::Progress, {{Key::Prog}}, "", true},
        {"POS REPORT", PageId::PosReport, {{Key::Prog, Key::L6}}, "", true},
        {"WIND FORECAST",
         PageId::WindForecast,
         {{Key::Legs, Key::R6, Key::R6}, {Key::Vnav, Key::PrevPage, Key::R5}}},
        {"HOLD", PageId::Hold, {{Key::Hold}}},
        {"FPLN HOLD", PageId::FplnHold, {{Key::Hold}, {Key::Hold, Key::L6}}, "", true},
    };
}

} // namespace

std::string pageName(PageId page) {
    // Listed in PageId order; the index into this table is the enum's numeric value.
    static const char* const names[] = {"INIT/REF INDEX",
                                        "IDENT",
                                        "POS INIT",
                                        "POS REF",
                                        "RTE",
                                        "RTE (later pages)",
                                        "DEP/ARR INDEX",
                                        "DEPARTURES",
                                        "ARRIVALS",
                                        "SELECT DESIRED WPT",
                                        "RTE LEGS",
                                        "MCDU MENU",
                                        "NAV RADIO",
                                        "PERF INIT",
                                        "FPLN HOLD",
                                        "HOLD",
                                        "THRUST LIM",
                                        "TAKEOFF REF",
                                        "APPROACH REF",
                                        "ALTN",
                                        "FIX INFO",
                                        "REF NAV DATA",
                                        "ROUTE REQUEST",
                                        "CLB",
                                        "CRZ",
                                        "DES",
                                        "PROGRESS",
                                        "POS REPORT",
                                        "WIND FORECAST"};
    const int id = static_cast<int>(page);
    // 29 is the count of names above. Any id below 0 or from 29 up prints "no page" and does not
    // index the table.
    return id >= 0 && id < 29 ? names[id] : "no page";
}

const std::vector<Screen>& sweepScreens() {
    // A function-local static is built on the first call, and C++ makes that first initialisation
    // thread-safe. Later calls return the same vector, so references to it stay valid for the rest
    // of the run.
    static const std::vector<Screen> screens = buildScreens();
    return screens;
}

} // namespace sweeptest
