// Graphics state and texture numbers. (No OpenGL yet: the context comes with the graphics part.)
#include "State.h"

extern "C" {

void XPLMSetGraphicsState(int, int, int, int, int, int, int) { STANDIN_CHECK_THREAD(); }

void XPLMBindTexture2d(int, int) { STANDIN_CHECK_THREAD(); }

void XPLMGenerateTextureNumbers(int* outTextureIds, int count) {
    STANDIN_CHECK_THREAD();
    static int next = 1;
    for (int i = 0; i < count; ++i)
        outTextureIds[i] = next++;
}

void XPLMDrawString(float*, int, int, char*, int*, XPLMFontID) { STANDIN_CHECK_THREAD(); }

} // extern "C"
