// FPLN HOLD and HOLD: a hold built after a copied fix or at the present position, the holds ahead as
// pages, their edits and exit, and a present-position hold that follows the aircraft until EXEC.
#include "RouteFixture.h"
#include "cdu/pages/PageFplnHold.h"
#include "tests/kit/CduPageOf.h"

#include "nav/HMHoldingToManualTermination.h"
#include "perf/model/FMSPerformance.h"
#include "tests/kit/FlightRoutePlanted.h"
#include "tests/kit/PlantedWaypoints.h"

#include <cmath>
#include <cstring>

using namespace VorlundQ8;
using cdutest::box;
using namespace Corvane::Geometry;
using namespace Corvane::Navigation;

namespace {

class HoldPagesTest : public cdutest::RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        buildRoute(route1(), {"YELMM", "SEA", "VASHN", "PAE", "SUMMA", "LOFAL"}, 2);
        activate(1);
        placeAircraft(47.55, -122.30);
    }
    const FlightRoute& mod() { return modification(); }
    const HMHoldingToManualTermination* holdIn(const FlightRoute& route, int index) {
        return route.waypointAt(index).asHold();
    }
    // A defined hold after the waypoint at `index` of RTE 1.
    void addHold(int index, int inboundCourse) {
        HMHoldingToManualTermination hold(route1().waypointAt(index));
        hold.setHoldingTrack(inboundCourse);
        hold.setLegLengthMinutes(1.5);
        route1().insertWaypoint(hold, index + 1, "", false, false);
    }
    std::string rowText(unsigned row) { return testkit::cduRowText(manager(), row); }
};

TEST_F(HoldPagesTest, HoldAtACopiedFixOpensTheHoldPageOnIt) {
    manager().pressHold();
    ASSERT_EQ(manager().currentPageId(), PageId::FplnHold);
    cduFrames(1);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 0).text, "ACT RTE 1 HOLD       1/1");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 0).style, "WWWWWWWWWWWWWWWWWWWWwwww");
    EXPECT_EQ(rowText(4).substr(0, 5), "PAE  ");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 11).text, " -------HOLD AT-------- ");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 11).style, "W" + std::string(22, 'w') + "W");
    EXPECT_EQ(rowText(12), box + box + box + box + box + "              PPOS>");

    // Nothing copied: HOLD AT does nothing.
    manager().pressLLSK6();
    EXPECT_FALSE(manager().modificationPending());
    EXPECT_EQ(manager().currentPageId(), PageId::FplnHold);

    // PAE copied from its line, then HOLD AT: the hold follows PAE, inbound on the track into PAE
    // (magnetic, as hold courses are), 1.5-minute legs, right turns, 265 kt.
    standin::setFloat("sim/flightmodel/position/magnetic_variation", -15.5f);
    manager().pressLLSK2();
    EXPECT_EQ(manager().scratchpad(), "PAE");
    manager().pressLLSK6();
    EXPECT_TRUE(manager().modificationPending());
    EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN PAE PAE SUMMA LOFAL");
    EXPECT_EQ(describe(route1()), "YELMM SEA >VASHN PAE SUMMA LOFAL");
    const HMHoldingToManualTermination* hold = holdIn(mod(), 4);
    ASSERT_NE(hold, nullptr);
    EXPECT_TRUE(hold->isValid());
    EXPECT_EQ(hold->legLengthMinutes(), 1.5);
    EXPECT_FALSE(hold->leftTurns());
    EXPECT_EQ(hold->speedLimitKts(), 265);
    frames(1);
    // Whole magnetic degrees there and back, each truncated: within two degrees of the true track.
    const double trackDifference =
        hold->trueInboundTrack() - mod().waypointAt(3).legData().trkToWpt.degrees();
    EXPECT_NEAR(floorMod(trackDifference + 180.0, 360.0), 180.0, 2.0);
    EXPECT_EQ(manager().currentPageId(), PageId::Hold);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(testkit::cduPageOf<PageFplnHold>(manager(), PageId::FplnHold).copiedWaypoint(), nullptr);
    cduFrames(1);
    char inbound[16];
    std::snprintf(inbound, sizeof inbound, "%3d/R TURN", hold->holdingTrack());
    EXPECT_TRUE(
        testkit::screenMatches(manager(), {
                                              {"MOD RTE 1 HOLD       1/1", "WWWWWWWWWWWWWWWWWWWWwwww"},
                                              {"FIX          SPD/TGT ALT", "wwwWWWWWWWWWWwwwwwwwwwww"},
                                              {"PAE           ---/----- ", "WWWWWWWWWWWWWWwwwwwwwwww"},
                                              {"                 FIX ETA", "WWWWWWWWWWWWWWWWWwwwwwww"},
                                              {"                   ----Z", "WWWWWWWWWWWWWWWWWWWWWWWw"},
                                              {"INBD CRS/DIR", "wwwwwwwwwwww"},
                                              {inbound, ""},
                                              {"LEG TIME", "wwwwwwww"},
                                              {"1.5 MIN", ""},
                                              {"LEG DIST      BEST SPEED", "wwwwwwwwWWWWWWwwwwwwwwww"},
                                              {" 6.6 NM              265", "wwwwwwwWWWWWWWWWWWWWWWWW"},
                                              {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                              {"<ERASE", ""},
                                          }));

    // FPLN HOLD shows the modification; a copied fix that is a defined hold is refused and forgotten.
    manager().pressLLSK6(); // ERASE
    EXPECT_FALSE(manager().modificationPending());
    manager().pressHold();
    ASSERT_EQ(manager().currentPageId(), PageId::FplnHold);
    manager().pressLLSK2();
    manager().pressLLSK6();
    manager().pressHold(); // the hold in the modification counts
    EXPECT_EQ(manager().currentPageId(), PageId::Hold);
    manager().gotoPage(PageId::FplnHold);
    cduFrames(1);
    EXPECT_EQ(rowText(0).substr(0, 14), "MOD RTE 1 HOLD");
    manager().pressLLSK3(); // the hold's line
    EXPECT_EQ(manager().scratchpad(), "PAE");
    manager().pressLLSK6();
    EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
    manager().pressClear();
    manager().pressLLSK6();
    EXPECT_FALSE(manager().hasMessages());
    EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN PAE PAE SUMMA LOFAL");
    manager().pressExec();
    cduFrames(1);
    EXPECT_EQ(rowText(0).substr(0, 14), "ACT RTE 1 HOLD");
}

// The FIX ETA is the hold's predicted time: without predictions (no PERF INIT, or a failed pass) the
// times run on from the last fix passed, and the page shows dashes, as RTE DATA does.
TEST_F(HoldPagesTest, TheFixEtaIsShownOnlyWithPredictions) {
    buildRoute(route1(), {"KSEA", "VASHN", "PAE", "KPAE"}, 1);
    activate(1);
    addHold(2, 270);
    testkit::planted(route1(), 3)
        .setEstimated(withField(testkit::planted(route1(), 3).estimated(), &Metadata::overfly_time_, 25.5));
    FMSPerformance& performance = fms_->performance_;
    const struct {
        double cruiseAltitudeFt;
        bool failedPass;
        const char* eta;
    } cases[] = {{-1, false, "----Z"}, {35000, false, "0130Z"}, {35000, true, "----Z"}};
    for (const auto& c : cases) {
        performance.setCruiseAltitude(c.cruiseAltitudeFt);
        performance.setCostIndex(80);
        performance.setReserves(5000);
        performanceState().setPredictionPassFailed(c.failedPass);
        manager().pressHold();
        cduFrames(1);
        EXPECT_EQ(rowText(4), std::string("                   ") + c.eta)
            << c.cruiseAltitudeFt << (c.failedPass ? ", failed pass" : "");
    }
}

// A hold at the origin or the destination is a plain waypoint of the route: the airport keeps its role.
TEST_F(HoldPagesTest, AHoldAtAnAirportDoesNotTakeItsRole) {
    buildRoute(route1(), {"KSEA", "VASHN", "KPAE"}, 0);
    activate(1);
    manager().pressHold();
    for (auto copyLine : {&FMSPageManager::pressLLSK3, &FMSPageManager::pressLLSK1}) {
        cduFrames(1);
        (manager().*copyLine)();
        manager().pressLLSK6();
        manager().gotoPage(PageId::FplnHold);
    }
    EXPECT_EQ(describe(mod()), ">KSEA KSEA VASHN KPAE KPAE");
    EXPECT_EQ(mod().originIndex(), 0);
    EXPECT_EQ(mod().destinationIndex(), 3);
    EXPECT_EQ(mod().waypointAt(1).role(), WaypointRole::Plain);
    EXPECT_EQ(mod().waypointAt(4).role(), WaypointRole::Plain);
}

TEST_F(HoldPagesTest, HoldsAheadArePagesWithTheirEditsAndExit) {
    addHold(3, 270); // after PAE
    addHold(5, 10);  // after SUMMA
    route1().setSpeedConstraint(4, units::Knots(250));
    route1().setAltitudeConstraint(4, units::Feet(12000), AltitudeRestriction::AtOrAbove);
    testkit::planted(route1(), 4)
        .setEstimated(withField(testkit::planted(route1(), 4).estimated(), &Metadata::overfly_time_, 25.5));
    fms_->performance_.setTransitionAltitude(18000.0f);
    fms_->performance_.setTransitionLevel(18000.0f);
    manager().pressHold();
    ASSERT_EQ(manager().currentPageId(), PageId::Hold);
    cduFrames(1);
    EXPECT_EQ(rowText(0), "ACT RTE 1 HOLD       1/2");
    EXPECT_EQ(rowText(2), "PAE           250/12000A");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 2).style, std::string(24, 'W'));
    EXPECT_EQ(rowText(4), "                   ----Z") << "no PERF INIT, no predictions";
    EXPECT_EQ(rowText(6).substr(0, 10), "270/R TURN");
    EXPECT_EQ(rowText(12), "<NEXT HOLD              ");

    // Paging stops at both ends.
    const struct {
        void (FMSPageManager::*key)();
        const char* number;
        const char* fix;
    } pages[] = {{&FMSPageManager::pressNextPage, "2/2", "SUMMA"},
                 {&FMSPageManager::pressNextPage, "2/2", "SUMMA"},
                 {&FMSPageManager::pressPrevPage, "1/2", "PAE"},
                 {&FMSPageManager::pressPrevPage, "1/2", "PAE"}};
    for (const auto& page : pages) {
        (manager().*page.key)();
        cduFrames(1);
        EXPECT_EQ(rowText(0).substr(21), page.number);
        EXPECT_EQ(rowText(2).substr(0, 8),
                  std::string(page.fix) + std::string(8 - std::strlen(page.fix), ' '));
    }

    // Edits of the first hold; the first one begins the modification.
    const struct {
        void (FMSPageManager::*key)();
        const char* entry;
        unsigned row;
        const char* text; // the row afterwards, from its start
        const char* style;
    } edits[] = {
        {&FMSPageManager::pressLLSK3, "450/L", 6, "270/R TURN", "WWWWWWWWWW"},
        {&FMSPageManager::pressLLSK3, "-90/R", 6, "270/R TURN", "WWWWWWWWWW"},
        {&FMSPageManager::pressLLSK3, "/L", 6, "270/L TURN", "WWWWWWWWWW"},
        {&FMSPageManager::pressLLSK3, "270", 6, "270/L TURN", "WWWWWWWWWW"},
        {&FMSPageManager::pressLLSK3, "/LX", 6, "270/L TURN", "WWWWWWWWWW"},
        {&FMSPageManager::pressLLSK4, "2", 8, "  2 MIN", "WWWWWWW"},
        {&FMSPageManager::pressLLSK4, "2", 10, " 8.8 NM", "wwwwwww"},
        {&FMSPageManager::pressLLSK5, "10", 10, "  10 NM", "WWWWWWW"},
        {&FMSPageManager::pressLLSK5, "10", 8, "2.3 MIN", "wwwwwww"},
        {&FMSPageManager::pressLLSK4, "0", 8, "2.3 MIN", "wwwwwww"},
        {&FMSPageManager::pressLLSK4, "-1", 8, "2.3 MIN", "wwwwwww"},
        {&FMSPageManager::pressLLSK5, "NAN", 8, "2.3 MIN", "wwwwwww"},
        {&FMSPageManager::pressRLSK5, "0", 10, "  10 NM              265", "WWWWWWWWWWWWWWWWWWWWWWWW"},
        {&FMSPageManager::pressRLSK5, "230", 10, "  10 NM              230", "WWWWWWWWWWWWWWWWWWWWWWWW"},
        {&FMSPageManager::pressLLSK4, "2", 10, " 7.7 NM", "wwwwwww"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.entry);
        type(edit.entry);
        (manager().*edit.key)();
        cduFrames(1);
        const std::string text = edit.text;
        EXPECT_EQ(rowText(edit.row).substr(0, text.size()), text);
        EXPECT_EQ(testkit::cduStyledRow(manager(), edit.row).style.substr(0, text.size()), edit.style);
        const bool accepted = manager().scratchpad().empty();
        EXPECT_EQ(manager().hasMessages(), !accepted);
        if (!accepted) {
            EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
        }
        manager().clearScratchpad();
        while (manager().hasMessages())
            manager().pressClear();
    }
    EXPECT_TRUE(manager().modificationPending());
    EXPECT_EQ(rowText(0).substr(0, 14), "MOD RTE 1 HOLD");
    EXPECT_EQ(holdIn(route1(), 4)->holdingTrack(), 270);
    EXPECT_FALSE(holdIn(route1(), 4)->leftTurns()) << "the active route waits for EXEC";
    EXPECT_TRUE(holdIn(mod(), 4)->leftTurns());
    manager().pressExec();
    EXPECT_EQ(holdIn(route1(), 4)->speedLimitKts(), 230);

    // A predicted Mach above the crossover and a level above the transition altitude, small.
    route1().setSpeedConstraint(4, units::Knots(0));
    route1().setAltitudeConstraint(4, units::Feet(0), AltitudeRestriction::At);
    route1().setPredictedAltitude(4, units::Feet(35000));
    route1().setPredictedMach(4, 0.82f);
    performanceState().setClimbCrossoverAltitude(28000);
    FlightRoutePlanted::verticalPoint(route1(), VerticalPointKind::TopOfDescent).index = 6;
    cduFrames(1);
    EXPECT_EQ(rowText(2), "PAE          .820/FL350 ");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 2).style, "WWWWWWWWWWWWWwwwwwwwwwww");

    // The exit, once the guidance flies the hold.
    manager().pressRLSK6();
    const HMHoldingToManualTermination& edited = *holdIn(route1(), 4);
    EXPECT_FALSE(edited.exitArmed());
    route1().setHoldStatus(4, HoldStatus::OutboundLeg);
    const char* exits[] = {"EXIT HOLD>", "EXIT ARMED", "EXIT HOLD>"};
    for (const char* exit : exits) {
        cduFrames(1);
        EXPECT_EQ(rowText(12), "<NEXT HOLD    " + std::string(exit));
        manager().pressRLSK6();
    }
    // L6: the other hold page.
    manager().pressLLSK6();
    EXPECT_EQ(manager().currentPageId(), PageId::FplnHold);
}

// Every entry on the HOLD page is taken as typed and shown as typed (courses in three digits), or refused
// with INVALID ENTRY, the scratchpad, the hold and the route as they were: a course beyond 360 or without
// its turn, a turn other than L or R, a leg time or distance the page cannot show as typed or no hold has, a
// speed beyond what the aircraft flies, and anything with more after the figure.
TEST_F(HoldPagesTest, EveryHoldEntryIsTakenAsTypedOrRefused) {
    addHold(3, 270);
    manager().pressHold();
    ASSERT_EQ(manager().currentPageId(), PageId::Hold);
    cduFrames(1);
    using Key = void (FMSPageManager::*)();
    const Key course = &FMSPageManager::pressLLSK3, time = &FMSPageManager::pressLLSK4,
              distance = &FMSPageManager::pressLLSK5, speed = &FMSPageManager::pressRLSK5;
    const struct {
        Key key;
        const char* entry;
        const char* shown; // the line after an accepted entry, from its start (speed: its end); none refused
    } entries[] = {
        {course, "400/L", nullptr},    {course, "361", nullptr},      {course, "090/X", nullptr},
        {course, "-90/R", nullptr},    {course, "90.5/L", nullptr},   {course, "090/", nullptr},
        {course, "/", nullptr},        {course, "/LX", nullptr},      {course, "0900/L", nullptr},
        {course, "90 /L", nullptr},    {course, "120", nullptr},      {course, "46/L", "046/L TURN"},
        {course, "/R", "046/R TURN"},  {course, "360", nullptr},      {course, "360/R", "360/R TURN"},
        {course, "0/L", "000/L TURN"}, {time, "0", nullptr},          {time, "-1", nullptr},
        {time, "10", nullptr},         {time, "1.25", nullptr},       {time, "2X", nullptr},
        {time, "1E1", nullptr},        {time, "NAN", nullptr},        {time, ".", nullptr},
        {time, "2", "  2 MIN"},        {time, "1.5", "1.5 MIN"},      {time, ".5", "0.5 MIN"},
        {time, "9.9", "9.9 MIN"},      {distance, "0.05", nullptr},   {distance, "100", nullptr},
        {distance, "12.25", nullptr},  {distance, "+5", nullptr},     {distance, "12.5", "12.5 NM"},
        {distance, "10", "  10 NM"},   {distance, "99.9", "99.9 NM"}, {speed, "5000", nullptr},
        {speed, "99", nullptr},        {speed, "400", nullptr},       {speed, "2.5E2", nullptr},
        {speed, "250X", nullptr},      {speed, "-250", nullptr},      {speed, "230", "230"},
        {speed, "100", "100"},         {speed, "399", "399"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.entry);
        const unsigned row = entry.key == course ? 6 : entry.key == time ? 8 : 10;
        const bool modified = manager().modificationPending();
        const FlightRoute& shown = modified ? mod() : route1();
        const HMHoldingToManualTermination before = *holdIn(shown, 4);
        const std::string screenBefore = rowText(row);
        type(entry.entry);
        (manager().*entry.key)();
        cduFrames(1);
        const std::string line = rowText(row);
        if (entry.shown == nullptr) {
            EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
            EXPECT_EQ(manager().scratchpad(), entry.entry);
            EXPECT_EQ(manager().modificationPending(), modified) << "a refused entry begins nothing";
            const HMHoldingToManualTermination& after = *holdIn(shown, 4);
            EXPECT_EQ(after.holdingTrack(), before.holdingTrack());
            EXPECT_EQ(after.leftTurns(), before.leftTurns());
            EXPECT_EQ(after.legLengthMinutes(), before.legLengthMinutes());
            EXPECT_EQ(after.legLengthNm(), before.legLengthNm());
            EXPECT_EQ(after.speedLimitKts(), before.speedLimitKts());
            EXPECT_EQ(line, screenBefore);
        } else {
            EXPECT_FALSE(manager().hasMessages()) << manager().currentMessage();
            EXPECT_EQ(manager().scratchpad(), "");
            const std::string shownText = entry.shown;
            if (entry.key == speed)
                EXPECT_EQ(line.substr(line.size() - shownText.size()), shownText);
            else
                EXPECT_EQ(line.substr(0, shownText.size()), shownText);
        }
        manager().clearScratchpad();
        while (manager().hasMessages())
            manager().pressClear();
    }
    const HMHoldingToManualTermination& edited = *holdIn(mod(), 4);
    EXPECT_EQ(edited.holdingTrack(), 0);
    EXPECT_EQ(edited.outboundTrack(), 180);
    EXPECT_TRUE(edited.leftTurns());
    EXPECT_EQ(edited.legLengthNm(), 99.9);
    EXPECT_EQ(edited.legLengthMinutes(), 0.0);
    EXPECT_EQ(edited.speedLimitKts(), 399);
}

// While route 2 waits for EXEC to become active and the active route 1 is shown, the HOLD key and both hold
// pages work on route 1, as the LEGS page does; ERASE is offered only where it would drop something.
TEST_F(HoldPagesTest, TheHoldPagesWorkOnTheRouteTheyShow) {
    buildRoute(route2(), {"KSEA", "SEA", "KGEG"}, 0);
    // ACTIVATE on route 2's RTE page, then route 1 shown.
    const auto activateRoute2 = [this] {
        manager().showRoute(RouteSlot::Route2);
        manager().pressRte();
        manager().pressRLSK6();
        ASSERT_EQ(manager().slotToActivate(), RouteSlot::Route2);
        manager().showRoute(RouteSlot::Route1);
    };
    activateRoute2();
    manager().pressHold();
    ASSERT_EQ(manager().currentPageId(), PageId::FplnHold);
    cduFrames(1);
    EXPECT_EQ(rowText(4).substr(0, 5), "PAE  ");
    manager().pressLLSK2(); // PAE
    manager().pressLLSK6(); // HOLD AT
    EXPECT_EQ(manager().currentPageId(), PageId::Hold);
    EXPECT_EQ(describe(mod()), "YELMM SEA >VASHN PAE PAE SUMMA LOFAL");
    cduFrames(1);
    EXPECT_EQ(rowText(2).substr(0, 6), "PAE   ");
    EXPECT_EQ(rowText(12).substr(0, 6), "<ERASE");
    manager().pressExec();
    EXPECT_EQ(manager().activeSlot(), RouteSlot::Route1);
    ASSERT_NE(holdIn(route1(), 4), nullptr);
    EXPECT_EQ(describe(route2()), ">KSEA SEA KGEG");

    // Route 2's activation pending again: the HOLD key finds route 1's hold, and L6 shows FPLN HOLD.
    activateRoute2();
    manager().pressHold();
    ASSERT_EQ(manager().currentPageId(), PageId::Hold);
    cduFrames(1);
    EXPECT_EQ(rowText(2).substr(0, 6), "PAE   ");
    EXPECT_EQ(rowText(12), "<NEXT HOLD              ");
    manager().pressLLSK6();
    EXPECT_EQ(manager().currentPageId(), PageId::FplnHold);
    EXPECT_EQ(manager().slotToActivate(), RouteSlot::Route2);
}

TEST_F(HoldPagesTest, KeysWithoutAHoldDoNothingAndWithoutAnActiveRouteTheDisplayedRouteIsEdited) {
    manager().gotoPage(PageId::Hold);
    cduFrames(1);
    EXPECT_EQ(rowText(0), "ACT RTE1 HOLD           ");
    for (auto key : {&FMSPageManager::pressLLSK3, &FMSPageManager::pressLLSK4, &FMSPageManager::pressRLSK5,
                     &FMSPageManager::pressRLSK6, &FMSPageManager::pressNextPage}) {
        type("2");
        (manager().*key)();
        EXPECT_FALSE(manager().hasMessages());
        EXPECT_FALSE(manager().modificationPending());
        manager().clearScratchpad();
    }
    // No active route (the route planned on an FMS just built): there is no modification to begin, and the
    // displayed route takes the hold.
    build();
    buildRoute(route1(), {"YELMM", "SEA", "VASHN", "PAE", "SUMMA", "LOFAL"}, 2);
    placeAircraft(47.55, -122.30);
    manager().gotoPage(PageId::FplnHold);
    manager().pressRLSK6();
    EXPECT_FALSE(manager().hasMessages());
    EXPECT_FALSE(manager().modificationPending());
    EXPECT_EQ(describe(route1()), "YELMM SEA >PPOS PPOS VASHN PAE SUMMA LOFAL");
    EXPECT_EQ(manager().currentPageId(), PageId::Hold);
    type("2");
    manager().pressLLSK4();
    EXPECT_EQ(holdIn(route1(), 3)->legLengthMinutes(), 2.0);
}

// PPOS>: the present position becomes the active waypoint with a hold on the aircraft's heading after
// it; while the modification waits, both stay half a mile ahead of the aircraft and the entry follows.
TEST_F(HoldPagesTest, APresentPositionHoldFollowsTheAircraftUntilExec) {
    standin::setFloat("sim/flightmodel/position/magnetic_variation", -15.5f);
    standin::setFloat("sim/flightmodel/position/magpsi", 123.7f);
    manager().pressHold();
    manager().pressRLSK6();
    EXPECT_EQ(manager().currentPageId(), PageId::Hold);
    EXPECT_EQ(describe(mod()), "YELMM SEA >PPOS PPOS VASHN PAE SUMMA LOFAL");
    const HMHoldingToManualTermination* hold = holdIn(mod(), 3);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->holdingTrack(), 123);
    EXPECT_EQ(hold->legLengthMinutes(), 1.5);

    const struct {
        double latitude, longitude;
        float magneticHeading;
        HoldEntry entry;
    } positions[] = {{47.55, -122.30, 123.7f, HoldEntry::Direct},
                     {47.60, -122.25, 200.0f, HoldEntry::DirectAcross},
                     {47.62, -122.25, 330.0f, HoldEntry::Parallel},
                     {47.64, -122.25, 280.0f, HoldEntry::Teardrop}};
    for (const auto& at : positions) {
        SCOPED_TRACE(at.magneticHeading);
        standin::setFloat("sim/flightmodel/position/magpsi", at.magneticHeading);
        placeAircraft(at.latitude, at.longitude);
        cduFrames(1);
        const LatLonPair aircraft = LatLonPair::fromDegrees(at.latitude, at.longitude);
        for (int index : {2, 3}) {
            const LatLonPair point = mod().waypointAt(index).position();
            EXPECT_NEAR(aircraft.distanceTo(point).m_rep, 0.5, 1e-6);
            EXPECT_NEAR(aircraft.courseTo(point).degrees(), at.magneticHeading + 15.5, 1e-4) << "true";
        }
        EXPECT_EQ(hold->entry(), at.entry);
    }
    manager().pressExec();
    const LatLonPair executed = route1().waypointAt(3).position();
    standin::setFloat("sim/flightmodel/position/magpsi", 10.0f);
    placeAircraft(47.7, -122.2);
    cduFrames(1);
    EXPECT_EQ(route1().waypointAt(3).position(), executed);
    EXPECT_EQ(rowText(0).substr(0, 14), "ACT RTE 1 HOLD");
}

} // namespace
