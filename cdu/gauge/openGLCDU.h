// openGLCDU: the drawn CDU. It renders the page manager's screen into a 360 x 288 texture shown on
// the 3D panel and, over the bezel image, in a movable pop-up; lights the EXEC bar while a
// modification is pending; turns clicks on the bezel's keys and keys of the computer keyboard
// into CDU keys; clears the scratchpad while CLR is held; and shows or hides its pop-up when
// "Orlavex/cdu/popup" is written.
#pragma once

#include "cdu/CduKeys.h"
#include "util/DataRef.h"
#include "util/FrameStepGuard.h"
#include "util/graphics/ImageTexture.h"
#include "util/graphics/OverlayGauge.h"

#include <string>
#include <vector>

namespace Sablek {
class FontCache;
struct Font;
} // namespace Sablek

namespace Corvane::CDU {
class PageManager;
}

namespace VorlundQ8 {

class FMSPageManager;

template <class GaugeBase> class openGLCDU : public GaugeBase {
public:
    // The bezel image, the dataref and the fonts come from the aircraft's plugin folder; a missing
    // file or an unusable dataref leaves as the exception it raised. The pop-up starts hidden.
    openGLCDU(FMSPageManager* pageManager, Sablek::FontCache* fonts, int simulatorVersion);
    ~openGLCDU() override;

    // Once per frame, before the overlay gauge decides to render: the pop-up dataref, the page
    // manager's frame, CLR held down. Renders when a row changed, while unpowered or blanking,
    // and once after the blank so that a page that writes nothing more comes back.
    bool update() override;
    // Rows 0-13 of the screen; nothing (a transparent texture) while blanking or unpowered.
    void draw(int left, int top, int right, int bottom) override;
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void keyPress(char key, XPLMKeyFlags flags, char virtualKey) override;
    int frameTexture() override;
    // The bezel, then the EXEC bar while a modification is pending.
    void drawFrame(int left, int top, int right, int bottom) override;
    bool transparentBackground() override { return true; }
    bool frameBehindGauge() override { return true; }

    FMSPageManager* page_manager_;
    Sablek::ImageTexture bezel_;
    Sablek::FontCache* fonts_;
    Sablek::Font* small_font_ = nullptr;
    Sablek::Font* large_font_ = nullptr;
    Sablek::DataRef<int> popup_ref_;
    int mouse_clr_frames_ = 0;
    int key_clr_frames_ = 0;
    int sim_version_;

private:
    void press(const CduKey& key);
    void drawScreen(int left, int top);
    void drawExecBar(int left, int bottom);

    bool rendered_blank_ = false;
    Sablek::FrameStepGuard guard_;
};

extern template class openGLCDU<Sablek::OverlayGauge>;

} // namespace VorlundQ8
