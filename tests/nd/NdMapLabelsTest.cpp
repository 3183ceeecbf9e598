// What the MAP modes draw over the map from this Part: the turn-trend arc, the arc where the MCP
// altitude is reached, and the labels of the drawn routes with their vertical-path points and DATA.
#include "NdGaugeFixture.h"

#include "nav/FlightRoute.h"
#include "nd/NdDrawRecord.h"
#include "nd/NdTextFormats.h"
#include "tests/kit/FlightRoutePlanted.h"
#include "tests/kit/PlantedWaypoints.h"

#include <cmath>
#include <string>

using namespace VorlundQ8;
namespace colour = VorlundQ8::NdColours;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using testkit::PixelBox;

namespace ndtest {
namespace {

class NdMapLabelsTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        fms_->irs_.gps_position_ = LatLonPair::fromDegrees(47.449, -122.3093);
        standin::setInt("anim/65/switch", 2); // 40 NM
    }
    void setGroundSpeed(float knots) {
        standin::setFloat("sim/flightmodel/position/groundspeed", knots * metresPerSecondPerKnot);
    }
    standin::Picture trend(const std::string& name, bool centred) {
        return drawLayer(name, [centred](LayerGauge& gauge) {
            setColour(colour::white);
            gauge.drawTrendVector(centred);
        });
    }
};

// 3 degrees a second at 240 kt turns on 1.27 NM, 10 pixels at 40 NM; in 90 seconds through 270 degrees.
TEST_F(NdMapLabelsTest, TheTrendArcBendsWithTheTurnForItsLookAheadTime) {
    setGroundSpeed(240);
    standin::setFloat("sim/flightmodel/position/R", 3);
    const standin::Picture right = trend("trend-right", false);
    // Dashed from the aircraft: over the top of the circle about (260, 93.5), a gap, then its lower right.
    EXPECT_GT(testkit::inkCount(right, {249, 94, 261, 106}), 5);
    EXPECT_GT(testkit::inkCount(right, {260, 81, 272, 93}), 5);
    EXPECT_EQ(testkit::inkCount(right, {248, 80, 258, 92}), 0) << "the quarter the arc does not reach";
    EXPECT_EQ(testkit::inkCount(right, {0, 0, 248, 450}), 0);

    standin::setFloat("sim/flightmodel/position/R", -3);
    const standin::Picture left = trend("trend-left", false);
    EXPECT_GT(testkit::inkCount(left, {239, 94, 251, 106}), 5);
    EXPECT_EQ(testkit::inkCount(left, {252, 0, 500, 450}), 0);

    const standin::Picture centred = trend("trend-centred", true);
    EXPECT_GT(testkit::inkCount(centred, {239, 200, 251, 212}), 5);
    EXPECT_EQ(testkit::inkCount(centred, {0, 0, 500, 150}), 0);

    const struct {
        float yawRate, groundSpeed;
        const char* why;
    } none[] = {{0, 240, "no turn"},
                {3, 39, "below 40 kt"},
                {20, 240, "a radius under 5 pixels"},
                {0.05f, 240, "a radius over 500 pixels"}};
    for (const auto& c : none) {
        standin::setFloat("sim/flightmodel/position/R", c.yawRate);
        setGroundSpeed(c.groundSpeed);
        EXPECT_EQ(testkit::inkCount(trend("trend-none", false), wholeTexture), 0) << c.why;
    }
}

// Climbing at 2000 fpm 4000 ft below the MCP altitude at 300 kt: 2 minutes, 10 NM ahead.
TEST_F(NdMapLabelsTest, TheAltitudeArcStandsWhereTheMcpAltitudeIsReachedAtThisFramesScale) {
    setGroundSpeed(300);
    standin::setFloat("Orlavex/ap/alt_act", 14000);
    standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", 10000);
    standin::setFloat("sim/cockpit2/gauges/indicators/vvi_fpm_pilot", 2000);
    // A plan-mode scale from an earlier frame must not stretch it.
    gauge_->projection_.configure(LatLonPair::fromDegrees(10, 10), 40, 360);
    const standin::Picture expanded =
        drawLayer("altitude-arc", [](LayerGauge& gauge) { gauge.drawAltitudeRangeArc(false); });
    EXPECT_DOUBLE_EQ(gauge_->projection_.scale_, 314.0 / 40);
    EXPECT_GT(testkit::countNear(expanded, {247, 169, 254, 175}, green), 6) << "78.5 pixels ahead";
    EXPECT_EQ(testkit::inkCount(expanded, {247, 180, 254, 188}), 0);
    EXPECT_GT(testkit::inkCount(expanded, {276, 161, 284, 170}), 0) << "the end at 67.5 degrees";
    EXPECT_EQ(testkit::inkCount(expanded, {285, 0, 500, 450}), 0);

    standin::setInt("anim/65/switch", 0); // 10 NM, centred: 32 pixels per NM, off the texture
    const standin::Picture centred =
        drawLayer("altitude-arc-centred", [](LayerGauge& gauge) { gauge.drawAltitudeRangeArc(true); });
    EXPECT_EQ(testkit::inkCount(centred, wholeTexture), 0);
    standin::setInt("anim/65/switch", 3); // 80 NM: 4 pixels per NM
    const standin::Picture wide =
        drawLayer("altitude-arc-80", [](LayerGauge& gauge) { gauge.drawAltitudeRangeArc(true); });
    EXPECT_GT(testkit::inkCount(wide, {247, 237, 254, 244}), 6);

    const struct {
        float altitude, verticalSpeed;
        const char* why;
    } none[] = {{10000, -2000, "going away from it"}, {13850, 2000, "within 200 ft"}, {10000, 150, "level"}};
    for (const auto& c : none) {
        standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot", c.altitude);
        standin::setFloat("sim/cockpit2/gauges/indicators/vvi_fpm_pilot", c.verticalSpeed);
        const standin::Picture picture =
            drawLayer("altitude-arc-none", [](LayerGauge& gauge) { gauge.drawAltitudeRangeArc(false); });
        EXPECT_EQ(testkit::inkCount(picture, wholeTexture), 0) << c.why;
    }
}

// The arc where the MCP altitude is reached is drawn only within the range shown: inside the compass arc
// (312 pixels about the expanded aircraft) or the rose (160 pixels about the centred one), at every range.
// Beyond, it would lie over the compass and the boxes above it: descending at 1,500 fpm from FL260 to
// 16,600 ft at 420 kt over the ground, the level-off lies 44 NM ahead, beyond the 40-NM arc.
TEST_F(NdMapLabelsTest, TheAltitudeArcIsDrawnOnlyWithinTheRangeShown) {
    setGroundSpeed(420);
    standin::setFloat("Orlavex/ap/alt_act", 16600);
    standin::setFloat("sim/cockpit2/gauges/indicators/vvi_fpm_pilot", -1500);
    int drawn = 0;
    const double rangesNm[] = {10, 20, 40, 80, 160, 320, 640};
    for (int rangeSwitch = 0; rangeSwitch <= 6; ++rangeSwitch) {
        standin::setInt("anim/65/switch", rangeSwitch);
        const double rangeNm = rangesNm[rangeSwitch];
        for (const bool centred : {false, true}) {
            const NdGeometry& geometry = centred ? NdGeometry::centredForm() : NdGeometry::expanded();
            const double shownNm = rangeNm * geometry.compassRadius / geometry.pixelsPerRange;
            for (const double share : {0.5, 0.97, 1.03, 1.1, 1.5}) {
                const double aheadNm = shownNm * share;
                const double minutes = aheadNm / 420 * 60;
                standin::setFloat("sim/cockpit2/gauges/indicators/altitude_ft_pilot",
                                  static_cast<float>(16600 + 1500 * minutes));
                const standin::Picture picture =
                    drawLayer("altitude-arc-range",
                              [centred](LayerGauge& gauge) { gauge.drawAltitudeRangeArc(centred); });
                SCOPED_TRACE(std::to_string(rangeNm) + " NM" + (centred ? " centred" : "") + ", " +
                             std::to_string(aheadNm) + " NM ahead");
                int inside = 0, beyond = 0;
                for (int y = 0; y < picture.height; ++y)
                    for (int x = 0; x < picture.width; ++x) {
                        if (picture.at(x, y)[3] == 0)
                            continue;
                        const double radius = std::hypot(x + 0.5 - ndCentreX, y + 0.5 - geometry.aircraftY);
                        (radius <= geometry.compassRadius + 2 ? inside : beyond) += 1;
                    }
                EXPECT_EQ(beyond, 0);
                EXPECT_EQ(inside > 0, share < 1) << inside << " pixels drawn";
                drawn += inside > 0;
            }
        }
    }
    EXPECT_EQ(drawn, 7 * 2 * 2);
}

Waypoint waypointAt(const char* ident, double latitude, double altitudeFt, double time) {
    Waypoint waypoint(ident, Corvane::Geometry::latitudeFromDegrees(latitude),
                      Corvane::Geometry::longitudeFromDegrees(-122.3), "", "");
    waypoint.setEstimated(
        withField(waypoint.estimated(), &Corvane::Navigation::Metadata::altitude_ft_, altitudeFt));
    waypoint.setEstimated(
        withField(waypoint.estimated(), &Corvane::Navigation::Metadata::overfly_time_, time));
    return waypoint;
}

// Labels are anchored at the symbol points the route layer filled, one per waypoint with a symbol
// from the from-waypoint on; DATA adds altitude and time below all but the from-waypoint.
TEST_F(NdMapLabelsTest, RouteLabelsFollowTheSymbolPointsWithDataAndVerticalPoints) {
    FlightRoute& active = route1();
    // From ORIG to DEST; the labels begin at the from-waypoint, ALPHA, and end with the symbol points.
    active.insertOrigin(airportAt("ORIG", 47.4));
    active.appendWaypoint(waypointAt("ALPHA", 47.5, 5000, 10.5));
    active.appendWaypoint(waypointAt("BRAVO", 47.6, 12000, 10.75));
    Waypoint gap = waypointAt("DISCONTINUITY", 47.7, 0, 0);
    gap.setRole(Corvane::Navigation::WaypointRole::Discontinuity);
    active.appendWaypoint(gap);
    active.appendWaypoint(waypointAt("DELTA", 47.8, 24000, 0));
    active.appendDestination(airportAt("DEST", 47.9));
    active.setActiveWaypointIndex(2);
    // The route recomputes the times as waypoints come in; these are the predictions drawn.
    testkit::planted(active, 2).setEstimated(withField(testkit::planted(active, 2).estimated(),
                                                       &Corvane::Navigation::Metadata::overfly_time_, 10.75));
    testkit::planted(active, 4).setEstimated(
        withField(testkit::planted(active, 4).estimated(), &Corvane::Navigation::Metadata::overfly_time_, 0));
    activate(RouteSlot::Route1);
    fms_->page_manager_.showRoute(RouteSlot::Route1);
    fms_->efis_panel_.data_ = true;
    fillPerfInit(); // no FL100 point below a cruise at 10000 ft or less
    Corvane::Navigation::FlightRoutePlanted::verticalPoint(active, VerticalPointKind::TopOfClimb).index = 2;
    Corvane::Navigation::FlightRoutePlanted::verticalPointMark(active, VerticalPointKind::TopOfClimb) =
        waypointAt("T/C", 47.55, 0, 0);
    Corvane::Navigation::FlightRoutePlanted::verticalPoint(active, VerticalPointKind::Fl100).index = 2;
    Corvane::Navigation::FlightRoutePlanted::verticalPointMark(active, VerticalPointKind::Fl100) =
        waypointAt("FL100", 47.52, 0, 0);
    // The expanded MAP projection the frame will set.
    gauge_->projection_.configure(*fms_->irs_.position(), fms_->efis_panel_.rangeNm(),
                                  NdGeometry::expanded().pixelsPerRange);
    const MapPoint topOfClimb =
        gauge_->projection_.projectWaypoint(active.verticalPointMark(VerticalPointKind::TopOfClimb));
    const int tocX = static_cast<int>(topOfClimb.x + 250), tocY = static_cast<int>(topOfClimb.y + 93.5);

    // With BRAVO's time as shown; without predictions (no PERF INIT) the times the route holds are none,
    // and so is the T/C a pass placed before.
    const SymbolPoints points{{100.7f, 300.2f}, {200, 250}, {300, 120}};
    for (const auto& [bravoTime, costIndex] : {std::pair{"1045Z", 80}, {"----Z", -1}}) {
        SCOPED_TRACE(bravoTime);
        fms_->performance_.setCostIndex(costIndex);
        const standin::Picture drawn = drawLayer("route-labels", [&](LayerGauge& gauge) {
            gauge.configureMapProjection(false);
            gauge.route_.drawLabels(ndExpandedAircraftY, points, {}, {}, 0);
        });
        std::vector<TextAt> texts{
            {"ALPHA", 115, 290, false, colour::white}, {"BRAVO", 215, 240, false, colour::magenta},
            {"12000", 215, 226, false, colour::white}, {bravoTime, 215, 212, false, colour::white},
            {"DELTA", 315, 110, false, colour::white}, {"24000", 315, 96, false, colour::white},
            {"----Z", 315, 82, false, colour::white}};
        if (costIndex > 0)
            texts.push_back({"T/C", tocX + 15, tocY - 10, false, colour::green});
        EXPECT_TRUE(testkit::sameInBox(drawn, expectedTexts("route-labels", texts), wholeTexture));
    }

    // RTE 2 displayed but inactive and a modification pending: each labelled from its own points, in
    // white; a list shorter than the route labels only as far as it reaches.
    fms_->efis_panel_.data_ = false;
    Corvane::Navigation::FlightRoutePlanted::verticalPoint(active, VerticalPointKind::TopOfClimb).index = 0;
    FlightRoute& inactive = route2();
    inactive.appendWaypoint(waypointAt("ECHO", 47.1, 0, 0));
    inactive.appendWaypoint(waypointAt("FOXTROT", 47.2, 0, 0));
    fms_->page_manager_.showRoute(RouteSlot::Route2);
    fms_->page_manager_.beginModification();
    const standin::Picture three = drawLayer("route-labels-three", [](LayerGauge& gauge) {
        gauge.route_.drawLabels(ndExpandedAircraftY, {{100, 300}}, {{100, 200}, {200, 200}},
                                {{400, 400}, {400, 300}, {400, 200}}, 0);
    });
    const standin::Picture expectedThree =
        expectedTexts("route-labels-three", {{"ALPHA", 115, 290, false, colour::white},
                                             {"ECHO", 115, 190, false, colour::white},
                                             {"FOXTROT", 215, 190, false, colour::white},
                                             {"ALPHA", 415, 390, false, colour::white},
                                             {"BRAVO", 415, 290, false, colour::white},
                                             {"DELTA", 415, 190, false, colour::white}});
    EXPECT_TRUE(testkit::sameInBox(three, expectedThree, wholeTexture));
}

// Labels that would cover one another take the first free place about their symbols: right, then left,
// then above on the right and the left; the active waypoint's keeps the layout's place, a label repeating
// one at the same point (a fix and the hold at it) is left out, and so is one with no free place. So on
// a turned map as on one north up.
TEST_F(NdMapLabelsTest, LabelsTakeFreePlacesAboutTheirSymbols) {
    FlightRoute& active = route1();
    for (const char* ident : {"ALPHA", "BRAVO", "CHARLIE", "BRAVO", "DELTA", "ECHO", "FOXTROT"})
        active.appendWaypoint(waypointAt(ident, 47.5, 5000, 10.5));
    active.setActiveWaypointIndex(1);
    activate(RouteSlot::Route1);
    fms_->page_manager_.showRoute(RouteSlot::Route1);
    // Every symbol on one point, as a procedure's fixes come together at a wide range.
    const SymbolPoints points(7, ScreenPoint{202, 252});
    for (const float rotation : {0.0f, 40.0f}) {
        SCOPED_TRACE(rotation);
        VorlundQ8::NdDrawRecord record;
        drawLayer("route-labels-crowded", [&](LayerGauge& gauge) {
            ScopedRotation map(250, 93.5f, rotation);
            gauge.route_.drawLabels(ndExpandedAircraftY, points, {}, {}, rotation);
        });
        std::vector<const VorlundQ8::NdDrawnElement*> labels;
        for (const VorlundQ8::NdDrawnElement& element : record.elements())
            if (element.primitive == 0)
                labels.push_back(&element);
        // Four places for seven labels, one of them a repeat.
        ASSERT_EQ(labels.size(), 4u);
        EXPECT_EQ(labels[0]->text, "BRAVO") << "the active waypoint's first";
        const float symbolX = 250 + (202 - 250) * std::cos(rotation * 0.017453292f) -
                              (252 - 93.5f) * std::sin(rotation * 0.017453292f);
        EXPECT_GT(labels[0]->vertices[0].x, symbolX + 14) << "at the layout's place, right of the symbol";
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                const auto& a = labels[i]->vertices;
                const auto& b = labels[j]->vertices;
                EXPECT_FALSE(a[0].x < b[2].x && b[0].x < a[2].x && a[0].y < b[2].y && b[0].y < a[2].y)
                    << labels[i]->text << " covers " << labels[j]->text;
            }
        int bravos = 0;
        for (const auto* label : labels)
            bravos += label->text == "BRAVO";
        EXPECT_EQ(bravos, 1);
    }
}

// On a turned map each label turns back about its symbol point and stays upright.
TEST_F(NdMapLabelsTest, LabelsOnATurnedMapStayUpright) {
    FlightRoute& active = route1();
    active.appendWaypoint(waypointAt("ALPHA", 47.5, 5000, 10.5));
    activate(RouteSlot::Route1);
    fms_->page_manager_.showRoute(RouteSlot::Route1);
    const standin::Picture drawn = drawLayer("route-labels-turned", [](LayerGauge& gauge) {
        ScopedRotation map(250, 93.5f, 40);
        gauge.route_.drawLabels(ndExpandedAircraftY, {{250, 300}}, {}, {}, 40);
    });
    // The symbol point turned 40 degrees left about the aircraft, the text upright beside it.
    const double angle = 40 * 3.141592653589793 / 180;
    const int x = static_cast<int>(250 - 206.5 * std::sin(angle)),
              y = static_cast<int>(93.5 + 206.5 * std::cos(angle));
    const standin::Picture expected =
        expectedTexts("route-labels-turned", {{"ALPHA", x + 15, y - 10, false, colour::magenta}});
    const PixelBox ink = testkit::inkBounds(drawn, wholeTexture);
    const PixelBox expectedInk = testkit::inkBounds(expected, wholeTexture);
    EXPECT_NEAR(ink.left, expectedInk.left, 2);
    EXPECT_NEAR(ink.top, expectedInk.top, 2);
    EXPECT_NEAR(ink.right - ink.left, expectedInk.right - expectedInk.left, 2) << "upright, not slanted";
}

} // namespace
} // namespace ndtest
