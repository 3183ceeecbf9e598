// The display as a gauge: its construction and fonts, the power rule, the drawing frame that gives
// OpenGL back whatever a layer does, the mode dispatch, and the refresh of the nearby lists.
#include "NdGaugeFixture.h"

#include "nav/LatLonPair.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"

#include <GL/glew.h>

#include <algorithm>
#include <stdexcept>

using namespace VorlundQ8;
using Corvane::Navigation::LatLonPair;
using testkit::PixelBox;

namespace ndtest {
namespace {

template <class List> std::vector<std::string> identsOf(const List& list) {
    std::vector<std::string> idents;
    for (const auto& item : list)
        idents.push_back(item.id());
    std::sort(idents.begin(), idents.end());
    return idents;
}

bool contains(const std::vector<std::string>& idents, const std::string& ident) {
    return std::find(idents.begin(), idents.end(), ident) != idents.end();
}

TEST_F(NdGaugeTest, TheGaugeLoadsItsTwoFontsHidesItsPopupAndGivesEverythingBack) {
    LayerGauge& gauge = makeGauge();
    EXPECT_EQ(fonts_->fontCount(), 2u);
    EXPECT_FALSE(gauge.isPopupVisible());
    EXPECT_EQ(gauge.texture() != 0, true);
    EXPECT_DOUBLE_EQ(gauge.projection_.scale_, 2.0);
    EXPECT_FALSE(gauge.excess_data_);
    EXPECT_TRUE(gauge.nearby_navaids_.empty());
    EXPECT_EQ(gauge.nearby_navaids_origin_, fms_->irs_.gps_position_);
    gauge_.reset();
    EXPECT_EQ(fonts_->fontCount(), 0u);
}

TEST_F(NdGaugeTest, ItDrawsOnlyWithPowerAndTheAvionicsOn) {
    makeGauge();
    const struct {
        float power;
        int avionics;
        bool drawn;
    } cases[] = {{0.99f, 1, false}, {1.0f, 1, true}, {1.0f, 0, false}, {0.0f, 0, false}, {28.0f, 2, true}};
    for (const auto& c : cases) {
        standin::setFloat("powerM", c.power);
        standin::setInt("sim/cockpit/electrical/avionics_on", c.avionics);
        const standin::Picture picture = drawLayer("power", [](LayerGauge& gauge) {
            gauge.canvas_.useLineState();
            setColour(NdColours::white);
            drawLine(0, 225, 500, 225);
        });
        EXPECT_EQ(testkit::inkCount(picture, wholeTexture) > 0, c.drawn) << c.power << " " << c.avionics;
        EXPECT_EQ(gauge_->isPowered(), c.drawn);
    }
}

// A layer that turns the frame, clips, dashes and then fails leaves nothing of that to the next frame
// or to the simulator; its error is logged once however often it repeats.
TEST_F(NdGaugeTest, AFailingLayerLeavesOpenGlAsItFoundIt) {
    makeGauge();
    testkit::CaptureStreams streams;
    for (int frame = 0; frame < 3; ++frame)
        drawLayer("failing-layer", [](LayerGauge&) {
            glPushMatrix();
            glRotatef(90, 0, 0, 1);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 10, 10);
            setStipple(true);
            glLineWidth(9);
            throw std::runtime_error("layer fault");
        });
    EXPECT_EQ(standin::graphicsStateViolations(), 0) << standin::lastGraphicsStateViolation();
    const standin::Picture picture = drawLayer("after-failing-layer", [](LayerGauge& gauge) {
        gauge.canvas_.useLineState();
        setColour(NdColours::white);
        drawLine(0, 225.5f, 500, 225.5f);
    });
    // Solid, across the whole width, 2 pixels thick: no dashes, no clip, no rotation, line width 1.75.
    EXPECT_EQ(testkit::countNear(picture, {0, 224, 500, 228}, white, 2), 1000);
    EXPECT_EQ(testkit::inkCount(picture, wholeTexture), 1000);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    const std::string err = streams.err();
    size_t reports = 0;
    for (size_t at = err.find("layer fault"); at != std::string::npos; at = err.find("layer fault", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << err;
}

// Every mode goes through the display's own dispatch and leaves the simulator's state balanced.
TEST_F(NdGaugeTest, EveryModeAndCentringDrawsWithinTheFrame) {
    makeGauge();
    for (int selector : {0, 1, 2, 3, 7})
        for (bool centred : {false, true}) {
            standin::setInt("anim/64/switch", selector);
            fms_->efis_panel_.ctr_ = centred;
            standin::step(1);
            EXPECT_EQ(standin::graphicsStateViolations(), 0) << selector << " " << centred;
        }
}

class NearbyListTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        home_ = LatLonPair::fromDegrees(47.449, -122.3093); // the sample aircraft's gate
        standin::setInt("anim/65/switch", 2);               // 40 NM
    }
    // The aircraft `miles` north of where it started, as the IRS saw it last.
    void moveNorth(double miles) {
        fms_->irs_.gps_position_ = Corvane::Navigation::destinationPoint(home_, 0.0, miles);
        standin::step(1);
    }
    LatLonPair home_;
};

TEST_F(NearbyListTest, StationsRefreshAfterATenthOfTheRangeOrAtANewRange) {
    EfisControlPanel& efis = fms_->efis_panel_;
    efis.sta_ = true;
    moveNorth(0);
    std::vector<std::string> stations = identsOf(gauge_->nearby_navaids_);
    EXPECT_TRUE(contains(stations, "SEA") && contains(stations, "TCM") && contains(stations, "PAE"));
    EXPECT_FALSE(contains(stations, "TW")) << "an NDB";
    EXPECT_FALSE(contains(stations, "ISNQ")) << "a localizer";
    EXPECT_FALSE(contains(stations, "HQM")) << "beyond 40 NM";
    EXPECT_EQ(gauge_->nearby_navaids_range_, 40.0);

    moveNorth(3.9);
    EXPECT_EQ(gauge_->nearby_navaids_origin_, home_);
    moveNorth(4.1);
    EXPECT_EQ(gauge_->nearby_navaids_origin_, fms_->irs_.gps_position_);
    EXPECT_NE(gauge_->nearby_navaids_origin_, home_);

    const LatLonPair lastOrigin = gauge_->nearby_navaids_origin_;
    standin::setInt("anim/65/switch", 3); // 80 NM, without moving
    standin::step(1);
    EXPECT_EQ(gauge_->nearby_navaids_range_, 80.0);
    EXPECT_TRUE(contains(identsOf(gauge_->nearby_navaids_), "HQM")) << "72 NM away";
    EXPECT_EQ(gauge_->nearby_navaids_origin_, lastOrigin);
}

TEST_F(NearbyListTest, AListWhoseLayerIsOffKeepsItsContentsUntilTheAircraftHasMoved) {
    EfisControlPanel& efis = fms_->efis_panel_;
    efis.wpt_ = true;
    moveNorth(0);
    const std::vector<std::string> waypoints = identsOf(gauge_->nearby_waypoints_);
    ASSERT_FALSE(waypoints.empty());
    efis.wpt_ = false;
    moveNorth(20);
    EXPECT_EQ(gauge_->nearby_waypoints_origin_, home_);
    // Back home and on again: the old list, with no new look-up.
    gauge_->nearby_waypoints_.pop_back();
    efis.wpt_ = true;
    moveNorth(0);
    EXPECT_EQ(gauge_->nearby_waypoints_.size(), waypoints.size() - 1);
    moveNorth(5);
    EXPECT_EQ(identsOf(gauge_->nearby_waypoints_).size() >= 1, true);
    EXPECT_NE(gauge_->nearby_waypoints_origin_, home_);
}

// Waypoints are never drawn from 80 NM on, so they are not looked up there.
TEST_F(NearbyListTest, WaypointsAreNotLookedUpAtRangesWhereTheyAreNotDrawn) {
    fms_->efis_panel_.wpt_ = true;
    for (int selector : {3, 4, 6}) {
        standin::setInt("anim/65/switch", selector);
        moveNorth(0);
        EXPECT_TRUE(gauge_->nearby_waypoints_.empty()) << selector;
        EXPECT_EQ(gauge_->nearby_waypoints_range_, 0.0) << selector;
    }
    standin::setInt("anim/65/switch", 1);
    moveNorth(0);
    EXPECT_EQ(gauge_->nearby_waypoints_range_, 20.0);
}

TEST_F(NearbyListTest, AirportsWithoutA2000MetreRunwayAreLeftOut) {
    fms_->efis_panel_.arpt_ = true;
    moveNorth(0);
    const std::vector<std::string> airports = identsOf(gauge_->nearby_airports_);
    EXPECT_TRUE(contains(airports, "KSEA") && contains(airports, "KBFI") && contains(airports, "KTCM"));
    EXPECT_FALSE(contains(airports, "KRNT")) << "1640 m";
    EXPECT_FALSE(contains(airports, "KPDX")) << "beyond 40 NM";
}

} // namespace
} // namespace ndtest
