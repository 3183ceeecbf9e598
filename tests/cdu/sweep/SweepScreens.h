// The screens the sweep visits: each page of the CDU (and each route it shows) by the keys a crew
// presses to reach it from wherever the CDU is. Sub-pages are found on the way: from a screen whose
// title numbers it n/m, NEXT PAGE and PREV PAGE lead to the others.
#pragma once

#include "SweepCockpit.h"
#include "SweepKeys.h"

#include "cdu/PageIds.h"

#include <string>
#include <utility>
#include <vector>

namespace sweeptest {

struct Screen {
    Screen(std::string name, VorlundQ8::PageId page, std::vector<Path> ways, std::string titleShows = "",
           bool needsRoute = false)
        : name(std::move(name)), page(page), ways(std::move(ways)), titleShows(std::move(titleShows)),
          needsRoute(needsRoute) {}

    std::string name;
    VorlundQ8::PageId page;
    // Ways to it, tried in order: the first that shows the page is taken.
    std::vector<Path> ways;
    // Text the title must show besides (a view of a page: "DATA"), empty for none.
    std::string titleShows;
    // The states in which a crew reaches it; elsewhere it may not exist (PROGRESS without a route).
    bool needsRoute = false;
};

const std::vector<Screen>& sweepScreens();

// A page as the crew calls it: "RTE LEGS", "PERF INIT".
std::string pageName(VorlundQ8::PageId page);

} // namespace sweeptest
