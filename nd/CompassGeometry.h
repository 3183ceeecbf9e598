// The fixed geometry of the compass scales, the selected-heading marker and the bearing pointers, as
// vertex tables (x, y pairs in texture pixels).
#pragma once

#include <vector>

namespace VorlundQ8 {

// 72 ticks every 5 degrees counter-clockwise about (x, y) from straight up: segments (x, y + r) to
// (x, y + r - long) for the even ticks and to (x, y + r - short) for the odd ones, as GL_LINES pairs.
std::vector<float> compassTicks(float x, float y, float radius, float longTick, float shortTick);
// The two scales' ticks, computed once: the expanded arc's about (312, 312), radius 312, 18 and 10
// pixels; the centred rose's about (250, 200), radius 160, 15 and 7 pixels.
const std::vector<float>& expandedArcTicks();
const std::vector<float>& centredRoseTicks();

// Degrees in [0, 360); 0 for a value that is no finite number.
double normalisedDegrees(double degrees);

// An outline of fixed vertices, drawn as `primitive` (GL_LINE_STRIP or GL_LINE_LOOP), through the
// index list when there is one.
struct Outline {
    const float* vertices;
    int vertexCount;
    const unsigned char* indices;
    int indexCount;
    unsigned primitive;
};

// The single pointer (left selector) and the double pointer (right selector), head and tail, before
// their rotation about the aircraft point of the expanded or the centred scale.
Outline singlePointerHead(bool centred);
Outline singlePointerTail(bool centred);
Outline doublePointerHead(bool centred);
Outline doublePointerTail(bool centred);

// The selected-heading marker: the notched 7-vertex marker above the scale for a heading, the
// 5-vertex pentagon inside it for a track; closed loops.
Outline headingMarker(bool centred, bool track);

} // namespace VorlundQ8
