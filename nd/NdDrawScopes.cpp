/*
 * Sets up and gives back the OpenGL state of the display's drawing. NdDrawState brackets a whole
 * draw, while the other scopes push and pop model-view matrices or switch stipple and scissor
 * around one step. Scopes end in the reverse order of their creation, as C++ locals do.
 */
#include "nd/NdDrawScopes.h"

#include <GL/glew.h>

namespace VorlundQ8 {

namespace {
constexpr float ndLineWidth = 1.75f;
constexpr GLint dashFactor = 2;
constexpr GLushort dashPattern = 0x00FF;
} // namespace

NdDrawState::NdDrawState() {
    GLint depth = 1;
    // The depth is taken before any push, so the destructor can pop matrices a throwing layer left
    // behind.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    modelview_depth_ = depth;
    vertex_array_was_on_ = glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE;
    glPushAttrib(GL_LINE_BIT | GL_SCISSOR_BIT | GL_CURRENT_BIT);
    glLineWidth(ndLineWidth);
    glLineStipple(dashFactor, dashPattern);
    // The pattern is set here but off; ScopedStipple and setStipple switch it on.
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_SCISSOR_TEST);
}

NdDrawState::~NdDrawState() {
    // The matrix mode is selected first, so the pops act on the model-view stack.
    glMatrixMode(GL_MODELVIEW);
    GLint depth = modelview_depth_;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    for (; depth > modelview_depth_; --depth)
        glPopMatrix();
    glPopAttrib();
    // The client vertex array is outside glPushAttrib, so it is put back by hand.
    if (vertex_array_was_on_)
        glEnableClientState(GL_VERTEX_ARRAY);
    else
        glDisableClientState(GL_VERTEX_ARRAY);
}

ScopedRotation::ScopedRotation(float x, float y, float degrees) {
    // Translate, rotate, then translate back gives a rotation about (x, y).
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    glTranslatef(-x, -y, 0.0f);
}

ScopedRotation::~ScopedRotation() {
    glPopMatrix();
}

ScopedTranslation::ScopedTranslation(float x, float y) {
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
}

ScopedTranslation::~ScopedTranslation() {
    glPopMatrix();
}

ScopedStipple::ScopedStipple() {
    glEnable(GL_LINE_STIPPLE);
}

ScopedStipple::~ScopedStipple() {
    glDisable(GL_LINE_STIPPLE);
}

ScopedClipBox::ScopedClipBox(int x, int y, int width, int height) {
    glScissor(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
}

ScopedClipBox::~ScopedClipBox() {
    // The test ends off whatever held before; the outer value returns only with NdDrawState's
    // glPopAttrib.
    glDisable(GL_SCISSOR_TEST);
}

void setStipple(bool on) {
    if (on)
        glEnable(GL_LINE_STIPPLE);
    else
        glDisable(GL_LINE_STIPPLE);
}

} // namespace VorlundQ8
