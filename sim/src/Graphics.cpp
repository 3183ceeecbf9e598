// Graphics state, textures and the simulator's own text, on the real OpenGL context when it is
// up. Without it texture numbers are only counted and nothing is drawn.
#include "GraphicsContext.h"
#include "State.h"

#include <cstring>

using namespace standin::detail;

namespace {

void setCapability(GLenum capability, int enabled) {
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

// The simulator's text is not rendered in a font here: each character is a block of the colour,
// and the texts of the frame are kept for tests (standin::drawnStrings).
constexpr int characterAdvance = 7;
constexpr int characterWidth = 6;
constexpr int characterHeight = 9;

} // namespace

extern "C" {

// Without a context nothing happens. Example: with 4 units and numberTexUnits 2, units 0 and 1 get
// 2D texturing and units 2 and 3 lose it; the active unit is then restored.
void XPLMSetGraphicsState(int enableFog, int numberTexUnits, int enableLighting, int enableAlphaTesting,
                          int enableAlphaBlending, int enableDepthTesting, int enableDepthWriting) {
    STANDIN_CHECK_THREAD();
    if (!graphicsUp())
        return;
    setCapability(GL_FOG, enableFog);
    // The initial values stand if a query writes nothing.
    GLint activeUnit = GL_TEXTURE0, units = 1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (int unit = 0; unit < units; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        setCapability(GL_TEXTURE_2D, unit < numberTexUnits);
    }
    glActiveTexture(static_cast<GLenum>(activeUnit));
    setCapability(GL_LIGHTING, enableLighting);
    setCapability(GL_ALPHA_TEST, enableAlphaTesting);
    setCapability(GL_BLEND, enableAlphaBlending);
    // The blend function is set only when blending is turned on; turning it off leaves the
    // function as it was.
    if (enableAlphaBlending)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setCapability(GL_DEPTH_TEST, enableDepthTesting);
    glDepthMask(enableDepthWriting ? GL_TRUE : GL_FALSE);
}

// Binds on the requested unit, then restores the active unit, so the caller's unit selection is
// unchanged.
void XPLMBindTexture2d(int textureNumber, int textureUnit) {
    STANDIN_CHECK_THREAD();
    if (!graphicsUp())
        return;
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(textureUnit));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureNumber));
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

// Nothing is written for a null array or a count of 0 or less.
void XPLMGenerateTextureNumbers(int* outTextureIds, int count) {
    STANDIN_CHECK_THREAD();
    if (!outTextureIds || count <= 0)
        return;
    if (!graphicsUp()) {
        // Without a context numbers come from one counter starting at 1 for the whole process,
        // which no reset rewinds; they are not recorded for liveTextures.
        static int next = 1;
        for (int i = 0; i < count; ++i)
            outTextureIds[i] = next++;
        return;
    }
    std::vector<GLuint> names(static_cast<size_t>(count));
    glGenTextures(count, names.data());
    for (int i = 0; i < count; ++i) {
        outTextureIds[i] = static_cast<int>(names[static_cast<size_t>(i)]);
        // Recorded so liveTextures can later report which of these names still exist.
        recordTextureNumber(outTextureIds[i]);
    }
}

// The text is recorded before the context check, so tests see it even without graphics; colour
// defaults to white.
void XPLMDrawString(float* colorRGB, int x, int y, char* text, int* wordWrapWidth, XPLMFontID font) {
    STANDIN_CHECK_THREAD();
    if (!text)
        return;
    std::array<float, 3> colour = {1, 1, 1};
    if (colorRGB)
        colour = {colorRGB[0], colorRGB[1], colorRGB[2]};
    recordDrawnString(standin::DrawnString{text, x, y, colour, font});
    if (!graphicsUp())
        return;
    // Saves the enable, current-colour and texture state that the blocks below change, restored by
    // glPopAttrib.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor4f(colour[0], colour[1], colour[2], 1.0f);
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == ' ')
            continue;
        // Example: "ab c" at x 10 draws blocks at 10 to 16, 17 to 23 and 31 to 37; the space keeps
        // its advance but draws nothing.
        int left = x + static_cast<int>(i) * characterAdvance;
        glRecti(left, y, left + characterWidth, y + characterHeight);
    }
    glPopAttrib();
}

} // extern "C"
