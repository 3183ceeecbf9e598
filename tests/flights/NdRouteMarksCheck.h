// The route points of a picture judged in its pixels: each waypoint's star and each vertical point's
// circle that the map's clip box shows must stand where the point projects, in its colour, and its label
// beside it (NdDrawingRules.h, the rules "route symbol" and "route label").
#pragma once

#include "NdCrewView.h"
#include "NdPictureReader.h"

#include <string>
#include <vector>

namespace flighttest {

struct NdMarkFinding {
    bool label = false; // a label's finding, else a symbol's
    std::string what;
    std::string exception; // empty for a fault
};

struct NdMarksJudged {
    std::vector<NdMarkFinding> findings;
    // How many symbols and labels were seen where they belong.
    int symbolsSeen = 0;
    int labelsSeen = 0;
};

NdMarksJudged judgeRouteMarks(const NdCrewView& view, const standin::Picture& pixels, const NdFonts& fonts);

} // namespace flighttest
