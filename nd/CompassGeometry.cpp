/*
 * Supplies the fixed geometry of a compass display in two layouts, expanded arc and centred rose:
 * 72 tick marks as line pairs, and outlines for pointer heads and tails and the heading and track
 * markers, taken from constant x,y tables and drawn as GL line strips or loops. normalisedDegrees
 * brings any heading into [0, 360).
 */
#include "nd/CompassGeometry.h"

#include <GL/glew.h>

#include <cmath>

namespace VorlundQ8 {

namespace {

// 72 ticks of 5 degrees cover the full circle; even ticks, every 10 degrees, are the long ones.
constexpr int tickCount = 72;
constexpr double degreesPerTick = 5.0;
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;

// The vertex count is N/2 since each table holds x,y pairs; indices stay null and indexCount zero
// unless a caller sets them.
template <size_t N> Outline strip(const float (&xy)[N]) {
    return {xy, int(N / 2), nullptr, 0, GL_LINE_STRIP};
}
template <size_t N> Outline loop(const float (&xy)[N]) {
    return {xy, int(N / 2), nullptr, 0, GL_LINE_LOOP};
}

// The single head runs from its tip to both barbs, down the shaft and along the cross bar.
const unsigned char singleHeadOrder[] = {0, 1, 0, 2, 0, 3, 4, 5};
const float singleHeadExpanded[] = {250, 390, 254, 380, 246, 380, 250, 330, 240, 330, 260, 330};
const float singleHeadCentred[] = {250, 363, 253, 360, 247, 360, 250, 330, 245, 330, 255, 330};
const float singleTailExpanded[] = {250, -150, 250, -185, 240, -195, 250, -185, 260, -195};
const float singleTailCentred[] = {250, 70, 250, 45, 245, 40, 250, 45, 255, 40};
const float doubleHeadExpanded[] = {250, 390, 253, 380, 253, 335, 258, 335, 258,
                                    325, 242, 325, 242, 335, 247, 335, 247, 380};
const float doubleHeadCentred[] = {250, 363, 253, 360, 253, 335, 258, 335, 258,
                                   330, 242, 330, 242, 335, 247, 335, 247, 360};
const float doubleTailExpanded[] = {250, -150, 253, -160, 253, -180, 260, -190, 260, -200,
                                    250, -190, 240, -200, 240, -190, 247, -180, 247, -160};
const float doubleTailCentred[] = {250, 70, 253, 67, 253, 45, 258, 40, 258, 35,
                                   250, 40, 242, 35, 242, 40, 247, 45, 247, 67};
// The centred rose is centred at (250, 200) with radius 160, so its rim top is y 360: the heading
// marker sits on it from 360 to 365, the track marker just inside it from 350 to 360.
const float headingMarkerExpanded[] = {250, 406, 257, 411, 260, 411, 260, 406, 240, 406, 240, 411, 243, 411};
const float headingMarkerCentred[] = {250, 360, 257, 365, 260, 365, 260, 360, 240, 360, 240, 365, 243, 365};
const float trackMarkerExpanded[] = {240, 406, 260, 406, 260, 401, 250, 396, 240, 401};
const float trackMarkerCentred[] = {240, 360, 260, 360, 260, 355, 250, 350, 240, 355};

} // namespace

// Angle 0 points straight up and angles grow counterclockwise, since across is -sin: i = 18 (90
// degrees) puts the tick left of the centre. Each tick is an outer then an inner vertex, 4 floats,
// hence 288 reserved.
std::vector<float> compassTicks(float x, float y, float radius, float longTick, float shortTick) {
    std::vector<float> vertices;
    vertices.reserve(4 * tickCount);
    for (int i = 0; i < tickCount; ++i) {
        const double angle = i * degreesPerTick * radiansPerDegree;
        const double across = -std::sin(angle), up = std::cos(angle);
        const double inner = radius - (i % 2 == 0 ? longTick : shortTick);
        vertices.push_back(static_cast<float>(x + across * radius));
        vertices.push_back(static_cast<float>(y + up * radius));
        vertices.push_back(static_cast<float>(x + across * inner));
        vertices.push_back(static_cast<float>(y + up * inner));
    }
    return vertices;
}

// Built once on first call; the reference stays valid for the rest of the program.
const std::vector<float>& expandedArcTicks() {
    static const std::vector<float> ticks = compassTicks(312, 312, 312, 18, 10);
    return ticks;
}

const std::vector<float>& centredRoseTicks() {
    static const std::vector<float> ticks = compassTicks(250, 200, 160, 15, 7);
    return ticks;
}

// Floor keeps negatives in range: -90 gives -90 + 360 = 270. A tiny negative input can round to
// exactly 360, which the last line turns into 0; NaN and infinities give 0.
double normalisedDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return 0.0;
    const double normalised = degrees - 360.0 * std::floor(degrees / 360.0);
    return normalised >= 360.0 ? 0.0 : normalised;
}

// The eight indices draw the six vertices as one strip; sizeof gives the element count because the
// elements are single bytes.
Outline singlePointerHead(bool centred) {
    Outline head = strip(centred ? singleHeadCentred : singleHeadExpanded);
    head.indices = singleHeadOrder;
    head.indexCount = int(sizeof singleHeadOrder);
    return head;
}

Outline singlePointerTail(bool centred) {
    return strip(centred ? singleTailCentred : singleTailExpanded);
}

Outline doublePointerHead(bool centred) {
    return loop(centred ? doubleHeadCentred : doubleHeadExpanded);
}

Outline doublePointerTail(bool centred) {
    return loop(centred ? doubleTailCentred : doubleTailExpanded);
}

Outline headingMarker(bool centred, bool track) {
    if (track)
        return loop(centred ? trackMarkerCentred : trackMarkerExpanded);
    return loop(centred ? headingMarkerCentred : headingMarkerExpanded);
}

} // namespace VorlundQ8
