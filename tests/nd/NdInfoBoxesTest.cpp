// The readouts of the top corners: speeds and the alignment countdown, the wind, the VOR/ILS box
// and the active-waypoint box, compared with the same texts drawn where the display places them.
#include "NdGaugeFixture.h"

#include "nav/FlightRoute.h"
#include "nd/NdTextFormats.h"
#include "tests/kit/PlantedWaypoints.h"

using namespace VorlundQ8;
namespace colour = VorlundQ8::NdColours;
using testkit::PixelBox;

namespace ndtest {
namespace {

// Boxes are left, bottom, right, top with the right and top edges excluded, so this covers x 0 to
// 199 and y 360 to 449. That takes in every speed and wind text, at y 387 to 427, and the wind
// arrow.
const PixelBox topLeft{0, 360, 200, 450};
// The right-hand box starts at x 330, so it holds the radio box's "VOR L" or "ILS L" at x 340 and
// the columns at 400 and 450.
const PixelBox topRight{330, 360, 500, 450};

// Each test starts with a powered gauge, a loaded navaid file and the aircraft fixed at one point.
// The radio box's stations and the active waypoint's distance are measured from that point.
class NdInfoBoxesTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        // If the file yields no navaids, the test stops here. The radio box test could not receive
        // SEA or the localizer without them.
        ASSERT_GT(standin::loadNavaids(aircraft_.pluginPath("navdata/Navaids.txt")), 0);
        // NEXT, at 47.6, -122.3, lies about 0.151 degrees of latitude north of this point. That is
        // roughly 9.06 NM, which the waypoint test expects to read as "9.1 NM".
        fms_->irs_.gps_position_ = Corvane::Navigation::LatLonPair::fromDegrees(47.449, -122.3093);
    }
    // The ground speed dataref takes metres per second. For example, 250.5 kt becomes about 128.87
    // m/s.
    void setGroundSpeed(float knots) {
        standin::setFloat("sim/flightmodel/position/groundspeed", knots * metresPerSecondPerKnot);
    }
    // One frame of a readout and one of the expected texts, compared in `box`.
    void expectTexts(const std::string& name, void (NdReadoutsLayer::*readout)(), const PixelBox& box,
                     const std::vector<TextAt>& texts) {
        // A member pointer lets one helper run any readout that takes no argument. The readout
        // runs inside the display's own powered frame.
        const standin::Picture drawn =
            drawLayer(name, [readout](LayerGauge& gauge) { (gauge.readouts_.*readout)(); });
        // The expected texts come from the display's own text routine, so glyphs match pixel for
        // pixel. Only `box` is compared, so ink elsewhere does not count.
        EXPECT_TRUE(testkit::sameInBox(drawn, expectedTexts(name, texts), box)) << name;
    }
    // The radio box needs the approach flag, which the `void()` member pointer of expectTexts
    // cannot pass.
    void expectRadioBox(const std::string& name, bool approach, const std::vector<TextAt>& texts) {
        const standin::Picture drawn =
            drawLayer(name, [approach](LayerGauge& gauge) { gauge.readouts_.drawNavRadioBox(approach); });
        EXPECT_TRUE(testkit::sameInBox(drawn, expectedTexts(name, texts), topRight)) << name;
    }
};

TEST_F(NdInfoBoxesTest, SpeedBoxShowsTasAbove100KnotsAndTheAlignmentCountdown) {
    setGroundSpeed(250.5f);
    // 51.4444 m/s is just under 100 kt, so no TAS pair is expected. The next frame uses 51.45 m/s,
    // just over 100 kt.
    standin::setFloat("sim/flightmodel/position/true_airspeed", 51.4444f); // 99.9999 kt
    expectTexts("speeds-slow", &NdReadoutsLayer::drawSpeedBox, topLeft,
                {{"GS", 10, 427, false, colour::white}, {"250", 40, 427, true, colour::white}});
    standin::setFloat("sim/flightmodel/position/true_airspeed", 51.45f); // 100.01 kt
    expectTexts("speeds-tas", &NdReadoutsLayer::drawSpeedBox, topLeft,
                {{"GS", 10, 427, false, colour::white},
                 {"250", 40, 427, true, colour::white},
                 {"TAS", 80, 427, false, colour::white},
                 {"100", 116, 427, true, colour::white}});
    setGroundSpeed(0.5f);
    standin::setFloat("sim/flightmodel/position/true_airspeed", 0);
    IRSSystem& irs = fms_->irs_;
    irs.state_ = IrsState::Aligning;
    // This leaves 725.5 s of alignment, which the assert requires to read as 725. That is 12 min 5
    // s, shown as "12:05".
    irs.align_timer_ = irs.alignmentTime() - 725.5;
    ASSERT_EQ(irs.alignmentTimeRemaining(), 725);
    // At 0.5 kt the ground speed reads "  0", padded to three characters like "250".
    expectTexts("speeds-aligning", &NdReadoutsLayer::drawSpeedBox, topLeft,
                {{"GS", 10, 427, false, colour::white},
                 {"  0", 40, 427, true, colour::white},
                 {"TIME TO ALIGN", 10, 407, true, colour::white},
                 {"12:05", 10, 387, true, colour::white}});
}

TEST_F(NdInfoBoxesTest, WindShowsAbove2KnotsOnlyAbove40KnotsOverTheGround) {
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", 3);
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", 270);
    standin::setFloat("Orlavex/fms/mag_hdg", 270);
    setGroundSpeed(41);
    // The direction and speed are each padded to three characters: "270/  3".
    expectTexts("wind-text", &NdReadoutsLayer::drawWindText, topLeft,
                {{"270/  3", 10, 407, true, colour::white}});
    // From straight ahead the arrow points down: shaft through (30, 385), head at 375.
    const standin::Picture ahead = drawLayer("wind-arrow-ahead", [](LayerGauge& gauge) {
        gauge.canvas_.useLineState();
        gauge.readouts_.drawWindArrow();
    });
    // The box spans x 29 to 30 and y 378 to 392, a thin column that holds only the vertical shaft.
    EXPECT_GT(testkit::countNear(ahead, {29, 378, 31, 393}, white), 20);
    EXPECT_GT(testkit::inkCount(ahead, {25, 378, 28, 381}), 0) << "left barb";
    // The barbs sit at the head end, near y 378, and none at the tail end, near y 390.
    EXPECT_EQ(testkit::inkCount(ahead, {25, 389, 28, 394}), 0) << "no barb at the tail";
    // Heading south with the wind from the west: it blows to the left of the display.
    standin::setFloat("Orlavex/fms/mag_hdg", 180);
    // The wind comes from 270 while the aircraft heads 180, so it comes from 90 degrees right of
    // the nose. The arrow therefore lies horizontal and points left.
    const standin::Picture across =
        drawLayer("wind-arrow-across", [](LayerGauge& gauge) { gauge.readouts_.drawWindArrow(); });
    // This thin horizontal strip round y 385 holds the shaft when it lies across the display.
    EXPECT_GT(testkit::countNear(across, {22, 384, 38, 386}, white), 10);
    EXPECT_GT(testkit::inkCount(across, {21, 380, 25, 384}), 0) << "head on the left";
    EXPECT_EQ(testkit::inkCount(across, {35, 380, 39, 384}), 0);

    // Each pair misses one condition: 39.9 kt is too slow over the ground, and 2 kt of wind is not
    // above 2.
    for (const auto& [groundSpeed, windSpeed] : {std::pair<float, float>{39.9f, 3}, {41, 2}}) {
        setGroundSpeed(groundSpeed);
        standin::setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", windSpeed);
        const standin::Picture none = drawLayer("wind-none", [](LayerGauge& gauge) {
            gauge.readouts_.drawWindText();
            gauge.readouts_.drawWindArrow();
        });
        EXPECT_EQ(testkit::inkCount(none, topLeft), 0) << groundSpeed << " " << windSpeed;
    }
}

// The wind comes magnetic (270 true at 15 degrees east is 255 magnetic); with the heading reference TRU
// it reads true, like the headings, tracks and bearings round it.
TEST_F(NdInfoBoxesTest, TheWindReadsInTheDisplaysReference) {
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_speed_kts", 50);
    standin::setFloat("sim/cockpit2/gauges/indicators/wind_heading_deg_mag", 255);
    standin::setFloat("sim/flightmodel/position/magnetic_variation", -15);
    setGroundSpeed(300);
    const struct {
        int headingReference;
        const char* wind;
    } cases[] = {{0, "255/ 50"}, {1, "270/ 50"}};
    for (const auto& c : cases) {
        standin::setInt("Orlavex/fms/heading_ref", c.headingReference);
        expectTexts("wind-reference-" + std::to_string(c.headingReference), &NdReadoutsLayer::drawWindText,
                    topLeft, {{c.wind, 10, 407, true, colour::white}});
    }
}

TEST_F(NdInfoBoxesTest, VorAndIlsBoxNameTheStationOrItsFrequencyWithCourseAndDme) {
    // One frame lets the receivers tune in SEA and set the DME distance that the texts below read
    // back.
    standin::step(1); // the receivers take in SEA on NAV1
    FMCRadios& radios = fms_->radios_;
    const std::string dme =
        dmeDistanceText(standin::getFloat("sim/cockpit2/radios/indicators/nav1_dme_distance_nm"));
    // A manual tune with an identified station shows its ident and the course. An OBS of 163.7
    // reads "163".
    radios.nav1_ident_ = "SEA";
    radios.nav1_mode_ = TuningMode::Manual;
    standin::setFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", 163.7f);
    expectRadioBox("vor-box-manual", false,
                   {{"VOR L", 340, 427, true, colour::green},
                    {"SEA", 400, 427, true, colour::white},
                    {"CRS", 400, 407, false, colour::white},
                    {"163", 450, 407, true, colour::white},
                    {"DME", 400, 387, false, colour::white},
                    {dme, 450, 387, true, colour::green}});
    // Tuned automatically and not yet identified: the frequency, no course.
    radios.nav1_ident_.clear();
    // With an automatic tune and no ident, the frequency replaces the name and the course value is
    // left off.
    radios.nav1_mode_ = TuningMode::Auto;
    expectRadioBox("vor-box-auto", false,
                   {{"VOR L", 340, 427, true, colour::green},
                    {"116.80", 400, 427, true, colour::white},
                    {"CRS", 400, 407, false, colour::white},
                    {"DME", 400, 387, false, colour::white},
                    {dme, 450, 387, true, colour::green}});
    // APP on a VOR: no station, no course, no distance.
    expectRadioBox("ils-box-on-vor", true,
                   {{"ILS L", 340, 427, true, colour::green},
                    {"CRS", 400, 407, false, colour::white},
                    {"DME", 400, 387, false, colour::white},
                    {"----", 450, 387, true, colour::green}});
    // APP on the 16L localizer: its frequency, the course even when tuned automatically, its DME.
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11030);
    // After retuning to 110.30, a frame lets the receiver take in the localizer. The assert makes
    // sure the ILS case is really exercised.
    standin::step(1);
    ASSERT_TRUE(radios.nav1ReceivesIls());
    const std::string ilsDme =
        dmeDistanceText(standin::getFloat("sim/cockpit2/radios/indicators/nav1_dme_distance_nm"));
    // The OBS is unchanged, so the ILS course reads "163" even though the tuning is still
    // automatic.
    expectRadioBox("ils-box", true,
                   {{"ILS L", 340, 427, true, colour::green},
                    {"110.30", 400, 427, true, colour::white},
                    {"CRS", 400, 407, false, colour::white},
                    {"163", 450, 407, true, colour::white},
                    {"DME", 400, 387, false, colour::white},
                    {ilsDme, 450, 387, true, colour::green}});
}

// With no active route, the box shows dashes for both the time and the distance.
TEST_F(NdInfoBoxesTest, ActiveWaypointBoxShowsIdentTimeAndDistanceOrDashes) {
    expectTexts("waypoint-box-none", &NdReadoutsLayer::drawActiveWaypointBox, topRight,
                {{"----- Z", 400, 427, true, colour::white}, {"---- NM", 400, 407, true, colour::white}});
    Corvane::Navigation::FlightRoute& route = route1();
    using Corvane::Geometry::latitudeFromDegrees;
    using Corvane::Geometry::longitudeFromDegrees;
    // The three points share the meridian -122.3 at latitudes 47.3, 47.6 and 47.9. Index 1 makes
    // NEXT the active waypoint.
    route.insertOrigin(airportAt("FIRST", 47.3));
    route.appendWaypoint(Corvane::Navigation::Waypoint("NEXT", latitudeFromDegrees(47.6),
                                                       longitudeFromDegrees(-122.3), "", ""));
    route.appendDestination(airportAt("LAST", 47.9));
    route.setActiveWaypointIndex(1);
    activate(RouteSlot::Route1);
    fillPerfInit();
    // An overfly time of 25.5 is expected to read "0130 Z". That matches 25.5 h wrapped past 24:
    // 1.5 h, or 01:30.
    testkit::planted(route, 1).setEstimated(withField(testkit::planted(route, 1).estimated(),
                                                      &Corvane::Navigation::Metadata::overfly_time_, 25.5));
    // The distance is computed the same way the box measures it, from the IRS position to NEXT.
    // The assert pins its text to the value worked out in SetUp.
    const std::string distance =
        waypointDistanceText(fms_->irs_.position()->distanceTo(route.waypointAt(1).position()).get());
    ASSERT_EQ(distance, "9.1 NM");
    expectTexts("waypoint-box", &NdReadoutsLayer::drawActiveWaypointBox, topRight,
                {{"NEXT", 400, 427, true, colour::magenta},
                 {"0130 Z", 400, 407, true, colour::white},
                 {distance, 400, 387, true, colour::white}});
    // Not predicted: dashes for the time. Without predictions (no PERF INIT) the route's time is none.
    const std::vector<TextAt> noTime = {{"NEXT", 400, 427, true, colour::magenta},
                                        {"----- Z", 400, 407, true, colour::white},
                                        {distance, 400, 387, true, colour::white}};
    // An overfly time of 0 counts as not predicted, so the time shows as dashes.
    testkit::planted(route, 1).setEstimated(
        withField(testkit::planted(route, 1).estimated(), &Corvane::Navigation::Metadata::overfly_time_, 0));
    expectTexts("waypoint-box-no-time", &NdReadoutsLayer::drawActiveWaypointBox, topRight, noTime);
    testkit::planted(route, 1).setEstimated(withField(testkit::planted(route, 1).estimated(),
                                                      &Corvane::Navigation::Metadata::overfly_time_, 25.5));
    // Even with 25.5 set back, a cost index of -1 leaves the route without predictions, so the
    // time is dashes again.
    fms_->performance_.setCostIndex(-1);
    expectTexts("waypoint-box-no-predictions", &NdReadoutsLayer::drawActiveWaypointBox, topRight, noTime);
}

} // namespace
} // namespace ndtest
