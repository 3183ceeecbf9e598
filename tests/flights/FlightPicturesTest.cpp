// The pictures of flights read without the test: a track plot carries its title, its fixes' idents and
// the errors beyond its strip; a contact sheet names its tiles and keeps each picture inside its frame.
#include "tests/kit/flights/FlightPictures.h"
#include "tests/kit/ContactSheet.h"
#include "tests/kit/GraphicsTest.h"

#include <gtest/gtest.h>

namespace {

const testkit::Rgba red{240, 60, 50, 255};
const testkit::Rgba magenta{255, 0, 255, 255};

class FlightPicturesTest : public testkit::GraphicsTest {};

// A leg north over six minutes, flown 0.01 NM right of it but for half a minute 1.5 NM off.
testkit::TrackPlot plotOfALeg(const std::string& firstIdent) {
    testkit::TrackPlot plot("Flight TEST: the track flown", 0.05, 0.3);
    const testkit::PlotPoint south{47.0, -122.0}, north{47.5, -122.0};
    plot.addPlannedLeg(south, north);
    plot.addFix(south, firstIdent);
    plot.addFix(north, "");
    for (int second = 0; second <= 360; ++second) {
        const bool off = second >= 200 && second < 230;
        const double latitude =
            south.latitudeDegrees + (north.latitudeDegrees - south.latitudeDegrees) * second / 360.0;
        plot.addFlown({latitude, -122.0 + (off ? 0.03 : 0.0)}, 600.0 + second, off ? 1.5 : 0.01, true);
    }
    return plot;
}

TEST_F(FlightPicturesTest, ATrackPlotHasItsTitleItsFixIdentsAndMarksErrorsBeyondItsStrip) {
    testkit::TrackPlot::Layout layout{};
    const standin::Picture picture = plotOfALeg("ALPHA").render(1200, 900, 260, &layout);
    testkit::savePicture("flight-pictures-track-plot", picture);
    EXPECT_GT(testkit::countNear(picture, layout.title, testkit::titleWhite, 60), 100) << "the title";

    const standin::Picture unnamed = plotOfALeg("").render();
    EXPECT_GT(testkit::countNear(picture, layout.map, testkit::titleWhite, 60),
              testkit::countNear(unnamed, layout.map, testkit::titleWhite, 60) + 30)
        << "the fix's ident";

    // The half minute 1.5 NM off is marked in red beyond the strip's top (right of the path), not drawn
    // along its edge as if it were 0.3 NM.
    const testkit::PixelBox beyondTop{layout.stripPlot.left, layout.stripPlot.top, layout.stripPlot.right,
                                      layout.stripPlot.top + 12};
    EXPECT_GT(testkit::countNear(picture, beyondTop, red, 40), 20);
    const testkit::PixelBox alongTop{layout.stripPlot.left + 1, layout.stripPlot.top - 2,
                                     layout.stripPlot.right - 1, layout.stripPlot.top};
    EXPECT_EQ(testkit::countNear(picture, alongTop, red, 40), 0);
}

TEST_F(FlightPicturesTest, AContactSheetNamesItsTilesAndKeepsEachPictureInsideItsFrame) {
    const auto filled = [](int width, int height) {
        standin::Picture picture;
        picture.width = width;
        picture.height = height;
        for (int i = 0; i < width * height; ++i)
            picture.rgba.insert(picture.rgba.end(), magenta.begin(), magenta.end());
        return picture;
    };
    testkit::ContactSheet sheet(2, "A sheet");
    sheet.startRow("the first moment");
    sheet.add(filled(100, 80), "first");
    sheet.add(filled(60, 40), "second");
    sheet.add(filled(100, 80), "third, on a row of its own");
    std::vector<testkit::PixelBox> tiles;
    const standin::Picture composed = sheet.compose(&tiles);
    testkit::savePicture("flight-pictures-contact-sheet", composed);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(testkit::countNear(composed, {0, 0, composed.width, composed.height}, magenta, 0),
              2 * 100 * 80 + 60 * 40);
    const int areas[] = {100 * 80, 60 * 40, 100 * 80};
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        const testkit::PixelBox& tile = tiles[index];
        EXPECT_EQ(testkit::countNear(composed, tile, magenta, 0), areas[index]) << index;
        const testkit::PixelBox nameBand{tile.left, tile.top + 2, tile.right, tile.top + 14};
        EXPECT_GT(testkit::countNear(composed, nameBand, testkit::textGrey, 60), 10)
            << "name of tile " << index;
    }
    EXPECT_LT(tiles[2].top, tiles[0].bottom) << "the third tile begins a row";
    // The caption over the first row.
    const testkit::PixelBox captionBand{tiles[0].left, tiles[0].top + 16, tiles[1].right, tiles[0].top + 34};
    EXPECT_GT(testkit::countNear(composed, captionBand, {250, 200, 110, 255}, 60), 10);
}

} // namespace
