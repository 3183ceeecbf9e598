#include "tests/perf/model/PerformanceFixture.h"

#include "perf/Airspeeds.h"

#include <algorithm>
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
    // Origin here, then the route's legs north (by default the active waypoint 100 NM north, the
    // destination 50 NM beyond).
    void startWith(const std::vector<Field>& fields, const std::vector<double>& legsNm = {100, 50}) {
        aircraft_.write("navdata/Airports.txt", airportsFile(fields));
        start();
        frames(1); // the IRS reads the present position
        activateRoute(legsNm);
        enterPerfInit(33000);
    }
    std::vector<std::string> idents() {
        std::vector<std::string> list;
        for (const auto& airport : alternates().airports())
            list.push_back(airport.id());
        return list;
    }
    AlternateAirportList& alternates() { return fms_->alternates_; }
    void rebuild() { fms_->rebuildAlternateAirports(); }
};

// 2500 m is 8202.1 ft: 8203 ft is long enough, 7874 ft (2400 m) is not.
const std::vector<Field> region = {
    {"DEST", 20, 0, 12000},  {"NEAR", 0, 50, 9000},   {"INHB", -30, 0, 9000},
    {"EDGE", -150, 0, 8203}, {"SHRT", 0, -150, 7874}, {"MIDL", 100, 0, 9000},
    {"FARX", 250, 0, 12000}, {"PILA", 400, 0, 9000},  {"PILB", 100, 300, 5000},
};

TEST_F(AlternateAirportsTest, PilotEntriesFirstThenNearbyFieldsByDistance) {
    startWith(region);
    alternates().inhibit("INHB");
    for (const char* ident : {"PILA", "PILB", "NONE"})
        alternates().addPilotAlternate(ident);
    rebuild();
    // PILB was entered last; the destination, the inhibited field, the short runway and the field
    // beyond 200 NM are left out.
    EXPECT_EQ(idents(), (std::vector<std::string>{"PILB", "PILA", "NEAR", "MIDL", "EDGE"}));
    alternates() = {};
    rebuild();
    EXPECT_EQ(idents(), (std::vector<std::string>{"INHB", "NEAR", "MIDL", "EDGE"}));
}

// The diversion is the one DIVERT NOW makes: from the active waypoint, 100 NM north, straight to the
// airport (PILB lies 300 NM east of it), not from the waypoint before the destination. It is flown at
// the cruise speed and fuel flow, then down the descent as the route predictions fly it.
TEST_F(AlternateAirportsTest, TimeAndFuelOfTheDiversionForTheFirstFour) {
    startWith(region, {100, 30, 20});
    FMSPerformance& p = performance();
    // The predictions put the active waypoint at 14:30 with 21 t used, the next at 15:00 with 30 t.
    route().setDepartureTime(14.0);
    route().setPredictedLeg(1, units::Kilograms(21000), units::Hours(0.5));
    route().setPredictedLeg(2, units::Kilograms(9000), units::Hours(0.5));
    route().updateLegData(0);
    const Corvane::Navigation::Waypoint& active = route().waypoints()[1];
    const Corvane::Navigation::Waypoint& beforeDestination = route().waypoints()[2];
    alternates().addPilotAlternate("PILA");
    alternates().addPilotAlternate("PILB");
    rebuild();
    ASSERT_EQ(alternates().airports().size(), 6u);
    // The estimate of a diversion from `start`, whose predictions are `baseHours` and `baseFuelKg`;
    // the distance.
    const auto expectDiversion = [&](const Corvane::Navigation::Airport& airport,
                                     const Corvane::Navigation::Waypoint& start, double baseHours,
                                     double baseFuelKg, double cruiseAltitudeFt, const CRZDATA& cruise) {
        SCOPED_TRACE(airport.id());
        const double trueAirspeed = machToAirspeeds(static_cast<float>(cruiseAltitudeFt), cruise.mach);
        const double distance = start.distanceTo(airport).m_rep;
        const double descentFt = cruiseAltitudeFt - airport.elevation_ft_.m_rep;
        const CLBDATA descent = p.descentData(descentFt);
        const double descentNm = std::min(distance, static_cast<double>(descent.distance_nm));
        const double descentShare = descentNm / descent.distance_nm;
        const double cruiseHours = (distance - descentNm) / trueAirspeed;
        EXPECT_NEAR(airport.estimated().overfly_time_.m_rep,
                    baseHours + cruiseHours + descentShare * descent.time_min / 60.0, 1e-6);
        EXPECT_NEAR(airport.estimated().cummulative_fuel_consumed_.m_rep,
                    baseFuelKg + 2 * cruiseHours * cruise.fuel_flow_kg_h + descentShare * descentFt / 40,
                    1e-3);
        return distance;
    };
    const std::vector<Corvane::Navigation::Airport>& list = alternates().airports();
    const CRZDATA cruise = p.cruiseData(33000, 220000);
    EXPECT_NEAR(expectDiversion(list[0], active, 14.5, 21000, 33000, cruise), 300, 0.5);
    // NEAR, 112 NM away, is nearer than the descent is long: a share of the descent.
    ASSERT_EQ(list[3].id(), "NEAR");
    EXPECT_LT(expectDiversion(list[3], active, 14.5, 21000, 33000, cruise),
              p.descentData(33000 - list[3].elevation_ft_.m_rep).distance_nm);
    EXPECT_GT(list[3].estimated().overfly_time_.m_rep, 14.5);
    EXPECT_EQ(list[4].estimated().overfly_time_.m_rep, 0) << "a fifth gets no estimate";
    EXPECT_EQ(list[5].estimated().overfly_time_.m_rep, 0);

    // Too heavy for the cruise altitude: the fallback cruise data of 33000 ft and 220 t.
    standin::setFloat("sim/flightmodel/weight/m_total", 300000);
    p.setCruiseAltitude(35000);
    rebuild();
    expectDiversion(list[0], active, 14.5, 21000, 35000, p.cruiseData(33000, 220000));

    // Flying to the destination itself: the diversion leaves the route at the waypoint before it.
    standin::setFloat("sim/flightmodel/weight/m_total", 220000);
    p.setCruiseAltitude(33000);
    route().setActiveWaypointIndex(3);
    rebuild();
    expectDiversion(list[0], beforeDestination, 15.0, 30000, 33000, cruise);
}

TEST_F(AlternateAirportsTest, AFailedRebuildKeepsTheListAndNoneNearbyEmptiesIt) {
    startWith(region);
    rebuild();
    const std::vector<std::string> before = idents();
    ASSERT_FALSE(before.empty());
    // Tables that answer nothing: the fallback fails too.
    performanceState().tables().cruise_table_.clear();
    testkit::CaptureStreams capture;
    EXPECT_NO_THROW(rebuild());
    EXPECT_EQ(idents(), before);
    EXPECT_NE(capture.out().find("Alternate airports not rebuilt"), std::string::npos);
}

TEST_F(AlternateAirportsTest, NoFieldWithinReachLeavesTheListEmpty) {
    startWith({{"FARX", 250, 0, 12000}, {"DEST", 20, 0, 12000}});
    rebuild();
    EXPECT_TRUE(alternates().airports().empty());
}

// The FMS rebuilds the list every four seconds while predictions are available.
TEST_F(AlternateAirportsTest, TheFmsRebuildsTheListOnItsTick) {
    startWith(region);
    frames(15, 0.25f);
    EXPECT_TRUE(alternates().airports().empty());
    frames(2, 0.25f);
    EXPECT_EQ(idents(), (std::vector<std::string>{"INHB", "NEAR", "MIDL", "EDGE"}));
}

} // namespace
