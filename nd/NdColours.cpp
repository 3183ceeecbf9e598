/*
 * Sets the OpenGL fixed-function current colour from an NdColour.
 */
#include "nd/NdColours.h"

#include <GL/glew.h>

namespace VorlundQ8 {

void setColour(const NdColour& colour) {
    glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
}

} // namespace VorlundQ8
