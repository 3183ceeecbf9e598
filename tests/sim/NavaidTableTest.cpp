// The simulator's navaid table: loading a navigation data folder's navaids with the simulator's
// types, its ILSs fitted to their runways, its nearest-navaid look-up, and its receivers listening on
// the tuned frequencies: reception by range and sight, bearings and slant distances, a VOR's bar and
// flag against the course set, a localizer's and a glide slope's needles; and the terrain of its
// airports.
#include "tests/kit/SimTest.h"

#include "simapi/Api.h"

#include <cmath>
#include <string>

namespace {

const std::string sampleNavaids = std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/Navaids.txt";

constexpr double pi = 3.14159265358979323846;
constexpr double feetPerNm = 1852.0 / 0.3048;

struct Point {
    double latitude, longitude;
};

// Along a great circle, as a chart would give it: `course` degrees true, `distance` NM.
Point destination(Point from, double course, double distance) {
    const double d = distance / 3440.065, c = course * pi / 180.0;
    const double phi1 = from.latitude * pi / 180.0, lambda1 = from.longitude * pi / 180.0;
    const double phi2 = std::asin(std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(c));
    const double lambda2 = lambda1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(phi1),
                                                std::cos(d) - std::sin(phi1) * std::sin(phi2));
    return {phi2 * 180.0 / pi, lambda2 * 180.0 / pi};
}

double distanceBetween(Point from, Point to) {
    const double phi1 = from.latitude * pi / 180.0, phi2 = to.latitude * pi / 180.0;
    const double dPhi = phi2 - phi1, dLambda = (to.longitude - from.longitude) * pi / 180.0;
    const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
                     std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    return 2.0 * 3440.065 * std::asin(std::sqrt(a));
}

double courseBetween(Point from, Point to) {
    const double phi1 = from.latitude * pi / 180.0, phi2 = to.latitude * pi / 180.0;
    const double dLambda = (to.longitude - from.longitude) * pi / 180.0;
    const double course =
        std::atan2(std::sin(dLambda) * std::cos(phi2),
                   std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    return std::fmod(course * 180.0 / pi + 360.0, 360.0);
}

class NavaidTableTest : public testkit::SimTest {
protected:
    struct Found {
        int type = xplm_Nav_Unknown;
        float latitude = 0, longitude = 0;
        int frequency = 0;
        std::string id;
    };
    static Found find(const char* id, int types, float* latitude = nullptr, float* longitude = nullptr,
                      int* frequency = nullptr) {
        Found found;
        const XPLMNavRef ref = XPLMFindNavAid(nullptr, id, latitude, longitude, frequency, types);
        if (ref == XPLM_NAV_NOT_FOUND)
            return found;
        char text[32] = {};
        XPLMGetNavAidInfo(ref, &found.type, &found.latitude, &found.longitude, nullptr, &found.frequency,
                          nullptr, text, nullptr, nullptr);
        found.id = text;
        return found;
    }
    static void placeAircraft(double latitude, double longitude) {
        standin::setDouble("sim/flightmodel/position/latitude", latitude);
        standin::setDouble("sim/flightmodel/position/longitude", longitude);
    }
    static void placeAircraft(Point where, double heightFt) {
        placeAircraft(where.latitude, where.longitude);
        standin::setDouble("sim/flightmodel/position/elevation", heightFt * 0.3048);
    }
    struct Needles {
        int type, flag;
        float horizontalDots, verticalDots;
        // The flags beside the needles: the course and the glide slope received.
        int courseReceived, glideSlopeReceived;
    };
    static Needles nav1() {
        return {standin::getIntArray("sim/cockpit/radios/nav_type")[0],
                standin::getInt("sim/cockpit/radios/nav1_fromto"),
                standin::getFloat("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot"),
                standin::getFloat("sim/cockpit2/radios/indicators/nav1_vdef_dots_pilot"),
                standin::getInt("sim/cockpit2/radios/indicators/nav1_display_horizontal"),
                standin::getInt("sim/cockpit2/radios/indicators/nav1_display_vertical")};
    }
    static std::string text(const std::string& dataref) {
        const std::string bytes = standin::getBytes(dataref);
        return bytes.substr(0, bytes.find('\0'));
    }
};

TEST_F(NavaidTableTest, SampleNavaidsGetTheSimulatorsTypesAndUnits) {
    ASSERT_GT(standin::loadNavaids(sampleNavaids), 42); // 42 lines, VORs and ILSs with DME twice
    const struct {
        const char* id;
        int type;
        int frequency;
    } cases[] = {
        {"SEA", xplm_Nav_VOR, 11680},  {"SEA", xplm_Nav_DME, 11680},  // VOR/DME: two entries
        {"PWT", xplm_Nav_DME, 11040},  {"PWT", xplm_Nav_VOR, 0},      // stand-alone DME only
        {"MQ", xplm_Nav_NDB, 338},                                    // NDBs in kHz
        {"ISNQ", xplm_Nav_ILS, 11030}, {"ISNQ", xplm_Nav_DME, 11030}, // ILS/DME
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.type));
        const Found found = find(c.id, c.type);
        EXPECT_EQ(found.frequency, c.frequency);
        EXPECT_EQ(found.type, c.frequency ? c.type : xplm_Nav_Unknown);
    }
    const Found sea = find("SEA", xplm_Nav_VOR);
    EXPECT_FLOAT_EQ(sea.latitude, 47.4354f);
    EXPECT_FLOAT_EQ(sea.longitude, -122.3097f);
}

TEST_F(NavaidTableTest, LinesThatDoNotParseAreSkippedAndAMissingFileIsReported) {
    const std::string file =
        aircraft_.write("Navaids.txt", "AAA,GOOD,113.00,1,0,130,10.0,20.0,100,XX,0\n"
                                       "BBB,SHORT,113.00,1,0\n"
                                       "CCC,NOT A NUMBER,11x.00,1,0,130,10.0,20.0,100,XX,0\n"
                                       "DDD,NO PLACE,113.00,1,0,130,95.0,20.0,100,XX,0\n"
                                       "EEE,GOOD TOO,380,0,0,50,10.0,20.0,100,XX,0\n");
    EXPECT_EQ(standin::loadNavaids(file), 2);
    EXPECT_EQ(standin::navaidCount(), 2u);
    EXPECT_EQ(standin::loadNavaids(aircraft_.pluginPath("none/Navaids.txt")), -1);
}

// Two stations on one frequency either side of the antimeridian: the great-circle rule finds the one
// a few miles away, not the one a flat-map distance would pick.
TEST_F(NavaidTableTest, LookUpTakesTheNearestByGreatCircleOrTheLastWithoutAPosition) {
    standin::addNavaid({xplm_Nav_VOR, 0.0f, 179.9f, 0, 11500, 0, "EAST", "EAST", "", 0});
    standin::addNavaid({xplm_Nav_VOR, 0.0f, 170.0f, 0, 11500, 0, "WEST", "WEST", "", 0});
    standin::addNavaid({xplm_Nav_VOR, 0.0f, 179.95f, 0, 11600, 0, "OTHER", "OTHER", "", 0});
    float latitude = 0.0f, longitude = -179.9f;
    int frequency = 11500;
    EXPECT_EQ(find(nullptr, xplm_Nav_VOR, &latitude, &longitude, &frequency).id, "EAST");
    EXPECT_EQ(find(nullptr, xplm_Nav_VOR, nullptr, nullptr, &frequency).id, "WEST");
    EXPECT_EQ(find("", xplm_Nav_VOR, &latitude, &longitude).id, "OTHER");
    EXPECT_EQ(find("ES", xplm_Nav_VOR | xplm_Nav_DME, &latitude, &longitude).id, "WEST");
    EXPECT_EQ(find(nullptr, xplm_Nav_NDB).type, xplm_Nav_Unknown);
}

TEST_F(NavaidTableTest, ReceiversTakeInTheNearestStationInRangeOnTheirFrequency) {
    standin::loadNavaids(sampleNavaids);
    standin::addNavaid({xplm_Nav_VOR, 47.5f, -122.3f, 0, 11500, 0, "NOD", "NO DME", "", 100});
    standin::setFloat("sim/flightmodel/position/magnetic_variation", -15.5f);
    const struct {
        const char* where;
        double latitude, longitude;
        int frequency; // 10 kHz units
        int type;
        const char* id;
        int hasDme;
        double bearing; // magnetic, degrees
    } cases[] = {
        {"VOR/DME south of KSEA", 47.4490, -122.3093, 11680, 3, "SEA", 1, 180.9 - 15.5},
        {"nearer end's ILS", 47.4490, -122.3093, 11030, 4, "IBEJ", 1, 0.0},
        {"stand-alone DME", 47.4490, -122.3093, 10960, 13, "TCM", 1, 0.0},
        {"VOR without DME", 47.4490, -122.3093, 11500, 3, "NOD", 0, 0.0},
        {"PAE within its 40 NM", 47.4490, -122.3093, 11060, 3, "PAE", 1, 0.0},
        {"PAE beyond its 40 NM", 46.9, -122.9, 11060, 0, "", 0, 0.0},
        {"nothing on the frequency", 47.4490, -122.3093, 11520, 0, "", 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        placeAircraft(c.latitude, c.longitude);
        standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", c.frequency);
        standin::step(1);
        EXPECT_EQ(standin::getIntArray("sim/cockpit/radios/nav_type")[1], c.type);
        EXPECT_EQ(text("sim/cockpit2/radios/indicators/nav2_nav_id"), c.id);
        EXPECT_EQ(standin::getInt("sim/cockpit/radios/nav2_has_dme"), c.hasDme);
        EXPECT_EQ(standin::getFloat("sim/cockpit2/radios/indicators/nav2_dme_distance_nm") > 0,
                  c.hasDme == 1);
        if (c.bearing != 0.0) {
            EXPECT_NEAR(standin::getFloat("sim/cockpit2/radios/indicators/nav2_bearing_deg_mag"), c.bearing,
                        0.5);
        }
    }
}

// The DME receiver flags its station beside the distance: none on a frequency without a DME, or out of
// the DME's own range.
TEST_F(NavaidTableTest, AdfAndDmeReceiversListenToo) {
    standin::loadNavaids(sampleNavaids);
    placeAircraft(47.4490, -122.3093);
    standin::setInt("sim/cockpit2/radios/actuators/adf1_frequency_hz", 362);
    standin::setInt("sim/cockpit2/radios/actuators/dme_frequency_hz", 11680);
    standin::step(1);
    EXPECT_EQ(standin::getIntArray("sim/cockpit/radios/nav_type")[2], 2);
    EXPECT_EQ(text("sim/cockpit2/radios/indicators/adf1_nav_id"), "TW");
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/radios/indicators/dme_dme_distance_nm"), 0.82, 0.05);
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/indicators/dme_has_dme"), 1);
    const struct {
        const char* what;
        int frequency;
        double latitude;
        int received;
    } cases[] = {
        {"nothing on 115.20", 11520, 47.449, 0},
        {"PAE 19 NM off, in its 40 NM", 11060, 47.6, 1},
        {"PAE 43 NM off, beyond them", 11060, 47.2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::setInt("sim/cockpit2/radios/actuators/dme_frequency_hz", c.frequency);
        placeAircraft(c.latitude, -122.3093);
        standin::step(1);
        EXPECT_EQ(standin::getInt("sim/cockpit2/radios/indicators/dme_has_dme"), c.received);
        EXPECT_EQ(standin::getFloat("sim/cockpit2/radios/indicators/dme_dme_distance_nm") > 0,
                  c.received == 1);
    }
}

// A VOR's bar shows the course set against the radial the aircraft is on, 5 degrees a dot to its stop at
// 2.5, positive when the course lies to the right; FROM on the radials within 90 degrees of the course,
// TO on the others, so that the flag turns over across the radial square to the course. Radials and
// the course are magnetic by the aircraft's variation.
TEST_F(NavaidTableTest, AVorsBarAndFlagFollowTheCourseSetAgainstTheRadialFlown) {
    standin::loadNavaids(sampleNavaids);
    standin::setFloat("sim/flightmodel/position/magnetic_variation", -15.5f);
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11680);
    const Point sea{47.4354, -122.3097};
    const struct {
        float course;
        double radial; // magnetic, where the aircraft is
        int flag;
        float dots;
    } cases[] = {
        {90, 90, 2, 0.0f},   {90, 80, 2, 2.0f},   {90, 100, 2, -2.0f}, {90, 57, 2, 2.5f}, // 33 degrees off
        {90, 270, 1, 0.0f},  {90, 260, 1, -2.0f}, {90, 280, 1, 2.0f},  {90, 175, 2, -2.5f},
        {90, 185, 1, -2.5f}, {350, 0, 2, -2.0f},  {10, 355, 2, 2.5f},  {0, 170, 1, -2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("course " + std::to_string(c.course) + ", radial " + std::to_string(c.radial));
        standin::setFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", c.course);
        placeAircraft(destination(sea, c.radial + 15.5, 20.0), 12000.0);
        standin::step(1);
        const Needles needles = nav1();
        EXPECT_EQ(needles.type, 3);
        EXPECT_EQ(needles.flag, c.flag);
        EXPECT_NEAR(needles.horizontalDots, c.dots, 0.01);
        EXPECT_EQ(needles.verticalDots, 0.0f) << "no glide slope";
        EXPECT_EQ(needles.courseReceived, 1);
        EXPECT_EQ(needles.glideSlopeReceived, 0);
        const standin::NavReception reception = standin::navReception(1);
        EXPECT_TRUE(reception.station && reception.course && !reception.glideSlope);
        EXPECT_NEAR(reception.courseTrueDegrees, std::fmod(c.course + 15.5, 360.0), 1e-4);
        EXPECT_NEAR(reception.deviationDots, c.dots, 0.01);
        // Right of the course line through the station, negative left: where the bar lies.
        EXPECT_NEAR(reception.rightOfCourseNm, 20.0 * std::sin((c.radial - c.course) * pi / 180.0), 0.05);
    }
}

// Reception needs range and sight: low and far the station is below the horizon; the DME measures the
// slant distance, a mile straight above the station.
TEST_F(NavaidTableTest, StationsAreReceivedInRangeAndInSightAtTheirSlantDistance) {
    standin::loadNavaids(sampleNavaids);
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11680);
    const Point sea{47.4354, -122.3097};
    const struct {
        double distanceNm, heightFt;
        int type;
        float dmeNm;
    } cases[] = {
        {100.0, 1000.0, 0, 0.0f},    // below the horizon: 1.23 (31.6 + 19.2) = 62 NM
        {100.0, 10000.0, 3, 100.0f}, // in sight, within its 130 NM
        {140.0, 30000.0, 0, 0.0f},   // in sight, beyond its range
        {0.0, 350.0 + feetPerNm, 3, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.distanceNm) + " NM at " + std::to_string(c.heightFt) + " ft");
        placeAircraft(destination(sea, 90.0, c.distanceNm), c.heightFt);
        standin::step(1);
        EXPECT_EQ(nav1().type, c.type);
        EXPECT_EQ(nav1().courseReceived, c.type != 0 ? 1 : 0);
        EXPECT_EQ(standin::getInt("sim/cockpit/radios/nav1_has_dme"), c.type != 0 ? 1 : 0);
        EXPECT_NEAR(standin::getFloat("sim/cockpit2/radios/indicators/nav1_dme_distance_nm"), c.dmeNm, 0.05);
        EXPECT_EQ(standin::navReception(1).station, c.type != 0);
    }
}

// An ILS takes its runway's course from Airports.txt, and the runway's glide slope is added: 3 degrees
// over the threshold at its 55 ft. On final, the localizer's bar moves 1.25 degrees a dot and the glide
// slope's diamond 0.35 degrees a dot, positive above the path; outside the localizer's sector there is
// no flag and the bar lies at its stop; without its runway a localizer shows no deviation.
TEST_F(NavaidTableTest, AnIlsGivesItsRunwaysLocalizerAndGlideSlope) {
    standin::loadNavaids(sampleNavaids);
    const Point threshold21{47.63066, -117.51811}, threshold03{47.60914, -117.54949};
    const double course = courseBetween(threshold21, threshold03);
    float latitude = 47.6f, longitude = -117.5f;
    int frequency = 11110;
    const XPLMNavRef localizer =
        XPLMFindNavAid(nullptr, "ISKE", &latitude, &longitude, &frequency, xplm_Nav_ILS);
    const XPLMNavRef slope =
        XPLMFindNavAid(nullptr, "ISKE", &latitude, &longitude, &frequency, xplm_Nav_GlideSlope);
    ASSERT_NE(localizer, XPLM_NAV_NOT_FOUND);
    ASSERT_NE(slope, XPLM_NAV_NOT_FOUND);
    float antennaLatitude = 0, antennaLongitude = 0, heading = 0, slopeLatitude = 0, slopeLongitude = 0,
          height = 0;
    XPLMGetNavAidInfo(localizer, nullptr, &antennaLatitude, &antennaLongitude, nullptr, nullptr, &heading,
                      nullptr, nullptr, nullptr);
    XPLMGetNavAidInfo(slope, nullptr, &slopeLatitude, &slopeLongitude, &height, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
    EXPECT_NEAR(heading, course, 0.2) << "the runway's course";
    EXPECT_NEAR(height, 2376 * 0.3048, 0.5);
    const Point origin{slopeLatitude, slopeLongitude};
    const Point expectedOrigin =
        destination(threshold21, course, 55.0 / std::tan(3.0 * pi / 180.0) / feetPerNm);
    EXPECT_NEAR(origin.latitude, expectedOrigin.latitude, 1e-4);
    EXPECT_NEAR(origin.longitude, expectedOrigin.longitude, 1e-4);

    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11110);
    const Point antenna{antennaLatitude, antennaLongitude};
    const struct {
        double offDegrees, aboveDegrees; // seen from the localizer's antenna and the glide slope's origin
        int flag;
        float horizontalDots, verticalDots;
    } cases[] = {
        {0.0, 0.0, 1, 0.0f, 0.0f},   {1.0, 0.0, 1, 0.8f, 0.0f}, {-2.0, 0.35, 1, -1.6f, 1.0f},
        {0.5, -0.7, 1, 0.4f, -2.0f}, {5.0, 0.0, 1, 2.5f, 0.0f}, {-40.0, 0.0, 0, -2.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offDegrees) + " degrees off, " + std::to_string(c.aboveDegrees) +
                     " above");
        // 8 NM before the origin on the approach side, off the centreline as seen from the antenna.
        const Point where =
            destination(antenna, course + 180.0 + c.offDegrees, 8.0 + distanceBetween(antenna, origin));
        const double fromOrigin = distanceBetween(origin, where);
        placeAircraft(where, 2376.0 + fromOrigin * feetPerNm * std::tan((3.0 + c.aboveDegrees) * pi / 180.0));
        standin::step(1);
        const Needles needles = nav1();
        EXPECT_EQ(needles.type, 4);
        EXPECT_EQ(needles.flag, c.flag);
        EXPECT_NEAR(needles.horizontalDots, c.horizontalDots, 0.02);
        EXPECT_NEAR(needles.verticalDots, c.verticalDots, c.flag ? 0.05 : 0.0);
        const standin::NavReception reception = standin::navReception(1);
        EXPECT_EQ(reception.course, c.flag == 1);
        EXPECT_EQ(reception.glideSlope, std::fabs(c.offDegrees) < 8.0);
        EXPECT_EQ(needles.courseReceived, c.flag == 1 ? 1 : 0);
        EXPECT_EQ(needles.glideSlopeReceived, reception.glideSlope ? 1 : 0);
        if (reception.glideSlope) {
            EXPECT_EQ(reception.glidePathDegrees, 3.0);
            EXPECT_NEAR(reception.aboveGlidePathFt,
                        fromOrigin * feetPerNm *
                            (std::tan((3.0 + c.aboveDegrees) * pi / 180.0) - std::tan(3.0 * pi / 180.0)),
                        2.0);
        }
    }

    // 14.5 NM from the glide slope's antenna, beyond its 10 NM, 2,500 ft below the path: the localizer is
    // received, the glide slope is not, and its flag says so.
    placeAircraft(destination(origin, course + 180.0, 14.5), 4500.0);
    standin::step(1);
    EXPECT_EQ(nav1().courseReceived, 1);
    EXPECT_EQ(nav1().glideSlopeReceived, 0);
    EXPECT_EQ(nav1().verticalDots, 0.0f);

    // The same localizer without its airports file: no course known, no deviation.
    standin::reset(aircraft_.config());
    const std::string lone =
        aircraft_.write("lone/Navaids.txt", "ISKE,KGEG 21 ILS,111.10,0,1,18,47.6072,-117.5523,2376,K1,0\n");
    ASSERT_EQ(standin::loadNavaids(lone), 2);
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11110);
    placeAircraft(destination(antenna, course + 180.0 + 1.0, 8.0), 4000.0);
    standin::step(1);
    EXPECT_EQ(nav1().type, 4);
    EXPECT_EQ(nav1().flag, 0);
    EXPECT_EQ(nav1().horizontalDots, 0.0f);
    EXPECT_EQ(nav1().courseReceived, 0);
    EXPECT_FALSE(standin::navReception(1).course);
}

// The terrain is the airports' ground: an airport's own within 3 NM of it, blended between them.
TEST_F(NavaidTableTest, TheTerrainIsTheGroundOfTheAirports) {
    EXPECT_EQ(standin::terrainElevationFt(47.6199, -117.5338, 99.0), 99.0) << "no airports yet";
    standin::loadNavaids(sampleNavaids);
    EXPECT_EQ(standin::terrainElevationFt(47.6199, -117.5338, 99.0), 2376.0) << "KGEG";
    EXPECT_EQ(standin::terrainElevationFt(47.6300, -117.5200, 99.0), 2376.0) << "on KGEG's runway";
    EXPECT_EQ(standin::terrainElevationFt(47.4436, -122.3006, 99.0), 433.0) << "KSEA's gate";
    const double between = standin::terrainElevationFt(47.5, -119.0, 99.0);
    EXPECT_GT(between, 21.0);
    EXPECT_LT(between, 2376.0);
    EXPECT_NEAR(standin::terrainElevationFt(47.6199, -117.59, 99.0),
                standin::terrainElevationFt(47.6199, -117.5901, 99.0), 5.0)
        << "no step at the field's edge";
}

// Tests that play the receivers themselves keep what they set while the table is empty.
TEST_F(NavaidTableTest, WithAnEmptyTableTheReceiversAreLeftToTheTest) {
    standin::setIntArray("sim/cockpit/radios/nav_type", {3, 3, 0, 0, 0, 0});
    standin::setBytes("sim/cockpit2/radios/indicators/nav1_nav_id",
                      std::string("ABC") + std::string(147, '\0'));
    standin::step(2);
    EXPECT_EQ(standin::getIntArray("sim/cockpit/radios/nav_type")[0], 3);
    EXPECT_EQ(text("sim/cockpit2/radios/indicators/nav1_nav_id"), "ABC");
}

} // namespace
