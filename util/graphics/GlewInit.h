// Loading of the OpenGL entry points the gauges need beyond OpenGL 1.1.
#pragma once

namespace Sablek {

// Runs glewInit on the current context. GLEW answers "no GLX display" (code 4) when the context
// does not come from GLX (a headless EGL context) although it has loaded every GL entry point:
// that code counts as success when the frame-buffer entry points are there.
bool initGlew();

} // namespace Sablek
