// The navigation display's pictures checked against drawing rules: the picture read back from OpenGL as a
// crew reads it, and what the layers drew (the display's record of its frame). Each breach names its rule,
// the picture and the element; a breach that the layout of the display as specified makes inevitable is an
// exception, counted apart under its name with the reason.
//
// The rules:
// - outside: no pixel outside the compass area (the arc or rose, the plan's outer ring) is lit but where
//   the fixed symbology stands: the texts round it with their boxes, the scales beside it, the own
//   aircraft (NdFixedSymbology.h).
// - route symbol: every route waypoint and vertical-path point whose symbol the map's clip box shows
//   has it in the picture, in its colour, within 2.5 pixels of where the map projection puts the point
//   (NdCrewView.h), worked out from the route, its predictions and the aircraft without the display.
// - route label: beside each of them its label (the ident, or the point's name, with the DATA lines under
//   it on the map): its glyphs in its colour at one of the places the layout gives a label about its
//   symbol, right or left of it, below or above its middle; none left out unless every place holds a
//   route label the display placed before it (the active waypoint's first), or the same label placed
//   before it stands at the same point.
// - beyond range: no route symbol or arc lies farther from the aircraft (the plan's centre) than the
//   range shown: the expanded arc; the centred rose and the plan's outer ring, which stand at half the
//   range, the range being their diameter.
// - labels overlap: no two map labels overlap at ranges of 40 NM or less.
// - aircraft direction: the aircraft symbol, the track line and the heading pointer point where the
//   aircraft flies and heads: the track up on the map, the heading up in APP and VOR, both true on the plan,
//   and the route the aircraft flies on runs along its track from it.
#pragma once

#include "NdCrewView.h"
#include "NdPictureReader.h"

#include "nd/NdDrawRecord.h"
#include "nd/NdInputs.h"

#include "standin/Control.h"

#include <map>
#include <string>
#include <vector>

namespace flighttest {

struct NdPictureCase {
    std::string state;
    VorlundQ8::NdMode mode = VorlundQ8::NdMode::Map;
    bool centred = false;
    double rangeNm = 40;
    std::string name() const;
};

// Where the aircraft heads and flies, from the simulator (degrees true), and where the plan puts it.
struct NdAircraftTruth {
    double trueHeadingDegrees = 0;
    double trueTrackDegrees = 0;
    // Established on a straight leg of the active route, flown by LNAV: its path leaves the aircraft
    // along the track.
    bool onActiveLeg = false;
    // The plan's screen point of the aircraft's position (PLN only), where the plan projects it; none
    // without a position.
    bool planPointKnown = false;
    VorlundQ8::NdTexturePoint planPoint{0, 0};
};

struct NdRuleBreach {
    std::string rule;
    std::string picture;
    std::string what;
    std::string exception; // empty for a fault
};

class NdDrawingRules {
public:
    static constexpr const char* outside = "outside";
    static constexpr const char* routeSymbol = "route symbol";
    static constexpr const char* routeLabel = "route label";
    static constexpr const char* beyondRange = "beyond range";
    static constexpr const char* labelsOverlap = "labels overlap";
    static constexpr const char* aircraftDirection = "aircraft direction";

    explicit NdDrawingRules(const NdFonts& fonts) : fonts_(fonts) {}

    // Checks one picture against what it should show; what it finds is kept.
    void check(const NdPictureCase& picture, const std::vector<VorlundQ8::NdDrawnElement>& elements,
               const standin::Picture& pixels, const NdAircraftTruth& truth, const NdCrewView& view);

    const std::vector<NdRuleBreach>& breaches() const { return breaches_; }
    // Faults (breaches without an exception) per rule and mode, e.g. {"outside", "MAP"} -> 3.
    std::map<std::pair<std::string, std::string>, int> faultCounts() const;
    // Every breach, one a line: faults first, then the exceptions with their reasons.
    std::string report() const;
    int pictures() const { return pictures_; }
    // Route symbols and labels seen where they belong, over every picture.
    int routeSymbolsSeen() const { return route_symbols_seen_; }
    int routeLabelsSeen() const { return route_labels_seen_; }

private:
    void checkOutside(const NdPictureCase& picture, const standin::Picture& pixels,
                      const NdAircraftTruth& truth);
    void checkRoutePoints(const NdPictureCase& picture, const standin::Picture& pixels,
                          const NdCrewView& view);
    void checkBeyondRange(const NdPictureCase& picture,
                          const std::vector<VorlundQ8::NdDrawnElement>& elements);
    void checkLabels(const NdPictureCase& picture, const std::vector<VorlundQ8::NdDrawnElement>& elements);
    void checkDirections(const NdPictureCase& picture, const std::vector<VorlundQ8::NdDrawnElement>& elements,
                         const NdAircraftTruth& truth);
    void add(const std::string& rule, const NdPictureCase& picture, const std::string& what,
             const std::string& exception = "");

    const NdFonts& fonts_;
    std::vector<NdRuleBreach> breaches_;
    int pictures_ = 0;
    int route_symbols_seen_ = 0;
    int route_labels_seen_ = 0;
};

std::string modeName(VorlundQ8::NdMode mode);

} // namespace flighttest
