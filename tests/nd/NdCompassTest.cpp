// The compass scales by IRS state and heading reference, the selected-heading marker and the bearing
// pointers, drawn in the frame a mode turns by the up angle, read back from the texture.
#include "NdGaugeFixture.h"

#include "nd/NdDrawScopes.h"

#include <cmath>

using namespace VorlundQ8;
using testkit::PixelBox;

namespace ndtest {
namespace {

constexpr double degrees = 3.141592653589793 / 180;

// A point `distance` pixels from (x, y) in the compass direction `bearing` (clockwise from up).
PixelBox boxAround(double x, double y, double bearing, double distance, int half) {
    const int px = static_cast<int>(x + distance * std::sin(bearing * degrees));
    const int py = static_cast<int>(y + distance * std::cos(bearing * degrees));
    return {px - half, py - half, px + half + 1, py + half + 1};
}

class NdCompassTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        standin::setInt("Orlavex/fms/heading_ref", 0);
    }
    void setIrs(int state, float magneticHeading) {
        fms_->irs_.state_ = static_cast<IrsState>(state);
        standin::setFloat("Orlavex/fms/mag_hdg", magneticHeading);
    }
    standin::Picture expandedScale(const std::string& name) {
        return drawLayer(name, [this](LayerGauge& gauge) {
            ScopedRotation up(ndCentreX, ndExpandedAircraftY, static_cast<float>(headingUp()));
            gauge.compass_.drawLabels(NdGeometry::expanded());
            gauge.compass_.drawScale(NdGeometry::expanded());
        });
    }
    standin::Picture centredScale(const std::string& name) {
        return drawLayer(name, [this](LayerGauge& gauge) {
            ScopedRotation up(ndCentreX, ndCentredAircraftY, static_cast<float>(headingUp()));
            gauge.compass_.drawScale(NdGeometry::centredForm());
            gauge.compass_.drawLabels(NdGeometry::centredForm());
        });
    }
};

// Labels stand on 277 pixels out from the aircraft on the expanded arc (their baseline at 589 - 218.5).
PixelBox expandedLabel(double bearing) {
    return boxAround(250, 93.5, bearing, 283, 9);
}

TEST_F(NdCompassTest, TheExpandedArcShowsTicksFromAlignmentAndLabelsInNav) {
    const struct {
        int state;
        bool ticks, labels;
    } cases[] = {{5, true, true}, {4, true, false}, {3, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        setIrs(c.state, 0);
        const standin::Picture picture = expandedScale("compass-arc-state-" + std::to_string(c.state));
        SCOPED_TRACE(c.state);
        // The arc's top at y 405.5, the long tick at north down to 387.5, the short one at 5 degrees.
        EXPECT_EQ(testkit::countNear(picture, {249, 390, 251, 403}, white) > 20, c.ticks);
        EXPECT_EQ(testkit::inkCount(picture, boxAround(250, 93.5, 5, 306, 1)) > 0, c.ticks);
        EXPECT_EQ(testkit::inkCount(picture, boxAround(250, 93.5, 5, 299, 1)) > 0, false) << "short tick";
        EXPECT_EQ(testkit::inkCount(picture, {0, 0, 500, 450}) > 0, c.ticks);
        EXPECT_EQ(testkit::inkCount(picture, {240, 369, 261, 386}) > 20, c.labels) << "0";
    }
}

// The scale turns by the up angle: magnetic heading, true heading or none by the heading reference.
TEST_F(NdCompassTest, TheScaleTurnsByTheHeadingOfItsReference) {
    standin::setFloat("Orlavex/fms/true_hdg", 60);
    const struct {
        int reference;
        float magneticHeading;
        double up;
    } cases[] = {{0, 30, 30}, {0, 390, 30}, {1, 30, 60}, {2, 30, 0}, {7, 200, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        setIrs(5, c.magneticHeading);
        standin::setInt("Orlavex/fms/heading_ref", c.reference);
        EXPECT_DOUBLE_EQ(headingUp(), c.up);
        const standin::Picture picture = expandedScale("compass-arc-up-" + std::to_string(int(c.up)));
        // Labels every 30 degrees with north's `up` degrees left of the top; none halfway between.
        EXPECT_GT(testkit::inkCount(picture, expandedLabel(-c.up)), 20);
        EXPECT_GT(testkit::inkCount(picture, expandedLabel(30 - c.up)), 20);
        EXPECT_EQ(testkit::inkCount(picture, expandedLabel(15 - c.up)), 0);
    }
}

TEST_F(NdCompassTest, TheCentredRoseHasTicksAndLabelsButNoCircle) {
    setIrs(5, 0);
    const standin::Picture picture = centredScale("compass-rose");
    EXPECT_GT(testkit::countNear(picture, {249, 347, 251, 358}, white), 15) << "long tick at north";
    EXPECT_GT(testkit::inkCount(picture, boxAround(250, 200, 5, 157, 1)), 0) << "short tick";
    EXPECT_EQ(testkit::inkCount(picture, boxAround(250, 200, 2.5, 159, 1)), 0) << "no circle between ticks";
    EXPECT_GT(testkit::inkCount(picture, {240, 329, 261, 344}), 20) << "0";
    EXPECT_GT(testkit::inkCount(picture, boxAround(250, 200, 90, 136, 7)), 20) << "9";
    setIrs(3, 0);
    const standin::Picture aligning = centredScale("compass-rose-aligning");
    EXPECT_EQ(testkit::inkCount(aligning, {240, 329, 261, 344}), 0);
    EXPECT_GT(testkit::inkCount(aligning, {249, 347, 251, 358}), 15);
}

// The marker shows at the MCP heading less the up angle: notched outside the scale for HDG, a
// pentagon inside it for TRK; a dashed line joins it to the aircraft.
TEST_F(NdCompassTest, TheSelectedHeadingMarkerByHdgOrTrk) {
    setIrs(5, 20);
    standin::setFloat("Orlavex/ap/hdg_act", 20);
    auto marker = [&](const std::string& name) {
        return drawLayer(name, [this](LayerGauge& gauge) {
            ScopedRotation up(ndCentreX, ndExpandedAircraftY, static_cast<float>(headingUp()));
            gauge.compass_.drawHeadingBug(NdGeometry::expanded());
        });
    };
    standin::setInt("Orlavex/mcp/hdg/label", 1);
    const standin::Picture heading = marker("heading-marker-hdg");
    EXPECT_GT(testkit::countNear(heading, {256, 408, 261, 412}, magenta), 2) << "the notch";
    EXPECT_EQ(testkit::inkCount(heading, {257, 401, 262, 405}), 0) << "no pentagon";
    const int dashes = testkit::countNear(heading, {249, 100, 251, 400}, magenta);
    EXPECT_GT(dashes, 150);
    EXPECT_LT(dashes, 450);

    standin::setInt("Orlavex/mcp/hdg/label", 2);
    EXPECT_TRUE(fms_->autopilot_.isTrackSelected());
    const standin::Picture track = marker("heading-marker-trk");
    EXPECT_GT(testkit::countNear(track, {248, 395, 253, 399}, magenta), 2) << "the pentagon's point";
    EXPECT_EQ(testkit::inkCount(track, {256, 408, 261, 412}), 0);

    // 90 degrees right of the heading, on the centred rose.
    standin::setFloat("Orlavex/ap/hdg_act", 110);
    const standin::Picture right = drawLayer("heading-marker-right", [this](LayerGauge& gauge) {
        ScopedRotation up(ndCentreX, ndCentredAircraftY, static_cast<float>(headingUp()));
        gauge.compass_.drawHeadingBug(NdGeometry::centredForm());
    });
    EXPECT_GT(testkit::countNear(right, {400, 194, 412, 207}, magenta), 10);
    EXPECT_EQ(testkit::inkCount(right, {240, 300, 261, 450}), 0);
}

class BearingPointerTest : public NdCompassTest {
protected:
    void SetUp() override {
        NdCompassTest::SetUp();
        // The sample's stations: NAV1 on SEA, NAV2 on OLM, ADF 2 on MQ.
        ASSERT_GT(standin::loadNavaids(aircraft_.pluginPath("navdata/Navaids.txt")), 0);
    }
    standin::Picture pointers(const std::string& name, bool centred) {
        return drawLayer(name, [this, centred](LayerGauge& gauge) {
            const float y = centred ? ndCentredAircraftY : ndExpandedAircraftY;
            ScopedRotation up(ndCentreX, y, static_cast<float>(headingUp()));
            gauge.compass_.drawBearingPointers(centred ? NdGeometry::centredForm() : NdGeometry::expanded());
        });
    }
    float bearing(const char* receiver) {
        return standin::getFloat(std::string("sim/cockpit2/radios/indicators/") + receiver +
                                 "_bearing_deg_mag");
    }
};

TEST_F(BearingPointerTest, AVorAtTheHeadingPointsStraightUpInEitherReference) {
    standin::setInt("anim/31/switch", 1); // left VOR
    standin::setInt("anim/32/switch", 0); // right off
    standin::step(1);
    ASSERT_TRUE(fms_->radios_.nav1ReceivesVor());
    const float toStation = bearing("nav1");
    setIrs(5, toStation);
    const standin::Picture magnetic = pointers("pointer-vor-up", false);
    EXPECT_GT(testkit::countNear(magnetic, {249, 335, 252, 388}, green), 60) << "shaft";
    EXPECT_GT(testkit::countNear(magnetic, {240, 329, 261, 332}, green), 15) << "cross bar";

    // True reference: the scale turns by the true heading, the pointer back by the variation.
    standin::setFloat("sim/flightmodel/position/magnetic_variation", 15);
    standin::step(1);
    const float magneticToStation = bearing("nav1");
    standin::setInt("Orlavex/fms/heading_ref", 1);
    standin::setFloat("Orlavex/fms/true_hdg", magneticToStation - 15);
    const standin::Picture trueUp = pointers("pointer-vor-up-true", false);
    EXPECT_GT(testkit::countNear(trueUp, {249, 335, 252, 388}, green), 60);
}

TEST_F(BearingPointerTest, AdfPointersFollowTheirStationOrLieAcrossWithoutOne) {
    standin::setInt("anim/31/switch", -1);
    standin::setInt("anim/32/switch", -1);
    standin::setInt("sim/cockpit2/radios/actuators/adf1_frequency_hz", 201); // nothing there
    standin::step(1);
    setIrs(5, 10);
    const float toMarque = bearing("adf2");
    ASSERT_GT(standin::getIntArray("sim/cockpit/radios/nav_type")[3], 0);
    const standin::Picture picture = pointers("pointers-adf", true);
    // Single pointer, no station: across the display, head to the left.
    EXPECT_GT(testkit::countNear(picture, {86, 195, 122, 206}, cyan), 20);
    // Double pointer: its cross box 130 pixels out at the station's bearing relative to the heading.
    EXPECT_GT(testkit::inkCount(picture, boxAround(250, 200, toMarque - 10, 130, 6)), 10);
    EXPECT_EQ(testkit::strongestPixel(picture, boxAround(250, 200, toMarque - 10, 130, 6)), cyan);
}

TEST_F(BearingPointerTest, AVorSelectorWithoutAStationLiesAcrossAndOffDrawsNothing) {
    standin::setInt("anim/31/switch", 0);
    standin::setInt("anim/32/switch", 1);
    standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", 10800); // nothing there
    standin::step(1);
    setIrs(5, 10);
    const standin::Picture picture = pointers("pointers-vor-no-station", true);
    EXPECT_GT(testkit::countNear(picture, {86, 192, 122, 209}, green), 20) << "the double pointer across";
    EXPECT_EQ(testkit::inkCount(picture, {240, 300, 261, 370}), 0) << "the left pointer is off";
}

} // namespace
} // namespace ndtest
