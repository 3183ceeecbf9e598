/*
 * Draws the page manager's screen into the CDU pop-up and turns clicks and computer keys into CDU
 * key presses. Each frame, update() flips the pop-up when its dataref changes, runs the page
 * manager, empties the scratchpad while CLR is held, and says whether to redraw. draw() then
 * paints rows 0 to 13 cell by cell and clears the dirty marks, and drawFrame() adds the EXEC bar
 * over the bezel while a modification is pending. The page manager and font cache are not owned;
 * the two fonts are loaded in the constructor and released in the destructor.
 */
#include "cdu/gauge/openGLCDU.h"

#include "cdu/pages/FMSPageManager.h"
#include "util/AircraftPath.h"
#include "util/graphics/FontCache.h"

#include <GL/glew.h>

#include <exception>

namespace VorlundQ8 {

using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;

namespace {

constexpr const char* bezelFile = "/plugins/Orlavex/Resources/cdu.tga";
constexpr const char* fontFile = "/plugins/Orlavex/Resources/Inconsolata-Bold-CDU.ttf";
constexpr int smallFontPixels = 11;
constexpr int largeFontPixels = 14;
constexpr int loadFontFlag = 1;
// Frames after the press of CLR from which every frame empties the scratchpad.
constexpr int clearHeldAfterFrames = 30;

// The screen grid in texture pixels from the top-left of what draw() gets.
constexpr int gridLeft = 35;
constexpr int gridTop = 32;
constexpr int cellWidth = 12;
constexpr int cellHeight = 17;
// Rows 0 to 13: the title, the six lines with their labels, and the scratchpad; rows 14 and 15 are
// never drawn.
constexpr unsigned drawnRows = 14;

// Characters the screen's 8-bit text holds that the CDU font has elsewhere.
constexpr unsigned char screenDegreeSign = 176;
constexpr unsigned char fontDegreeSign = 28;

// The gauge's colours by colour index (red, green, blue, alpha).
const float colours[8][4] = {{0.0f, 0.0f, 0.0f, 1.0f},
                             {100.0f / 255.0f, 239.0f / 255.0f, 241.0f / 255.0f, 1.0f},
                             {1.0f, 0.0f, 0.0f, 1.0f},
                             {1.0f, 1.0f, 0.0f, 1.0f},
                             {0.0f, 1.0f, 0.0f, 1.0f},
                             {1.0f, 0.0f, 1.0f, 1.0f},
                             {1.0f, 127.0f / 255.0f, 0.0f, 1.0f},
                             {1.0f, 1.0f, 1.0f, 1.0f}};

// The EXEC bar in pop-up pixels from its bottom-left corner.
constexpr float execBarLeft = 350, execBarRight = 380, execBarBottom = 320, execBarTop = 326;

// Virtual key codes of the computer keyboard.
namespace VirtualKey {
constexpr unsigned char Backspace = 0x08, Return = 0x0D, Space = 0x20, Left = 0x25, Right = 0x27;
constexpr unsigned char Digit0 = 0x30, Digit9 = 0x39, LetterA = 0x41, LetterZ = 0x5A;
constexpr unsigned char Numpad0 = 0x60, Numpad9 = 0x69, NumpadSubtract = 0x6D, NumpadDivide = 0x6F;
} // namespace VirtualKey

} // namespace

template <class GaugeBase>
openGLCDU<GaugeBase>::openGLCDU(FMSPageManager* pageManager, Sablek::FontCache* fonts, int simulatorVersion)
    : GaugeBase(0, 720, 450, 730, 1530, 1988, 360, 288, 45, 45, -1, true, true, true, true, false, 1.25f,
                false),
      page_manager_(pageManager), bezel_(Sablek::aircraftRelativePath(bezelFile)), fonts_(fonts),
      popup_ref_("Orlavex/cdu/popup", Sablek::DataRefCore::ReadWrite, true), sim_version_(simulatorVersion) {
    this->setPopupVisible(false);
    popup_ref_.set(0);
    // last_value_ takes what the dataref reads back, the value update() restores after each
    // change.
    popup_ref_.last_value_ = popup_ref_.get();
    const std::string font = Sablek::aircraftRelativePath(fontFile);
    small_font_ = fonts_->loadFont(font, 0, nullptr, smallFontPixels, loadFontFlag);
    // If the large font fails to load, the small one is released before the exception goes on,
    // because the destructor does not run for a throwing constructor.
    try {
        large_font_ = fonts_->loadFont(font, 0, nullptr, largeFontPixels, loadFontFlag);
    } catch (...) {
        fonts_->releaseFont(small_font_);
        throw;
    }
}

template <class GaugeBase> openGLCDU<GaugeBase>::~openGLCDU() {
    fonts_->releaseFont(small_font_);
    fonts_->releaseFont(large_font_);
}

template <class GaugeBase> void openGLCDU<GaugeBase>::press(const CduKey& key) {
    // A click on CLR starts the mouse hold count; mouseUp() stops it.
    if (key.operation == &PageManager::pressClear)
        mouse_clr_frames_ = 1;
    pressCduKey(*page_manager_, key);
}

template <class GaugeBase> bool openGLCDU<GaugeBase>::update() {
    if (popup_ref_.changed()) {
        // A change to the dataref flips the pop-up's visibility, and the dataref is set back to
        // its stored value.
        this->setPopupVisible(!this->isPopupVisible());
        popup_ref_.set(popup_ref_.last_value_);
    }
    page_manager_->update();
    bool clearHeld = false;
    // A hold count starts at 1 on the press and grows each frame. The 30th frame takes it to 31,
    // past the threshold, and from then on every frame empties the scratchpad until the key or
    // button is released.
    for (int* frames : {&mouse_clr_frames_, &key_clr_frames_})
        if (*frames > 0 && ++*frames > clearHeldAfterFrames)
            clearHeld = true;
    if (clearHeld)
        page_manager_->clearScratchpad();
    // True asks for a redraw: after dirty rows, on every frame while unpowered or blanking, and
    // once more after a blank frame so the page replaces the blank.
    return page_manager_->anyRowDirty() || !page_manager_->isPowered() || page_manager_->isBlanking() ||
           rendered_blank_;
}

template <class GaugeBase> void openGLCDU<GaugeBase>::draw(int left, int top, int, int) {
    // A drawing that fails every frame is logged once; the texture then stays as it was cleared.
    guard_.run("CDU screen", [&] { drawScreen(left, top); });
}

// The rows stay marked while nothing is drawn, so that the page appears as soon as the blank ends.
template <class GaugeBase> void openGLCDU<GaugeBase>::drawScreen(int left, int top) {
    if (page_manager_->isBlanking() || !page_manager_->isPowered()) {
        // Records that the texture holds no page; no cell is drawn.
        rendered_blank_ = true;
        return;
    }
    this->setGraphicsState(0, 1, 0, 0, 1, 0, 0);
    for (unsigned row = 0; row < drawnRows; ++row) {
        for (unsigned column = 0; column < PageManager::columnCount; ++column) {
            const Corvane::CDU::ScreenCell cell = page_manager_->cellAt(row, column);
            const int colour = static_cast<int>(cell.colour);
            // Blank cells and colour indices outside 0 to 7 are skipped, and so below is a size
            // that is neither Large nor Small.
            if (cell.character == 0 || cell.character == ' ' || colour < 0 || colour > 7)
                continue;
            const Sablek::Font* font = cell.size == TextSize::Large   ? large_font_
                                       : cell.size == TextSize::Small ? small_font_
                                                                      : nullptr;
            if (font == nullptr)
                continue;
            // One character at a time, as a terminated two-byte string; the screen's degree sign
            // 176 becomes the font's 28.
            const char text[2] = {
                static_cast<char>(cell.character == screenDegreeSign ? fontDegreeSign : cell.character),
                '\0'};
            // Row 2, column 3 lands at x = left + 35 + 36 = left + 71 and y = top - 32 - 34 = top
            // - 66, because y grows upwards.
            fonts_->drawString(font, colours[colour], float(left + gridLeft + cellWidth * int(column)),
                               float(top - gridTop - cellHeight * int(row)), text);
        }
        page_manager_->clearRowDirty(row);
    }
    // Rows 14 and 15 are not drawn, but their marks are cleared too, so they cannot keep
    // anyRowDirty() true.
    for (unsigned row = drawnRows; row < PageManager::rowCount; ++row)
        page_manager_->clearRowDirty(row);
    rendered_blank_ = false;
}

template <class GaugeBase> void openGLCDU<GaugeBase>::mouseDown(int x, int y) {
    // The first key whose box holds the click is pressed; a click between keys does nothing.
    for (const CduKey& key : cduKeys())
        if (GaugeBase::isInsideRect(x, y, key.box.left, key.box.top, key.box.right, key.box.bottom)) {
            press(key);
            return;
        }
}

template <class GaugeBase> void openGLCDU<GaugeBase>::mouseUp(int, int) {
    mouse_clr_frames_ = 0;
}

// Keys with a modifier held type nothing; the main keyboard's slash is not the CDU's.
template <class GaugeBase>
void openGLCDU<GaugeBase>::keyPress(char key, XPLMKeyFlags flags, char virtualKey) {
    // Releasing any key stops the keyboard CLR hold; only a key-down acts, and other flags are
    // ignored.
    if (flags == xplm_UpFlag) {
        key_clr_frames_ = 0;
        return;
    }
    if (flags != xplm_DownFlag)
        return;
    using namespace VirtualKey;
    PageManager& cdu = *page_manager_;
    const unsigned char code = static_cast<unsigned char>(virtualKey);
    // Space, digits and letters type their virtual key code, which in these ranges equals the
    // character itself.
    if (code == Space || (code >= Digit0 && code <= Digit9) || (code >= LetterA && code <= LetterZ))
        cdu.typeKey(std::string(1, static_cast<char>(code)));
    // Numpad digits type the character the simulator reports, since their codes are not digit
    // characters.
    if (code >= Numpad0 && code <= Numpad9)
        cdu.typeKey(std::string(1, key));
    if (code == NumpadDivide)
        cdu.typeKey("/");
    // Backspace is CLR and starts the keyboard hold count.
    if (code == Backspace) {
        key_clr_frames_ = 1;
        cdu.pressKey(&PageManager::pressClear);
    }
    // The numpad minus or a typed '-' toggles the scratchpad's sign.
    if (code == NumpadSubtract || key == '-')
        cdu.pressKey(&PageManager::pressPlusMinus);
    if (key == '.')
        cdu.typeKey(".");
    if (code == Left)
        cdu.pressKey(&PageManager::pressPrevPage);
    else if (code == Right)
        cdu.pressKey(&PageManager::pressNextPage);
    else if (code == Return)
        cdu.pressKey(&PageManager::pressExec);
}

template <class GaugeBase> int openGLCDU<GaugeBase>::frameTexture() {
    return bezel_.texture();
}

template <class GaugeBase> void openGLCDU<GaugeBase>::drawFrame(int left, int top, int right, int bottom) {
    GaugeBase::drawFrame(left, top, right, bottom);
    this->setGraphicsState(0, 0, 0, 1, 1, 0, 0);
    // The base frame is drawn first, so the bar lies over the bezel.
    if (page_manager_->modificationPending())
        drawExecBar(left, bottom);
}

// The simulator may or may not keep the vertex array enabled (that changed between versions); it is
// switched on for the bar only when it is off, and the state is given back as found.
template <class GaugeBase> void openGLCDU<GaugeBase>::drawExecBar(int left, int bottom) {
    const float x0 = float(left) + execBarLeft, x1 = float(left) + execBarRight;
    const float y0 = float(bottom) + execBarBottom, y1 = float(bottom) + execBarTop;
    const GLfloat corners[] = {x0, y1, x1, y1, x1, y0, x0, y0};
    // Pale yellow (1, 1, 0.3) at full alpha on each of the four corners.
    const GLfloat barColour[] = {1, 1, 0.3f, 1, 1, 1, 0.3f, 1, 1, 1, 0.3f, 1, 1, 1, 0.3f, 1};
    const GLubyte strip[] = {2, 1, 0, 2, 3, 1};
    const bool vertexArrayWasOn = glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE;
    if (!vertexArrayWasOn)
        glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glColorPointer(4, GL_FLOAT, 0, barColour);
    glDrawElements(GL_TRIANGLE_STRIP, 6, GL_UNSIGNED_BYTE, strip);
    glDisableClientState(GL_COLOR_ARRAY);
    if (!vertexArrayWasOn)
        glDisableClientState(GL_VERTEX_ARRAY);
}

// Instantiated for Sablek::OverlayGauge here, since the template's members are defined in this
// file.
template class openGLCDU<Sablek::OverlayGauge>;

} // namespace VorlundQ8
