// Scoped OpenGL state for the ND's drawing: every frame, rotation, clip box and dash that a layer
// sets is given back when the scope ends, also when the layer throws, so that the simulator gets its
// matrix stacks, scissor and stipple as it left them.
#pragma once

namespace VorlundQ8 {

// The whole ND draw: line width 1.75, the display's one dash pattern (factor 2, 0x00FF) set but off,
// no clip box. At the end: line state, clip box, current colour, client arrays and the model-view
// stack depth as found.
class NdDrawState {
public:
    NdDrawState();
    ~NdDrawState();
    NdDrawState(const NdDrawState&) = delete;
    NdDrawState& operator=(const NdDrawState&) = delete;

private:
    int modelview_depth_;
    bool vertex_array_was_on_;
};

// A saved model-view frame, rotated by `degrees` (counter-clockwise) about (x, y).
class ScopedRotation {
public:
    ScopedRotation(float x, float y, float degrees);
    ~ScopedRotation();
    ScopedRotation(const ScopedRotation&) = delete;
    ScopedRotation& operator=(const ScopedRotation&) = delete;
};

// A saved model-view frame, translated.
class ScopedTranslation {
public:
    ScopedTranslation(float x, float y);
    ~ScopedTranslation();
    ScopedTranslation(const ScopedTranslation&) = delete;
    ScopedTranslation& operator=(const ScopedTranslation&) = delete;
};

// Dashed lines while it lives.
class ScopedStipple {
public:
    ScopedStipple();
    ~ScopedStipple();
    ScopedStipple(const ScopedStipple&) = delete;
    ScopedStipple& operator=(const ScopedStipple&) = delete;
};

// A clip box (x, y, width, height in texture pixels) while it lives.
class ScopedClipBox {
public:
    ScopedClipBox(int x, int y, int width, int height);
    ~ScopedClipBox();
    ScopedClipBox(const ScopedClipBox&) = delete;
    ScopedClipBox& operator=(const ScopedClipBox&) = delete;
};

// Switches the display's dashes on or off (the route layer hands the state on to what it draws next).
void setStipple(bool on);

} // namespace VorlundQ8
