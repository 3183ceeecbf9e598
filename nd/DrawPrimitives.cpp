/*
 * Builds circle and arc outlines as x, y vertex lists by rotating one radius vector a fixed step
 * per vertex, and draws vertex lists through client-side arrays with glDrawArrays or
 * glDrawElements. When NdDrawRecord is recording, every draw is reported to it first. A count of
 * automaticSegments becomes a count derived from the radius. VertexArrayOn switches the vertex
 * array on for one draw and leaves the caller's state as it found it.
 */
#include "nd/DrawPrimitives.h"

#include "nd/NdDrawRecord.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

namespace {

constexpr float radiansPerDegree = 3.14159265358979f / 180.0f;
// 2π rounded to float precision; a circle divides it evenly by the vertex count.
constexpr float fullTurn = 6.283185f;
// The arc step divides the sweep by count - 1, so two points would make one step of the whole
// sweep.
constexpr int fewestArcPoints = 3;
// A radius of a million pixels, far beyond the display, gets no more vertices than this: the count
// must stay an int and the buffer bounded whatever a caller computed.
constexpr float mostAutomaticVertices = 10000.0f;

// Only exactly -1 means automatic; any other negative count passes through and the callers reject
// it as fewer than one vertex.
int resolveCount(float radius, int vertexCount) {
    return vertexCount == automaticSegments ? automaticVertexCount(radius) : vertexCount;
}

// Client arrays are the simulator's state: a primitive switches the vertex array on only for itself.
class VertexArrayOn {
public:
    // Records whether the array was already on, so the destructor switches off only what this
    // object switched on.
    VertexArrayOn() : was_on_(glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE) {
        if (!was_on_)
            glEnableClientState(GL_VERTEX_ARRAY);
    }
    ~VertexArrayOn() {
        if (!was_on_)
            glDisableClientState(GL_VERTEX_ARRAY);
    }
    VertexArrayOn(const VertexArrayOn&) = delete;
    VertexArrayOn& operator=(const VertexArrayOn&) = delete;

private:
    bool was_on_;
};

} // namespace

// The negated test also catches NaN. Examples: r = 100 gives 10·10 = 100 vertices; r = 5 gives
// 22.36, truncated to 22; r = 1e6 is clamped to 10000, as is infinity.
int automaticVertexCount(float radius) {
    if (!(radius >= 0.0f))
        return 0;
    return static_cast<int>(std::min(10.0f * std::sqrt(radius), mostAutomaticVertices));
}

// Each vertex is the previous offset turned by one step using the step's cosine and sine, so no
// trigonometric call is made per vertex. Example: 4 vertices of radius 10 give a step of π/2 and
// offsets (10, 0), (0, 10), (-10, 0), (0, -10). The first vertex is not repeated; GL_LINE_LOOP
// closes the polygon.
std::vector<float> circleVertices(float x, float y, float radius, int vertexCount) {
    const int count = resolveCount(radius, vertexCount);
    std::vector<float> vertices;
    if (count < 1 || !std::isfinite(radius))
        return vertices;
    vertices.reserve(2 * static_cast<size_t>(count));
    const float step = fullTurn / static_cast<float>(count);
    const float cosine = std::cos(step), sine = std::sin(step);
    float u = radius, v = 0.0f;
    for (int k = 0; k < count; ++k) {
        vertices.push_back(x + u);
        vertices.push_back(y + v);
        const float nextU = cosine * u - sine * v;
        v = sine * u + cosine * v;
        u = nextU;
    }
    return vertices;
}

// Each step is a tangent step followed by a pull back onto the circle, which together rotate the
// vector by the step exactly.
std::vector<float> arcVertices(float x, float y, float radius, float startDegrees, float sweepDegrees,
                               int vertexCount) {
    const int count = resolveCount(radius, vertexCount);
    std::vector<float> vertices;
    if (count < fewestArcPoints || !std::isfinite(radius) || !std::isfinite(startDegrees) ||
        !std::isfinite(sweepDegrees))
        return vertices;
    vertices.reserve(2 * static_cast<size_t>(count));
    // Dividing by count - 1 puts the first point on the start angle and the last on start + sweep.
    // Example: a sweep of 90 with 3 points gives steps of 45 degrees.
    const float step = sweepDegrees * radiansPerDegree / static_cast<float>(count - 1);
    const float tangent = std::tan(step), cosine = std::cos(step);
    float u = radius * std::cos(startDegrees * radiansPerDegree);
    float v = radius * std::sin(startDegrees * radiansPerDegree);
    for (int k = 0; k < count; ++k) {
        vertices.push_back(x + u);
        vertices.push_back(y + v);
        // (u - t·v)·cos equals u·cos - v·sin, the same rotation that circleVertices applies.
        const float nextU = (u - tangent * v) * cosine;
        v = (v + tangent * u) * cosine;
        u = nextU;
    }
    return vertices;
}

// A non-positive count neither records nor draws. The record is taken before the GL call, and the
// GL state switch lasts only until the end of this call.
void drawVertices(unsigned primitive, const float* xy, int count) {
    if (count <= 0)
        return;
    if (NdDrawRecord::recording())
        NdDrawRecord::lines(primitive, xy, count);
    VertexArrayOn vertexArray;
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glDrawArrays(primitive, 0, count);
}

void drawIndexedVertices(unsigned primitive, const float* xy, const unsigned char* indices, int indexCount) {
    if (indexCount <= 0)
        return;
    if (NdDrawRecord::recording())
        NdDrawRecord::indexedLines(primitive, xy, indices, indexCount);
    VertexArrayOn vertexArray;
    glVertexPointer(2, GL_FLOAT, 0, xy);
    // Indices are single bytes, so only the first 256 vertices can be reached.
    glDrawElements(primitive, indexCount, GL_UNSIGNED_BYTE, indices);
}

void drawLine(float x1, float y1, float x2, float y2) {
    const float segment[] = {x1, y1, x2, y2};
    drawVertices(GL_LINE_STRIP, segment, 2);
}

void drawCircle(float x, float y, float radius, int vertexCount) {
    const std::vector<float> vertices = circleVertices(x, y, radius, vertexCount);
    // An empty list gives a count of 0, which drawVertices ignores.
    drawVertices(GL_LINE_LOOP, vertices.data(), static_cast<int>(vertices.size() / 2));
}

void drawArc(float x, float y, float radius, float startDegrees, float sweepDegrees, int vertexCount) {
    const std::vector<float> vertices = arcVertices(x, y, radius, startDegrees, sweepDegrees, vertexCount);
    drawVertices(GL_LINE_STRIP, vertices.data(), static_cast<int>(vertices.size() / 2));
}

// Example: a 100 x 60 box gives a radius of (100 + 60) / 4 = 40. A start of 1440 sixteenths gives
// 90 degrees.
void drawArcSixteenths(int x, int y, float width, float height, int startSixteenths, int sweepSixteenths) {
    drawArc(static_cast<float>(x), static_cast<float>(y), (width + height) / 4.0f, startSixteenths / 16.0f,
            sweepSixteenths / 16.0f, automaticSegments);
}

} // namespace VorlundQ8
