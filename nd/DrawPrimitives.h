// The ND's drawing primitives: segments, circles and arcs from client-side vertex arrays of 2-D
// float vertices, in texture pixels (y up, angles in degrees counter-clockwise from +x). They draw in
// the caller's colour, line width, stipple and graphics state (the line state: no texture).
#pragma once

#include <vector>

namespace VorlundQ8 {

// Vertex count of a circle or arc when the caller passes -1: trunc(10 sqrt(r)).
constexpr int automaticSegments = -1;
int automaticVertexCount(float radius);

// The vertices (x0, y0, x1, y1, ...) of a closed polygon of n vertices about (x, y), counter-clockwise
// from (x + r, y). Empty for no vertex or a radius that is no finite number.
std::vector<float> circleVertices(float x, float y, float radius, int vertexCount);
// n points on the circle about (x, y) from `startDegrees` through `sweepDegrees` (negative: clockwise).
// Empty for fewer than 3 points: a step of the whole sweep or more is no arc.
std::vector<float> arcVertices(float x, float y, float radius, float startDegrees, float sweepDegrees,
                               int vertexCount);

// Draws `count` vertices (x, y pairs) as one primitive (GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP,
// GL_QUADS), switching the vertex array on for the call when it is off.
void drawVertices(unsigned primitive, const float* xy, int count);
// The same through an index list.
void drawIndexedVertices(unsigned primitive, const float* xy, const unsigned char* indices, int indexCount);

void drawLine(float x1, float y1, float x2, float y2);
void drawCircle(float x, float y, float radius, int vertexCount);
void drawArc(float x, float y, float radius, float startDegrees, float sweepDegrees, int vertexCount);
// An arc inside a w x h box about (x, y), the radius the mean of the half sides, angles in
// sixteenths of a degree.
void drawArcSixteenths(int x, int y, float width, float height, int startSixteenths, int sweepSixteenths);

} // namespace VorlundQ8
