// The CDU gauge in the stand-in: clicks on the bezel's keys and keys of the computer keyboard
// through the stand-in's window routing, CLR held down, the pop-up dataref, and the screen, the
// blank and the EXEC bar read back from the real OpenGL context.
#include "RecordingPageManager.h"
#include "cdu/gauge/openGLCDU.h"
#include "tests/core/FmsGraphicsFixture.h"
#include "tests/kit/CduKeyBoxes.h"
#include "tests/kit/GraphicsTest.h"

#include "util/graphics/FontCache.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace VorlundQ8;
using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using testkit::Rgba;

namespace {

using Gauge = openGLCDU<Sablek::OverlayGauge>;

// The pop-up spans x 0 to 450 and y -10 to 720 on the screen; the gauge gets its clicks in pixels
// from the pop-up's bottom-left corner.
constexpr int popupBottom = -10;
int screenY(int popupY) {
    return popupY + popupBottom;
}

// The box of one screen cell in the texture: its column from x 35 + 12 c, from just below the
// baseline at y 256 - 17 r up to the top of the tallest glyph.
struct CellInk {
    int pixels = 0;       // pixels with any ink
    int lowest = 1 << 20; // rows of the solid ink (alpha above a half)
    int highest = -1;
    int red = 0, green = 0, blue = 0; // of the most opaque pixel
    std::vector<std::uint8_t> alpha;  // the cell's alpha, row by row
};

CellInk inkOf(const standin::Picture& texture, unsigned row, unsigned column) {
    CellInk ink;
    const int left = 35 + 12 * int(column), baseline = 256 - 17 * int(row);
    int strongest = 0;
    for (int y = baseline - 2; y < baseline + 15; ++y)
        for (int x = left; x < left + 12; ++x) {
            const auto pixel = texture.at(x, y);
            ink.alpha.push_back(pixel[3]);
            if (pixel[3] == 0)
                continue;
            ++ink.pixels;
            if (pixel[3] > 128) {
                ink.lowest = std::min(ink.lowest, y);
                ink.highest = std::max(ink.highest, y);
            }
            if (pixel[3] > strongest) {
                strongest = pixel[3];
                ink.red = pixel[0], ink.green = pixel[1], ink.blue = pixel[2];
            }
        }
    return ink;
}

int maximumAlpha(const standin::Picture& picture) {
    int maximum = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        maximum = std::max<int>(maximum, picture.rgba[i]);
    return maximum;
}

class CduGaugeTest : public coretest::FmsGraphicsTest {
protected:
    void TearDown() override {
        gauge_.reset();
        fonts_.reset();
        recorder_.reset();
        FmsGraphicsTest::TearDown();
    }
    Gauge& makeGauge(FMSPageManager& manager, int simulatorVersion = 11550) {
        fonts_ = std::make_unique<Sablek::FontCache>();
        gauge_ = std::make_unique<Gauge>(&manager, fonts_.get(), simulatorVersion);
        return *gauge_;
    }
    // A gauge on an FMS's page manager, its page shown after the power-up blank.
    Gauge& gaugeOnFms(int simulatorVersion = 11550) {
        build(simulatorVersion);
        makeGauge(fms_->page_manager_, simulatorVersion);
        standin::step(6);
        return *gauge_;
    }
    Gauge& gaugeOnRecorder() {
        recorder_ = std::make_unique<cdutest::RecordingPageManager>();
        return makeGauge(*recorder_);
    }
    void showPopup() {
        standin::setInt("Orlavex/cdu/popup", 1);
        standin::step(1);
        ASSERT_TRUE(gauge_->isPopupVisible());
    }
    // The keyboard focus square at the top left of the pop-up's title strip.
    void focusPopup() {
        standin::click(25, 695);
        ASSERT_TRUE(gauge_->hasKeyboardFocus());
    }
    standin::Picture texture() { return standin::readTexture(gauge_->texture()); }
    FMSPageManager& cdu() { return fms_->page_manager_; }

    std::unique_ptr<cdutest::RecordingPageManager> recorder_;
    std::unique_ptr<Sablek::FontCache> fonts_;
    std::unique_ptr<Gauge> gauge_;
};

TEST_F(CduGaugeTest, ThePopupDatarefTogglesThePopupAndReadsZeroAgain) {
    Gauge& gauge = gaugeOnRecorder();
    EXPECT_FALSE(gauge.isPopupVisible());
    EXPECT_EQ(standin::getInt("Orlavex/cdu/popup"), 0);
    for (int written : {1, 1, 7, -1}) {
        const bool before = gauge.isPopupVisible();
        standin::setInt("Orlavex/cdu/popup", written);
        standin::step(1);
        EXPECT_NE(gauge.isPopupVisible(), before) << written;
        EXPECT_EQ(standin::getInt("Orlavex/cdu/popup"), 0);
        standin::step(1);
        EXPECT_NE(gauge.isPopupVisible(), before) << "one toggle per write";
    }
}

TEST_F(CduGaugeTest, EveryKeyBoxPressesItsKeyFromEdgeToEdgeAndNothingBeyond) {
    gaugeOnRecorder();
    showPopup();
    std::vector<std::string>& keys = recorder_->keys;
    for (const testkit::CduKeyBox& box : testkit::cduKeyBoxes()) {
        const int middleX = (box.left + box.right) / 2, middleY = (box.bottom + box.top) / 2;
        const std::pair<int, int> inside[] = {{middleX, middleY},
                                              {box.left, box.bottom},
                                              {box.right - 1, box.top - 1},
                                              {box.left, box.top - 1},
                                              {box.right - 1, box.bottom}};
        for (const auto& [x, y] : inside) {
            keys.clear();
            standin::click(x, screenY(y));
            EXPECT_EQ(keys, std::vector<std::string>{box.key}) << box.key << " at " << x << "," << y;
        }
        const std::pair<int, int> outside[] = {
            {box.right, middleY}, {box.left - 1, middleY}, {middleX, box.top}, {middleX, box.bottom - 1}};
        for (const auto& [x, y] : outside) {
            keys.clear();
            standin::click(x, screenY(y));
            EXPECT_TRUE(keys.empty() || keys == std::vector<std::string>{keys.front()}) << x << "," << y;
            EXPECT_TRUE(keys.empty() || keys.front() != box.key) << box.key << " at " << x << "," << y;
        }
    }
    // RTE ends at x 169 exclusive, where DEP ARR begins; x 114 lies between two columns.
    keys.clear();
    standin::click(169, screenY(350));
    standin::click(114, screenY(350));
    EXPECT_EQ(keys, std::vector<std::string>{"DEP ARR"});
    EXPECT_EQ(testkit::cduKeyBoxes().size(), 69u);
}

TEST_F(CduGaugeTest, KeyboardKeysWhileThePopupHasTheFocus) {
    gaugeOnRecorder();
    showPopup();
    focusPopup();
    const int shift = xplm_ShiftFlag, option = xplm_OptionAltFlag, control = xplm_ControlFlag;
    const struct {
        char key;
        unsigned char virtualKey;
        int modifiers;
        std::vector<std::string> pressed;
    } cases[] = {
        {'A', 0x41, 0, {"A"}},
        {'a', 0x41, 0, {"A"}}, // the virtual key's letter
        {'Z', 0x5A, 0, {"Z"}},
        {'0', 0x30, 0, {"0"}},
        {'9', 0x39, 0, {"9"}},
        {' ', 0x20, 0, {"SP"}},
        {'7', 0x67, 0, {"7"}},
        {'0', 0x60, 0, {"0"}}, // numpad digits type what they type
        {'/', 0x6F, 0, {"/"}},
        {'/', 0xBF, 0, {}}, // only the numpad's slash
        {'-', 0x6D, 0, {"+/-"}},
        {'-', 0xBD, 0, {"+/-"}},
        {'.', 0xBE, 0, {"."}},
        {'.', 0x6E, 0, {"."}},
        {0, 0x08, 0, {"CLR"}},
        {0, 0x25, 0, {"PREV PAGE"}},
        {0, 0x27, 0, {"NEXT PAGE"}},
        {'\r', 0x0D, 0, {"EXEC"}},
        {'A', 0x41, shift, {}},
        {'A', 0x41, control, {}},
        {'A', 0x41, option, {}},
        {'5', 0x35, shift, {}},
        {0, 0x26, 0, {}}, // up arrow
    };
    for (const auto& c : cases) {
        recorder_->keys.clear();
        EXPECT_TRUE(standin::pressKey(c.key, static_cast<char>(c.virtualKey), c.modifiers));
        EXPECT_EQ(recorder_->keys, c.pressed) << int(c.virtualKey) << " " << c.modifiers;
    }
}

TEST_F(CduGaugeTest, ClearHeldOverThirtyFramesEmptiesTheScratchpad) {
    gaugeOnFms();
    showPopup();
    focusPopup();
    const int clrX = 372, clrY = screenY(41); // the middle of CLR
    struct Holder {
        const char* name;
        std::function<void()> down, up;
    };
    const Holder holders[] = {
        {"mouse", [&] { standin::press(clrX, clrY); }, [&] { standin::release(clrX, clrY); }},
        {"Backspace", [] { standin::typeKey(0, xplm_DownFlag, 0x08); },
         [] { standin::typeKey(0, xplm_UpFlag, 0x08); }},
    };
    for (const Holder& holder : holders) {
        cdu().setScratchpad("KSEA27");
        holder.down();
        EXPECT_EQ(cdu().scratchpad(), "KSEA2") << holder.name;
        standin::step(29);
        EXPECT_EQ(cdu().scratchpad(), "KSEA2") << holder.name;
        standin::step(1);
        EXPECT_EQ(cdu().scratchpad(), "") << holder.name;
        // Still held: whatever is typed goes again on the next frame.
        cdu().typeChar("X");
        standin::step(1);
        EXPECT_EQ(cdu().scratchpad(), "") << holder.name;
        holder.up();
        cdu().typeChar("XY");
        standin::step(40);
        EXPECT_EQ(cdu().scratchpad(), "XY") << holder.name;
    }
}

TEST_F(CduGaugeTest, CellsAreDrawnInTheirColourAndSize) {
    gaugeOnFms();
    // MENU: "MCDU MENU" large white on row 0, "EFIS CTL" small on row 1, "OFF" large green on row 2.
    cdu().writeText(3, Align::Left, "\xB0\x1C", Colour::White, TextSize::Large, 0, 0);
    cdu().writeText(3, Align::Left, "C", Colour::Cyan, TextSize::Large, 4, 0);
    cdu().writeText(3, Align::Left, "A", Colour::Amber, TextSize::Small, 6, 0);
    cdu().writeText(3, Align::Left, "X", Colour::White, static_cast<TextSize>(2), 8, 0);
    cdu().writeText(3, Align::Left, "X", static_cast<Colour>(8), TextSize::Large, 10, 0);
    standin::step(1);
    const standin::Picture screen = texture();
    testkit::savePicture("cdu-texture-menu", screen);

    const CellInk largeE = inkOf(screen, 0, 14), smallE = inkOf(screen, 1, 16), green = inkOf(screen, 2, 16);
    ASSERT_GT(largeE.pixels, 10);
    ASSERT_GT(smallE.pixels, 5);
    EXPECT_GE(largeE.highest - largeE.lowest, smallE.highest - smallE.lowest + 2)
        << largeE.lowest << "-" << largeE.highest << " " << smallE.lowest << "-" << smallE.highest;
    EXPECT_TRUE(largeE.red > 200 && largeE.green > 200 && largeE.blue > 200);
    EXPECT_TRUE(green.green > 200 && green.red < 40 && green.blue < 40) << green.red << " " << green.blue;
    const CellInk cyan = inkOf(screen, 3, 4), amber = inkOf(screen, 3, 6);
    EXPECT_TRUE(cyan.red > 60 && cyan.red < 130 && cyan.green > 200 && cyan.blue > 200) << cyan.red;
    EXPECT_TRUE(amber.red > 200 && amber.green > 90 && amber.green < 160 && amber.blue < 40) << amber.green;
    // The screen's degree sign is drawn as the CDU font's own glyph 28.
    const CellInk degree = inkOf(screen, 3, 0), glyph28 = inkOf(screen, 3, 1);
    EXPECT_GT(degree.pixels, 0);
    EXPECT_EQ(degree.alpha, glyph28.alpha);
    EXPECT_EQ(inkOf(screen, 3, 8).pixels, 0);  // size 2
    EXPECT_EQ(inkOf(screen, 3, 10).pixels, 0); // no such colour
    EXPECT_EQ(inkOf(screen, 0, 12).pixels, 0); // a space
    // Rows 14 and 15 are never drawn.
    cdu().writeText(14, Align::Left, "XXXXXXXXXXXXXXXXXXXXXXXX", Colour::White, TextSize::Large, 0, 0);
    standin::step(1);
    EXPECT_EQ(inkOf(texture(), 14, 5).pixels, 0);
    EXPECT_FALSE(cdu().anyRowDirty());
}

TEST_F(CduGaugeTest, UnpoweredOrBlankingTheTextureIsEmptyAndTheStaticPageReturnsAfterTheBlank) {
    gaugeOnFms();
    ASSERT_GT(maximumAlpha(texture()), 0);
    standin::setFloat("elec/buspowerR", 0.0f);
    standin::step(3);
    EXPECT_EQ(maximumAlpha(texture()), 0);
    // The page keeps its rows: they are only not drawn.
    cdu().writeText(2, Align::Left, "STILL WRITTEN", Colour::White, TextSize::Large, 0, 0);
    standin::step(2);
    EXPECT_EQ(maximumAlpha(texture()), 0);
    standin::setFloat("elec/buspowerR", 1.0f);
    standin::step(1);
    EXPECT_EQ(maximumAlpha(texture()), 0);
    standin::step(5);
    EXPECT_GT(inkOf(texture(), 0, 8).pixels, 0); // MCDU MENU

    // INIT/REF INDEX writes everything on entry: dark for the four frames after the key, then shown.
    cdu().gotoPage(PageId::InitRefIndex);
    for (int frame = 1; frame <= 4; ++frame) {
        standin::step(1);
        EXPECT_EQ(maximumAlpha(texture()), 0) << frame;
    }
    standin::step(1);
    EXPECT_GT(inkOf(texture(), 0, 5).pixels, 0); // INIT/REF INDEX
    EXPECT_GT(inkOf(texture(), 2, 0).pixels, 0); // <IDENT
    // NEXT PAGE on a page without further pages: the same, after four dark frames.
    cdu().pressNextPage();
    standin::step(4);
    EXPECT_EQ(maximumAlpha(texture()), 0);
    standin::step(1);
    EXPECT_GT(inkOf(texture(), 2, 0).pixels, 0);
}

TEST_F(CduGaugeTest, TheExecBarIsLitWhileAModificationIsPendingInEverySimulatorVersion) {
    const Rgba lit{255, 255, 77, 255};
    for (int version : {9700, 11550}) {
        SCOPED_TRACE(version);
        gauge_.reset();
        fms_.reset();
        standin::Config config = aircraft_.config();
        config.simulatorVersion = version;
        standin::reset(config);
        gaugeOnFms(version);
        showPopup();
        route1().appendWaypoint(
            Corvane::Navigation::Waypoint("AAA", Corvane::Geometry::latitudeFromDegrees(47.5),
                                          Corvane::Geometry::longitudeFromDegrees(-122.3), "", ""));
        cdu().startModification(RouteSlot::Route1);
        standin::step(1);
        standin::Picture screen = standin::readScreen();
        if (version == 11550)
            testkit::savePicture("cdu-popup-exec-lit", screen);
        for (const auto& [x, y] : {std::pair<int, int>{350, 320}, {379, 325}, {365, 323}})
            EXPECT_TRUE(testkit::pixelNear(screen, x, screenY(y), lit, 3));
        EXPECT_TRUE(testkit::differs(screen.at(365, screenY(327)), lit, 40));
        // EXEC on the bezel: the bar is dark on the next frame.
        standin::click(367, screenY(313));
        EXPECT_FALSE(cdu().modificationPending());
        EXPECT_EQ(cdu().activeSlot(), RouteSlot::Route1);
        standin::step(1);
        EXPECT_TRUE(testkit::differs(standin::readScreen().at(365, screenY(323)), lit, 40));
    }
}

TEST_F(CduGaugeTest, PictureOfTheCduInItsPopup) {
    gaugeOnFms();
    showPopup();
    cdu().gotoPage(PageId::Ident);
    cdu().typeChar("KSEA");
    standin::step(6);
    const standin::Picture screen = standin::readScreen();
    testkit::savePicture("cdu-popup-ident", screen);
    // The texture lies over the bezel 45 pixels in from the left and down from the top (screen x 45,
    // y 387 to 675): the title IDENT stands on row 0 in columns 10 to 14.
    EXPECT_GT(inkOf(texture(), 0, 10).pixels, 0);
    int bright = 0;
    for (int x = 45 + 35 + 120; x < 45 + 35 + 180; ++x)
        for (int y = 387 + 254; y < 387 + 268; ++y) {
            const auto pixel = screen.at(x, y);
            bright += pixel[0] > 150 && pixel[1] > 150 && pixel[2] > 150;
        }
    EXPECT_GT(bright, 20);
}

} // namespace
