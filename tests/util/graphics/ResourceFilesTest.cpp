// The font and bezel files the build puts in the plugin's Resources folder, loaded as the gauges
// load them.
#include "TestGauge.h"
#include "tests/kit/CduKeyBoxes.h"
#include "tests/kit/GraphicsTest.h"
#include "util/graphics/FontCache.h"
#include "util/graphics/ImageTexture.h"

#include <string>
#include <vector>

namespace {

using testkit::Rgba;

// Every file these tests open is found under this folder, which comes from the
// ORLAVEX_RESOURCES_DIR build definition, so the test target does not compile without it.
const std::string resources = ORLAVEX_RESOURCES_DIR;

using ResourceFilesTest = testkit::GraphicsTest;

// Loads the CDU font at 14 and 11, the two sizes the pop-up test below draws with, and the
// proportional font at 17 and 14.
TEST_F(ResourceFilesTest, FontsLoadWithTheGlyphsThePagesUse) {
    Sablek::FontCache cache;
    for (int size : {11, 14}) {
        Sablek::Font* cdu = cache.loadFont(resources + "/Inconsolata-Bold-CDU.ttf", 0, nullptr, size, 1);
        ASSERT_NE(cdu, nullptr);
        // Codes 28 and 29 are the ones the pop-up test writes in rows 2 and 4, so a glyph whose x1
        // equals its x0 there would show as a blank cell.
        for (int code : {28, 29})
            EXPECT_GT(cdu->glyph_x1_[code] - cdu->glyph_x0_[code], 0) << "code " << code << " at " << size;
        // Monospaced: every cell of the CDU grid is one advance.
        EXPECT_EQ(cdu->advance_[int('i')], cdu->advance_[int('M')]);
        // Code 29 must also take one full cell, since row 4 below draws four of them side by side.
        EXPECT_EQ(cdu->advance_[29], cdu->advance_[int('M')]);
    }
    for (int size : {17, 14}) {
        Sablek::Font* nd = cache.loadFont(resources + "/ArialNarrowBold.ttf", 0, nullptr, size, 1);
        ASSERT_NE(nd, nullptr);
        // The opposite of the CDU font check: here 'M' must advance further than 'i'.
        EXPECT_GT(nd->advance_[int('M')], nd->advance_[int('i')]) << "proportional";
        EXPECT_GT(nd->advance_[176], 0);
    }
}

TEST_F(ResourceFilesTest, BezelHasEveryKeyInItsBoxAndTheScreenOpening) {
    Sablek::ImageTexture bezel(resources + "/cdu.tga");
    // 450 by 730 is the pop-up size in GaugeArguments' defaults, so the bezel fills the pop-up
    // without scaling.
    EXPECT_EQ(bezel.width(), 450);
    EXPECT_EQ(bezel.height(), 730);
    EXPECT_EQ(bezel.bitsPerPixel(), 32u);
    standin::Picture picture = standin::readTexture(bezel.texture());
    testkit::savePicture("cdu-bezel", picture);

    // The pixel at (20, 20) is the reference background, and it must be fully opaque.
    const Rgba background = picture.at(20, 20);
    EXPECT_EQ(background[3], 255);
    // Tolerance 0: these points between keys must match the background exactly.
    for (Rgba between : {picture.at(87, 40), picture.at(225, 300), picture.at(200, 385)})
        EXPECT_FALSE(testkit::differs(between, background, 0)) << "background between the keys";

    const std::vector<testkit::CduKeyBox> boxes = testkit::cduKeyBoxes();
    // 12 + 15 + 12 + 30 gives 69 key boxes.
    EXPECT_EQ(boxes.size(), 12u + 15u + 12u + 30u);
    for (const testkit::CduKeyBox& box : boxes) {
        int pixels = 0, keyPixels = 0;
        // Each box is shrunk by 3 pixels on every side so that anti-aliased key edges are not
        // counted, and every pixel left must differ from the background by more than 4. A box 6
        // pixels wide or less leaves no pixels, and then 0 == 0 passes.
        for (int y = box.bottom + 3; y < box.top - 3; ++y)
            for (int x = box.left + 3; x < box.right - 3; ++x) {
                ++pixels;
                keyPixels += testkit::differs(picture.at(x, y), background, 4);
            }
        EXPECT_EQ(keyPixels, pixels) << box.key << " is not drawn inside its box";
    }

    // The screen opening: x 45 to 405, y 397 to 685 of the image (the pop-up's gauge rectangle).
    const Rgba glass = picture.at(225, 540);
    // The glass sample at the centre of the opening must stand clearly apart from the background,
    // by more than 20.
    EXPECT_TRUE(testkit::differs(glass, background, 20));
    // All four corners inside the opening match the glass exactly. 404 and 684 are the last column
    // and row inside it, so the opening spans 405 - 45 = 360 by 685 - 397 = 288, the gauge size in
    // GaugeArguments.
    for (auto corner : {std::make_pair(45, 397), std::make_pair(404, 397), std::make_pair(45, 684),
                        std::make_pair(404, 684)})
        EXPECT_FALSE(testkit::differs(picture.at(corner.first, corner.second), glass, 0))
            << corner.first << "," << corner.second;
    // One pixel outside the left and right edges is no longer glass.
    EXPECT_TRUE(testkit::differs(picture.at(44, 540), glass, 0));
    EXPECT_TRUE(testkit::differs(picture.at(405, 540), glass, 0));
}

TEST_F(ResourceFilesTest, CduPopupShowsTheBezelUnderTheScreenText) {
    Sablek::ImageTexture bezel(resources + "/cdu.tga");
    Sablek::FontCache cache;
    Sablek::Font* large = cache.loadFont(resources + "/Inconsolata-Bold-CDU.ttf", 0, nullptr, 14, 1);
    Sablek::Font* small = cache.loadFont(resources + "/Inconsolata-Bold-CDU.ttf", 0, nullptr, 11, 1);
    testutil::TestGauge gauge;
    // The bezel is drawn as the frame, behind the gauge, on a transparent background, so it shows
    // through wherever no text is drawn.
    gauge.frame = bezel.texture();
    gauge.frameBehind = true;
    gauge.transparent = true;
    gauge.onDraw = [&](int left, int top, int, int) {
        gauge.setGraphicsState(0, 1, 0, 0, 1, 0, 0);
        const float white[4] = {1, 1, 1, 1}, cyan[4] = {100 / 255.0f, 239 / 255.0f, 241 / 255.0f, 1},
                    green[4] = {0, 1, 0, 1};
        // Cells: x = left + 35 + 12 column, y = top - 32 - 17 row.
        auto cell = [&](Sablek::Font* font, const float* colour, int row, int column,
                        const std::string& text) {
            // Each character is placed at its own 12-pixel column instead of using the font's
            // advance. For example, "POS INIT" at row 0, column 8 starts at x = left + 35 + 96 =
            // left + 131, y = top - 32.
            for (size_t i = 0; i < text.size(); ++i)
                cache.drawString(font, colour, float(left + 35 + 12 * (column + int(i))),
                                 float(top - 32 - 17 * row), std::string(1, text[i]));
        };
        cell(large, white, 0, 8, "POS INIT");
        cell(small, white, 1, 0, " REF AIRPORT");
        cell(large, green, 2, 0, std::string("N47") + char(28) + "27.0 W122" + char(28) + "18.5");
        cell(small, white, 3, 0, " GATE");
        cell(large, cyan, 4, 0, std::string(4, char(29)));
        cell(large, white, 13, 0, "[]");
    };
    standin::step(2);
    standin::Picture screen = standin::readScreen();
    testkit::savePicture("cdu-popup-with-text", screen);
    // The bezel lies under the pop-up: image row y is screen row y - 10.
    standin::Picture image = standin::readTexture(bezel.texture());
    // Each image point is checked on screen 10 rows lower in value, within 2. For example, image
    // (25, 622) is compared with screen (25, 612).
    for (auto point : {std::make_pair(192, 266), std::make_pair(25, 622), std::make_pair(20, 20)})
        EXPECT_TRUE(testkit::pixelNear(screen, point.first, point.second - 10,
                                       image.at(point.first, point.second), 2))
            << point.first << "," << point.second;
}

} // namespace
