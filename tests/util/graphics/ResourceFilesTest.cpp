// The font and bezel files the build puts in the plugin's Resources folder, loaded as the gauges
// load them.
#include "TestGauge.h"
#include "tests/kit/GraphicsTest.h"
#include "util/graphics/FontCache.h"
#include "util/graphics/ImageTexture.h"

#include <string>
#include <vector>

namespace {

using testkit::Rgba;

const std::string resources = ORLAVEX_RESOURCES_DIR;

struct Box {
    std::string key;
    int left, right, bottom, top;
};

// The CDU's key boxes, in pop-up pixels from the bottom-left corner, as its click test has them.
std::vector<Box> cduKeyBoxes() {
    std::vector<Box> boxes;
    const int lineBottoms[] = {614, 580, 546, 513, 480, 446};
    for (int line = 0; line < 6; ++line) {
        boxes.push_back({"L" + std::to_string(line + 1), 8, 42, lineBottoms[line], lineBottoms[line] + 17});
        boxes.push_back({"R" + std::to_string(line + 1), 412, 446, lineBottoms[line], lineBottoms[line] + 17});
    }
    struct Grid {
        std::vector<std::pair<int, int>> columns, rows;
        std::vector<std::vector<std::string>> keys; // by row, then column; "" = no key
    };
    const Grid grids[] = {
        {{{60, 114}, {115, 169}, {169, 223}, {228, 282}, {284, 338}, {340, 394}},
         {{340, 376}, {295, 331}, {250, 286}, {205, 241}},
         {{"INIT REF", "RTE", "DEP ARR", "ALTN", "VNAV", ""},
          {"FIX", "LEGS", "HOLD", "FMC COMM", "PROG", "EXEC"},
          {"MENU", "NAV RAD", "", "", "", ""},
          {"PREV PAGE", "NEXT PAGE", "", "", "", ""}}},
        {{{50, 82}, {92, 124}, {135, 167}},
         {{160, 196}, {114, 150}, {69, 105}, {23, 59}},
         {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {".", "0", "+/-"}}},
        {{{176, 208}, {221, 253}, {266, 298}, {310, 342}, {356, 388}},
         {{248, 284}, {205, 241}, {160, 196}, {114, 150}, {69, 105}, {23, 59}},
         {{"A", "B", "C", "D", "E"},
          {"F", "G", "H", "I", "J"},
          {"K", "L", "M", "N", "O"},
          {"P", "Q", "R", "S", "T"},
          {"U", "V", "W", "X", "Y"},
          {"Z", "SP", "DEL", "/", "CLR"}}},
    };
    for (const Grid& grid : grids)
        for (size_t row = 0; row < grid.rows.size(); ++row)
            for (size_t column = 0; column < grid.columns.size(); ++column)
                if (!grid.keys[row][column].empty())
                    boxes.push_back({grid.keys[row][column], grid.columns[column].first, grid.columns[column].second,
                                     grid.rows[row].first, grid.rows[row].second});
    return boxes;
}

using ResourceFilesTest = testkit::GraphicsTest;

TEST_F(ResourceFilesTest, FontsLoadWithTheGlyphsThePagesUse) {
    Sablek::FontCache cache;
    for (int size : {11, 14}) {
        Sablek::Font* cdu = cache.loadFont(resources + "/Inconsolata-Bold-CDU.ttf", 0, nullptr, size, 1);
        ASSERT_NE(cdu, nullptr);
        for (int code : {28, 29})
            EXPECT_GT(cdu->glyph_x1_[code] - cdu->glyph_x0_[code], 0) << "code " << code << " at " << size;
        // Monospaced: every cell of the CDU grid is one advance.
        EXPECT_EQ(cdu->advance_['i'], cdu->advance_['M']);
        EXPECT_EQ(cdu->advance_[29], cdu->advance_['M']);
    }
    for (int size : {17, 14}) {
        Sablek::Font* nd = cache.loadFont(resources + "/ArialNarrowBold.ttf", 0, nullptr, size, 1);
        ASSERT_NE(nd, nullptr);
        EXPECT_GT(nd->advance_['M'], nd->advance_['i']) << "proportional";
        EXPECT_GT(nd->advance_[176], 0);
    }
}

TEST_F(ResourceFilesTest, BezelHasEveryKeyInItsBoxAndTheScreenOpening) {
    Sablek::ImageTexture bezel(resources + "/cdu.tga");
    EXPECT_EQ(bezel.width(), 450);
    EXPECT_EQ(bezel.height(), 730);
    EXPECT_EQ(bezel.bitsPerPixel(), 32u);
    standin::Picture picture = standin::readTexture(bezel.texture());
    testkit::savePicture("cdu-bezel", picture);

    const Rgba background = picture.at(20, 20);
    EXPECT_EQ(background[3], 255);
    for (Rgba between : {picture.at(87, 40), picture.at(225, 300), picture.at(200, 385)})
        EXPECT_FALSE(testkit::differs(between, background, 0)) << "background between the keys";

    const std::vector<Box> boxes = cduKeyBoxes();
    EXPECT_EQ(boxes.size(), 12u + 15u + 12u + 30u);
    for (const Box& box : boxes) {
        int pixels = 0, keyPixels = 0;
        for (int y = box.bottom + 3; y < box.top - 3; ++y)
            for (int x = box.left + 3; x < box.right - 3; ++x) {
                ++pixels;
                keyPixels += testkit::differs(picture.at(x, y), background, 4);
            }
        EXPECT_EQ(keyPixels, pixels) << box.key << " is not drawn inside its box";
    }

    // The screen opening: x 45 to 405, y 397 to 685 of the image (the pop-up's gauge rectangle).
    const Rgba glass = picture.at(225, 540);
    EXPECT_TRUE(testkit::differs(glass, background, 20));
    for (auto corner : {std::make_pair(45, 397), std::make_pair(404, 397), std::make_pair(45, 684),
                        std::make_pair(404, 684)})
        EXPECT_FALSE(testkit::differs(picture.at(corner.first, corner.second), glass, 0))
            << corner.first << "," << corner.second;
    EXPECT_TRUE(testkit::differs(picture.at(44, 540), glass, 0));
    EXPECT_TRUE(testkit::differs(picture.at(405, 540), glass, 0));
}

TEST_F(ResourceFilesTest, CduPopupShowsTheBezelUnderTheScreenText) {
    Sablek::ImageTexture bezel(resources + "/cdu.tga");
    Sablek::FontCache cache;
    Sablek::Font* large = cache.loadFont(resources + "/Inconsolata-Bold-CDU.ttf", 0, nullptr, 14, 1);
    Sablek::Font* small = cache.loadFont(resources + "/Inconsolata-Bold-CDU.ttf", 0, nullptr, 11, 1);
    testutil::TestGauge gauge;
    gauge.frame = bezel.texture();
    gauge.frameBehind = true;
    gauge.transparent = true;
    gauge.onDraw = [&](int left, int top, int, int) {
        gauge.setGraphicsState(0, 1, 0, 0, 1, 0, 0);
        const float white[4] = {1, 1, 1, 1}, cyan[4] = {100 / 255.0f, 239 / 255.0f, 241 / 255.0f, 1},
                    green[4] = {0, 1, 0, 1};
        // Cells: x = left + 35 + 12 column, y = top - 32 - 17 row.
        auto cell = [&](Sablek::Font* font, const float* colour, int row, int column, const std::string& text) {
            for (size_t i = 0; i < text.size(); ++i)
                cache.drawString(font, colour, float(left + 35 + 12 * (column + int(i))), float(top - 32 - 17 * row),
                                 std::string(1, text[i]));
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
    for (auto point : {std::make_pair(192, 266), std::make_pair(25, 622), std::make_pair(20, 20)})
        EXPECT_TRUE(testkit::pixelNear(screen, point.first, point.second - 10, image.at(point.first, point.second), 2))
            << point.first << "," << point.second;
}

} // namespace
