// NdGeometry: where the pictures of the navigation display sit on its 500 x 450 texture, and what
// differs between the expanded form of the APP, VOR and MAP modes (aircraft near the bottom under a
// compass arc) and their centred form (aircraft in the middle of a full rose).
#pragma once

#include <algorithm>
#include <iterator>

namespace VorlundQ8 {

// The texture's width in pixels.
constexpr int ndTextureWidth = 500;
// Where the aircraft sits on the texture.
constexpr float ndCentreX = 250.0f;
constexpr float ndExpandedAircraftY = 93.5f;
constexpr float ndCentredAircraftY = 200.0f;

// A clip box in texture pixels.
struct NdClipBox {
    int x, y, width, height;
};

struct NdGeometry {
    bool centred;
    float aircraftY;
    // The map's pixels for the EFIS range.
    int pixelsPerRange;
    // The compass arc's or rose's radius about the aircraft: how far the range shown reaches.
    float compassRadius;
    NdClipBox mapClip;
    // The heading or track readout: the bottom of its box and its text's baseline.
    float readoutBoxBottom;
    int readoutY;
    // The yellow MAP flag without the IRS in NAV: its box and its text's baseline.
    float mapFlagBox[8];
    int mapFlagY;
    // The rose's labels go over the needles and the map; the arc's under them.
    bool compassLabelsOnTop;
    // The range labels: a quarter of the range at two places on the rose, half of it on the arc.
    bool quarterRangeLabels;
    int rangeLabelYs[2];
    int rangeLabelCount;
    // The weather radar's range arcs ahead (expanded) or its circle (centred).
    bool weatherArcs;

    static const NdGeometry& expanded();
    static const NdGeometry& centredForm();
};

inline const NdGeometry& NdGeometry::expanded() {
    static const NdGeometry geometry = [] {
        NdGeometry g{};
        g.centred = false;
        g.aircraftY = ndExpandedAircraftY;
        g.pixelsPerRange = 314;
        g.compassRadius = 312;
        g.mapClip = {0, 55, 500, 350};
        g.readoutBoxBottom = 415;
        g.readoutY = 420;
        const float flagBox[8] = {230, 295, 275, 295, 275, 320, 230, 320};
        std::copy(std::begin(flagBox), std::end(flagBox), g.mapFlagBox);
        g.mapFlagY = 300;
        g.compassLabelsOnTop = false;
        g.quarterRangeLabels = false;
        g.rangeLabelYs[0] = 252;
        g.rangeLabelCount = 1;
        g.weatherArcs = true;
        return g;
    }();
    return geometry;
}

inline const NdGeometry& NdGeometry::centredForm() {
    static const NdGeometry geometry = [] {
        NdGeometry g{};
        g.centred = true;
        g.aircraftY = ndCentredAircraftY;
        g.pixelsPerRange = 320;
        g.compassRadius = 160;
        g.mapClip = {50, 40, 400, 320};
        g.readoutBoxBottom = 370;
        g.readoutY = 375;
        const float flagBox[8] = {230, 225, 275, 225, 275, 250, 230, 250};
        std::copy(std::begin(flagBox), std::end(flagBox), g.mapFlagBox);
        g.mapFlagY = 230;
        g.compassLabelsOnTop = true;
        g.quarterRangeLabels = true;
        g.rangeLabelYs[0] = 282;
        g.rangeLabelYs[1] = 105;
        g.rangeLabelCount = 2;
        g.weatherArcs = false;
        return g;
    }();
    return geometry;
}

} // namespace VorlundQ8
