// Pictures of a flight for a person to look at: a contact sheet of what the cockpit showed at a few
// moments (CDU pages, the navigation display), and a plot of the flown track over the planned path with
// the cross-track error along it.
#pragma once

#include "standin/Control.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using PlotColour = std::array<std::uint8_t, 4>;

// Pictures (as read back from OpenGL, rows bottom-up) laid out in a grid, left to right and top down,
// each in a cell the size of the largest one.
class ContactSheet {
public:
    explicit ContactSheet(int columns) : columns_(columns < 1 ? 1 : columns) {}
    void add(const standin::Picture& picture);
    bool empty() const { return pictures_.empty(); }
    std::size_t size() const { return pictures_.size(); }
    standin::Picture compose() const;

private:
    int columns_;
    std::vector<standin::Picture> pictures_;
};

struct PlotPoint {
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
};

// The map above, the cross-track error against time below, both without text: the planned legs in
// grey with their fixes as squares, the flown track coloured by where it was measured (green within
// the tolerance on a straight leg once established, red beyond it, blue where not measured: turns,
// arcs, holds, before capture); the error strip shows the tolerance as amber lines, the scale as
// `stripRangeNm` to either side.
class TrackPlot {
public:
    explicit TrackPlot(double toleranceNm, double stripRangeNm = 0.3)
        : tolerance_nm_(toleranceNm), strip_range_nm_(stripRangeNm) {}

    void addPlannedLeg(const PlotPoint& from, const PlotPoint& to);
    void addFix(const PlotPoint& fix);
    // One sample of the flight; `measured` when the error counts against the tolerance.
    void addFlown(const PlotPoint& position, double seconds, double crossTrackNm, bool measured);

    standin::Picture render(int width = 1200, int mapHeight = 900, int stripHeight = 240) const;

private:
    struct Sample {
        PlotPoint position;
        double seconds, crossTrackNm;
        bool measured;
    };
    double tolerance_nm_, strip_range_nm_;
    std::vector<std::array<PlotPoint, 2>> planned_;
    std::vector<PlotPoint> fixes_;
    std::vector<Sample> flown_;
};

} // namespace testkit
