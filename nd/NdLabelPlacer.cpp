/*
 * Places each label of a frame at the first free spot from a fixed list around its symbol. Every
 * placed box is kept in taken_, so later labels avoid it. draw measures the combined ink of a
 * label's lines, turns the symbol's map point into a screen point, asks place for an offset and
 * draws the lines there.
 */
#include "nd/NdLabelPlacer.h"

#include "nd/NdCanvas.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

namespace {

constexpr int aboveGap = 4;
// Two labels of the same text this close stand for one point.
constexpr float samePointPixels = 1.5f;
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr int lineSpacing = 14;

bool overlap(const NdTextureBox& a, const NdTextureBox& b) {
    // The comparisons are strict, so boxes that only share an edge do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

} // namespace

std::optional<NdLabelOffset> NdLabelPlacer::place(const std::string& text, const NdTexturePoint& anchor,
                                                  const NdTextureBox& ink, NdLabelOffset first) {
    // Both axes must lie within 1.5 px, so the same text at points 2 px apart is still placed
    // twice.
    for (const Taken& taken : taken_)
        if (taken.text == text && std::fabs(taken.anchor.x - anchor.x) <= samePointPixels &&
            std::fabs(taken.anchor.y - anchor.y) <= samePointPixels)
            return std::nullopt;
    // Left, the label ends as far from the symbol as it starts from it on the right; above, its lowest
    // ink stands a little over the symbol's middle.
    const int leftX = -beside.dx - static_cast<int>(std::ceil(ink.x1));
    // For example, with beside.dx at 15 and ink.x1 at 30.2, leftX is -46, so the ink ends at
    // anchor.x - 15.8. With ink.y0 at -3.5, aboveY is 8, and the lowest ink sits 4.5 px over the
    // anchor.
    const int aboveY = aboveGap - static_cast<int>(std::floor(ink.y0));
    // The places are tried in this order; when first equals beside, the same place is only tested
    // twice.
    const NdLabelOffset places[] = {first, beside, {leftX, beside.dy}, {beside.dx, aboveY}, {leftX, aboveY}};
    for (const NdLabelOffset& offset : places) {
        const NdTextureBox box{anchor.x + offset.dx + ink.x0, anchor.y + offset.dy + ink.y0,
                               anchor.x + offset.dx + ink.x1, anchor.y + offset.dy + ink.y1};
        bool free = true;
        for (const Taken& taken : taken_)
            free = free && !overlap(box, taken.box);
        if (free) {
            // A box is recorded only on success, so a label that is left out blocks nothing.
            taken_.push_back({text, anchor, box});
            return offset;
        }
    }
    return std::nullopt;
}

void NdLabelPlacer::draw(const std::vector<NdLabelLine>& lines, int x, int y, float centreX, float centreY,
                         float rotation, NdLabelOffset first) {
    if (lines.empty())
        return;
    std::optional<NdTextureBox> ink;
    // Each line's ink moves 14 px down per line. A line with no ink adds nothing to the union but
    // still keeps its slot.
    for (std::size_t line = 0; line < lines.size(); ++line) {
        std::optional<NdTextureBox> box = canvas_.inkBox(lines[line].text, false);
        if (!box)
            continue;
        const float down = static_cast<float>(lineSpacing * static_cast<int>(line));
        box = NdTextureBox{box->x0, box->y0 - down, box->x1, box->y1 - down};
        ink = ink ? NdTextureBox{std::min(ink->x0, box->x0), std::min(ink->y0, box->y0),
                                 std::max(ink->x1, box->x1), std::max(ink->y1, box->y1)}
                  : *box;
    }
    if (!ink)
        return;
    // Placement is tested on screen, so the symbol's map point is first turned as the map is.
    const std::optional<NdLabelOffset> offset = place(
        lines.front().text,
        turnedAbout(static_cast<float>(x), static_cast<float>(y), centreX, centreY, rotation), *ink, first);
    if (!offset)
        return;
    NdLabelScope label;
    for (std::size_t line = 0; line < lines.size(); ++line)
        canvas_.drawRotatedText(lines[line].text, x, y, rotation, offset->dx,
                                offset->dy - lineSpacing * static_cast<int>(line), false, lines[line].colour);
}

NdTexturePoint turnedAbout(float x, float y, float centreX, float centreY, float rotationDegrees) {
    // This is a rotation by the angle in a y-up frame. With the centre at the origin, the point
    // (10, 0) turned by 90 degrees becomes (0, 10).
    const double angle = rotationDegrees * radiansPerDegree;
    const double dx = x - centreX, dy = y - centreY;
    return {static_cast<float>(centreX + dx * std::cos(angle) - dy * std::sin(angle)),
            static_cast<float>(centreY + dx * std::sin(angle) + dy * std::cos(angle))};
}

} // namespace VorlundQ8
