// The plot of a flight for a person to look at: the flown track over the planned path on a map, and
// the cross-track error along it against time.
#pragma once

#include "tests/kit/PictureCanvas.h"

#include <array>
#include <string>
#include <vector>

namespace testkit {

struct PlotPoint {
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
};

// A title over the map; the map north up with the planned legs in grey, their fixes as squares with
// their idents, the flown track coloured by where it was measured (green within the tolerance on a
// straight leg once established, red beyond it, blue where not measured: turns, arcs, holds, before
// capture), a scale bar and a north arrow; a legend of the colours; below, the cross-track error in NM
// against minutes of flight, the tolerance in amber, and the errors beyond `stripRangeNm` marked at
// the strip's edge with their largest value. Drawing text needs the stand-in's OpenGL context.
class TrackPlot {
public:
    TrackPlot(std::string title, double toleranceNm, double stripRangeNm = 0.3)
        : title_(std::move(title)), tolerance_nm_(toleranceNm), strip_range_nm_(stripRangeNm) {}

    void addPlannedLeg(const PlotPoint& from, const PlotPoint& to);
    void addFix(const PlotPoint& fix, const std::string& ident);
    // One sample of the flight; `measured` when the error counts against the tolerance.
    void addFlown(const PlotPoint& position, double seconds, double crossTrackNm, bool measured);

    // Where the parts lie on the picture (y up, as pictures are probed); the strip's plot spans the
    // errors from -stripRangeNm at its bottom to +stripRangeNm at its top.
    struct Layout {
        PixelBox title, map, legend, stripPlot;
    };
    standin::Picture render(int width = 1200, int mapHeight = 900, int stripHeight = 260,
                            Layout* layout = nullptr) const;

private:
    struct Fix {
        PlotPoint position;
        std::string ident;
    };
    struct Sample {
        PlotPoint position;
        double seconds, crossTrackNm;
        bool measured;
    };
    std::string title_;
    double tolerance_nm_, strip_range_nm_;
    std::vector<std::array<PlotPoint, 2>> planned_;
    std::vector<Fix> fixes_;
    std::vector<Sample> flown_;
};

} // namespace testkit
