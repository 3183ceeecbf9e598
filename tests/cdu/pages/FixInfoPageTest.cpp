// The FIX INFO page on synthetic straight routes beside the sample region's OLM VOR: radial and
// distance crossings, the abeam point, altitude and time crossings from predictions set by hand,
// and the positions the navigation display asks for.
#include "PilotPagesFixture.h"

#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "tests/kit/PlantedWaypoints.h"

#include <cmath>
#include <string>
#include <vector>

using namespace VorlundQ8;
using Corvane::Geometry::latitudeFromDegrees;
using Corvane::Geometry::longitudeFromDegrees;
using Corvane::Navigation::Airport;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;
using testkit::CduStyledRow;

namespace {

constexpr double kOlmLatitude = 46.9715;
constexpr double kOlmLongitude = -122.9023;
constexpr double kRadiansPerDegree = Corvane::Geometry::kRadiansPerDegree;

LatLonPair at(double latitude, double longitude) {
    return LatLonPair::fromDegrees(latitude, longitude);
}

class FixInfoPageTest : public cdutest::PilotPagesTest {
protected:
    // The longitude 10 NM east of OLM.
    static double eastOfOlm() {
        return kOlmLongitude + 10.0 / (60.0 * std::cos(kOlmLatitude * kRadiansPerDegree));
    }

    // RTE 1, active on its first leg: an origin, waypoints WPT1... and a destination at the
    // positions, the aircraft at `flown` of the first leg.
    FlightRoute& flyRoute(const std::vector<LatLonPair>& points, double flown = 0.4) {
        FlightRoute& route = route1();
        route.clear();
        const auto airport = [](const char* ident, const LatLonPair& position) {
            return Airport(ident, position.lat_, position.lon_, 100.0, 18000.0, 18000.0, 3000.0, "", "");
        };
        route.insertOrigin(airport("KAAA", points.front()));
        for (size_t i = 1; i + 1 < points.size(); ++i)
            route.appendWaypoint(Waypoint("WPT" + std::to_string(i), points[i].lat_, points[i].lon_, "", ""));
        route.appendDestination(airport("KBBB", points.back()));
        activate(1);
        route.setActiveWaypointIndex(1);
        const LatLonPair aircraft = Corvane::Navigation::intermediatePoint(points[0], points[1], flown);
        fms_->ppos_.setPosition(aircraft);
        fms_->irs_.gps_position_ = aircraft;
        return route;
    }
    // Due north along the meridian 10 NM east of OLM, a waypoint every 12 NM.
    FlightRoute& flyPastOlm() {
        std::vector<LatLonPair> points;
        for (double latitude = 46.5; latitude < 47.55; latitude += 0.2)
            points.push_back(at(latitude, eastOfOlm()));
        return flyRoute(points);
    }
    // Predicted times from 2330Z, 0.2 h a leg (past midnight from the third waypoint on), and
    // altitudes climbing 4000 ft a leg; with the crew's entries that make predictions available.
    void predict(FlightRoute& route) {
        route.setDepartureTime(23.5);
        for (unsigned i = 0; i < route.size(); ++i) {
            route.setPredictedAltitude(i, units::Feet(1000.0 + 4000.0 * i));
            if (i > 0)
                route.setPredictedLeg(i, route.waypoints()[i].estimated().fuel_use_on_leg_,
                                      units::Hours(0.2));
        }
        route.updateLegData(0);
        FMSPerformance& performance = fms_->performance_;
        performance.setCruiseAltitude(35000.0);
        performance.setCostIndex(80);
        performance.setReserves(3000.0);
    }
    void showFix(const std::string& ident) {
        manager().gotoPage(PageId::FixInfo);
        enter(&FMSPageManager::pressLLSK1, ident);
    }
    // Types the text into the scratchpad and presses the key; the frame after shows the result.
    void enter(void (FMSPageManager::*key)(), const std::string& text) {
        manager().setScratchpad(text);
        (manager().*key)();
        cduFrames(1);
    }
    PageFix& page() { return fixInfo(); }
    Corvane::Navigation::FixOverlay& overlay() { return fms_->fix_overlay_; }
    double magneticBearingFromOlm(const LatLonPair& position) {
        const Waypoint& olm = overlay().page(page().shownPageIndex()).fix;
        return std::fmod(olm.courseTo(position).degrees() +
                             fms_->magnetic_variation_.variationAt(olm) / kRadiansPerDegree + 360.0,
                         360.0);
    }
    double aircraftDistanceTo(const LatLonPair& position) { return fms_->ppos_.distanceTo(position).get(); }
};

TEST_F(FixInfoPageTest, GoldenScreensWithoutAndWithAFix) {
    manager().gotoPage(PageId::FixInfo);
    cduFrames(1);
    const std::string boxes(5, '\x1d');
    std::vector<CduStyledRow> empty = {
        {"        FIX INFO     1/2", "                    wwww"},
        {" FIX   BRG/DIS FR", " www   wwwwwwwwww"},
        {boxes, ""},
        {" BRG/DIS ETA   DTG   ALT", " wwwwwwwwwwwwwwwwwwwwwww"},
        {"---/---", ""},
        {},
        {"---/---", ""},
        {},
        {"---/---", ""},
        {},
        {"<ABEAM", ""},
        {"            PRED ETA-ALT", "            wwwwwwwwwwww"},
        {"                   -----", ""},
    };
    EXPECT_TRUE(testkit::screenMatches(manager(), empty));

    // The aircraft 20 NM due north of OLM: OLM lies on its true bearing 180, magnetic by the
    // simulator's variation.
    standin::setFloat("sim/flightmodel/position/magnetic_variation", -15.5f);
    fms_->irs_.gps_position_ = at(kOlmLatitude + 20.0 / 60.0, kOlmLongitude);
    enter(&FMSPageManager::pressLLSK1, "OLM");
    EXPECT_EQ(manager().scratchpad(), "");
    std::vector<CduStyledRow> withFix = empty;
    withFix[2] = {"OLM      344/20", ""};
    withFix[12] = {"<ERASE FIX         -----", ""};
    EXPECT_TRUE(testkit::screenMatches(manager(), withFix));
    // Closer: the shorter distance leaves no digit of the longer one.
    fms_->irs_.gps_position_ = at(kOlmLatitude + 9.0 / 60.0, kOlmLongitude);
    cduFrames(1);
    EXPECT_EQ(row(2), "OLM       344/9         ");
}

TEST_F(FixInfoPageTest, FixEntryFromTheDatabaseOrThroughTheSelectPage) {
    manager().gotoPage(PageId::FixInfo);
    enter(&FMSPageManager::pressLLSK1, "NOSUCH");
    EXPECT_EQ(takeMessage(), "NOT IN DATABASE");
    EXPECT_EQ(manager().scratchpad(), "NOSUCH");
    EXPECT_FALSE(page().hasFix());
    // Lines 2 to 5 and L6 do nothing without a fix.
    enter(&FMSPageManager::pressLLSK2, "090");
    EXPECT_EQ(overlay().page(0).slots[0].radialDegrees, -1);
    EXPECT_EQ(manager().scratchpad(), "090");

    // ELN is a VOR and a waypoint: the pilot chooses on SELECT DESIRED WPT, which hands its
    // choice back through the request.
    enter(&FMSPageManager::pressLLSK1, "ELN");
    EXPECT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    ASSERT_EQ(manager().selectionCandidates().size(), 2u);
    EXPECT_EQ(manager().selectionRequest().returnPage, &page());
    EXPECT_EQ(manager().selectionRequest().insertIndex, 0);
    EXPECT_EQ(manager().selectionRequest().targetRoute, nullptr);
    ASSERT_NE(manager().selectionRequest().output, nullptr);
    const Waypoint chosen = manager().selectionCandidates()[0];
    *manager().selectionRequest().output = chosen.clone();
    manager().gotoPage(PageId::FixInfo);
    EXPECT_EQ(*manager().selectionRequest().output, nullptr); // the page took its choice
    EXPECT_TRUE(overlay().page(0).fix.position() == chosen.position());
    EXPECT_EQ(row(2).substr(0, 6), "ELN   ");

    // The second fix page has a fix of its own; L6 erases only the one shown.
    press(&FMSPageManager::pressNextPage);
    EXPECT_EQ(row(0), "        FIX INFO     2/2");
    EXPECT_EQ(row(2).substr(0, 5), std::string(5, '\x1d'));
    enter(&FMSPageManager::pressLLSK1, "OLM");
    press(&FMSPageManager::pressPrevPage);
    EXPECT_EQ(row(2).substr(0, 3), "ELN");
    press(&FMSPageManager::pressLLSK6);
    EXPECT_FALSE(page().hasFix());
    EXPECT_EQ(row(12).substr(0, 10), "          ");
    press(&FMSPageManager::pressNextPage);
    EXPECT_EQ(row(2).substr(0, 3), "OLM");
}

TEST_F(FixInfoPageTest, RadialAndDistanceCrossingsOnAStraightRoute10NmAbeam) {
    const FlightRoute& route = flyPastOlm();
    showFix("OLM");
    // Radials, magnetic: 090 lies a little south of abeam, 450 is 090 again, -90 is 270, which
    // the route east of the fix never crosses.
    const struct {
        const char* entry;
        int radial;
        bool crosses;
    } radials[] = {
        {"090", 90, true}, {"450", 90, true}, {"045", 45, true}, {"-90", 270, false}, {"180", 180, false}};
    for (const auto& c : radials) {
        enter(&FMSPageManager::pressLLSK2, c.entry);
        EXPECT_EQ(manager().scratchpad(), "") << c.entry;
        EXPECT_EQ(overlay().page(0).slots[0].radialDegrees, c.radial) << c.entry;
        ASSERT_EQ(overlay().page(0).slots[0].crossing.has_value(), c.crosses) << c.entry;
        const std::string radial = row(4).substr(0, 3);
        EXPECT_EQ(radial, std::string(3 - std::to_string(c.radial).size(), '0') + std::to_string(c.radial));
        if (!c.crosses) {
            EXPECT_EQ(row(4).substr(3, 4), "/---") << c.entry;
            EXPECT_EQ(row(4).substr(9), std::string(15, ' ')) << c.entry;
            continue;
        }
        const Waypoint& crossing = *overlay().page(0).slots[0].crossing;
        EXPECT_EQ(crossing.id(), "F11");
        EXPECT_NEAR(std::remainder(magneticBearingFromOlm(crossing.position()) - c.radial, 360.0), 0.0, 1.0)
            << c.entry;
        EXPECT_NEAR(crossing.longitude().degrees(), eastOfOlm(), 1e-6) << c.entry;
        const int leg = overlay().page(0).slots[0].place.leg;
        EXPECT_TRUE(crossing.position() ==
                    Corvane::Navigation::intermediatePoint(route.waypointAt(leg - 1).position(),
                                                           route.waypointAt(leg).position(),
                                                           overlay().page(0).slots[0].place.fraction));
        EXPECT_EQ(row(4).substr(3, 3),
                  "/" + std::to_string(static_cast<int>(overlay().page(0).fix.distanceTo(crossing).get())))
            << c.entry;
    }

    // Distances: /15 is first reached north-bound 11.2 NM before abeam; /5 never.
    enter(&FMSPageManager::pressLLSK3, "/15");
    ASSERT_TRUE(overlay().page(0).slots[1].crossing.has_value());
    const Waypoint crossing15 = *overlay().page(0).slots[1].crossing;
    EXPECT_NEAR(overlay().page(0).fix.distanceTo(crossing15).get(), 15.0, 0.15);
    EXPECT_NEAR(crossing15.latitude().degrees(), kOlmLatitude - std::sqrt(15.0 * 15.0 - 100.0) / 60.0, 0.005);
    EXPECT_EQ(overlay().page(0).slots[1].place.leg, 2);
    const std::string bearing =
        std::to_string(static_cast<int>(magneticBearingFromOlm(crossing15.position())));
    EXPECT_EQ(row(6).substr(0, 7), std::string(3 - bearing.size(), '0') + bearing + "/15 ");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 6).style.substr(0, 6), "wwwWWW");
    enter(&FMSPageManager::pressLLSK4, "/5");
    EXPECT_FALSE(overlay().page(0).slots[2].crossing.has_value());
    EXPECT_EQ(row(8).substr(0, 5), "---/5");

    // An empty scratchpad takes a crossing's fix, true course and distance.
    enter(&FMSPageManager::pressLLSK3, "");
    char expected[32];
    std::snprintf(expected, sizeof expected, "OLM%03d/%.1f",
                  static_cast<int>(overlay().page(0).fix.courseTo(crossing15).degrees()),
                  overlay().page(0).fix.distanceTo(crossing15).get());
    EXPECT_EQ(manager().scratchpad(), expected);
    EXPECT_TRUE(overlay().page(0).slots[1].crossing.has_value());

    // Refused entries keep the scratchpad and the slot; DELETE empties the slot.
    for (const char* refused : {"ABC", "/NAN", "/INF", "/-3", "/0", "/", "99999999999"}) {
        enter(&FMSPageManager::pressLLSK3, refused);
        EXPECT_EQ(takeMessage(), "INVALID ENTRY") << refused;
        EXPECT_EQ(manager().scratchpad(), refused);
        EXPECT_FLOAT_EQ(overlay().page(0).slots[1].distanceNm, 15.0f) << refused;
    }
    enter(&FMSPageManager::pressLLSK3, "DELETE");
    EXPECT_FALSE(overlay().page(0).slots[1].crossing.has_value());
    EXPECT_EQ(overlay().page(0).slots[1].distanceNm, -1.0f);
    EXPECT_EQ(row(6).substr(0, 21), "---/---              ");
}

TEST_F(FixInfoPageTest, AbeamPointWithItsPredictedTimeDistanceAndAltitude) {
    FlightRoute& route = flyPastOlm();
    predict(route);
    showFix("OLM");
    press(&FMSPageManager::pressLLSK5);
    ASSERT_TRUE(overlay().page(0).abeam);
    const Waypoint& abeam = *overlay().page(0).slots[PageFix::kAbeamSlot].crossing;
    EXPECT_EQ(abeam.id(), "F14");
    EXPECT_NEAR(overlay().page(0).fix.distanceTo(abeam).get(), 10.0, 0.05);
    EXPECT_NEAR(overlay().page(0).slots[PageFix::kAbeamSlot].radialDegrees, 90, 1);
    // From WPT2, the waypoint nearest to OLM, towards WPT3: 4.3 NM of the 12.
    EXPECT_EQ(overlay().page(0).slots[PageFix::kAbeamSlot].place.leg, 3);
    EXPECT_FLOAT_EQ(overlay().page(0).slots[PageFix::kAbeamSlot].place.fraction, 0.36f);
    EXPECT_EQ(row(9), " ABEAM   ETA   DTG   ALT");
    // The true bearing and the distance, a little under 10 NM on the sphere; ETA 2330Z + 2.36 legs of
    // 0.2 h; 7.2 NM to WPT1, 12 to WPT2 and 4.32 on; 9000 ft + 0.36 x 4000.
    EXPECT_EQ(row(10), "089/9    2358Z  23 10440");
    // Without predictions the time and altitude there are dashes; the distance to go stands.
    fms_->performance_.setCruiseAltitude(-1);
    cduFrames(1);
    EXPECT_EQ(row(10), "089/9    ----Z  23 -----");
    fms_->performance_.setCruiseAltitude(35000.0);
    // Only DELETE leaves line 5 once it holds the abeam point.
    enter(&FMSPageManager::pressLLSK5, "090");
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    enter(&FMSPageManager::pressLLSK5, "DELETE");
    EXPECT_FALSE(overlay().page(0).abeam);
    EXPECT_EQ(row(9), std::string(24, ' '));
    EXPECT_EQ(row(10), "<ABEAM                  ");

    // Nearest to the destination, the last waypoint: no leg follows, no abeam point.
    testkit::planted(route, route.size() - 1).setPosition(at(kOlmLatitude, eastOfOlm()));
    press(&FMSPageManager::pressLLSK5);
    EXPECT_FALSE(overlay().page(0).abeam);
}

// The distance to go is flown from the aircraft: on its own leg only what lies ahead of it counts,
// and a crossing it has passed is 0 away.
TEST_F(FixInfoPageTest, DistanceToGoOfACrossingIsMeasuredFromTheAircraft) {
    FlightRoute& route = flyPastOlm();
    predict(route);
    showFix("OLM");
    const struct {
        const char* entry;
        int leg;
    } cases[] = {{"/15", 2}, {"/24", 1}, {"/29", 1}};
    for (const auto& c : cases) {
        enter(&FMSPageManager::pressLLSK2, c.entry);
        ASSERT_TRUE(overlay().page(0).slots[0].crossing.has_value()) << c.entry;
        EXPECT_EQ(overlay().page(0).slots[0].place.leg, c.leg) << c.entry;
        const LatLonPair crossing = overlay().page(0).slots[0].crossing->position();
        const bool ahead = crossing.latitude().degrees() > fms_->ppos_.latitude().degrees();
        const int distanceToGo = std::stoi(row(4).substr(15, 3));
        EXPECT_NEAR(distanceToGo, ahead ? aircraftDistanceTo(crossing) : 0.0, 1.0) << c.entry;
    }
}

TEST_F(FixInfoPageTest, AltitudeAndTimeCrossingsFromThePredictionsAndTheDisplaysQueries) {
    FlightRoute& route = flyPastOlm();
    showFix("OLM");
    // Without predictions nothing is searched; the entry is taken all the same.
    enter(&FMSPageManager::pressRLSK6, "FL100");
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(overlay().page(0).altitude.place.leg, -1);
    EXPECT_EQ(row(12).substr(11), "        -----");

    predict(route);
    enter(&FMSPageManager::pressRLSK6, "FL100");
    // 10000 ft between 9000 at WPT2 and 13000 at WPT3.
    EXPECT_EQ(overlay().page(0).altitude.place.leg, 3);
    EXPECT_FLOAT_EQ(overlay().page(0).altitude.place.fraction, 0.25f);
    EXPECT_EQ(row(12), "<ERASE FIX    22NM FL100");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 12).style.substr(13), "WWWwwWWWWWW");
    EXPECT_TRUE(overlay().altitudeCrossing(0, activeRoute()) ==
                Corvane::Navigation::intermediatePoint(route.waypointAt(2).position(),
                                                       route.waypointAt(3).position(), 0.25));
    enter(&FMSPageManager::pressRLSK6, "5000");
    EXPECT_EQ(row(12).substr(19), "FL050");
    EXPECT_EQ(overlay().page(0).altitude.place.leg, 2);

    // Times: 0012Z is the next day's, reached halfway between 0006Z at WPT3 and 0018Z at WPT4; the
    // time crossing shows before the altitude one, and both are drawn. The search writes nothing to the
    // simulator's standard output.
    testing::internal::CaptureStdout();
    enter(&FMSPageManager::pressRLSK6, "0012Z");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(overlay().page(0).eta.place.leg, 4);
    EXPECT_NEAR(overlay().page(0).eta.place.fraction, 0.5f, 1e-4);
    EXPECT_EQ(row(12), "<ERASE FIX    37NM 0012Z");
    EXPECT_TRUE(overlay().etaCrossing(0, activeRoute()) == at(47.2, eastOfOlm()));
    EXPECT_FALSE(overlay().altitudeCrossing(0, activeRoute()) == LatLonPair());
    EXPECT_TRUE(overlay().etaCrossing(1, activeRoute()) == LatLonPair());
    EXPECT_TRUE(overlay().altitudeCrossing(1, activeRoute()) == LatLonPair());
    // 2300Z has passed: no crossing today, none drawn.
    enter(&FMSPageManager::pressRLSK6, "2300Z");
    EXPECT_EQ(overlay().page(0).eta.place.leg, -1);
    EXPECT_TRUE(overlay().etaCrossing(0, activeRoute()) == LatLonPair());
    EXPECT_EQ(row(12).substr(19), "FL050");

    for (const char* refused : {"2460Z", "1275Z", "FLX", "ABC", "FL0", "-500", "FL999"}) {
        enter(&FMSPageManager::pressRLSK6, refused);
        EXPECT_EQ(takeMessage(), "INVALID ENTRY") << refused;
        EXPECT_EQ(manager().scratchpad(), refused);
    }
    enter(&FMSPageManager::pressRLSK6, "DELETE");
    EXPECT_EQ(overlay().page(0).altitude.place.leg, -1);
    EXPECT_TRUE(overlay().altitudeCrossing(0, activeRoute()) == LatLonPair());
    EXPECT_EQ(row(12).substr(11), "        -----");

    // Once the route is shortened the stored leg is beyond it: nothing is read there.
    enter(&FMSPageManager::pressRLSK6, "0012Z");
    enter(&FMSPageManager::pressLLSK2, "045");
    ASSERT_EQ(overlay().page(0).slots[0].place.leg, 3);
    while (route.size() > 3)
        route.deleteWaypoint(static_cast<int>(route.size()) - 1);
    cduFrames(1);
    EXPECT_TRUE(overlay().etaCrossing(0, activeRoute()) == LatLonPair());
    EXPECT_EQ(row(12).substr(13), "---NM 0012Z");
    EXPECT_EQ(row(4).substr(9), std::string(15, ' '));

    // After the flight both fix pages are empty and nothing is drawn.
    overlay().clear();
    cduFrames(1);
    EXPECT_FALSE(page().hasFix());
    EXPECT_EQ(overlay().page(0).eta.place.leg, -1);
    EXPECT_TRUE(overlay().etaCrossing(0, activeRoute()) == LatLonPair());
}

// A route passing north of the fix sweeps its bearings through north: only the radials it really
// crosses are found, and legs to a discontinuity or of no length are not walked.
TEST_F(FixInfoPageTest, NoFalseCrossingsAtNorthOrOnLegsThatAreNoLegs) {
    const double north = kOlmLatitude + 10.0 / 60.0;
    std::vector<LatLonPair> points;
    for (double longitude = kOlmLongitude - 0.6; longitude < kOlmLongitude + 0.65; longitude += 0.3)
        points.push_back(at(north, longitude));
    FlightRoute& route = flyRoute(points);
    showFix("OLM");
    enter(&FMSPageManager::pressLLSK2, "180");
    EXPECT_FALSE(overlay().page(0).slots[0].crossing.has_value());
    enter(&FMSPageManager::pressLLSK2, "000");
    ASSERT_TRUE(overlay().page(0).slots[0].crossing.has_value());
    EXPECT_NEAR(
        std::remainder(magneticBearingFromOlm(overlay().page(0).slots[0].crossing->position()), 360.0), 0.0,
        1.0);

    // A discontinuity (at 0, 0) after WPT1 and WPT2 repeated in place.
    Waypoint discontinuity;
    discontinuity.setId("DISCONTINUITY");
    discontinuity.setRole(WaypointRole::Discontinuity);
    route.insertWaypoint(discontinuity, 2, "", false, false);
    Waypoint repeated = route.waypointAt(3);
    repeated.setId("WPT2B");
    route.insertWaypoint(repeated, 4, "", false, false);
    // The leg to 0, 0 would sweep the bearings south-west of the fix.
    enter(&FMSPageManager::pressLLSK2, "250");
    EXPECT_FALSE(overlay().page(0).slots[0].crossing.has_value());
    enter(&FMSPageManager::pressLLSK2, "000");
    ASSERT_TRUE(overlay().page(0).slots[0].crossing.has_value());
    EXPECT_GT(overlay().page(0).slots[0].place.leg, 4);
    EXPECT_NEAR(
        std::remainder(magneticBearingFromOlm(overlay().page(0).slots[0].crossing->position()), 360.0), 0.0,
        1.0);
    enter(&FMSPageManager::pressLLSK3, "/12");
    ASSERT_TRUE(overlay().page(0).slots[1].crossing.has_value());
    EXPECT_NEAR(overlay().page(0).fix.distanceTo(*overlay().page(0).slots[1].crossing).get(), 12.0, 0.1);
}

} // namespace

// An entry is taken only when the whole of it reads as what the line takes: each refusal says INVALID
// ENTRY and keeps the scratchpad for correction.
TEST_F(FixInfoPageTest, EntriesThatAreNotWhollyTheFigureAreRefusedAndKept) {
    flyPastOlm();
    manager().gotoPage(PageId::FixInfo);
    const struct {
        void (FMSPageManager::*key)();
        const char* entry;
    } refused[] = {
        {&FMSPageManager::pressLLSK2, "090X"},   {&FMSPageManager::pressLLSK3, "090.5"},
        {&FMSPageManager::pressLLSK4, "/10NM"},  {&FMSPageManager::pressRLSK6, "FL120X"},
        {&FMSPageManager::pressRLSK6, "5000FT"},
    };
    showFix("OLM");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.entry);
        while (manager().hasMessages())
            manager().popMessage();
        enter(c.key, c.entry);
        EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
        EXPECT_EQ(manager().scratchpad(), c.entry);
        EXPECT_EQ(overlay().page(0).slots[1].radialDegrees, -1);
        manager().setScratchpad("");
    }
}
