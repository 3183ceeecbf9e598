// NdDrawRecord: what the display draws, for the tests that check its pictures against drawing rules. While
// a record is made, every line primitive and every text of the display is kept as it lands on the texture
// (texture pixels, through the model-view and projection in force), with the clip box in force, its colour
// and the part of the picture that drew it. Without a record the display only asks whether one is made.
#pragma once

#include "nd/NdColours.h"

#include <optional>
#include <string>
#include <vector>

namespace VorlundQ8 {

// The parts of a picture, as the layers that draw them name them: the compass with what turns on it,
// the map (routes, their symbols, nearby symbols), its labels, the arcs about the aircraft, and the own
// aircraft with its track line and heading pointer. What no part claims is the picture's fixed
// symbology: the texts and boxes round the compass, and the scales beside it.
enum class NdPart { Fixed, Compass, Map, Label, Arc, Aircraft };

struct NdTexturePoint {
    float x, y;
};

// A clip box in texture pixels: x from x0 to x1, y from y0 to y1.
struct NdTextureBox {
    float x0, y0, x1, y1;
};

struct NdDrawnElement {
    NdPart part = NdPart::Fixed;
    // A line primitive's vertices in drawing order (GL_LINES pairs, strips and loops as drawn); a text's
    // ink box as four corners counter-clockwise from its bottom left.
    std::vector<NdTexturePoint> vertices;
    unsigned primitive = 0; // GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP or GL_QUADS; 0 for a text
    std::string text;
    std::optional<NdTextureBox> clip;
    NdColour colour{};
    // The lines of one map label (an ident with its DATA lines) share a number; 0 outside labels.
    int label = 0;
};

class NdDrawRecord {
public:
    // Records until it goes; one record at a time.
    NdDrawRecord();
    ~NdDrawRecord();
    NdDrawRecord(const NdDrawRecord&) = delete;
    NdDrawRecord& operator=(const NdDrawRecord&) = delete;

    const std::vector<NdDrawnElement>& elements() const { return elements_; }
    void clear() { elements_.clear(); }

    static bool recording() { return current_ != nullptr; }
    // From the primitives: `count` vertices (x, y pairs) in the model-view frame, or `indexCount` of them
    // through an index list.
    static void lines(unsigned primitive, const float* xy, int count);
    static void indexedLines(unsigned primitive, const float* xy, const unsigned char* indices,
                             int indexCount);
    // From the text routine: the box its glyphs cover, in the model-view frame, and its colour.
    static void text(const std::string& text, const NdTextureBox& ink, const NdColour& colour);

private:
    friend class NdPartScope;
    friend class NdLabelScope;
    // The vertices through the model-view and projection in force; the current colour unless given.
    static void add(NdDrawnElement element, const std::vector<NdTexturePoint>& frameVertices,
                    const NdColour* colour = nullptr);

    static NdDrawRecord* current_;
    static NdPart part_;
    static int label_;
    int labels_ = 0;
    std::vector<NdDrawnElement> elements_;
};

// What is drawn while it lives belongs to `part`.
class NdPartScope {
public:
    explicit NdPartScope(NdPart part) : outer_(NdDrawRecord::part_) { NdDrawRecord::part_ = part; }
    ~NdPartScope() { NdDrawRecord::part_ = outer_; }
    NdPartScope(const NdPartScope&) = delete;
    NdPartScope& operator=(const NdPartScope&) = delete;

private:
    NdPart outer_;
};

// What is drawn while it lives is one label.
class NdLabelScope {
public:
    NdLabelScope() {
        if (NdDrawRecord::current_ != nullptr)
            NdDrawRecord::label_ = ++NdDrawRecord::current_->labels_;
    }
    ~NdLabelScope() { NdDrawRecord::label_ = 0; }
    NdLabelScope(const NdLabelScope&) = delete;
    NdLabelScope& operator=(const NdLabelScope&) = delete;
};

} // namespace VorlundQ8
