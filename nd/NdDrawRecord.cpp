/*
 * Keeps a copy of each line primitive and text the display draws while one NdDrawRecord lives,
 * carried through the current OpenGL matrices into window pixels. The static entry points are
 * called whether a record exists or not, and without one they return at once. add reads the
 * model-view, projection, viewport, scissor and current colour back from OpenGL, so it must run
 * after the transforms and colour of that draw are set. The part and label come from static state
 * that NdPartScope and NdLabelScope set.
 */
#include "nd/NdDrawRecord.h"

#include <GL/glew.h>

#include <stdexcept>

namespace VorlundQ8 {

NdDrawRecord* NdDrawRecord::current_ = nullptr;
NdPart NdDrawRecord::part_ = NdPart::Fixed;
int NdDrawRecord::label_ = 0;

NdDrawRecord::NdDrawRecord() {
    // A second record throws and the first stays current.
    if (current_ != nullptr)
        throw std::logic_error("one navigation display record at a time");
    current_ = this;
}

NdDrawRecord::~NdDrawRecord() {
    // Clearing the pointer lets the next record be made.
    current_ = nullptr;
}

void NdDrawRecord::lines(unsigned primitive, const float* xy, int count) {
    if (current_ == nullptr || count <= 0)
        return;
    std::vector<NdTexturePoint> vertices;
    // The caller's array must hold 2 × count floats.
    for (int i = 0; i < count; ++i)
        vertices.push_back({xy[2 * i], xy[2 * i + 1]});
    NdDrawnElement element;
    element.primitive = primitive;
    add(std::move(element), vertices);
}

void NdDrawRecord::indexedLines(unsigned primitive, const float* xy, const unsigned char* indices,
                                int indexCount) {
    if (current_ == nullptr || indexCount <= 0)
        return;
    std::vector<NdTexturePoint> vertices;
    for (int i = 0; i < indexCount; ++i)
        vertices.push_back({xy[2 * indices[i]], xy[2 * indices[i] + 1]});
    NdDrawnElement element;
    element.primitive = primitive;
    add(std::move(element), vertices);
}

void NdDrawRecord::text(const std::string& text, const NdTextureBox& ink, const NdColour& colour) {
    if (current_ == nullptr)
        return;
    NdDrawnElement element;
    element.text = text;
    // The colour is the one passed in, not OpenGL's current colour.
    add(std::move(element), {{ink.x0, ink.y0}, {ink.x1, ink.y0}, {ink.x1, ink.y1}, {ink.x0, ink.y1}},
        &colour);
}

// Window coordinates, as OpenGL puts the vertex on the frame buffer: the texture's pixels.
void NdDrawRecord::add(NdDrawnElement element, const std::vector<NdTexturePoint>& frameVertices,
                       const NdColour* colour) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (const NdTexturePoint& vertex : frameVertices) {
        double eye[4], clip[4];
        for (int row = 0; row < 4; ++row)
            eye[row] = modelview[row] * vertex.x + modelview[4 + row] * vertex.y + modelview[12 + row];
        for (int row = 0; row < 4; ++row)
            clip[row] = projection[row] * eye[0] + projection[4 + row] * eye[1] +
                        projection[8 + row] * eye[2] + projection[12 + row] * eye[3];
        // A zero w falls back to 1 to avoid dividing by zero.
        const double w = clip[3] != 0 ? clip[3] : 1;
        // With a viewport of (0, 0, 500, 450), an x of 0 in normalized device coordinates maps to
        // 250.
        element.vertices.push_back({static_cast<float>(viewport[0] + (clip[0] / w + 1) * viewport[2] / 2),
                                    static_cast<float>(viewport[1] + (clip[1] / w + 1) * viewport[3] / 2)});
    }
    // The clip box is set only while the scissor test is on.
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        element.clip = NdTextureBox{static_cast<float>(box[0]), static_cast<float>(box[1]),
                                    static_cast<float>(box[0] + box[2]), static_cast<float>(box[1] + box[3])};
    }
    if (colour != nullptr) {
        element.colour = *colour;
    } else {
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        element.colour = {current[0], current[1], current[2], current[3]};
    }
    element.part = part_;
    element.label = label_;
    current_->elements_.push_back(std::move(element));
}

} // namespace VorlundQ8
