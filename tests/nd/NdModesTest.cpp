// The APP, VOR and MAP modes through the display's own dispatch: the deviation bar and the glide
// slope, the TO/FROM flag, the map turned by the heading reference, the nearby-symbol budget, the
// waypoint layer's range limit, the vertical deviation scale; and a contact sheet of every mode.
#include "NdGaugeFixture.h"

#include "tests/kit/ContactSheet.h"

#include "nav/FlightRoute.h"
#include "nav/Navaid.h"
#include "simapi/Navigation.h"

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Navaid;
using Corvane::Navigation::Waypoint;

namespace ndtest {
namespace {

const LatLonPair gate = LatLonPair::fromDegrees(47.449, -122.3093);

LatLonPair from(const LatLonPair& origin, double trueCourseDegrees, double miles) {
    return Corvane::Navigation::destinationPoint(origin, trueCourseDegrees * pi / 180.0,
                                                 units::NauticalMiles(miles));
}

class NdModesTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        fms_->irs_.gps_position_ = gate;
        standin::setInt("anim/65/switch", 2); // 40 NM
        standin::setFloat("sim/flightmodel/position/magnetic_variation", 0);
        standin::setInt("Orlavex/fms/heading_ref", 0);
        standin::setFloat("Orlavex/fms/mag_hdg", 0);
        standin::setFloat("Orlavex/fms/mag_trk", 0);
        standin::setFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", 0);
    }
    void setMode(int selector, bool centred) {
        standin::setInt("anim/64/switch", selector);
        fms_->efis_panel_.ctr_ = centred;
    }
    // The test plays NAV 1's receiver, the simulator's navaid table left empty, so that the needles and
    // the flag stay where it puts them: tuned to the frequency, receiving a station of the simulator's
    // type (3 VOR, 4 ILS) with its course and its glide slope.
    static void receiveOnNav1(int frequency, int type) {
        standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", frequency);
        standin::setIntArray("sim/cockpit/radios/nav_type", {type, 0, 0, 0, 0, 0});
        standin::setInt("sim/cockpit2/radios/indicators/nav1_display_horizontal", 1);
        standin::setInt("sim/cockpit2/radios/indicators/nav1_display_vertical", type == 4 ? 1 : 0);
    }
    // The active route RTE 1: one waypoint `miles` true north of the aircraft, active.
    void routeNorth(double miles) {
        FlightRoute& route = route1();
        route.appendWaypoint(Corvane::Navigation::createWaypoint(gate, "FROM"));
        route.appendWaypoint(Corvane::Navigation::createWaypoint(from(gate, 0, miles), "NORTH"));
        route.setActiveWaypointIndex(1);
        activate(RouteSlot::Route1);
        fms_->page_manager_.showRoute(RouteSlot::Route1);
    }
};

// 110.30 is the received 16L localizer at the gate; 116.80 the SEA VOR.
TEST_F(NdModesTest, DeviationBarAndGlideSlopeDiamondAreFilledOnTheScaleAndOutlinedBeyond) {
    setMode(0, false);
    receiveOnNav1(11030, 4);
    standin::step(1);
    ASSERT_TRUE(fms_->radios_.nav1ReceivesIls());
    const struct {
        float dots;
        bool filled;
    } cases[] = {{1.0f, true}, {1.48f, true}, {1.49f, false}, {-1.49f, false}, {-0.5f, true}};
    for (const auto& c : cases) {
        standin::setFloat("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot", c.dots);
        standin::setFloat("sim/cockpit2/radios/indicators/nav1_vdef_dots_pilot", c.dots);
        const standin::Picture app = drawDisplay("app-deviation-" + std::to_string(c.dots));
        // The bar 43 pixels a dot across, 52 to 135 high; the diamond 32 pixels a dot down from 100.
        const float barLeft = 246 + 43 * c.dots, diamondY = 100 - 32 * c.dots;
        EXPECT_EQ(colourNear(app, barLeft + 4, 120, magenta, 1) > 0, c.filled) << c.dots;
        EXPECT_GT(colourNear(app, barLeft, 120, magenta, 1), 0) << c.dots;
        EXPECT_EQ(colourNear(app, 470, diamondY, magenta, 1) > 0, c.filled) << c.dots;
        EXPECT_GT(colourNear(app, 464, diamondY, magenta, 1), 0) << c.dots;
    }
    // On a VOR frequency the course pointer and the glide-slope scale stay, the bar and diamond go.
    receiveOnNav1(11680, 3);
    standin::setFloat("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot", 1);
    standin::setFloat("sim/cockpit2/radios/indicators/nav1_vdef_dots_pilot", 1);
    const standin::Picture vorTuned = drawDisplay("app-on-a-vor");
    EXPECT_EQ(testkit::countNear(vorTuned, {270, 52, 330, 136}, magenta, 40), 0);
    EXPECT_EQ(testkit::countNear(vorTuned, {455, 40, 485, 160}, magenta, 40), 0);
    EXPECT_GT(colourNear(vorTuned, 250, 300, magenta, 1), 0) << "course line";
    EXPECT_GT(colourNear(vorTuned, 470, 100, white, 1), 0) << "glide-slope scale";
    EXPECT_GT(colourNear(vorTuned, 474, 164, white, 1), 0) << "its top dot";
}

// The simulator's own receivers on the KGEG ILS 21 (111.10), the aircraft on its extended centreline:
// 14.5 NM from the glide slope's antenna it is beyond the slope's 10 NM, and 2,500 ft below its path. The
// localizer's bar shows; the glide slope's scale and dots stay, its diamond goes. Inside 10 NM the
// diamond comes back, at its stop above the scale's centre.
TEST_F(NdModesTest, TheGlideSlopesDiamondShowsOnlyWhileItsSignalIsReceived) {
    ASSERT_GT(standin::loadNavaids(aircraft_.pluginPath("navdata/Navaids.txt")), 0);
    float latitude = 47.6f, longitude = -117.5f, slopeLatitude = 0, slopeLongitude = 0, slopeHeight = 0,
          course = 0;
    int frequency = 11110;
    const XPLMNavRef slope =
        XPLMFindNavAid(nullptr, "ISKE", &latitude, &longitude, &frequency, xplm_Nav_GlideSlope);
    ASSERT_NE(slope, XPLM_NAV_NOT_FOUND);
    XPLMGetNavAidInfo(slope, nullptr, &slopeLatitude, &slopeLongitude, &slopeHeight, nullptr, &course,
                      nullptr, nullptr, nullptr);
    setMode(0, false);
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11110);
    standin::setFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", course);
    const LatLonPair antenna = LatLonPair::fromDegrees(slopeLatitude, slopeLongitude);
    const double groundFt = slopeHeight / 0.3048;
    const struct {
        double outNm, heightAboveGroundFt;
        bool diamond;
    } cases[] = {{14.5, 4500 - groundFt, false}, {8.0, 1000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.outNm) + " NM out");
        const LatLonPair where = from(antenna, course + 180.0, c.outNm);
        standin::setDouble("sim/flightmodel/position/latitude", where.lat_.degrees());
        standin::setDouble("sim/flightmodel/position/longitude", where.lon_.degrees());
        standin::setDouble("sim/flightmodel/position/elevation", (groundFt + c.heightAboveGroundFt) * 0.3048);
        const standin::Picture app = drawDisplay("app-glide-slope-" + std::to_string(int(c.outNm)) + "nm");
        ASSERT_TRUE(fms_->radios_.nav1ReceivesIls());
        EXPECT_GT(testkit::countNear(app, {240, 52, 260, 136}, magenta, 40), 0) << "the localizer's bar";
        EXPECT_GT(colourNear(app, 470, 100, white, 1), 0) << "the glide slope's scale";
        EXPECT_GT(colourNear(app, 474, 36, white, 1), 0) << "its lowest dot";
        // Far below the path the diamond (the path) lies at its stop, 2.5 dots (80 pixels) above the centre.
        EXPECT_EQ(testkit::countNear(app, {455, 10, 485, 200}, magenta, 40) > 0, c.diamond);
        EXPECT_EQ(colourNear(app, 464, 180, magenta, 2) > 0, c.diamond);
    }
}

TEST_F(NdModesTest, TheCentredVorShowsToAndFromByItsTriangle) {
    setMode(1, true);
    receiveOnNav1(11680, 3);
    standin::setFloat("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot", 2); // the bar out of the way
    standin::step(1);
    ASSERT_TRUE(fms_->radios_.nav1ReceivesVor());
    standin::setInt("sim/cockpit/radios/nav1_fromto", 1);
    const standin::Picture to = drawDisplay("vor-centred-to");
    EXPECT_GT(colourNear(to, 250, 251, white, 1), 0);
    EXPECT_EQ(colourNear(to, 250, 149, white, 1), 0);
    EXPECT_GT(testkit::inkCount(to, {378, 50, 400, 67}), 0) << "TO";
    standin::setInt("sim/cockpit/radios/nav1_fromto", 2);
    const standin::Picture away = drawDisplay("vor-centred-from");
    EXPECT_EQ(colourNear(away, 250, 251, white, 1), 0);
    EXPECT_GT(colourNear(away, 250, 149, white, 1), 0);
    EXPECT_GT(testkit::inkCount(away, {400, 50, 420, 67}), 0) << "FROM is longer";
    standin::setInt("sim/cockpit/radios/nav1_fromto", 0);
    const standin::Picture none = drawDisplay("vor-centred-no-flag");
    EXPECT_EQ(colourNear(none, 250, 251, white, 1) + colourNear(none, 250, 149, white, 1), 0);
}

// The map is true north up inside the scale's frame: a magnetic scale turns it back by the variation.
TEST_F(NdModesTest, TheMapTurnsByTheTrackOfItsReference) {
    routeNorth(20);
    const struct {
        bool centred;
        int reference;
        float track, variation;
        double turn; // the map's turn, counter-clockwise
    } cases[] = {
        {false, 1, 0, 0, 0},   {false, 1, 30, 0, 30}, {false, 0, 10, 0, 10},
        {false, 0, 10, 10, 0}, {true, 1, 30, 5, 30},  {true, 0, 20, -10, 30},
    };
    for (const auto& c : cases) {
        setMode(2, c.centred);
        standin::setInt("Orlavex/fms/heading_ref", c.reference);
        standin::setFloat(c.reference == 1 ? "Orlavex/fms/true_trk" : "Orlavex/fms/mag_trk", c.track);
        standin::setFloat("sim/flightmodel/position/magnetic_variation", c.variation);
        const std::string name = "map-turned-" + std::to_string(c.centred) + "-" +
                                 std::to_string(c.reference) + "-" + std::to_string(int(c.track)) + "-" +
                                 std::to_string(int(c.variation));
        const standin::Picture map = drawDisplay(name);
        // 20 NM is 157 pixels expanded (314 a range of 40), 160 centred (320).
        const double pixels = c.centred ? 160 : 157, aircraftY = c.centred ? 200 : 93.5;
        const double x = 250 - pixels * std::sin(c.turn * pi / 180),
                     y = aircraftY + pixels * std::cos(c.turn * pi / 180);
        // The star stays upright: its right arm runs level from its point.
        EXPECT_GT(colourNear(map, float(std::trunc(x) + 8), float(std::trunc(y)), magenta, 1), 0) << name;
    }
}

TEST_F(NdModesTest, AtMostAHundredNearbySymbolsAndNoWaypointsFromEightyMiles) {
    setMode(2, false);
    EfisControlPanel& efis = fms_->efis_panel_;
    efis.sta_ = efis.arpt_ = efis.wpt_ = true;
    const LatLonPair stationSpot = from(gate, 0, 10), airportSpot = from(gate, 45, 10),
                     waypointSpot = from(gate, 315, 10);
    const Navaid station("STN", stationSpot.lat_, stationSpot.lon_, 116000, false, true, false, true,
                         units::NauticalMiles(130), units::Feet(0), false, "", "");
    Airport airport("KAPT", airportSpot.lat_, airportSpot.lon_, {}, {}, {}, units::Metres(3000), "", "");
    auto keep = [&](auto& range, auto& origin) {
        range = efis.rangeNm();
        origin = gate;
    };
    auto draw = [&](std::size_t stations, const std::string& name) {
        gauge_->nearby_navaids_.assign(stations, station);
        gauge_->nearby_airports_.assign(1, airport);
        gauge_->nearby_waypoints_.assign(1, Corvane::Navigation::createWaypoint(waypointSpot, "WPTXX"));
        keep(gauge_->nearby_navaids_range_, gauge_->nearby_navaids_origin_);
        keep(gauge_->nearby_airports_range_, gauge_->nearby_airports_origin_);
        keep(gauge_->nearby_waypoints_range_, gauge_->nearby_waypoints_origin_);
        return drawDisplay(name);
    };
    auto airportDrawn = [&](const standin::Picture& picture) {
        const MapPoint map = gauge_->projection_.projectPosition(airportSpot);
        return colourNear(picture, float(std::trunc(map.x + 250) + 4), float(std::trunc(map.y + 93.5)), cyan,
                          1) > 0;
    };
    auto waypointDrawn = [&](const standin::Picture& picture) {
        const MapPoint map = gauge_->projection_.projectPosition(waypointSpot);
        return colourNear(picture, float(std::trunc(map.x + 250)), float(std::trunc(map.y + 93.5) + 4), cyan,
                          1) > 0;
    };
    // 98 stations, the airport and the waypoint: 100, all drawn.
    const standin::Picture hundred = draw(98, "map-nearby-100");
    EXPECT_FALSE(gauge_->excess_data_);
    EXPECT_TRUE(airportDrawn(hundred));
    EXPECT_TRUE(waypointDrawn(hundred));
    // One more station: the waypoint, last in the order, is left out and EXCESS DATA shows.
    const standin::Picture excess = draw(99, "map-nearby-101");
    EXPECT_TRUE(gauge_->excess_data_);
    EXPECT_TRUE(airportDrawn(excess));
    EXPECT_FALSE(waypointDrawn(excess));
    EXPECT_GT(testkit::countNear(excess, {10, 135, 120, 152}, amber, 40), 0) << "EXCESS DATA";
    const standin::Picture budget = draw(100, "map-nearby-102");
    EXPECT_FALSE(airportDrawn(budget));
    // At 80 NM the waypoints are neither drawn nor counted.
    standin::setInt("anim/65/switch", 3);
    const standin::Picture wide = draw(99, "map-nearby-80nm");
    EXPECT_FALSE(gauge_->excess_data_);
    EXPECT_TRUE(airportDrawn(wide));
    EXPECT_FALSE(waypointDrawn(wide));
}

// In the descent the pointer stands 40 pixels a 400 ft of error below the centre when above the path.
TEST_F(NdModesTest, TheVerticalDeviationScaleInTheDescent) {
    setMode(2, false);
    performanceState().setVnavPhase(VnavPhase::Descent);
    const struct {
        double errorFt;
        float pointerY;
        bool text;
        int textY;
    } cases[] = {
        {300, 88.5f, true, 53}, {-300, 148.5f, true, 163}, {15, 117, false, 0}, {-900, 158.5f, true, 163}};
    for (const auto& c : cases) {
        performanceState().setVerticalTrackError(c.errorFt);
        const standin::Picture descent =
            drawDisplay("map-vertical-deviation-" + std::to_string(int(c.errorFt)));
        EXPECT_GT(colourNear(descent, 461, c.pointerY, magenta, 1), 0) << c.errorFt;
        EXPECT_GT(colourNear(descent, 457, 118.5f, white, 1), 0) << c.errorFt;
        // White text right of the scale's line, whatever the pointer's magenta.
        auto textAt = [&](int baseline) {
            return testkit::countNear(descent, {461, baseline, 490, baseline + 12}, white, 40);
        };
        if (c.text) {
            EXPECT_GT(textAt(c.textY), 0) << c.errorFt;
            EXPECT_EQ(textAt(c.textY == 53 ? 163 : 53), 0) << c.errorFt;
        } else {
            EXPECT_EQ(textAt(53) + textAt(163), 0);
        }
    }
    performanceState().setVnavPhase(VnavPhase::Cruise);
    const standin::Picture cruise = drawDisplay("map-vertical-deviation-cruise");
    EXPECT_EQ(testkit::inkCount(cruise, {448, 70, 480, 165}), 0);
}

// A deviation of five digits is drawn whole, inside the display's right edge: as many pixels, as wide,
// as the same text drawn alone in the middle of the display.
TEST_F(NdModesTest, AFiveDigitVerticalDeviationIsDrawnWhole) {
    setMode(2, false);
    performanceState().setVnavPhase(VnavPhase::Descent);
    performanceState().setVerticalTrackError(10275);
    const standin::Picture descent = drawDisplay("map-vertical-deviation-10275");
    const standin::Picture alone =
        expectedTexts("vertical-deviation-10270", {{"10270", 200, 53, false, NdColours::white}});
    const testkit::PixelBox band = {380, 50, 500, 68};
    const testkit::PixelBox text = testkit::inkBounds(descent, band);
    const testkit::PixelBox whole = testkit::inkBounds(alone, {150, 50, 300, 68});
    EXPECT_EQ(text.right - text.left, whole.right - whole.left);
    EXPECT_LT(text.right, 500);
    EXPECT_GE(text.left, 400);
    EXPECT_EQ(testkit::inkCount(descent, band), testkit::inkCount(alone, {150, 50, 300, 68}));
}

// Every mode, expanded and centred, aligned and not, on one sheet for a person to look at.
// The track or heading readout stands inside its box, clear of the box's bottom line.
TEST_F(NdModesTest, TheReadoutStandsInsideItsBox) {
    standin::setFloat("Orlavex/fms/mag_trk", 288);
    standin::setFloat("Orlavex/fms/mag_hdg", 288);
    const struct {
        int mode;
        bool centred;
        int boxBottom; // the box runs 20 pixels up from here, 235 to 270 across
    } cases[] = {{2, false, 415}, {2, true, 370}, {0, false, 415}, {1, true, 370}};
    for (const auto& c : cases) {
        setMode(c.mode, c.centred);
        const std::string name = "readout-" + std::to_string(c.mode) + "-" + std::to_string(c.centred);
        const standin::Picture picture = drawDisplay(name);
        // Between the box and the compass below it, beside the heading pointer.
        EXPECT_EQ(testkit::inkCount(picture, {236, c.boxBottom - 7, 244, c.boxBottom - 1}) +
                      testkit::inkCount(picture, {257, c.boxBottom - 7, 269, c.boxBottom - 1}),
                  0)
            << name << " below";
        EXPECT_GT(testkit::countNear(picture, {238, c.boxBottom + 2, 268, c.boxBottom + 19}, white, 60), 20)
            << name;
    }
}

TEST_F(NdModesTest, ContactSheetOfEveryMode) {
    routeNorth(15);
    EfisControlPanel& efis = fms_->efis_panel_;
    efis.sta_ = efis.wpt_ = efis.arpt_ = efis.data_ = efis.pos_ = efis.wxr_ = true;
    receiveOnNav1(11030, 4);
    standin::setFloat("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot", 0.5f);
    standin::setFloat("sim/cockpit2/radios/indicators/nav1_vdef_dots_pilot", -0.5f);
    standin::step(1);
    testkit::ContactSheet sheet(4, "The navigation display in every mode, expanded and centred");
    sheet.addNote(
        "A route north of the aircraft, 15 NM out; every map option on, NAV1 on an ILS half a dot off. "
        "First two rows with the IRS in NAV, the last two while it aligns.");
    const char* const modes[] = {"APP", "VOR", "MAP", "PLAN"};
    for (IrsState state : {IrsState::Nav, IrsState::Aligning})
        for (int selector : {0, 1, 2, 3})
            for (bool centred : {false, true}) {
                fms_->irs_.state_ = state;
                setMode(selector, centred);
                const std::string name = "mode-" + std::to_string(selector) + (centred ? "-ctr" : "") +
                                         "-state-" + std::to_string(static_cast<int>(state));
                const standin::Picture picture = drawDisplay(name);
                EXPECT_GT(testkit::inkCount(picture, {0, 0, 500, 450}), 500) << name;
                sheet.add(picture, std::string(modes[selector]) + (centred ? " centred" : " expanded") +
                                       (state == IrsState::Nav ? ", IRS in NAV" : ", IRS aligning"));
            }
    std::vector<testkit::PixelBox> tiles;
    testkit::savePicture("nd-modes-contact-sheet", sheet.compose(&tiles));
    ASSERT_EQ(tiles.size(), 16u);
    EXPECT_EQ(tiles.front().right - tiles.front().left, 500);
    EXPECT_EQ(tiles.front().top - tiles.front().bottom, 450);
}

} // namespace
} // namespace ndtest
