// The tuned stations on the map: their symbols by their VOR and DME flags, the selected course through
// a station tuned by hand both ways with its labels, and the POS lines with the radial the aircraft
// is on.
#include "NdGaugeFixture.h"

#include "nav/LatLonPair.h"

using namespace VorlundQ8;
namespace colour = VorlundQ8::NdColours;
using Corvane::Navigation::LatLonPair;

namespace ndtest {
namespace {

const LatLonPair gate = LatLonPair::fromDegrees(47.449, -122.3093);

class NdNearbySymbolsTest : public NdGaugeTest {
protected:
    void SetUp() override {
        NdGaugeTest::SetUp();
        makeGauge();
        fms_->irs_.gps_position_ = fms_->irs_.radio_position_ = fms_->irs_.inertial_position_ = gate;
        standin::setInt("anim/65/switch", 2); // 40 NM: 7.85 pixels a mile expanded
        standin::setFloat("sim/flightmodel/position/magnetic_variation", 0);
        // NAV1 tuned by hand, 10 NM north, with a course of 270 entered.
        const LatLonPair north = Corvane::Navigation::destinationPoint(gate, 0.0, units::NauticalMiles(10));
        TunedStation& station = fms_->radios_.nav1_station_;
        station.ident_ = "NTH";
        station.latitude_deg_ = static_cast<float>(north.latitude().degrees());
        station.longitude_deg_ = static_cast<float>(north.longitude().degrees());
        station.vor_ = station.dme_ = true;
        fms_->radios_.nav1_mode_ = TuningMode::Manual;
        fms_->radios_.nav1_course_manual_ = true;
        standin::setFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", 270);
    }
    standin::Picture symbols(const std::string& name) {
        return drawLayer(name, [](LayerGauge& gauge) {
            gauge.configureMapProjection(false);
            gauge.drawMapSymbols(false, 0);
            gauge.drawMapSymbolLabels(false, 0);
        });
    }
    // The station's pixel, about 78 pixels above the aircraft.
    MapPoint stationMap() const {
        return gauge_->projection_.projectPosition(LatLonPair::fromDegrees(
            fms_->radios_.nav1_station_.latitude_deg_, fms_->radios_.nav1_station_.longitude_deg_));
    }
    int stationX() const { return static_cast<int>(stationMap().x + 250); }
    int stationY() const { return static_cast<int>(stationMap().y + 93.5); }
};

TEST_F(NdNearbySymbolsTest, AStationTunedByHandShowsItsCourseBothWaysWithLabels) {
    const standin::Picture picture = symbols("nearby-course-270");
    const int x = stationX(), y = stationY();
    // Hexagon (DME) and ears (VOR) in green.
    EXPECT_GT(colourNear(picture, x + 6, y + 3.5f, green, 1), 0) << "hexagon";
    EXPECT_GT(colourNear(picture, x, y - 15, green, 1), 0) << "ear";
    // The course line west and east, dashed: about half of it lit.
    int lit = 0;
    for (int dx = 30; dx < 190; ++dx)
        lit += colourNear(picture, float(x - dx), float(y), green, 1) > 0;
    EXPECT_NEAR(lit / 160.0, 0.5, 0.12);
    EXPECT_GT(testkit::countNear(picture, {x + 30, y - 2, x + 190, y + 3}, green, 40), 40);
    // Labels: the ident, "270" a ninth of the way west, "090" a ninth east; no POS layer.
    const MapPoint west = gauge_->projection_.projectPosition(Corvane::Navigation::destinationPoint(
        LatLonPair::fromDegrees(fms_->radios_.nav1_station_.latitude_deg_,
                                fms_->radios_.nav1_station_.longitude_deg_),
        1.5 * pi, units::NauticalMiles(80)));
    const int westX = static_cast<int>((static_cast<int>(west.x + 250) + 8 * x) / 9.0);
    const MapPoint east = gauge_->projection_.projectPosition(Corvane::Navigation::destinationPoint(
        LatLonPair::fromDegrees(fms_->radios_.nav1_station_.latitude_deg_,
                                fms_->radios_.nav1_station_.longitude_deg_),
        0.5 * pi, units::NauticalMiles(80)));
    const int eastX = static_cast<int>((static_cast<int>(east.x + 250) + 8 * x) / 9.0);
    const standin::Picture expected =
        expectedTexts("nearby-course-270", {{"NTH", x + 15, y - 10, false, colour::green},
                                            {"270", westX, y, false, colour::green},
                                            {"090", eastX, y, false, colour::green}});
    // The ident above the course line, the course labels standing on it.
    EXPECT_TRUE(testkit::sameInBox(picture, expected, {x + 14, y - 11, x + 60, y - 2}));
    EXPECT_GT(testkit::countNear(picture, {westX, y + 3, westX + 25, y + 13}, green, 40), 10);
    EXPECT_GT(testkit::countNear(picture, {eastX - 1, y + 3, eastX + 25, y + 13}, green, 40), 10);
}

TEST_F(NdNearbySymbolsTest, FlagsTuningAndPositionLayerChooseWhatIsDrawn) {
    TunedStation& station = fms_->radios_.nav1_station_;
    // No DME: no hexagon; tuned automatically: no course line.
    station.dme_ = false;
    fms_->radios_.nav1_mode_ = TuningMode::Auto;
    const standin::Picture automatic = symbols("nearby-auto-no-dme");
    const int x = stationX(), y = stationY();
    EXPECT_EQ(colourNear(automatic, x + 6, y + 3.5f, green, 1), 0);
    EXPECT_GT(colourNear(automatic, x, y - 15, green, 1), 0);
    EXPECT_EQ(testkit::countNear(automatic, {x - 190, y - 2, x - 30, y + 3}, green, 40), 0);
    // POS on: the GPS circle at the aircraft, a green line to the station, the radial it is on (true,
    // whatever the variation), while NAV1 receives it and the FMS updates from the radios.
    fms_->efis_panel_.pos_ = true;
    fms_->irs_.gps_nav_ = false;
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11680);
    standin::setIntArray("sim/cockpit/radios/nav_type", {3, 0, 0, 0, 0, 0});
    standin::setInt("sim/cockpit/radios/nav1_has_dme", 1);
    standin::setFloat("sim/flightmodel/position/magnetic_variation", 15);
    const standin::Picture position = symbols("nearby-position");
    EXPECT_GT(colourNear(position, 255, 93.5f, white, 1), 0) << "GPS circle";
    EXPECT_GT(colourNear(position, 250, 130, green, 1), 0) << "line to the station";
    const int midY = static_cast<int>((93 + y) * 0.5);
    const int midX = static_cast<int>((250 + x) * 0.5);
    // The true course from the station (as its record keeps it) to the aircraft, truncated: 179.99 is 179.
    const double radial =
        LatLonPair::fromDegrees(station.latitude_deg_, station.longitude_deg_).courseTo(gate).degrees();
    ASSERT_NEAR(radial, 180, 0.1);
    const std::string label = "R-" + std::to_string(static_cast<int>(radial));
    const standin::Picture expected =
        expectedTexts("nearby-radial", {{label, midX, midY, false, colour::green}});
    EXPECT_TRUE(testkit::sameInBox(position, expected, {253, midY - 14, 300, midY + 1}));
    // The station no longer received: no line and no radial from a radio position the FMS no longer
    // updates; the station stays.
    standin::setIntArray("sim/cockpit/radios/nav_type", {0, 0, 0, 0, 0, 0});
    standin::setInt("sim/cockpit/radios/nav1_has_dme", 0);
    const standin::Picture lost = symbols("nearby-position-lost");
    EXPECT_EQ(colourNear(lost, 250, 130, green, 1), 0) << "line to the station";
    EXPECT_EQ(testkit::countNear(lost, {253, midY - 14, 300, midY + 1}, green, 40), 0) << "radial";
    EXPECT_GT(colourNear(lost, x, y - 15, green, 1), 0) << "the station";
    // A record without a position draws nothing of it.
    station.latitude_deg_ = TunedStation::kUnknownPosition;
    const standin::Picture unknown = symbols("nearby-unknown-station");
    EXPECT_EQ(testkit::countNear(unknown, {0, 100, 500, 450}, green, 40), 0);
}

} // namespace
} // namespace ndtest
