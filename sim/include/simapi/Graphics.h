// Graphics state, texture numbers and the simulator's own text.
#pragma once
#include "simapi/Defs.h"

SIMAPI_BEGIN

SIMAPI void XPLMSetGraphicsState(int enableFog, int numberTexUnits, int enableLighting,
                                 int enableAlphaTesting, int enableAlphaBlending, int enableDepthTesting,
                                 int enableDepthWriting);
SIMAPI void XPLMBindTexture2d(int textureNumber, int textureUnit);
// Fills outTextureIds with count numbers; they count as live until they no longer name a texture.
SIMAPI void XPLMGenerateTextureNumbers(int* outTextureIds, int count);

typedef int XPLMFontID;
enum {
    xplmFont_Basic = 0,
    xplmFont_Proportional = 18,
};
SIMAPI void XPLMDrawString(float* colorRGB, int x, int y, char* text, int* wordWrapWidth, XPLMFontID font);

SIMAPI_END
