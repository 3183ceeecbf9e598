// The stand-in's OpenGL side: draw phases and their frame buffers, the graphics-state call,
// texture numbers, the check after each callback, read-back and PNG files.
#include "simapi/Display.h"
#include "simapi/Graphics.h"
#include "tests/kit/GraphicsTest.h"

#include <GL/glew.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using testkit::Rgba;

// Draw callbacks that run a function.
struct PhaseHook {
    std::function<int(XPLMDrawingPhase, int)> action;
    // The plugin API takes only a plain function pointer plus a reference pointer, so `reference`
    // must be the PhaseHook registered with it; it is cast back and its action called.
    static int run(XPLMDrawingPhase phase, int before, void* reference) {
        return static_cast<PhaseHook*>(reference)->action(phase, before);
    }
};

// Zeroing the graphics state first turns off texturing, blending and depth testing, so the
// rectangle lands in exactly the given colour. glRectf covers pixels from left/bottom up to, but
// not including, right/top.
void fillRectangle(float left, float bottom, float right, float top, const Rgba& colour) {
    XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
    glColor4ub(colour[0], colour[1], colour[2], colour[3]);
    glRectf(left, bottom, right, top);
}

class GraphicsStandinTest : public testkit::GraphicsTest {
protected:
    // The hook is pushed into hooks_ before registering, so the pointer passed as reference lives
    // as long as the fixture. The unique_ptr keeps that address stable when the vector grows.
    void hook(XPLMDrawingPhase phase, int before, std::function<int(XPLMDrawingPhase, int)> action) {
        hooks_.push_back(std::make_unique<PhaseHook>());
        hooks_.back()->action = std::move(action);
        XPLMRegisterDrawCallback(&PhaseHook::run, phase, before, hooks_.back().get());
    }
    // Kept in registration order; tests reach the first hook with front() and the latest with
    // back().
    std::vector<std::unique_ptr<PhaseHook>> hooks_;
};

TEST_F(GraphicsStandinTest, PhasesRunInOrderOnTheirFrameBuffers) {
    std::vector<std::string> calls;
    std::map<int, std::vector<int>> viewports;
    // The phase step is 5, matching the expected labels 0 to 55. Each lambda captures phase and
    // before by value because the loop variables change; viewports keeps the last size seen per
    // phase.
    for (XPLMDrawingPhase phase = xplm_Phase_FirstScene; phase <= xplm_Phase_LastCockpit; phase += 5)
        for (int before : {1, 0})
            hook(phase, before, [&, phase, before](XPLMDrawingPhase, int) {
                calls.push_back(std::to_string(phase) + (before ? "b" : "a"));
                GLint viewport[4];
                glGetIntegerv(GL_VIEWPORT, viewport);
                viewports[phase] = {viewport[2], viewport[3]};
                return 1;
            });
    // With two draw calls per frame, the expected list shows phases 35, 40 and 45 running twice.
    // The scene phases and 50, 55 run once.
    standin::setDrawCallsPerFrame(2);
    standin::step(1);

    std::vector<std::string> expected;
    for (int phase = 0; phase <= 30; phase += 5)
        expected.insert(expected.end(), {std::to_string(phase) + "b", std::to_string(phase) + "a"});
    for (int pass = 0; pass < 2; ++pass)
        expected.insert(expected.end(), {"35b", "35a", "40b", "40a", "45b", "45a"});
    expected.insert(expected.end(), {"50b", "50a", "55b", "55a"});
    EXPECT_EQ(calls, expected);
    // Airplanes and Window draw onto the 1024x768 screen buffer, while Gauges draws onto the
    // square panel buffer.
    EXPECT_EQ(viewports[xplm_Phase_Airplanes], (std::vector<int>{1024, 768}));
    EXPECT_EQ(viewports[xplm_Phase_Gauges], (std::vector<int>{standin::panelSize, standin::panelSize}));
    EXPECT_EQ(viewports[xplm_Phase_Window], (std::vector<int>{1024, 768}));
}

TEST_F(GraphicsStandinTest, ATestMayDrawOneFrameInSeveralAndResetDrawsEveryFrameAgain) {
    int draws = 0;
    hook(xplm_Phase_Gauges, 0, [&](XPLMDrawingPhase, int) { return ++draws, 1; });
    // With 3 frames per draw, only the last frame of each run of three draws.
    standin::setFramesPerDraw(3);
    standin::step(2);
    EXPECT_EQ(draws, 0);
    standin::step(1); // the third frame draws
    EXPECT_EQ(draws, 1);
    // Six more frames are frames 4 to 9, which draw on 6 and 9: 1 + 2 = 3.
    standin::step(6);
    EXPECT_EQ(draws, 3);
    standin::setFramesPerDraw(0); // taken as every frame
    // Treated as one frame per draw, two frames add two draws: 3 + 2 = 5.
    standin::step(2);
    EXPECT_EQ(draws, 5);
    standin::setFramesPerDraw(4);
    // reset puts frames-per-draw back to 1 whatever was set before.
    standin::reset();
    EXPECT_EQ(standin::framesPerDraw(), 1);
}

TEST_F(GraphicsStandinTest, DrawingLandsInPixelsOfTheRightFrameBuffer) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    hook(xplm_Phase_Gauges, 0, [&](XPLMDrawingPhase, int) {
        // These panel coordinates lie beyond the 1024x768 screen, so a hit proves the Gauges phase
        // draws on the panel buffer.
        fillRectangle(1500, 1600, 1600, 1700, red);
        return 1;
    });
    hook(xplm_Phase_Window, 0, [&](XPLMDrawingPhase, int) {
        fillRectangle(10, 20, 30, 40, green);
        return 1;
    });
    standin::step(1);
    standin::Picture panel = standin::readPanel();
    standin::Picture screen = standin::readScreen();
    testkit::savePicture("standin-panel", panel);
    testkit::savePicture("standin-screen", screen);
    ASSERT_EQ(panel.width, standin::panelSize);
    ASSERT_EQ(screen.width, 1024);
    ASSERT_EQ(screen.height, 768);
    EXPECT_TRUE(testkit::pixelNear(panel, 1500, 1600, red, 0));
    // The last pixel inside is 1599,1699 and the first outside is 1600. That shows the right and
    // top edges are exclusive, as glRectf fills them.
    EXPECT_TRUE(testkit::pixelNear(panel, 1599, 1699, red, 0));
    EXPECT_TRUE(testkit::pixelNear(panel, 1600, 1650, black, 0));
    EXPECT_TRUE(testkit::pixelNear(panel, 1499, 1650, black, 0));
    EXPECT_TRUE(testkit::pixelNear(screen, 10, 20, green, 0));
    EXPECT_TRUE(testkit::pixelNear(screen, 29, 39, green, 0));
    EXPECT_TRUE(testkit::pixelNear(screen, 30, 20, black, 0));
    // The same spot folded onto the screen, 476,114, stays black, so panel drawing never reaches
    // the screen buffer.
    EXPECT_TRUE(testkit::pixelNear(screen, 1500 % 1024, 1650 % 768, black, 0))
        << "panel drawing stays off screen";

    // The next frame starts clean.
    hooks_.front()->action = [](XPLMDrawingPhase, int) { return 1; };
    // With the Gauges hook now drawing nothing, a black panel shows the buffer is cleared between
    // frames rather than keeping the red.
    standin::step(1);
    EXPECT_TRUE(testkit::pixelNear(standin::readPanel(), 1550, 1650, black, 0));
}

TEST_F(GraphicsStandinTest, ScreenFollowsTheWindowSize) {
    // The screen buffer and the Window-phase viewport take their size from these two datarefs.
    standin::setInt("sim/graphics/view/window_width", 640);
    standin::setInt("sim/graphics/view/window_height", 480);
    GLint viewport[4] = {};
    hook(xplm_Phase_Window, 1, [&](XPLMDrawingPhase, int) {
        glGetIntegerv(GL_VIEWPORT, viewport);
        return 1;
    });
    standin::step(1);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    standin::Picture screen = standin::readScreen();
    EXPECT_EQ(screen.width, 640);
    EXPECT_EQ(screen.height, 480);
}

TEST_F(GraphicsStandinTest, WindowsAreDrawnBetweenTheWindowPhaseCallbacksUnlessDeclined) {
    std::vector<std::string> calls;
    // A captureless lambda is needed to convert to drawWindowFunc, so the window callbacks reach
    // the test's vector through this static pointer.
    static std::vector<std::string>* log;
    log = &calls;
    XPLMCreateWindow_t params{};
    params.structSize = sizeof(params);
    params.left = 0;
    params.top = 100;
    params.right = 100;
    params.bottom = 0;
    params.visible = 1;
    params.drawWindowFunc = [](XPLMWindowID, void*) { log->push_back("window"); };
    XPLMWindowID window = XPLMCreateWindowEx(&params);
    // The second window is created hidden, and "hidden window" never appears in any expected list.
    params.visible = 0;
    params.drawWindowFunc = [](XPLMWindowID, void*) { log->push_back("hidden window"); };
    XPLMCreateWindowEx(&params);
    int simulatorDraws = 1;
    hook(xplm_Phase_Window, 1, [&](XPLMDrawingPhase, int) {
        calls.push_back("before");
        return simulatorDraws;
    });
    hook(xplm_Phase_Window, 0, [&](XPLMDrawingPhase, int) {
        calls.push_back("after");
        return 1;
    });
    standin::step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "window", "after"}));
    calls.clear();
    simulatorDraws = 0;
    standin::step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
    calls.clear();
    simulatorDraws = 1;
    // With the sim drawing again, hiding the only visible window also leaves nothing between
    // before and after.
    XPLMSetWindowIsVisible(window, 0);
    standin::step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
}

TEST_F(GraphicsStandinTest, CallbacksMayUnregisterWhileDrawing) {
    int calls = 0;
    hook(xplm_Phase_Gauges, 0, [&](XPLMDrawingPhase phase, int) {
        ++calls;
        // The hook removes itself in the middle of drawing; it is the only hook, so front() is
        // this one.
        XPLMUnregisterDrawCallback(&PhaseHook::run, phase, 0, hooks_.front().get());
        return 1;
    });
    standin::setDrawCallsPerFrame(3);
    EXPECT_EQ(standin::drawCallbackCount(), 1u);
    // Two frames at three draw calls each offer six chances to run, yet the count stays 1. Removal
    // takes effect at once and iteration survives it.
    standin::step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(standin::drawCallbackCount(), 0u);
}

TEST_F(GraphicsStandinTest, GraphicsStateSwitchesOpenGL) {
    struct Case {
        int fog, textureUnits, lighting, alphaTest, blending, depthTest, depthWrite;
    };
    const Case cases[] = {{1, 2, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        std::vector<int> seen;
        hook(xplm_Phase_Window, 0, [&](XPLMDrawingPhase, int) {
            XPLMSetGraphicsState(c.fog, c.textureUnits, c.lighting, c.alphaTest, c.blending, c.depthTest,
                                 c.depthWrite);
            GLint units = 0;
            // This counts GL_TEXTURE_2D enables over units 0 to 3. Two texture units expect a
            // count of 2, and zero units mean none are left enabled.
            for (int unit = 0; unit < 4; ++unit) {
                glActiveTexture(GL_TEXTURE0 + unit);
                units += glIsEnabled(GL_TEXTURE_2D) ? 1 : 0;
            }
            glActiveTexture(GL_TEXTURE0);
            GLboolean depthMask = GL_FALSE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
            GLint source = 0, destination = 0;
            glGetIntegerv(GL_BLEND_SRC_RGB, &source);
            glGetIntegerv(GL_BLEND_DST_RGB, &destination);
            seen = {glIsEnabled(GL_FOG),
                    units,
                    glIsEnabled(GL_LIGHTING),
                    glIsEnabled(GL_ALPHA_TEST),
                    glIsEnabled(GL_BLEND),
                    glIsEnabled(GL_DEPTH_TEST),
                    depthMask};
            // With blending on, the state call must also set the standard source-alpha blend
            // factors.
            if (c.blending) {
                EXPECT_EQ(source, GL_SRC_ALPHA);
                EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
            }
            return 1;
        });
        standin::step(1);
        EXPECT_EQ(seen, (std::vector<int>{c.fog, c.textureUnits, c.lighting, c.alphaTest, c.blending,
                                          c.depthTest, c.depthWrite}));
        // `seen` and `c` are loop locals captured by reference. Without unregistering, the next
        // case's step would also run this hook against dead variables.
        XPLMUnregisterDrawCallback(&PhaseHook::run, xplm_Phase_Window, 0, hooks_.back().get());
    }
}

TEST_F(GraphicsStandinTest, TextureNumbersAreRealTexturesAndBindingBinds) {
    int textures[2] = {0, 0};
    XPLMGenerateTextureNumbers(textures, 2);
    EXPECT_NE(textures[0], 0);
    EXPECT_NE(textures[0], textures[1]);
    // Binding unit 1 first and unit 0 last lets the test check that each unit keeps its own
    // texture. It also checks that the active unit ends at unit 0.
    XPLMBindTexture2d(textures[1], 1);
    XPLMBindTexture2d(textures[0], 0);
    GLint bound = 0, active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0) << "binding on another unit leaves the active unit";
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, textures[0]);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(bound, textures[1]);
    // liveTextures lists the names in the order generated.
    EXPECT_EQ(standin::liveTextures(), (std::vector<int>{textures[0], textures[1]}));

    // What goes into a texture comes back out, pixel for pixel.
    const unsigned char pixels[] = {255, 0,  0,  255, 0,  255, 0,  128, 0, 0, 255, 0,
                                    10,  20, 30, 40,  50, 60,  70, 80,  1, 2, 3,   4};
    // This uploads into the texture bound on the active unit, textures[0]: 3 pixels wide, 2 rows,
    // 4 bytes each.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    standin::Picture picture = standin::readTexture(textures[0]);
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.rgba, std::vector<std::uint8_t>(std::begin(pixels), std::end(pixels)));
    // Pixel 0,1 is the first of the second row, bytes 12 to 15 of the upload: 10,20,30,40.
    EXPECT_TRUE(testkit::pixelNear(picture, 0, 1, {10, 20, 30, 40}, 0));
    EXPECT_TRUE(testkit::pixelNear(picture, 3, 0, {0, 0, 0, 0}, 0)) << "outside reads transparent";

    GLuint name = static_cast<GLuint>(textures[1]);
    // Deleting through OpenGL directly, not the plugin API, still drops the name from
    // liveTextures.
    glDeleteTextures(1, &name);
    EXPECT_EQ(standin::liveTextures(), (std::vector<int>{textures[0]}));
}

TEST_F(GraphicsStandinTest, VertexArrayStateFollowsTheSimulatorVersion) {
    for (int version : {9700, 10000, 11550}) {
        standin::Config config = aircraft_.config();
        config.simulatorVersion = version;
        standin::reset(config);
        GLboolean enabled = GL_FALSE;
        hook(xplm_Phase_Gauges, 0, [&](XPLMDrawingPhase, int) {
            enabled = glIsEnabled(GL_VERTEX_ARRAY);
            return 1;
        });
        standin::step(1);
        // Vertex-array client state is on in the Gauges phase from version 10000 up: off for 9700,
        // on for 10000 and 11550.
        EXPECT_EQ(enabled == GL_TRUE, version >= 10000) << version;
    }
}

TEST_F(GraphicsStandinTest, CallbackThatLeavesStateChangedIsReportedAndRepaired) {
    struct Case {
        const char* what;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"viewport", [] { glViewport(0, 0, 10, 10); }},
        {"matrix mode", [] { glMatrixMode(GL_PROJECTION); }},
        {"model-view stack depth", [] { glPushMatrix(); }},
        {"projection stack depth",
         [] {
             glMatrixMode(GL_PROJECTION);
             glPushMatrix();
             glMatrixMode(GL_MODELVIEW);
         }},
        {"frame-buffer binding", [] { glBindFramebuffer(GL_FRAMEBUFFER, 0); }},
        {"client-array state", [] { glEnableClientState(GL_COLOR_ARRAY); }},
        {"OpenGL error", [] { glEnable(GL_TEXTURE_COORD_ARRAY + 12345); }},
    };
    for (const Case& c : cases) {
        // Reset per case, so each case starts from zero violations before exactly one is expected.
        standin::reset(aircraft_.config());
        GLint viewport[4] = {};
        GLint depth = 0, mode = 0;
        hook(xplm_Phase_Window, 1, [&](XPLMDrawingPhase, int) {
            // Each fault runs in the Window before-callback, phase 50, and leaves one piece of
            // state changed.
            c.fault();
            return 1;
        });
        hook(xplm_Phase_Window, 0, [&](XPLMDrawingPhase, int) {
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            return 1;
        });
        standin::step(1);
        EXPECT_EQ(standin::graphicsStateViolations(), 1) << c.what;
        EXPECT_NE(standin::lastGraphicsStateViolation().find(c.what), std::string::npos)
            << standin::lastGraphicsStateViolation();
        // The report names both the state that was changed and the callback that changed it.
        EXPECT_NE(standin::lastGraphicsStateViolation().find("phase 50 (before)"), std::string::npos);
        EXPECT_EQ(viewport[2], 1024) << c.what;
        EXPECT_EQ(depth, 1) << c.what;
        EXPECT_EQ(mode, GL_MODELVIEW) << c.what;
    }
    standin::reset(aircraft_.config());
}

TEST_F(GraphicsStandinTest, SimulatorTextIsRecordedAndDrawn) {
    hook(xplm_Phase_Window, 0, [&](XPLMDrawingPhase, int) {
        float orange[3] = {1.0f, 0.5f, 0.0f};
        char text[] = "K";
        XPLMDrawString(orange, 100, 200, text, nullptr, xplmFont_Basic);
        return 1;
    });
    standin::step(1);
    ASSERT_EQ(standin::drawnStrings().size(), 1u);
    standin::DrawnString drawn = standin::drawnStrings()[0];
    EXPECT_EQ(drawn.text, "K");
    EXPECT_EQ(drawn.x, 100);
    EXPECT_EQ(drawn.y, 200);
    EXPECT_FLOAT_EQ(drawn.colour[1], 0.5f);
    // Besides being recorded, the string is painted on the screen. Green 0.5 maps to 128 on 0 to
    // 255, so the tolerance of 1 allows for rounding of 127.5.
    EXPECT_TRUE(testkit::pixelNear(standin::readScreen(), 102, 203, {255, 128, 0, 255}, 1));
}

TEST_F(GraphicsStandinTest, PngFilesHoldThePicture) {
    standin::Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgba.assign(3 * 2 * 4, 200);
    std::string path = testkit::savePicture("standin-png-check", picture);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 24 bytes are needed to reach the end of the IHDR height field.
    ASSERT_GT(bytes.size(), 24u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
    // Eight signature bytes, a 4-byte length and the 4-byte chunk type put width at bytes 16 to 19
    // and height at 20 to 23. The low byte of a 3-wide picture is byte 19.
    EXPECT_EQ(bytes[19], 3); // IHDR width, big-endian
    EXPECT_EQ(bytes[23], 2); // IHDR height
    EXPECT_FALSE(standin::writePng(path, standin::Picture{})) << "an empty picture is refused";

    // Read back as written, the bottom row still first.
    picture.rgba[0] = 10;
    standin::writePng(path, picture);
    const standin::Picture read = standin::readPng(path);
    ASSERT_EQ(read.width, 3);
    ASSERT_EQ(read.height, 2);
    EXPECT_EQ(read.rgba, picture.rgba);
    // A file that doesn't exist reads back as an empty picture with width 0.
    EXPECT_EQ(standin::readPng(testkit::TempDir("standin-png").path() + "/none.png").width, 0);
}

// The pictures of what is shown: the panel cropped to what was drawn on it with a margin, the screen to
// the windows open on it; nothing when nothing is shown.
TEST_F(GraphicsStandinTest, PicturesOfWhatIsShownAreCroppedToIt) {
    standin::step(1);
    // With nothing drawn and no windows, both pictures come back empty.
    EXPECT_EQ(standin::readPanelDrawn().width, 0);
    EXPECT_EQ(standin::readOpenWindows().width, 0);

    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    hook(xplm_Phase_Gauges, 0, [&](XPLMDrawingPhase, int) {
        // The drawn area is 200x50 at 300,400.
        fillRectangle(300, 400, 500, 450, red);
        return 1;
    });
    // Static, because the captureless draw function can't capture; the pop-up case below switches
    // it off.
    static bool drawing = true;
    const auto window = [](int left, int top, int right, int bottom, bool visible, bool draws) {
        XPLMCreateWindow_t params{};
        params.structSize = sizeof(params);
        params.left = left;
        params.top = top;
        params.right = right;
        params.bottom = bottom;
        params.visible = visible ? 1 : 0;
        if (draws)
            params.drawWindowFunc = [](XPLMWindowID id, void*) {
                if (!drawing)
                    return;
                int left = 0, top = 0, right = 0, bottom = 0;
                XPLMGetWindowGeometry(id, &left, &top, &right, &bottom);
                fillRectangle(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                              static_cast<float>(top), {0, 255, 0, 255});
            };
        XPLMCreateWindowEx(&params);
    };
    // Visible windows span x 100 to 400 and y 200 to 350 between them, giving the 300x150 crop.
    window(100, 300, 200, 250, true, true);
    window(150, 350, 400, 200, true, true);
    // This window covers the whole screen but has no draw function, so it must not widen the crop
    // to 1024x768.
    window(0, 768, 1024, 0, true, false); // takes clicks, shows nothing
    // Hidden windows don't count, so 600 to 700 stays out of the crop.
    window(600, 700, 700, 600, false, true);
    standin::step(1);

    // A margin of 4 gives 200 + 8 by 50 + 8. The rectangle's corner at 300,400 appears at 4,4, and
    // its last pixel 499,449 appears at 203,53.
    const standin::Picture panel = standin::readPanelDrawn(4);
    EXPECT_EQ(panel.width, 200 + 2 * 4);
    EXPECT_EQ(panel.height, 50 + 2 * 4);
    EXPECT_TRUE(testkit::pixelNear(panel, 4, 4, red, 0));
    EXPECT_TRUE(testkit::pixelNear(panel, 3, 3, {0, 0, 0, 255}, 0));
    EXPECT_TRUE(testkit::pixelNear(panel, 203, 53, red, 0));

    const standin::Picture screen = standin::readOpenWindows();
    EXPECT_EQ(screen.width, 300);
    EXPECT_EQ(screen.height, 150);
    // Crop-relative 0,50 is screen 100,250, the first window's lower left. 299,149 is 399,349,
    // inside the second window.
    EXPECT_TRUE(testkit::pixelNear(screen, 0, 50, green, 0));
    EXPECT_TRUE(testkit::pixelNear(screen, 299, 149, green, 0));
    // 0,0 is screen 100,200, inside the box but outside both windows.
    EXPECT_TRUE(testkit::pixelNear(screen, 0, 0, {0, 0, 0, 255}, 0)) << "between the windows";

    // A closed pop-up whose window stays visible but draws nothing.
    drawing = false;
    // The windows are still visible but paint nothing, so the crop follows drawn pixels rather
    // than visibility alone.
    standin::step(1);
    EXPECT_EQ(standin::readOpenWindows().width, 0);
    // The static flag is put back so the windows draw if this test body runs again.
    drawing = true;
}

} // namespace
