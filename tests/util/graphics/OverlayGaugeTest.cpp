// The overlay gauge through the stand-in: what it renders and where it shows it, read back from
// the real frame buffers; mouse and keys through the stand-in's window manager; its life cycle.
#include "TestGauge.h"
#include "tests/kit/GraphicsTest.h"

#include "simapi/Display.h"
#include "simapi/Graphics.h"

#include <GL/glew.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

using testkit::pixelNear;
using testkit::Rgba;
using testutil::GaugeArguments;
using testutil::TestGauge;

const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
const Rgba opaqueBlack{0, 0, 0, 255}, transparentBlack{0, 0, 0, 0};

void fill(float left, float bottom, float right, float top, const Rgba& colour) {
    // With every state option off, the rectangle is filled in plain colour with no texture or
    // blending, whatever the previous drawing left on.
    XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
    glColor4ub(colour[0], colour[1], colour[2], colour[3]);
    glRectf(left, bottom, right, top);
}

// A 1 x 1 texture of one colour, as a frame image.
int solidTexture(const Rgba& colour) {
    // A single pixel with nearest filtering, so a frame drawn from it is one even colour at any
    // size.
    int texture = 0;
    XPLMGenerateTextureNumbers(&texture, 1);
    XPLMBindTexture2d(texture, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

std::vector<int> geometry(XPLMWindowID window) {
    // Returns the edges in the order left, top, right, bottom, as XPLMGetWindowGeometry gives
    // them.
    int left = 0, top = 0, right = 0, bottom = 0;
    XPLMGetWindowGeometry(window, &left, &top, &right, &bottom);
    return {left, top, right, bottom};
}

class OverlayGaugeTest : public testkit::GraphicsTest {
protected:
    std::unique_ptr<TestGauge> makeGauge(const GaugeArguments& arguments = GaugeArguments()) {
        auto gauge = std::make_unique<TestGauge>(arguments);
        // The gauge's draw arguments come in as left, top, right, bottom. fill takes left, bottom,
        // right, top, so this fills the whole drawing area green.
        gauge->onDraw = [](int left, int top, int right, int bottom) {
            fill(left, bottom, right, top, green);
        };
        return gauge;
    }
};

TEST_F(OverlayGaugeTest, TextureHoldsTheDrawingOnItsClearColour) {
    for (bool transparent : {false, true}) {
        auto gauge = makeGauge();
        gauge->transparent = transparent;
        // The red rectangle covers x 10 to 49 and y 20 to 59. Pixels at x 50 and y 60 lie just
        // outside it and must show the clear colour: black with alpha 0 when transparent, opaque
        // otherwise.
        gauge->onDraw = [](int, int, int, int) { fill(10, 20, 50, 60, red); };
        standin::step(1);
        standin::Picture texture = standin::readTexture(gauge->texture());
        testkit::savePicture(transparent ? "gauge-texture-transparent" : "gauge-texture-opaque", texture);
        ASSERT_EQ(texture.width, 360);
        ASSERT_EQ(texture.height, 288);
        const Rgba clear = transparent ? transparentBlack : opaqueBlack;
        EXPECT_TRUE(pixelNear(texture, 10, 20, red, 0));
        EXPECT_TRUE(pixelNear(texture, 49, 59, red, 0));
        EXPECT_TRUE(pixelNear(texture, 50, 40, clear, 0));
        EXPECT_TRUE(pixelNear(texture, 30, 60, clear, 0));
        EXPECT_TRUE(pixelNear(texture, 0, 0, clear, 0));
        EXPECT_TRUE(pixelNear(texture, 359, 287, clear, 0));
    }
}

TEST_F(OverlayGaugeTest, ShowsItsTextureInThePopupAndOnThePanel) {
    auto gauge = makeGauge();
    // The pop-up is 450 × 730 and reaches 10 pixels below the screen. The panel click window
    // covers the whole 1024 × 768 screen.
    EXPECT_EQ(geometry(gauge->popupWindow()), (std::vector<int>{0, 720, 450, -10}));
    EXPECT_EQ(geometry(gauge->panelClickWindow()), (std::vector<int>{0, 768, 1024, 0}));
    // The panel is drawn before the windows: it shows the texture of the frame before.
    standin::step(2);
    standin::Picture screen = standin::readScreen();
    standin::Picture panel = standin::readPanel();
    testkit::savePicture("gauge-screen", screen);
    testkit::savePicture("gauge-panel", panel);
    // In the pop-up: x 45 to 405, y 387 to 675.
    EXPECT_TRUE(pixelNear(screen, 45, 387, green));
    EXPECT_TRUE(pixelNear(screen, 404, 674, green));
    EXPECT_TRUE(pixelNear(screen, 44, 500, opaqueBlack));
    EXPECT_TRUE(pixelNear(screen, 405, 500, opaqueBlack));
    EXPECT_TRUE(pixelNear(screen, 200, 386, opaqueBlack));
    EXPECT_TRUE(pixelNear(screen, 200, 675, opaqueBlack));
    // On the panel, at scale 1.25: x 1530 to 1980, y 1628 to 1988.
    EXPECT_TRUE(pixelNear(panel, 1530, 1628, green));
    EXPECT_TRUE(pixelNear(panel, 1979, 1987, green));
    EXPECT_TRUE(pixelNear(panel, 1529, 1800, opaqueBlack));
    EXPECT_TRUE(pixelNear(panel, 1980, 1800, opaqueBlack));
    EXPECT_TRUE(pixelNear(panel, 1700, 1627, opaqueBlack));
    EXPECT_TRUE(pixelNear(panel, 1700, 1988, opaqueBlack));
}

TEST_F(OverlayGaugeTest, DrawGetsTheTextureAsItsFrameBuffer) {
    for (bool doubleResolution : {false, true}) {
        GaugeArguments arguments;
        arguments.doubleResolution = doubleResolution;
        auto gauge = makeGauge(arguments);
        // Double resolution doubles the texture to 720 × 576 but nothing else.
        const int width = doubleResolution ? 720 : 360, height = doubleResolution ? 576 : 288;
        GLint viewport[4] = {}, framebuffer = 0;
        gauge->onDraw = [&](int left, int top, int right, int bottom) {
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
            fill(left, bottom, right, top, green);
        };
        standin::step(2);
        // Inside the draw, the gauge gets its full texture as area and viewport, and its own frame
        // buffer is bound.
        EXPECT_EQ(gauge->drawArguments, (std::vector<int>{0, height, width, 0}));
        EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{0, 0, width, height}));
        EXPECT_EQ(framebuffer, static_cast<GLint>(gauge->framebuffer()));
        EXPECT_EQ(standin::readTexture(gauge->texture()).width, width);
        // The gauge keeps its size on the panel.
        standin::Picture panel = standin::readPanel();
        // Either way the panel copy ends at column 1979, the same 450 pixels as at normal
        // resolution.
        EXPECT_TRUE(pixelNear(panel, 1979, 1628, green)) << doubleResolution;
        EXPECT_TRUE(pixelNear(panel, 1980, 1628, opaqueBlack)) << doubleResolution;
    }
}

TEST_F(OverlayGaugeTest, ClientArraysFollowTheSimulatorVersion) {
    struct Case {
        int version;
        bool vertexArrayWhileDrawing;
    };
    // The stand-in keeps the vertex array on from 10000; above 10000 the gauge turns it off to draw.
    for (const Case& c : {Case{9700, false}, Case{10000, true}, Case{11550, false}}) {
        standin::Config config = aircraft_.config();
        config.simulatorVersion = c.version;
        standin::reset(config);
        auto gauge = makeGauge();
        GLboolean vertexArray = GL_TRUE;
        gauge->onDraw = [&](int left, int top, int right, int bottom) {
            vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
            fill(left, bottom, right, top, green);
        };
        standin::step(2);
        EXPECT_EQ(vertexArray == GL_TRUE, c.vertexArrayWhileDrawing) << c.version;
        // The textured quads come out in every version; the stand-in checks the arrays are given back.
        EXPECT_TRUE(pixelNear(standin::readPanel(), 1700, 1800, green)) << c.version;
        EXPECT_TRUE(pixelNear(standin::readScreen(), 200, 500, green)) << c.version;
        // No OpenGL state is left changed in a way the simulator checks for, and the last
        // violation is printed if there is one.
        EXPECT_EQ(standin::graphicsStateViolations(), 0) << standin::lastGraphicsStateViolation();
    }
}

// Reads, after each call of the gauges phase, whether the gauge drew on the panel, and wipes it.
struct PanelProbe {
    std::vector<bool> drawn;
    // Runs after the gauge in the gauges phase and reads one pixel inside the gauge's panel area.
    // A green channel above 128 records that the gauge drew in this call. The area is then painted
    // black, so the next call sees only new drawing. Returning 1 leaves the phase to go on.
    static int run(XPLMDrawingPhase, int, void* reference) {
        unsigned char pixel[4] = {};
        glReadPixels(1700, 1800, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        static_cast<PanelProbe*>(reference)->drawn.push_back(pixel[1] > 128);
        fill(1500, 1600, 2000, 2000, opaqueBlack);
        return 1;
    }
};

TEST_F(OverlayGaugeTest, DrawPassChoosesWhichPanelCallDraws) {
    struct Case {
        int drawPass;
        std::vector<bool> drawn;
    };
    // Three gauges-phase calls per frame over two frames make six entries. Pass −1 draws in every
    // call, while pass 2 draws only in the second call of each frame.
    for (const Case& c : {Case{-1, {true, true, true, true, true, true}},
                          Case{2, {false, true, false, false, true, false}}}) {
        standin::reset(aircraft_.config());
        GaugeArguments arguments;
        arguments.drawPass = c.drawPass;
        auto gauge = makeGauge(arguments);
        // A first frame runs before the probe is registered, so the probe sees only the two frames
        // after it.
        standin::step(1);
        PanelProbe probe;
        XPLMRegisterDrawCallback(&PanelProbe::run, xplm_Phase_Gauges, 0, &probe);
        standin::setDrawCallsPerFrame(3);
        standin::step(2);
        EXPECT_EQ(probe.drawn, c.drawn) << "draw pass " << c.drawPass;
        XPLMUnregisterDrawCallback(&PanelProbe::run, xplm_Phase_Gauges, 0, &probe);
    }
}

TEST_F(OverlayGaugeTest, OtherViewsShowThePanelGaugeOnlyWhenAlwaysDrawn) {
    struct Case {
        int viewType;
        bool alwaysDraw;
        bool drawn;
    };
    // View type 1026 shows the gauge on the panel by itself. View type 1000 shows it only when
    // alwaysDraw is set.
    for (const Case& c : {Case{1026, false, true}, Case{1000, false, false}, Case{1000, true, true}}) {
        standin::reset(aircraft_.config());
        standin::setInt("sim/graphics/view/view_type", c.viewType);
        GaugeArguments arguments;
        arguments.alwaysDraw = c.alwaysDraw;
        auto gauge = makeGauge(arguments);
        standin::step(2);
        EXPECT_TRUE(pixelNear(standin::readPanel(), 1700, 1800, c.drawn ? green : opaqueBlack))
            << c.viewType << " " << c.alwaysDraw;
    }
}

TEST_F(OverlayGaugeTest, BrightnessDimsTheGaugeButNotItsFrame) {
    // The panel brightness ratio is set to 0.3 before the gauge exists.
    standin::setFloatArray("sim/cockpit2/switches/instrument_brightness_ratio", {0.3f});
    auto gauge = makeGauge();
    gauge->frame = solidTexture(blue);
    gauge->frameBehind = true;
    gauge->transparent = true;
    gauge->onDraw = [](int, int, int, int) { fill(100, 100, 200, 200, white); };
    standin::step(2);
    EXPECT_FLOAT_EQ(gauge->brightness(), 0.3f);
    standin::Picture panel = standin::readPanel();
    standin::Picture screen = standin::readScreen();
    testkit::savePicture("gauge-brightness-screen", screen);
    // Panel: white at alpha 0.3 over black.
    EXPECT_TRUE(pixelNear(panel, 1530 + 150 * 5 / 4, 1628 + 150 * 5 / 4, {77, 77, 77, 201}, 3));
    // Pop-up: the frame at full strength, the gauge's white at 0.3 over it.
    EXPECT_TRUE(pixelNear(screen, 20, 20, blue));
    // In the pop-up the white square is dimmed over the blue frame behind it, while the frame's
    // own pixels at (20, 20) stay fully blue.
    EXPECT_TRUE(pixelNear(screen, 45 + 150, 387 + 150, {77, 77, 255, 201}, 3));
    EXPECT_TRUE(pixelNear(screen, 45 + 250, 387 + 250, blue))
        << "the transparent texture lets the frame through";
}

TEST_F(OverlayGaugeTest, FrameGoesOverTheGaugeUnlessItBelongsBehind) {
    for (bool behind : {false, true}) {
        auto gauge = makeGauge();
        gauge->frame = solidTexture(blue);
        gauge->frameBehind = behind;
        standin::step(1);
        // A frame in front hides the green drawing. A frame behind shows through only where the
        // texture is clear, which is nowhere in the all-green fill here.
        EXPECT_TRUE(pixelNear(standin::readScreen(), 200, 500, behind ? green : blue)) << behind;
    }
}

TEST_F(OverlayGaugeTest, HiddenPopupStillRendersItsTexture) {
    auto gauge = makeGauge();
    gauge->setPopupVisible(false);
    Rgba colour = red;
    gauge->onDraw = [&](int left, int top, int right, int bottom) { fill(left, bottom, right, top, colour); };
    standin::step(1);
    colour = blue;
    standin::step(2);
    // Three draws over three steps: the gauge still renders every frame while the pop-up is
    // hidden, and the panel shows the newest blue drawing.
    EXPECT_EQ(gauge->drawCalls, 3);
    EXPECT_TRUE(pixelNear(standin::readTexture(gauge->texture()), 100, 100, blue));
    EXPECT_TRUE(pixelNear(standin::readPanel(), 1700, 1800, blue));
    EXPECT_TRUE(pixelNear(standin::readScreen(), 200, 500, opaqueBlack)) << "nothing in the hidden pop-up";
}

TEST_F(OverlayGaugeTest, NoUpdateKeepsTheLastTexture) {
    auto gauge = makeGauge();
    standin::step(2);
    gauge->wantsUpdate = false;
    gauge->onDraw = [](int left, int top, int right, int bottom) { fill(left, bottom, right, top, red); };
    standin::step(3);
    // Only the two draws before wantsUpdate was cleared happen. The texture and the panel keep
    // that green drawing.
    EXPECT_EQ(gauge->drawCalls, 2);
    EXPECT_TRUE(pixelNear(standin::readTexture(gauge->texture()), 100, 100, green));
    EXPECT_TRUE(pixelNear(standin::readPanel(), 1700, 1800, green));
}

// ---- mouse and keys, through the stand-in's window manager

TEST_F(OverlayGaugeTest, FocusSquareTogglesTheKeyboardFocus) {
    auto gauge = makeGauge();
    // The square is [0, 50) x [670, 720).
    EXPECT_TRUE(standin::click(49, 719));
    EXPECT_TRUE(gauge->hasKeyboardFocus());
    EXPECT_EQ(standin::keyboardFocus(), gauge->popupWindow());
    standin::step(1);
    ASSERT_EQ(standin::drawnStrings().size(), 1u);
    // While the gauge has focus, the next step draws one orange "K" at (20, 695). Once the focus
    // is gone, nothing is drawn.
    EXPECT_EQ(standin::drawnStrings()[0].text, "K");
    EXPECT_EQ(standin::drawnStrings()[0].x, 20);
    EXPECT_EQ(standin::drawnStrings()[0].y, 695);
    EXPECT_EQ(standin::drawnStrings()[0].colour, (std::array<float, 3>{1.0f, 0.5f, 0.0f}));

    // A second click in the square, at its near corner, gives the focus back.
    EXPECT_TRUE(standin::click(0, 670));
    EXPECT_FALSE(gauge->hasKeyboardFocus());
    EXPECT_EQ(standin::keyboardFocus(), nullptr);
    standin::step(1);
    EXPECT_TRUE(standin::drawnStrings().empty());

    // x 50 lies past the square, so the press starts a drag in the title strip. It reaches the
    // gauge as no event.
    EXPECT_TRUE(standin::press(50, 719));
    EXPECT_FALSE(gauge->hasKeyboardFocus()) << "50 pixels in starts a drag";
    EXPECT_TRUE(gauge->dragging());
    standin::release(50, 719);
    EXPECT_TRUE(gauge->events.empty());
}

TEST_F(OverlayGaugeTest, FocusSquareDoesNothingWithoutKeyboard) {
    GaugeArguments arguments;
    arguments.keyboardCapable = false;
    auto gauge = makeGauge(arguments);
    // Without keyboard support, a click in the square is still taken by the window, but it gives
    // no focus and passes no event to the gauge.
    EXPECT_TRUE(standin::click(10, 700));
    EXPECT_FALSE(gauge->hasKeyboardFocus());
    EXPECT_EQ(standin::keyboardFocus(), nullptr);
    EXPECT_TRUE(gauge->events.empty());
}

TEST_F(OverlayGaugeTest, DragMovesThePopupKeepingItsSize) {
    auto gauge = makeGauge();
    ASSERT_TRUE(standin::press(200, 700));
    // The window moves by the mouse's offset from the press point: +60, −50 turns 0, 720, 450, −10
    // into 60, 670, 510, −60. The second drag is +100, +60 from the same press.
    standin::drag(260, 650);
    EXPECT_EQ(geometry(gauge->popupWindow()), (std::vector<int>{60, 670, 510, -60}));
    standin::drag(300, 760);
    EXPECT_EQ(geometry(gauge->popupWindow()), (std::vector<int>{100, 780, 550, 50}));
    standin::release(300, 760);
    EXPECT_FALSE(gauge->dragging());
    EXPECT_TRUE(gauge->events.empty()) << "a release in the title strip is not a body release";
    // The drawing follows the window.
    standin::step(1);
    standin::Picture screen = standin::readScreen();
    // After the move the texture starts at 45 + 100 = 145 and 387 + 60 = 447, and the column
    // before it is black.
    EXPECT_TRUE(pixelNear(screen, 145, 447, green));
    EXPECT_TRUE(pixelNear(screen, 144, 447, opaqueBlack));
}

TEST_F(OverlayGaugeTest, DragEndsWithItsReleaseEvenWhenThePopupWasHiddenMeanwhile) {
    auto gauge = makeGauge();
    ASSERT_TRUE(standin::press(200, 700));
    gauge->setPopupVisible(false);
    // Hiding the pop-up mid-drag must not leave the drag running. Otherwise the later body drag
    // would move the window.
    standin::release(200, 700);
    EXPECT_FALSE(gauge->dragging());
    // Shown again, a press in the body and a drag must not move the window.
    gauge->setPopupVisible(true);
    ASSERT_TRUE(standin::press(100, 300));
    standin::drag(160, 250);
    standin::release(160, 250);
    EXPECT_EQ(geometry(gauge->popupWindow()), (std::vector<int>{0, 720, 450, -10}));
}

TEST_F(OverlayGaugeTest, CloseSquareHidesThePopupAndReleasesTheFocus) {
    auto gauge = makeGauge();
    standin::click(10, 700);
    ASSERT_TRUE(gauge->hasKeyboardFocus());
    // (400, 719) is in the close square at the top right. Clicking it hides the pop-up and drops
    // the focus, while the window stays registered as visible.
    EXPECT_TRUE(standin::click(400, 719));
    EXPECT_FALSE(gauge->isPopupVisible());
    EXPECT_FALSE(gauge->hasKeyboardFocus());
    EXPECT_EQ(standin::keyboardFocus(), nullptr);
    EXPECT_TRUE(XPLMGetWindowIsVisible(gauge->popupWindow()))
        << "the window stays, so that it keeps rendering";
    EXPECT_FALSE(standin::click(400, 719)) << "the hidden pop-up lets clicks through";
    // Over the hidden pop-up the cursor is the default rather than the arrow shown over a visible
    // body.
    EXPECT_EQ(standin::cursorAt(200, 300), xplm_CursorDefault);
}

TEST_F(OverlayGaugeTest, BodyClicksArriveInLocalCoordinates) {
    auto gauge = makeGauge();
    EXPECT_EQ(standin::cursorAt(200, 300), xplm_CursorArrow);
    ASSERT_TRUE(standin::press(100, 300));
    standin::release(120, 310);
    // Just below the title strip is still the body; the strip starts 50 pixels below the top.
    standin::click(449, 669);
    standin::click(100, 670);
    standin::click(0, -10);
    EXPECT_EQ(gauge->events, (std::vector<std::string>{"down 100,310", "up 120,320", "down 449,679",
                                                       "up 449,679", "down 0,0", "up 0,0"}));
}

TEST_F(OverlayGaugeTest, HiddenPopupLetsClicksThroughToWhatLiesBelow) {
    // Static because the capture-less lambda below is turned into a plain function pointer, which
    // cannot capture a counter.
    static int clicksBelow;
    clicksBelow = 0;
    XPLMCreateWindow_t below{};
    below.structSize = sizeof(below);
    below.left = 0;
    below.top = 768;
    below.right = 1024;
    below.bottom = 0;
    below.visible = 1;
    below.handleMouseClickFunc = [](XPLMWindowID, int, int, XPLMMouseStatus status, void*) {
        clicksBelow += status == xplm_MouseDown;
        return 1;
    };
    // The full-screen window is created first, so the gauge's pop-up made afterwards lies above
    // it.
    XPLMCreateWindowEx(&below);
    auto gauge = makeGauge();
    standin::click(100, 300);
    EXPECT_EQ(clicksBelow, 0);
    EXPECT_EQ(gauge->events.size(), 2u);
    gauge->setPopupVisible(false);
    standin::click(100, 300);
    EXPECT_EQ(clicksBelow, 1);
    EXPECT_EQ(gauge->events.size(), 2u);
}

TEST_F(OverlayGaugeTest, KeysReachTheGaugeWhileItHoldsTheFocus) {
    auto gauge = makeGauge();
    // Before the gauge has focus, a key is not taken.
    EXPECT_FALSE(standin::typeKey('A', xplm_DownFlag, 0x41));
    standin::click(10, 700);
    EXPECT_TRUE(standin::pressKey('A', 0x41));
    // pressKey gives a down and an up: flags 8 and 16, with virtual key 65.
    EXPECT_EQ(gauge->events, (std::vector<std::string>{"key A 8 65", "key A 16 65"}));

    // The simulator takes the focus away: the gauge hears of it.
    XPLMTakeKeyboardFocus(nullptr);
    EXPECT_FALSE(gauge->hasKeyboardFocus());
    EXPECT_EQ(gauge->events.size(), 2u);

    standin::click(10, 700);
    ASSERT_TRUE(gauge->hasKeyboardFocus());
    // Hiding the pop-up drops the focus too, so 'B' no longer reaches the gauge.
    gauge->setPopupVisible(false);
    EXPECT_FALSE(gauge->hasKeyboardFocus());
    EXPECT_FALSE(standin::typeKey('B', xplm_DownFlag, 0x42));
}

TEST_F(OverlayGaugeTest, PanelClickTogglesThePopupOnlyWhenAsked) {
    struct Case {
        bool clickToOpen;
        int drawPass;
        bool drawOnPanel;
        float x, y;
        bool toggles;
    };
    // The gauge's texture covers [1530, 1890) x [1700, 1988) on the panel.
    const Case cases[] = {
        {true, -1, true, 1600, 1900, true},   {true, -1, true, 1530, 1700, true},
        {true, -1, true, 1889, 1987, true},   {true, -1, true, 1890, 1900, false},
        {true, -1, true, 1600, 1988, false},  {true, -1, true, 1600, 1699, false},
        {false, -1, true, 1600, 1900, false}, {true, 2, true, 1600, 1900, false},
        {true, -1, false, 1600, 1900, false},
    };
    for (const Case& c : cases) {
        standin::reset(aircraft_.config());
        GaugeArguments arguments;
        arguments.clickToOpen = c.clickToOpen;
        arguments.drawPass = c.drawPass;
        arguments.drawOnPanel = c.drawOnPanel;
        auto gauge = makeGauge(arguments);
        standin::setFloat("sim/graphics/view/click_3d_x_pixels", c.x);
        standin::setFloat("sim/graphics/view/click_3d_y_pixels", c.y);
        // The click lands on the panel click window, well clear of the pop-up. The panel point
        // comes from the two click values set just before, and click returns whether it was taken.
        EXPECT_EQ(standin::click(900, 100), c.toggles) << c.x << "," << c.y;
        EXPECT_EQ(gauge->isPopupVisible(), !c.toggles) << c.x << "," << c.y;
    }
}

TEST_F(OverlayGaugeTest, PanelClickThatHidesThePopupReleasesItsFocus) {
    GaugeArguments arguments;
    arguments.clickToOpen = true;
    auto gauge = makeGauge(arguments);
    ASSERT_TRUE(standin::click(10, 700));
    ASSERT_TRUE(gauge->hasKeyboardFocus());
    standin::setFloat("sim/graphics/view/click_3d_x_pixels", 1600);
    standin::setFloat("sim/graphics/view/click_3d_y_pixels", 1900);
    ASSERT_TRUE(standin::click(900, 100));
    EXPECT_FALSE(gauge->isPopupVisible());
    EXPECT_FALSE(gauge->hasKeyboardFocus());
    EXPECT_EQ(standin::keyboardFocus(), nullptr) << "a hidden pop-up must not swallow the keyboard";
    EXPECT_FALSE(standin::typeKey('A', xplm_DownFlag, 0x41));
    EXPECT_TRUE(gauge->events.empty());
}

// ---- life cycle

struct GlNames {
    std::vector<GLuint> framebuffers, renderbuffers;
    static GlNames now() {
        GlNames names;
        // Scans names 1 to 511 for frame buffers and render buffers, so each lifecycle test can
        // compare what exists before and after.
        for (GLuint name = 1; name < 512; ++name) {
            if (glIsFramebuffer(name))
                names.framebuffers.push_back(name);
            if (glIsRenderbuffer(name))
                names.renderbuffers.push_back(name);
        }
        return names;
    }
};

void expectNothingRegistered() {
    // Draw callbacks, windows, flight loops and textures must all be gone.
    EXPECT_EQ(standin::drawCallbackCount(), 0u);
    EXPECT_TRUE(standin::liveWindows().empty());
    EXPECT_EQ(standin::flightLoopCount(), 0u);
    EXPECT_TRUE(standin::liveTextures().empty());
}

TEST_F(OverlayGaugeTest, IncompleteFrameBufferLeavesNothingBehind) {
    GlNames before = GlNames::now();
    GaugeArguments arguments;
    // A gauge of zero size fails in its constructor with this exact message. Any names it created
    // by then must be given back.
    arguments.gaugeWidth = 0;
    arguments.gaugeHeight = 0;
    try {
        TestGauge gauge(arguments);
        FAIL() << "a gauge without a usable frame buffer was built";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No possible FBO, sorry");
    }
    expectNothingRegistered();
    GlNames after = GlNames::now();
    EXPECT_EQ(after.framebuffers, before.framebuffers);
    EXPECT_EQ(after.renderbuffers, before.renderbuffers);
}

TEST_F(OverlayGaugeTest, DestructionGivesEverythingBack) {
    GlNames before = GlNames::now();
    auto gauge = makeGauge();
    standin::click(10, 700);
    const GLuint texture = static_cast<GLuint>(gauge->texture());
    const GLuint framebuffer = gauge->framebuffer(), depthBuffer = gauge->depthBuffer();
    standin::step(1);
    ASSERT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(glIsFramebuffer(framebuffer));
    ASSERT_TRUE(glIsRenderbuffer(depthBuffer));
    // Destroying a gauge that holds the focus deletes its texture, frame buffer and depth buffer
    // and clears the focus. The step afterwards runs a frame with no gauge callback left.
    gauge.reset();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsRenderbuffer(depthBuffer));
    expectNothingRegistered();
    EXPECT_EQ(standin::keyboardFocus(), nullptr);
    EXPECT_EQ(GlNames::now().framebuffers, before.framebuffers);
    standin::step(1);
}

TEST_F(OverlayGaugeTest, MissingDataRefLeavesNothingRegistered) {
    std::ifstream in(std::string(ORLAVEX_SOURCE_DIR) + "/sim/data/datarefs.txt");
    std::stringstream kept;
    // Writes a copy of the dataref list without the view_type entry. The reset simulator then
    // lacks it, and building the gauge throws without leaving anything registered.
    for (std::string line; std::getline(in, line);)
        if (line.find("sim/graphics/view/view_type") == std::string::npos)
            kept << line << "\n";
    testkit::TempDir folder;
    standin::Config config = aircraft_.config();
    config.datarefFile = folder.write("datarefs.txt", kept.str());
    standin::reset(config);
    testkit::CaptureStreams streams;
    EXPECT_THROW(TestGauge gauge, std::runtime_error);
    expectNothingRegistered();
}

TEST_F(OverlayGaugeTest, DrawingThatThrowsStaysInsideTheCallback) {
    auto gauge = makeGauge();
    bool fail = true;
    gauge->onDraw = [&](int left, int top, int right, int bottom) {
        // The throw comes after the matrix mode has been switched. Zero state violations show the
        // gauge restores the state even when the drawing fails, and the error text reaches
        // standard error.
        glMatrixMode(GL_PROJECTION);
        if (fail)
            throw std::runtime_error("broken page");
        glMatrixMode(GL_MODELVIEW);
        fill(left, bottom, right, top, green);
    };
    {
        testkit::CaptureStreams streams;
        standin::step(1);
        EXPECT_NE(streams.err().find("broken page"), std::string::npos);
    }
    EXPECT_EQ(standin::graphicsStateViolations(), 0) << standin::lastGraphicsStateViolation();
    fail = false;
    // Once the drawing stops throwing, the next step draws normally again.
    standin::step(1);
    EXPECT_TRUE(pixelNear(standin::readScreen(), 200, 500, green));
}

TEST_F(OverlayGaugeTest, PopupStaysOnScreenWhileItsDrawingFails) {
    auto gauge = makeGauge();
    gauge->frame = solidTexture(blue);
    gauge->frameBehind = true;
    // Every draw throws. The frame behind is still drawn at full strength into the pop-up.
    gauge->onDraw = [](int, int, int, int) { throw std::runtime_error("broken page"); };
    testkit::CaptureStreams streams;
    standin::step(1);
    // The bezel still frames the pop-up, so that it can be seen, moved and closed.
    EXPECT_TRUE(pixelNear(standin::readScreen(), 20, 20, blue));
    EXPECT_NE(streams.err().find("broken page"), std::string::npos);
}

} // namespace
