// The navigation display's pictures checked against drawing rules: what the layers drew (the display's
// record of its frame) and the picture read back from OpenGL. Each breach names its rule, the picture and
// the element; a breach that the layout of the display as specified makes inevitable is an exception,
// counted apart under its name with the reason.
//
// The rules:
// - outside: nothing is drawn outside the compass area (the arc or rose, the plan's outer ring) but the
//   fixed symbology: the texts round it with their boxes, the scales beside it, the own aircraft.
// - beyond range: no route symbol or arc lies farther from the aircraft (the plan's centre) than the
//   range shown: the expanded arc; the centred rose and the plan's outer ring, which stand at half the
//   range, the range being their diameter.
// - labels overlap: no two map labels overlap at ranges of 40 NM or less.
// - aircraft direction: the aircraft symbol, the track line and the heading pointer point where the
//   aircraft flies and heads: the track up on the map, the heading up in APP and VOR, both true on the plan,
//   and the route the aircraft flies on runs along its track from it.
#pragma once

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
    // The plan's screen point of the aircraft's position (PLN only).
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
    static constexpr const char* beyondRange = "beyond range";
    static constexpr const char* labelsOverlap = "labels overlap";
    static constexpr const char* aircraftDirection = "aircraft direction";

    // Checks one picture; what it finds is kept.
    void check(const NdPictureCase& picture, const std::vector<VorlundQ8::NdDrawnElement>& elements,
               const standin::Picture& pixels, const NdAircraftTruth& truth);

    const std::vector<NdRuleBreach>& breaches() const { return breaches_; }
    // Faults (breaches without an exception) per rule and mode, e.g. {"outside", "MAP"} -> 3.
    std::map<std::pair<std::string, std::string>, int> faultCounts() const;
    // Every breach, one a line: faults first, then the exceptions with their reasons.
    std::string report() const;
    int pictures() const { return pictures_; }

private:
    void checkOutside(const NdPictureCase& picture, const std::vector<VorlundQ8::NdDrawnElement>& elements,
                      const standin::Picture& pixels);
    void checkBeyondRange(const NdPictureCase& picture,
                          const std::vector<VorlundQ8::NdDrawnElement>& elements);
    void checkLabels(const NdPictureCase& picture, const std::vector<VorlundQ8::NdDrawnElement>& elements);
    void checkDirections(const NdPictureCase& picture, const std::vector<VorlundQ8::NdDrawnElement>& elements,
                         const NdAircraftTruth& truth);
    void add(const std::string& rule, const NdPictureCase& picture, const std::string& what,
             const std::string& exception = "");

    std::vector<NdRuleBreach> breaches_;
    int pictures_ = 0;
};

std::string modeName(VorlundQ8::NdMode mode);

} // namespace flighttest
