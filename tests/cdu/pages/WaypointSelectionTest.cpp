// SELECT DESIRED WPT: an ident of several database entries typed on the LEGS page lists them nearest
// first, follows the aircraft as it moves, and puts the one chosen where the entry asked.
#include "RouteFixture.h"
#include "cdu/pages/PageLegs.h"
#include "tests/kit/CduPageOf.h"

#include "nav/RouteFile.h"

#include <fstream>
#include <optional>
#include <sstream>

using namespace VorlundQ8;
using namespace Corvane::Navigation;

namespace {

const std::string degree = "\xb0";

class WaypointSelectionTest : public cdutest::RouteTest {
protected:
    // Nine fixes named DUPLI north of the aircraft, 0.1 degree apart, listed out of order; and a fix
    // named like the TW beacon.
    void SetUp() override {
        RouteTest::SetUp();
        std::ifstream original(aircraft_.pluginPath("navdata/Waypoints.txt"));
        std::ostringstream waypoints;
        waypoints << original.rdbuf();
        for (int tenths : {5, 2, 9, 1, 7, 3, 8, 4, 6})
            waypoints << "DUPLI," << latitudeOf(tenths) << ",-122.300000,K1\n";
        waypoints << "TW,45.000000,-122.000000,K1\n";
        aircraft_.write("navdata/Waypoints.txt", waypoints.str());
        fms_.reset();
        build();
        buildRoute(route1(), {"SEA", "VASHN", "PAE"}, 1);
        activate(1);
        placeAircraft(47.5, -122.3);
        manager().pressLegs();
    }
    static double latitudeOf(int tenths) { return 47.5 + 0.1 * tenths; }
    static std::string positionOf(int tenths) {
        return LatLonPair::fromDegrees(latitudeOf(tenths), -122.3).text();
    }
    // The DUPLI fixes shown on lines 1 to 6, by their tenths of a degree north of 47.5.
    std::vector<int> listed() {
        std::vector<int> tenths;
        for (unsigned line = 1; line <= 6; ++line)
            for (int candidate = 1; candidate <= 9; ++candidate)
                if (testkit::cduRowText(manager(), 2 * line).substr(7) == positionOf(candidate))
                    tenths.push_back(candidate);
        return tenths;
    }
};

TEST_F(WaypointSelectionTest, NineCandidatesSixNearestShownInTheOrderOfTheMomentAndOneChosen) {
    type("DUPLI");
    manager().pressLLSK2();
    EXPECT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(manager().selectionRequest().insertIndex, 2);
    EXPECT_EQ(manager().selectionRequest().targetRoute, &modification());
    EXPECT_EQ(manager().selectionRequest().returnPage,
              &testkit::cduPageOf<PageLegs>(manager(), PageId::Legs));
    EXPECT_EQ(manager().selectionCandidates().size(), 9u);
    cduFrames(5);
    EXPECT_TRUE(testkit::screenMatches(manager(), {
                                                      {"SELECT DESIRED WAYPOINT", ""},
                                                      {"DUPLI WPT", "wwwwwwwww"},
                                                      {"       " + positionOf(1), ""},
                                                      {"DUPLI WPT", "wwwwwwwww"},
                                                      {"       " + positionOf(2), ""},
                                                      {"DUPLI WPT", "wwwwwwwww"},
                                                      {"       " + positionOf(3), ""},
                                                      {"DUPLI WPT", "wwwwwwwww"},
                                                      {"       " + positionOf(4), ""},
                                                      {"DUPLI WPT", "wwwwwwwww"},
                                                      {"       " + positionOf(5), ""},
                                                      {"DUPLI WPT", "wwwwwwwww"},
                                                      {"       " + positionOf(6), ""},
                                                  }));
    EXPECT_NE(positionOf(1).find(degree), std::string::npos);

    // Flown north, the aircraft has the last ones nearest; a key takes what its line shows now.
    placeAircraft(48.45, -122.3);
    cduFrames(1);
    EXPECT_EQ(listed(), (std::vector<int>{9, 8, 7, 6, 5, 4}));
    manager().pressLLSK6();
    EXPECT_EQ(describe(modification()), "SEA >VASHN DUPLI PAE");
    EXPECT_NEAR(modification().waypointAt(2).latitude().degrees(), latitudeOf(4), 1e-9);
    // The LEGS page is back at once, without the blank of a page change, and the request is done.
    EXPECT_EQ(manager().currentPageId(), PageId::Legs);
    EXPECT_FALSE(manager().isBlanking());
    EXPECT_EQ(testkit::cduRowText(manager(), 4).substr(0, 5), "DUPLI");
    EXPECT_EQ(manager().selectionRequest().insertIndex, -1);
    EXPECT_EQ(manager().selectionRequest().targetRoute, nullptr);
    EXPECT_TRUE(manager().selectionCandidates().empty());
    // A first-line choice is flown direct, as a single match is: the legs up to the later DUPLI go.
    type("DUPLI");
    manager().pressLLSK1();
    manager().pressLLSK1();
    EXPECT_EQ(describe(modification()), "SEA PPOS >DUPLI DUPLI PAE");
    EXPECT_NEAR(modification().waypointAt(2).latitude().degrees(), latitudeOf(9), 1e-9);
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(),
              180); // due south, true
    EXPECT_EQ(manager().currentPageId(), PageId::Legs);
    // Without a request the page takes no key.
    manager().gotoPage(PageId::SelectDesiredWaypoint);
    manager().pressLLSK1();
    EXPECT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    EXPECT_FALSE(manager().hasMessages());
}

// In flight on the company route, whose active leg is still the departure's first: ELN typed on the
// first line is the Ellensburg VOR-DME or a fix far to the east. The VOR-DME chosen is flown direct
// from the present position and the departure's legs before it go; before, it was only put in front
// of the departure's first leg, which the route then flew back to.
TEST_F(WaypointSelectionTest, AFirstLineChoiceInFlightIsFlownDirect) {
    Corvane::Navigation::RouteFile::load(route1(), aircraft_.pluginPath("routes/KSEAKGEG"));
    activate(1);
    placeAircraft(47.12, -120.65); // ten miles short of ELN, on the departure's leg from WINGS
    manager().pressLegs();
    ASSERT_EQ(describe(route1()).substr(0, 38), "KSEA >34R RW34R (INTC) WINGS ELN YKM R");
    type("ELN");
    manager().pressLLSK1();
    ASSERT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    cduFrames(1);
    ASSERT_EQ(testkit::cduRowText(manager(), 1).substr(0, 11), "ELN VORDME ");
    manager().pressLLSK1();
    EXPECT_EQ(manager().currentPageId(), PageId::Legs);
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(),
              125); // from the present position, true, truncated
    manager().pressExec();
    const FlightRoute& active = route1();
    EXPECT_EQ(describe(active).substr(0, 25), "KSEA PPOS >ELN YKM RAVEN ");
    ASSERT_NE(active.activeWaypoint(), nullptr);
    EXPECT_NE(active.activeWaypoint()->asNavaid(), nullptr);
    EXPECT_EQ(testkit::cduPageOf<PageLegs>(manager(), PageId::Legs).interceptCourse(), std::nullopt);
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 2).substr(0, 4), "ELN ");
}

// EXEC pressed while the choice waits executes the modification it was asked for; the choice then goes
// where the pilot now sees that route, into a new modification, rather than into one that is gone.
TEST_F(WaypointSelectionTest, AChoiceAfterExecGoesIntoTheRouteShown) {
    type("DUPLI");
    manager().pressLLSK3();
    ASSERT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    ASSERT_TRUE(manager().modificationPending());
    manager().pressExec();
    EXPECT_FALSE(manager().modificationPending());
    cduFrames(1);
    manager().pressLLSK1();
    EXPECT_FALSE(manager().hasMessages());
    EXPECT_EQ(manager().currentPageId(), PageId::Legs);
    EXPECT_TRUE(manager().modificationPending());
    EXPECT_EQ(describe(modification()), "SEA >VASHN PAE DUPLI");
    EXPECT_EQ(describe(route1()), "SEA >VASHN PAE");
    cduFrames(1);
    EXPECT_EQ(testkit::cduRowText(manager(), 0).substr(0, 3), "MOD");
    EXPECT_EQ(testkit::cduRowText(manager(), 6).substr(0, 5), "DUPLI");
    manager().pressExec();
    EXPECT_EQ(describe(route1()), "SEA >VASHN PAE DUPLI");
}

TEST_F(WaypointSelectionTest, NavaidsShowTheirKindAndFrequency) {
    const struct {
        const char* ident;
        std::vector<testkit::CduStyledRow> lines; // label and line of the first two candidates
    } cases[] = {
        {"ELN",
         {{"ELN VORDME ", "wwwwwwwwwww"},
          {"117.90 " + LatLonPair::fromDegrees(47.0247, -120.4572).text(), ""},
          {"ELN WPT", "wwwwwww"},
          {"       " + LatLonPair::fromDegrees(38.8125, -96.553).text(), ""}}},
        {"TW",
         {{"TW NDB ", "wwwwwww"},
          {"362.0  " + LatLonPair::fromDegrees(47.2050, -122.3990).text(), ""},
          {"TW WPT", "wwwwww"},
          {"       " + LatLonPair::fromDegrees(45.0, -122.0).text(), ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        manager().pressLegs();
        type(c.ident);
        manager().pressLLSK2();
        cduFrames(1);
        std::vector<testkit::CduStyledRow> expected = {{"SELECT DESIRED WAYPOINT", ""}};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_TRUE(testkit::screenMatches(manager(), expected));
        // Two candidates: the lines below take no key.
        for (auto key : {&FMSPageManager::pressLLSK3, &FMSPageManager::pressLLSK6}) {
            (manager().*key)();
            EXPECT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
        }
        manager().pressLLSK1();
        EXPECT_EQ(manager().currentPageId(), PageId::Legs);
    }
    EXPECT_EQ(describe(modification()), "SEA >VASHN TW ELN PAE");
    EXPECT_NE(modification().waypointAt(2).asNavaid(), nullptr);
}

TEST_F(WaypointSelectionTest, AChoiceThatCannotBeInsertedKeepsTheRequestAndAnOutputSlotTakesACopy) {
    type("DUPLI");
    manager().pressLLSK2();
    WaypointSelectionRequest changed = manager().selectionRequest();
    changed.insertIndex = 40; // the route has changed since: beyond its end
    manager().requestWaypointSelection(changed);
    cduFrames(1);
    manager().pressLLSK1();
    EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
    EXPECT_EQ(manager().currentPageId(), PageId::SelectDesiredWaypoint);
    EXPECT_EQ(manager().selectionCandidates().size(), 9u);
    EXPECT_EQ(describe(modification()), "SEA >VASHN PAE");

    // A page that wants the waypoint itself (FIX INFO, REF NAV DATA) gives a slot and no route.
    std::unique_ptr<Waypoint> chosen;
    Waypoint* slot = nullptr;
    manager().requestWaypointSelection({&fixInfo(), nullptr, 0, &slot});
    manager().pressLLSK2();
    chosen.reset(slot);
    ASSERT_NE(chosen, nullptr);
    EXPECT_NEAR(chosen->latitude().degrees(), latitudeOf(2), 1e-9);
    EXPECT_EQ(manager().selectionRequest().output, nullptr);
    EXPECT_EQ(manager().currentPageId(), PageId::FixInfo);
    EXPECT_EQ(describe(modification()), "SEA >VASHN PAE");
}

} // namespace
