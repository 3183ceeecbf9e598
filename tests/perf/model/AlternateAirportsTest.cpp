#include "tests/perf/model/PerformanceFixture.h"

#include "perf/Airspeeds.h"

#include <cmath>
#include <sstream>

using namespace VorlundQ8;

namespace {

// Airports around the aircraft's position, at distances (NM) along bearings from it.
struct Field {
    const char* ident;
    double northNm, eastNm;
    int longestRunwayFt;
};

class AlternateAirportsTest : public perftest::PerformanceTest {
protected:
    static std::string airportsFile(const std::vector<Field>& fields) {
        std::ostringstream text;
        text.precision(10);
        for (const auto& f : fields)
            text << "A," << f.ident << "," << f.ident << " FIELD," << latitude(f.northNm) << ","
                 << longitude(f.northNm, f.eastNm) << ",100,18000,180," << f.longestRunwayFt << "\n";
        return text.str();
    }
    static double latitude(double northNm) { return startLatitude + northNm / 60.0; }
    static double longitude(double northNm, double eastNm) {
        return startLongitude + eastNm / 60.0 / std::cos(latitude(northNm) * M_PI / 180.0);
    }
    void startWith(const std::vector<Field>& fields) {
        aircraft_.write("navdata/Airports.txt", airportsFile(fields));
        start();
        frames(1); // the IRS reads the present position
        // Origin here, the waypoint before the destination 100 NM north, the destination beyond.
        activateRoute({100, 50});
        enterPerfInit(33000);
    }
    std::vector<std::string> idents() {
        std::vector<std::string> list;
        for (const auto& airport : fms_->page_manager_.altn_airports_)
            list.push_back(airport.id());
        return list;
    }
    FMSPageManager& pages() { return fms_->page_manager_; }
};

// 2500 m is 8202.1 ft: 8203 ft is long enough, 7874 ft (2400 m) is not.
const std::vector<Field> region = {
    {"DEST", 20, 0, 12000},  {"NEAR", 0, 50, 9000},   {"INHB", -30, 0, 9000},
    {"EDGE", -150, 0, 8203}, {"SHRT", 0, -150, 7874}, {"MIDL", 100, 0, 9000},
    {"FARX", 250, 0, 12000}, {"PILA", 400, 0, 9000},  {"PILB", 100, 300, 5000},
};

TEST_F(AlternateAirportsTest, PilotEntriesFirstThenNearbyFieldsByDistance) {
    startWith(region);
    pages().altn_idents_ = {"INHB"};
    pages().altn_pilot_idents_ = {"PILA", "PILB", "NONE"};
    pages().computeAlternateAirports();
    // PILB was entered last; the destination, the inhibited field, the short runway and the field
    // beyond 200 NM are left out.
    EXPECT_EQ(idents(), (std::vector<std::string>{"PILB", "PILA", "NEAR", "MIDL", "EDGE"}));
    pages().altn_idents_.clear();
    pages().altn_pilot_idents_.clear();
    pages().computeAlternateAirports();
    EXPECT_EQ(idents(), (std::vector<std::string>{"INHB", "NEAR", "MIDL", "EDGE"}));
}

// The diversion starts at the waypoint before the destination: PILB lies 300 NM east of it.
TEST_F(AlternateAirportsTest, TimeAndFuelOfTheDiversionForTheFirstFour) {
    startWith(region);
    FMSPerformance& p = performance();
    Corvane::Navigation::Waypoint& before = route().wpt_list_[1];
    before.estimated_.overfly_time_ = units::Hours(14.5);
    before.estimated_.cummulative_fuel_consumed_ = units::Kilograms(21000);
    pages().altn_pilot_idents_ = {"PILA", "PILB"};
    pages().computeAlternateAirports();
    ASSERT_EQ(pages().altn_airports_.size(), 6u);
    const CRZDATA cruise = p.cruiseData(33000, 220000);
    const double trueAirspeed = machToAirspeeds(33000, cruise.mach);
    const auto& pilb = pages().altn_airports_[0];
    const double distance = before.distanceTo(pilb).m_rep;
    EXPECT_NEAR(distance, 300, 0.5);
    EXPECT_NEAR(pilb.estimated_.overfly_time_.m_rep, 14.5 + distance / trueAirspeed, 1e-9);
    EXPECT_NEAR(pilb.estimated_.cummulative_fuel_consumed_.m_rep,
                21000 + 2 * distance / trueAirspeed * cruise.fuel_flow_kg_h, 1e-6);
    EXPECT_GT(pages().altn_airports_[3].estimated_.overfly_time_.m_rep, 14.5);
    EXPECT_EQ(pages().altn_airports_[4].estimated_.overfly_time_.m_rep, 0) << "a fifth gets no estimate";
    EXPECT_EQ(pages().altn_airports_[5].estimated_.overfly_time_.m_rep, 0);

    // Too heavy for the cruise altitude: the fallback cruise data of 33000 ft and 220 t.
    standin::setFloat("sim/flightmodel/weight/m_total", 300000);
    p.cruise_altitude_ft_ = 35000;
    pages().computeAlternateAirports();
    const CRZDATA fallback = p.cruiseData(33000, 220000);
    EXPECT_NEAR(pages().altn_airports_[0].estimated_.overfly_time_.m_rep,
                14.5 + distance / machToAirspeeds(35000, fallback.mach), 1e-9);
}

TEST_F(AlternateAirportsTest, AFailedRebuildKeepsTheListAndNoneNearbyEmptiesIt) {
    startWith(region);
    pages().computeAlternateAirports();
    const std::vector<std::string> before = idents();
    ASSERT_FALSE(before.empty());
    // Tables that answer nothing: the fallback fails too.
    performance().cruise_table_.clear();
    testkit::CaptureStreams capture;
    EXPECT_NO_THROW(pages().computeAlternateAirports());
    EXPECT_EQ(idents(), before);
    EXPECT_NE(capture.out().find("Alternate airports not rebuilt"), std::string::npos);
}

TEST_F(AlternateAirportsTest, NoFieldWithinReachLeavesTheListEmpty) {
    startWith({{"FARX", 250, 0, 12000}, {"DEST", 20, 0, 12000}});
    pages().computeAlternateAirports();
    EXPECT_TRUE(pages().altn_airports_.empty());
}

// The FMS rebuilds the list every four seconds while predictions are available.
TEST_F(AlternateAirportsTest, TheFmsRebuildsTheListOnItsTick) {
    startWith(region);
    frames(15, 0.25f);
    EXPECT_TRUE(pages().altn_airports_.empty());
    frames(2, 0.25f);
    EXPECT_EQ(idents(), (std::vector<std::string>{"INHB", "NEAR", "MIDL", "EDGE"}));
}

} // namespace
