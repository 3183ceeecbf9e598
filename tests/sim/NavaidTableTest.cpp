// The simulator's navaid table: loading a navigation data folder's navaids with the simulator's
// types, its nearest-navaid look-up, and its receivers listening on the tuned frequencies.
#include "tests/kit/SimTest.h"

#include "simapi/Api.h"

#include <cmath>
#include <string>

namespace {

const std::string sampleNavaids = std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/Navaids.txt";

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

TEST_F(NavaidTableTest, AdfAndDmeReceiversListenToo) {
    standin::loadNavaids(sampleNavaids);
    placeAircraft(47.4490, -122.3093);
    standin::setInt("sim/cockpit2/radios/actuators/adf1_frequency_hz", 362);
    standin::setInt("sim/cockpit2/radios/actuators/dme_frequency_hz", 11680);
    standin::step(1);
    EXPECT_EQ(standin::getIntArray("sim/cockpit/radios/nav_type")[2], 2);
    EXPECT_EQ(text("sim/cockpit2/radios/indicators/adf1_nav_id"), "TW");
    EXPECT_NEAR(standin::getFloat("sim/cockpit2/radios/indicators/dme_dme_distance_nm"), 0.82, 0.05);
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
