// Text placement and the fixed symbols, read back from the display's texture.
#include "NdGaugeFixture.h"

#include "nav/Runway.h"
#include "nd/DrawPrimitives.h"

using namespace VorlundQ8;
using testkit::PixelBox;

namespace ndtest {
namespace {

// True when any ink lies in a small box around the probe, from one pixel below and left of the
// truncated point to two above and right of it. A probe at x 69.5 looks at x 68 to 71, so a stroke
// counts when it lies within about a pixel of where it should be.
bool inkNear(const standin::Picture& picture, float x, float y) {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    return testkit::inkCount(picture, {px - 1, py - 1, px + 2, py + 2}) > 0;
}

// The display's coordinates give the baseline of a text: capitals stand on y within a pixel.
TEST_F(NdGaugeTest, TextStandsOnItsYAndCentredTextIsCentred) {
    makeGauge();
    const standin::Picture picture = drawLayer("text", [](LayerGauge& gauge) {
        // The text state must be chosen before any text is drawn on the canvas.
        gauge.canvas_.useTextState();
        // The fourth argument chooses the larger of the two sizes. The checks below expect this HX
        // to stand more than two pixels taller than the next one.
        gauge.canvas_.drawText("HX", 100, 300, true, NdColours::white);
        gauge.canvas_.drawText("HX", 200, 300, false, NdColours::green);
        gauge.canvas_.drawCenteredText("WIDE CENTRED TEXT", 250, 200, true, NdColours::magenta);
        gauge.canvas_.drawRotatedText("LABEL", 300, 120, 90, 15, -10, false, NdColours::cyan);
    });
    // The two boxes meet at x 190, so each one holds only its own HX: the texts start at x 100 and
    // x 200. Here y grows upward, so top minus bottom is the height of the ink.
    const PixelBox large = testkit::inkBounds(picture, {90, 250, 190, 330});
    const PixelBox small = testkit::inkBounds(picture, {190, 250, 290, 330});
    EXPECT_NEAR(large.bottom, 300, 1);
    EXPECT_NEAR(small.bottom, 300, 1);
    // The ink begins at the text's x, or up to three pixels to its right for the letter's side
    // bearing.
    EXPECT_GE(large.left, 100);
    EXPECT_LE(large.left, 103);
    EXPECT_GT(large.top - large.bottom, small.top - small.bottom + 2);
    EXPECT_EQ(testkit::strongestPixel(picture, large), white);
    EXPECT_EQ(testkit::strongestPixel(picture, small), green);

    // This box spans the whole width at the height of the centred line, so it holds all of that
    // text wherever it lands.
    const PixelBox centred = testkit::inkBounds(picture, {0, 150, 500, 230});
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 250, 2);
    EXPECT_EQ(testkit::strongestPixel(picture, centred), magenta);
    // The drawn ink must match the measured width to within four pixels, so centring on that width
    // puts the ink about its x.
    const float width = gauge_->canvas_.textWidth("WIDE CENTRED TEXT", true);
    EXPECT_NEAR(centred.right - centred.left, width, 4);

    // Turned a quarter clockwise about (300, 120): the text runs down from (290, 105), its capitals
    // standing right of x 290.
    const PixelBox turned = testkit::inkBounds(picture, {250, 0, 350, 140});
    // Taller than wide shows that the label was turned and not drawn level.
    EXPECT_GT(turned.top - turned.bottom, turned.right - turned.left);
    EXPECT_NEAR(turned.left, 290, 1);
    EXPECT_LE(turned.right, 303);
    EXPECT_NEAR(turned.top, 105, 2);
    EXPECT_EQ(testkit::strongestPixel(picture, turned), cyan);
}

TEST_F(NdGaugeTest, SymbolsHaveTheirOutlineAboutTheirPointAndTurnWithTheMap) {
    makeGauge();
    // Every symbol is drawn in the one white set here, except the pseudo-waypoint circle, which
    // the last check expects in green.
    const standin::Picture picture = drawLayer("symbols", [](LayerGauge& gauge) {
        gauge.canvas_.useLineState();
        setColour(NdColours::white);
        gauge.canvas_.drawWaypointStar(60, 400, 0);
        gauge.canvas_.drawWaypointStar(120, 400, 45);
        gauge.canvas_.drawWaypointTriangle(180, 400, 0);
        gauge.canvas_.drawInertialPositionSymbol(240, 400, 0);
        gauge.canvas_.drawGpsPositionSymbol(320, 400, 0);
        gauge.canvas_.drawAirplaneSymbol(420, 400, 90);
        gauge.canvas_.drawNavaidSymbol(60, 300, 0, true, false, false);
        gauge.canvas_.drawNavaidSymbol(140, 300, 0, false, true, false);
        gauge.canvas_.drawNavaidSymbol(220, 300, 0, false, false, true);
        gauge.canvas_.drawNavaidSymbol(300, 300, 0, true, true, true);
        gauge.canvas_.drawPseudoWaypointCircle(400, 300);
    });
    const struct {
        const char* what;
        float x, y;
        bool ink;
    } probes[] = {
        {"star tip up", 60, 409.5f, true},
        {"star tip right", 69.5f, 400, true},
        {"star between arms", 65, 405, false},
        {"star centre", 60, 400, false},
        {"turned star tip", 126.5f, 406.5f, true},
        {"turned star, no tip up", 120, 409.5f, false},
        {"triangle apex", 180, 403.5f, true},
        {"triangle corner", 174.5f, 396.5f, true},
        {"triangle inside", 180, 399, false},
        {"spoke up", 240, 405.5f, true},
        {"spoke left", 234.8f, 401.8f, true},
        {"below the spokes", 240, 393, false},
        {"gps fork", 306.5f, 405, true},
        {"gps circle", 325, 400, true},
        {"gps centre", 320, 400, false},
        {"nose turned left", 408.5f, 400, true},
        {"tail turned right", 433.5f, 400, true},
        {"hexagon corner", 67.5f, 300, true},
        {"hexagon without ears", 60, 285.5f, false},
        {"ear bottom", 140, 285.5f, true},
        {"ears without circle", 150.6f, 289.4f, false},
        {"circle only", 234.5f, 300, true},
        {"circle without hexagon", 227.5f, 300, false},
        {"all three: ear", 300, 285.5f, true},
        {"all three: circle", 314.5f, 300, true},
        {"pseudo-waypoint circle", 406.5f, 300, true},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(inkNear(picture, probe.x, probe.y), probe.ink) << probe.what;
    // The box spans 20 pixels about the pseudo-waypoint circle at (400, 300); the star's box spans
    // 20 pixels about its point at (60, 400).
    EXPECT_EQ(testkit::strongestPixel(picture, {390, 290, 410, 310}), green);
    EXPECT_EQ(testkit::strongestPixel(picture, {50, 390, 70, 410}), white);
}

// A 3000 m runway at 10 pixels per NM: 16.2 pixels of edges and 142 pixels of dashed centre line
// beyond each end; afterwards the route kind's colour and dashes.
TEST_F(NdGaugeTest, RunwaysAreDrawnToScaleAlongTheirHeading) {
    makeGauge();
    Corvane::Navigation::Runway runway;
    runway.hdg_ = 0;
    runway.length_m_ = 3000;
    // 314 pixels over 31.4 NM gives the 10 pixels per NM that the numbers below assume. A 3000 m
    // runway is 1.62 NM, which is 16.2 pixels.
    gauge_->projection_.configure(Corvane::Navigation::LatLonPair::fromDegrees(47, -122), 31.4, 314);
    // With no variation, heading 0 lies along true north, straight up the screen.
    standin::setFloat("sim/flightmodel/position/magnetic_variation", 0);
    // At the threshold on the frame's map and magnetic variation.
    auto drawRunway = [&](LayerGauge& gauge, RouteKind kind, float aircraftY) {
        gauge.canvas_.useLineState();
        // The variation is read inside the lambda at each draw, so the value set before each
        // drawLayer is the one used.
        gauge.canvas_.drawRunway(runway, 0, 0, kind, aircraftY, gauge.projection_.scale_,
                                 NdIrs::read(fms_->irs_).magneticVariation);
    };
    const standin::Picture north = drawLayer("runway-north", [&](LayerGauge& gauge) {
        drawRunway(gauge, RouteKind::Inactive, ndExpandedAircraftY);
        drawLine(400, 20, 400, 420); // in the colour and dashes the runway hands on
    });
    // Edges at x 247 and 253 from the threshold (y 93.5) to 109.7; nothing between them.
    EXPECT_GT(testkit::countNear(north, {246, 95, 248, 109}, white), 10);
    EXPECT_GT(testkit::countNear(north, {252, 95, 254, 109}, white), 10);
    EXPECT_EQ(testkit::inkCount(north, {249, 96, 251, 108}), 0);
    // Dashed centre lines: about half of each 142-pixel stretch is ink.
    const int beyond = testkit::inkCount(north, {249, 112, 251, 250});
    const int before = testkit::inkCount(north, {249, 0, 251, 92});
    EXPECT_GT(beyond, 2 * 138 / 4);
    EXPECT_LT(beyond, 2 * 138 * 3 / 4);
    EXPECT_GT(before, 2 * 90 / 4);
    // The centre line stops 142 pixels past the far end at y 109.7, near y 252, so nothing should
    // be drawn from y 255 up.
    EXPECT_EQ(testkit::inkCount(north, {249, 255, 251, 450}), 0);
    // Two pixels by 400 would give 800 if solid. A count between 200 and 600 shows that the line
    // is dashed, and cyan shows the inactive kind's colour.
    const int handedOn = testkit::countNear(north, {399, 20, 401, 420}, cyan);
    EXPECT_GT(handedOn, 200);
    EXPECT_LT(handedOn, 600);

    // Heading 090 with a variation of 10: the runway lies along true 080 on the true-north map.
    runway.hdg_ = 90;
    standin::setFloat("sim/flightmodel/position/magnetic_variation", 10);
    const standin::Picture east = drawLayer("runway-east", [&](LayerGauge& gauge) {
        drawRunway(gauge, RouteKind::Active, ndCentredAircraftY);
        drawLine(400, 20, 400, 420);
    });
    EXPECT_EQ(testkit::inkCount(east, {249, 205, 251, 300}), 0);
    // Steps from 90 to 130 pixels from (250, 200) along true 080, using sin 80 and cos 80. At 100
    // pixels the probe is about (348.5, 217.4), past the 16.2-pixel runway on its dashed centre
    // line.
    int alongTrue080 = 0;
    for (float distance = 90; distance < 130; distance += 1)
        alongTrue080 += inkNear(east, 250 + distance * 0.98481f, 200 + distance * 0.17365f);
    EXPECT_GT(alongTrue080, 10) << "the centre line beyond the runway, at true 080";
    // The active kind leaves a solid magenta line behind, close to all 800 pixels.
    EXPECT_NEAR(testkit::countNear(east, {399, 20, 401, 420}, magenta), 800, 4);
}

} // namespace
} // namespace ndtest
