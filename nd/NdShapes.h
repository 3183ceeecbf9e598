// Fixed outlines drawn from constant vertex tables (x, y pairs in texture pixels).
#pragma once

#include "nd/DrawPrimitives.h"

#include <GL/glew.h>

#include <cstddef>

namespace VorlundQ8 {

template <std::size_t N> void drawLoop(const float (&xy)[N]) {
    drawVertices(GL_LINE_LOOP, xy, int(N / 2));
}
template <std::size_t N> void drawStrip(const float (&xy)[N]) {
    drawVertices(GL_LINE_STRIP, xy, int(N / 2));
}
template <std::size_t N> void drawSegments(const float (&xy)[N]) {
    drawVertices(GL_LINES, xy, int(N / 2));
}

} // namespace VorlundQ8
