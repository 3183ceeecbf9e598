// The radios' automatic tuning over a navigation database of stations laid out at chosen bearings and
// distances from the aircraft, known to the stand-in's receivers as well: the auto pair and its
// crossing windows, the filters on its candidates, a receiver tuned by hand, and the procedure and
// route navaids of an active route.
#include "tests/core/FmsFixture.h"

#include "nav/AFArcToFix.h"
#include "nav/Airport.h"
#include "nav/Runway.h"
#include "tests/kit/PlantedWaypoints.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace VorlundQ8;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Navaid;

namespace {

enum class Kind { VorDme, Vor, Dme, Ndb, Localizer };

struct Station {
    std::string ident;
    double bearingDegrees, distanceNm; // from the centre of its cluster
    Kind kind = Kind::VorDme;
    bool excludedFromAutotune = false;
};

// Stations around one place; places lie far enough apart that the 50 NM search sees one only.
struct Cluster {
    double latitudeDegrees, longitudeDegrees;
    std::vector<Station> stations;
};

LatLonPair positionOf(const Cluster& cluster, const Station& station) {
    return Corvane::Navigation::destinationPoint(
        LatLonPair::fromDegrees(cluster.latitudeDegrees, cluster.longitudeDegrees),
        station.bearingDegrees * Corvane::Geometry::kRadiansPerDegree,
        units::NauticalMiles(station.distanceNm));
}

// Navaids.txt for the clusters; each station on a frequency of its own (10 kHz units, NDBs kHz).
std::string navaidsFile(const std::vector<Cluster>& clusters, std::map<std::string, int>& frequencies) {
    std::string text;
    int vorChannel = 0, localizerChannel = 0, ndbChannel = 0;
    for (const Cluster& cluster : clusters)
        for (const Station& station : cluster.stations) {
            int frequency = 11200 + 5 * vorChannel++;
            int vor = 1, dme = 1;
            if (station.kind == Kind::Localizer) {
                frequency = 10810 + 20 * localizerChannel++;
                vor = 0;
            } else if (station.kind == Kind::Ndb) {
                frequency = 300 + ndbChannel++;
                vor = dme = 0;
            } else {
                vor = station.kind == Kind::Dme ? 0 : 1;
                dme = station.kind == Kind::Vor ? 0 : 1;
            }
            frequencies[station.ident] = frequency;
            const LatLonPair where = positionOf(cluster, station);
            char line[256];
            std::snprintf(line, sizeof line, "%s,%s STATION,%.2f,%d,%d,60,%.6f,%.6f,100,K1,%d\n",
                          station.ident.c_str(), station.ident.c_str(),
                          station.kind == Kind::Ndb ? frequency : frequency / 100.0, vor, dme,
                          where.lat_.degrees(), where.lon_.degrees(), station.excludedFromAutotune ? 1 : 0);
            text += line;
        }
    return text;
}

constexpr const char* nav1Frequency = "sim/cockpit2/radios/actuators/nav1_frequency_hz";
constexpr const char* nav2Frequency = "sim/cockpit2/radios/actuators/nav2_frequency_hz";

enum class Crew {
    NoInhibit,
    NavaidInhibit,        // the station listed first in the case on the NAVAID INHIBIT list
    VorOnlyInhibit,       // ... on the VOR ONLY INHIBIT list
    VorOnlyInhibitNavOff, // the same with VOR/DME NAV off
    VorDmeNavOff,
};

// Both receivers in auto: the nearest DME station, then the first one crossing it at 60 to 120
// degrees, else at 30 to 150. Each case's stations lie around a place of their own.
struct PairCase {
    const char* what;
    Crew crew;
    std::vector<std::string> pair; // one station: no pair, the receivers stay as they were
    std::vector<Station> stations;
};

const std::vector<PairCase>& pairCases() {
    static const std::vector<PairCase> cases = {
        {"a station crossing at 90 wins over a nearer one at 40",
         Crew::NoInhibit,
         {"A1", "C1"},
         {{"A1", 10, 5}, {"B1", 50, 10}, {"C1", 100, 15}}},
        {"only 40 degrees apart: the wider window takes it",
         Crew::NoInhibit,
         {"A2", "B2"},
         {{"A2", 10, 5}, {"B2", 50, 10}}},
        {"a station in the opposite direction is never paired",
         Crew::NoInhibit,
         {"A3", "C3"},
         {{"A3", 10, 5}, {"B3", 190, 8}, {"C3", 280, 20}}},
        {"opposite stations alone give no pair", Crew::NoInhibit, {"A4"}, {{"A4", 10, 5}, {"B4", 190, 8}}},
        {"DME stations before a nearer VOR",
         Crew::NoInhibit,
         {"A5", "B5"},
         {{"V5", 0, 2, Kind::Vor}, {"A5", 90, 10}, {"B5", 170, 12}}},
        {"NDBs and localizers are no candidates",
         Crew::NoInhibit,
         {"A6", "B6"},
         {{"N6", 0, 2, Kind::Ndb}, {"L6", 90, 3, Kind::Localizer}, {"A6", 180, 10}, {"B6", 270, 12}}},
        {"a stand-alone DME is one",
         Crew::NoInhibit,
         {"D7", "A7"},
         {{"D7", 0, 4, Kind::Dme}, {"A7", 90, 10}}},
        {"a navaid marked in the data is never auto-tuned",
         Crew::NoInhibit,
         {"A8", "B8"},
         {{"X8", 0, 2, Kind::VorDme, true}, {"A8", 90, 10}, {"B8", 180, 12}}},
        {"nor one on the NAVAID INHIBIT list",
         Crew::NavaidInhibit,
         {"X9", "B9"},
         {{"A9", 90, 10}, {"X9", 0, 5}, {"B9", 270, 12}}},
        {"nor one on the VOR ONLY INHIBIT list with VOR/DME NAV on",
         Crew::VorOnlyInhibit,
         {"X10", "B10"},
         {{"A10", 90, 10}, {"X10", 0, 5}, {"B10", 270, 12}}},
        {"which with VOR/DME NAV off is not consulted",
         Crew::VorOnlyInhibitNavOff,
         {"X11", "A11"},
         {{"A11", 90, 10}, {"X11", 0, 5}, {"B11", 270, 12}}},
        {"with VOR/DME NAV on a VOR crosses a VOR/DME",
         Crew::NoInhibit,
         {"A12", "V12"},
         {{"V12", 0, 2, Kind::Vor}, {"A12", 45, 10}, {"B12", 200, 20}}},
        {"with it off VORs without DME are never auto-tuned",
         Crew::VorDmeNavOff,
         {"A13"},
         {{"V13", 0, 2, Kind::Vor}, {"A13", 45, 10}, {"B13", 200, 20}}},
    };
    return cases;
}

Cluster clusterOf(size_t pairCase) {
    return {10.0 + 3.0 * static_cast<double>(pairCase), 20.0, pairCases()[pairCase].stations};
}

// Around a receiver tuned by hand, and for the route's navaids.
const Cluster manualCluster{49, 20, {{"A14", 0, 5}, {"B14", 45, 8}, {"C14", 100, 12}}};
const Cluster elsewhere{49, 30, {{"F15", 0, 5}}};
const Cluster routeCluster{52, 20, {{"ARC", 90, 10}, {"RTN", 0, 20, Kind::VorDme, true}, {"A16", 180, 6}}};
const Cluster beyondReach{54, 20, {{"FAR", 0, 0}}}; // 120 NM north of the route's cluster

class RadioAutoTuningTest : public coretest::FmsTest {
protected:
    void SetUp() override {
        FmsTest::SetUp();
        std::vector<Cluster> clusters{manualCluster, elsewhere, routeCluster, beyondReach};
        for (size_t i = 0; i < pairCases().size(); ++i)
            clusters.push_back(clusterOf(i));
        const std::string file = aircraft_.write("navdata/Navaids.txt", navaidsFile(clusters, frequencies_));
        ASSERT_GT(standin::loadNavaids(file), 0);
        placeAircraft(manualCluster);
        build();
    }
    void placeAircraft(const Cluster& cluster) {
        standin::setDouble("sim/flightmodel/position/latitude", cluster.latitudeDegrees);
        standin::setDouble("sim/flightmodel/position/longitude", cluster.longitudeDegrees);
    }
    FMCRadios& radios() { return fms_->radios_; }
    Navaid navaid(const std::string& ident) {
        std::vector<Navaid> found;
        fms_->nav_database_.findNavaids(ident, found);
        EXPECT_EQ(found.size(), 1u) << ident;
        return found.empty() ? Navaid() : found.front();
    }
    std::vector<std::string> pairIdents() {
        std::vector<std::string> idents;
        for (const Navaid& navaid : radios().autotune_pair_)
            idents.push_back(navaid.id());
        return idents;
    }

    std::map<std::string, int> frequencies_;
};

TEST_F(RadioAutoTuningTest, BothInAutoTakeTheNearestStationAndOneCrossingIt) {
    for (size_t i = 0; i < pairCases().size(); ++i) {
        const PairCase& c = pairCases()[i];
        SCOPED_TRACE(c.what);
        placeAircraft(clusterOf(i));
        const bool vorOnly = c.crew == Crew::VorOnlyInhibit || c.crew == Crew::VorOnlyInhibitNavOff;
        const bool inhibit = c.crew != Crew::NoInhibit && c.crew != Crew::VorDmeNavOff;
        fms_->irs_.vor_dme_nav_ = c.crew != Crew::VorDmeNavOff && c.crew != Crew::VorOnlyInhibitNavOff;
        if (inhibit)
            radios().addInhibitedNavaid(vorOnly, navaid(c.stations.front().ident));
        const int nav1Before = standin::getInt(nav1Frequency), nav2Before = standin::getInt(nav2Frequency);
        untilRadioCycle();
        EXPECT_EQ(pairIdents(), c.pair);
        const bool paired = c.pair.size() == 2;
        EXPECT_EQ(standin::getInt(nav1Frequency), paired ? frequencies_[c.pair[0]] : nav1Before);
        EXPECT_EQ(standin::getInt(nav2Frequency), paired ? frequencies_[c.pair[1]] : nav2Before);
        EXPECT_EQ(radios().nav1_mode_, TuningMode::Auto);
        EXPECT_EQ(radios().nav2_mode_, TuningMode::Auto);
        if (inhibit)
            radios().removeInhibitedNavaid(vorOnly, 1);
    }
}

// The station the crew tuned is the first of the pair when it is a candidate; else the nearest one is.
TEST_F(RadioAutoTuningTest, AReceiverTunedByHandSetsTheFirstStation) {
    const struct {
        const char* what;
        bool nav1ByHand;
        const char* tuned;
        std::vector<std::string> pair;
    } cases[] = {
        {"NAV1 on a candidate: NAV2 crosses it", true, "B14", {"B14", "A14"}},
        {"NAV2 on a candidate: NAV1 crosses it", false, "C14", {"C14", "A14"}},
        {"NAV1 on a station out of reach: NAV2 takes the nearest", true, "F15", {"A14", "A14"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TuningMode& byHand = c.nav1ByHand ? radios().nav1_mode_ : radios().nav2_mode_;
        TuningMode& auto_ = c.nav1ByHand ? radios().nav2_mode_ : radios().nav1_mode_;
        byHand = TuningMode::Manual;
        auto_ = TuningMode::Auto;
        standin::setInt(c.nav1ByHand ? nav1Frequency : nav2Frequency, frequencies_[c.tuned]);
        untilRadioCycle(); // identifies the station tuned by hand
        untilRadioCycle();
        EXPECT_EQ(pairIdents(), c.pair);
        EXPECT_EQ(standin::getInt(c.nav1ByHand ? nav1Frequency : nav2Frequency), frequencies_[c.tuned]);
        EXPECT_EQ(standin::getInt(c.nav1ByHand ? nav2Frequency : nav1Frequency), frequencies_[c.pair[1]]);
        EXPECT_EQ(byHand, TuningMode::Manual);
        EXPECT_EQ(auto_, TuningMode::Auto);
    }
}

// With both receivers manual the step looks nothing up: the last pair stays, wherever the aircraft goes.
TEST_F(RadioAutoTuningTest, BothReceiversManualLeaveEverythingAsItWas) {
    untilRadioCycle();
    ASSERT_EQ(pairIdents(), (std::vector<std::string>{"A14", "C14"}));
    radios().nav1_mode_ = TuningMode::Manual;
    radios().nav2_mode_ = TuningMode::Manual;
    standin::setInt(nav1Frequency, frequencies_["B14"]);
    placeAircraft(clusterOf(0));
    activate(RouteSlot::Route1); // not even the route is looked at
    untilRadioCycle();
    EXPECT_EQ(pairIdents(), (std::vector<std::string>{"A14", "C14"}));
    EXPECT_EQ(standin::getInt(nav1Frequency), frequencies_["B14"]);
    EXPECT_EQ(standin::getInt(nav2Frequency), frequencies_["C14"]);
}

// A route flown past a DME arc: NAV1 takes the arc's DME (P), then a navaid of the route ahead (R),
// then, with none within reach, goes back to the pair (A); NAV2 stays in auto throughout.
TEST_F(RadioAutoTuningTest, ProcedureAndRouteNavaidsComeBeforeThePair) {
    using namespace Corvane::Navigation;
    using namespace Corvane::Geometry;
    placeAircraft(routeCluster);
    const auto fixAt = [](const Cluster& cluster, const Station& where, const std::string& ident) {
        return createWaypoint(positionOf(cluster, where), ident);
    };
    FlightRoute& route = route1();
    route.appendWaypoint(fixAt(routeCluster, {"", 270, 10}, "START"));
    const LatLonPair arcEnd = positionOf(routeCluster, {"", 60, 12});
    AFArcToFix arc("D060L", Angle<1>(arcEnd.lat_.rad()), Angle<2>(arcEnd.lon_.rad()),
                   Angle<1>(arcEnd.lat_.rad()), Angle<2>(arcEnd.lon_.rad()), navaid("ARC"),
                   courseFromDegrees(240), units::NauticalMiles(10), courseFromDegrees(240), "", "");
    arc.setTurnRestriction(TurnDirection::Left);
    route.appendWaypoint(arc);
    route.appendWaypoint(fixAt(routeCluster, {"", 0, 20}, "RTN")); // the navaid marked never to auto-tune
    route.appendWaypoint(fixAt(routeCluster, {"", 0, 40}, "FIXAA"));
    route.appendWaypoint(fixAt(beyondReach, {"", 0, 0}, "FAR"));
    activate(RouteSlot::Route1);

    const struct {
        const char* what;
        std::uint32_t activeIndex;
        bool nav1Manual;
        TuningMode nav1, nav2;
        const char* nav1Station; // the station NAV1 is tuned to
        const char* nav2Station; // the station NAV2 is tuned to, "" when it is the pair's
    } steps[] = {
        {"on the arc", 1, false, TuningMode::Procedure, TuningMode::Auto, "ARC", ""},
        {"past it, a route navaid ahead", 2, false, TuningMode::Route, TuningMode::Auto, "RTN", ""},
        {"its name five letters, the next navaid too far", 4, false, TuningMode::Auto, TuningMode::Auto, "",
         ""},
        {"on the arc with NAV1 manual: NAV2 takes it", 1, true, TuningMode::Manual, TuningMode::Procedure,
         "A16", "ARC"},
        {"past it NAV2 leaves it for the route navaid", 2, true, TuningMode::Manual, TuningMode::Route, "A16",
         "RTN"},
        {"and then for the pair", 4, true, TuningMode::Manual, TuningMode::Auto, "A16", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        route.setActiveWaypointIndex(step.activeIndex);
        if (step.nav1Manual && radios().nav1_mode_ != TuningMode::Manual) {
            radios().nav1_mode_ = TuningMode::Manual;
            standin::setInt(nav1Frequency, frequencies_["A16"]);
        }
        untilRadioCycle();
        untilRadioCycle(); // the pair crosses the station a receiver was tuned to on the cycle before
        EXPECT_EQ(radios().nav1_mode_, step.nav1);
        EXPECT_EQ(radios().nav2_mode_, step.nav2);
        const std::vector<std::string> pair = pairIdents();
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_EQ(standin::getInt(nav1Frequency),
                  frequencies_[*step.nav1Station ? step.nav1Station : pair[0]]);
        EXPECT_EQ(standin::getInt(nav2Frequency),
                  frequencies_[*step.nav2Station ? step.nav2Station : pair[1]]);
        EXPECT_EQ(std::count(pair.begin(), pair.end(), "RTN"), 0) << "never auto-tuned";
    }
}

// The destination's runway gives the ILS; on the final approach NAV1 is taken from the pair for it and
// stays manual.
TEST_F(RadioAutoTuningTest, OnTheFinalApproachNav1TakesTheDestinationIls) {
    using namespace Corvane::Navigation;
    using Corvane::Geometry::Angle;
    FlightRoute& route = route1();
    for (const Station& fix : {Station{"FIXAA", 90, 20}, Station{"FIXBB", 90, 30}, Station{"FIXCC", 90, 40}})
        route.appendWaypoint(createWaypoint(positionOf(manualCluster, fix), fix.ident));
    activate(RouteSlot::Route1);
    route.setActiveWaypointIndex(1);
    untilRadioCycle();
    EXPECT_EQ(radios().ils_frequency_, -1) << "no destination";
    EXPECT_EQ(radios().ils_course_, -1);

    const LatLonPair field = positionOf(manualCluster, {"", 90, 45});
    Airport destination("KXYZ", Angle<1>(field.lat_.rad()), Angle<2>(field.lon_.rad()), units::Feet(100),
                        units::Feet(18000), units::Feet(18000), units::Metres(3000), "FIELD", "K1");
    Runway& runway = destination.runway_map_["09"];
    runway.ils_freq_ = 110300;
    runway.ils_hdg_ = 92;
    route.appendDestination(destination);
    ASSERT_TRUE(route.selectDestinationRunway("09"));
    untilRadioCycle();
    EXPECT_EQ(radios().ils_frequency_, 110300);
    EXPECT_EQ(radios().ils_course_, 92);
    EXPECT_EQ(radios().nav1_mode_, TuningMode::Auto) << "not on the final approach yet";

    testkit::planted(route, 2).setSpecialFlag(2);
    untilRadioCycle();
    ASSERT_EQ(route.activeWaypointIndex(), 1u);
    EXPECT_EQ(radios().nav1_mode_, TuningMode::Manual);
    EXPECT_EQ(standin::getInt(nav1Frequency), 11030);
    EXPECT_EQ(standin::getFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot"), 92.0f);
    EXPECT_EQ(radios().nav2_mode_, TuningMode::Auto);
    EXPECT_EQ(standin::getInt(nav2Frequency), frequencies_["A14"])
        << "the pair's nearest: no station on the ILS";

    // Direct to the final approach fix: it is the active waypoint at once, with the destination after it.
    // NAV1, given back to the automatic tuning, takes the ILS all the same.
    radios().nav1_mode_ = TuningMode::Auto;
    route.setActiveWaypointIndex(2);
    ASSERT_EQ(route.nextWaypoint(), route.destination());
    untilRadioCycle();
    EXPECT_EQ(radios().nav1_mode_, TuningMode::Manual);
    EXPECT_EQ(standin::getInt(nav1Frequency), 11030);
}

} // namespace
