// RTE page 1: the route's header entries, ACTIVATE, ERASE, the route shown, RTE COPY, and company
// routes saved and loaded by name in the temporary aircraft's routes folder.
#include "RoutePagesFixture.h"
#include "cdu/pages/ArrivalSelection.h"
#include "tests/kit/FileText.h"

#include "nav/Airport.h"
#include "perf/model/FMSPerformance.h"
#include "tests/kit/FileSizeLimit.h"
#include "tests/kit/NamedPipe.h"
#include "tests/kit/ReadOnlyFolder.h"
#include "tests/kit/SaveLeftovers.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <functional>
#include <memory>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
namespace fs = boost::filesystem;

namespace {

using testkit::readFile;

class PageRTE1Test : public cdutest::RoutePagesTest {
protected:
    FlightRoute& route(int number) { return *cdu().routeInSlot(static_cast<RouteSlot>(number)); }
    float transitionAltitude() { return fms_->performance_.transitionAltitudeFt(); }
    float transitionLevel() { return fms_->performance_.transitionLevelFt(); }
    // KSEA (runway 34R) to KGEG through SEA, as route 1, activated and executed.
    void activeRoute1() {
        press(Rte);
        enter("KSEA", L1);
        enter("KGEG", R1);
        enter("34R", L2);
        press(NextPage);
        enter("SEA", R1);
        press(R6);
        press(Exec);
        press(Rte);
    }
};

// Each step types its entry and presses its key on the route shown so far; the rows show the result.
TEST_F(PageRTE1Test, HeaderEntries) {
    const struct {
        const char* entry;
        Key key;
        const char* message;
        const char* scratchpad; // after the key
        const char* line1;      // row 2
        const char* line2;      // row 4
    } steps[] = {
        {"KSEA", R1, "INVALID ENTRY", "KSEA", "\x1d\x1d\x1d\x1d                \x1d\x1d\x1d\x1d",
         "              ----------"},
        {"16L", L2, "INVALID ENTRY", "16L", "\x1d\x1d\x1d\x1d                \x1d\x1d\x1d\x1d",
         "              ----------"},
        {"XXXX", L1, "NOT IN DATABASE", "XXXX", "\x1d\x1d\x1d\x1d                \x1d\x1d\x1d\x1d",
         "              ----------"},
        {"KTWO", L1, "NOT IN DATABASE", "KTWO", "\x1d\x1d\x1d\x1d                \x1d\x1d\x1d\x1d",
         "              ----------"},
        {"KSEA", L1, "", "", "KSEA                \x1d\x1d\x1d\x1d", "----          ----------"},
        {"", L1, "", "KSEA", "KSEA                \x1d\x1d\x1d\x1d", "----          ----------"},
        {"KTWO", R1, "NOT IN DATABASE", "KTWO", "KSEA                \x1d\x1d\x1d\x1d",
         "----          ----------"},
        {"KGEG", R1, "", "", "KSEA                KGEG", "----          ----------"},
        {"KZRO", R1, "", "", "KSEA                KZRO", "----          ----------"},
        {"", R1, "", "KZRO", "KSEA                KZRO", "----          ----------"},
        {"99", L2, "INVALID ENTRY", "99", "KSEA                KZRO", "----          ----------"},
        {"16L", L2, "", "", "KSEA                KZRO", "16L           ----------"},
        {"34RXY", L2, "INVALID ENTRY", "34RXY", "KSEA                KZRO", "16L           ----------"},
        {"QX4", R2, "", "", "KSEA                KZRO", "16L                  QX4"},
        {"", R2, "", "", "KSEA                KZRO", "16L           ----------"},
        {"QX42", R2, "", "", "KSEA                KZRO", "16L                 QX42"},
    };
    press(Rte);
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.entry) + " -> " + step.line1);
        enter(step.entry, step.key);
        EXPECT_EQ(message(), step.message);
        EXPECT_EQ(cdu().scratchpad(), step.scratchpad);
        EXPECT_EQ(row(2), step.line1);
        EXPECT_EQ(row(4), step.line2);
    }
    // The transition altitude of the origin; the destination's level, or its altitude without one.
    EXPECT_EQ(transitionAltitude(), 18000.0f);
    EXPECT_EQ(transitionLevel(), 6000.0f);
    // A destination replaced: the ARRIVALS page forgets what was chosen for the old one.
    cdu().arrivalSelection().starAllRunways = false;
    enter("KGEG", R1);
    EXPECT_TRUE(cdu().arrivalSelection().starAllRunways);
    EXPECT_EQ(transitionLevel(), 18000.0f);
    EXPECT_EQ(describe(route(1)), ">KSEA KGEG");
    EXPECT_EQ(route(1).origin()->activeRunwayIdent(), "16L");
    EXPECT_EQ(route(1).flightNumber(), "QX42");
}

// FLT NO and the name a route is saved under (its CO ROUTE) take the ten characters their lines show:
// a longer entry is refused, the scratchpad kept and nothing saved. A field written over a longer one
// leaves nothing of it; a longer company-route name read from a file keeps the prompt beside it whole
// and shows what fits of its beginning.
TEST_F(PageRTE1Test, FlightNumberAndRouteNameTakeTenCharacters) {
    activeRoute1();
    enter("ABCDEFGHIJ", R2);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(row(4), "34R           ABCDEFGHIJ");
    enter("QX42", R2);
    EXPECT_EQ(row(4), "34R                 QX42");
    for (const std::string& tooLong : {std::string("ABCDEFGHIJK"), std::string(24, 'X')}) {
        enter(tooLong, R2);
        EXPECT_EQ(message(), "INVALID ENTRY");
        EXPECT_EQ(cdu().scratchpad(), tooLong);
        EXPECT_EQ(row(4), "34R                 QX42");
        enter(tooLong, L4);
        EXPECT_EQ(message(), "INVALID ENTRY");
        EXPECT_EQ(cdu().scratchpad(), tooLong);
        EXPECT_FALSE(fs::exists(routesFolder() + tooLong));
        EXPECT_EQ(route(1).companyRouteName(), "");
    }
    enter("", R2);
    EXPECT_EQ(row(4), "34R           ----------");

    enter("ROUTE12345", L4);
    ASSERT_EQ(message(), "ROUTE SAVED");
    EXPECT_EQ(row(6), "<REQUEST      ROUTE12345");
    std::string file = readFile(routesFolder() + "ROUTE12345");
    const std::string name = "<co_name_>ROUTE12345</co_name_>";
    ASSERT_NE(file.find(name), std::string::npos);
    file.replace(file.find(name), name.size(), "<co_name_>ABCDEFGHIJKLMNOPQRSTU</co_name_>");
    aircraft_.write("routes/LONG", file);
    enter("LONG", R3);
    ASSERT_EQ(message(), "ROUTE LOADED");
    clearScratchpad();
    cduFrames(1);
    EXPECT_EQ(row(6), "<REQUEST ABCDEFGHIJKLMNO");
    enter("KPDXKOLM", R3);
    ASSERT_EQ(message(), "ROUTE LOADED");
    clearScratchpad();
    cduFrames(1);
    EXPECT_EQ(row(6), "<REQUEST        KPDXKOLM");
}

// A new origin empties the whole route and starts the flight's performance data and FIX pages again.
// On the active route the entry is a modification of it: all of that waits for EXEC.
TEST_F(PageRTE1Test, ANewOriginEmptiesTheRoute) {
    activeRoute1();
    EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
    performanceState().setVnavPhase(VnavPhase::Cruise);
    press(&Corvane::CDU::PageManager::pressFix);
    enter("SEA", L1);
    ASSERT_TRUE(fixInfo().hasFix());
    press(Rte);
    enter("QX42", R2);
    enter("KPDX", L1);
    EXPECT_TRUE(cdu().modificationPending());
    EXPECT_TRUE(fixInfo().hasFix());
    EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
    EXPECT_EQ(fms_->performance_.vnavPhase(), VnavPhase::Cruise);
    EXPECT_EQ(row(2), "KPDX                \x1d\x1d\x1d\x1d");
    press(Exec);
    EXPECT_FALSE(fixInfo().hasFix());
    EXPECT_EQ(describe(route(1)), ">KPDX");
    EXPECT_EQ(route(1).flightNumber(), "");
    EXPECT_EQ(fms_->performance_.vnavPhase(), VnavPhase::Takeoff);
    EXPECT_EQ(row(2), "KPDX                \x1d\x1d\x1d\x1d");
}

// ACTIVATE, the prompts of the route being activated, ERASE, PRINT and the route shown.
TEST_F(PageRTE1Test, ActivateEraseAndTheOtherRoute) {
    press(Rte);
    enter("KSEA", L1);
    press(R6);
    EXPECT_EQ(message(), "INCOMPLETE ROUTE");
    enter("KGEG", R1);
    performanceState().setPredictionPassFailed(true);
    press(R6);
    frames(1);
    EXPECT_FALSE(fms_->performance_.predictionPassFailed());
    EXPECT_TRUE(cdu().modificationPending());
    EXPECT_EQ(standin::getFloat("lamps/208"), 1.0f);
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {"MOD RTE 1            1/2", "CCCCCCCCC           wwww"},
                                                  {" ORIGIN             DEST", " wwwwww             wwww"},
                                                  {"KSEA                KGEG", ""},
                                                  {" RUNWAY          FLT NO ", " wwwwww          wwwwww "},
                                                  {"----          ----------", ""},
                                                  {" ROUTE         CO ROUTE ", " wwwww         wwwwwwww "},
                                                  {"<REQUEST      ----------", ""},
                                                  {" ROUTE", "wwwwww"},
                                                  {"<SAVE          RTE COPY>", "               wwwwwwwww"},
                                                  {" ROUTE  ----------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                                  {"<PRINT             ALTN>", ""},
                                                  {},
                                                  {"<ERASE        PERF INIT>", ""},
                                              }));
    press(L5);
    EXPECT_EQ(message(), "PAPER JAM");
    clearScratchpad();
    press(R6);
    EXPECT_EQ(cdu().currentPageId(), PageId::PerfInit);
    press(Rte);
    press(L6); // ERASE
    EXPECT_FALSE(cdu().modificationPending());
    EXPECT_EQ(cdu().slotToActivate(), RouteSlot::None);
    EXPECT_EQ(row(0), "    RTE 1            1/2");
    EXPECT_EQ(row(8), std::string(24, ' '));
    EXPECT_EQ(row(12), "<RTE 2         ACTIVATE>");
    press(L6); // RTE 2
    EXPECT_EQ(cdu().displayedSlot(), RouteSlot::Route2);
    // Without an origin RTE page 1 is the only one.
    EXPECT_EQ(row(0), "    RTE 2            1/1");
    EXPECT_EQ(row(2), "\x1d\x1d\x1d\x1d                \x1d\x1d\x1d\x1d");
    EXPECT_EQ(row(12), "<RTE 1         ACTIVATE>");
    press(L5);
    EXPECT_FALSE(cdu().hasMessages());
    press(NextPage);
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    EXPECT_EQ(row(0), "    RTE 2            1/1");
    // From RTE page 2 of route 1, the other route without an origin shows its RTE page 1.
    press(L6);
    press(NextPage);
    ASSERT_EQ(cdu().currentPageId(), PageId::RouteLater);
    press(L6);
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    EXPECT_EQ(row(0), "    RTE 2            1/1");

    // ACTIVATE of route 2 while route 1 is active: MOD on every RTE page; ERASE only while route 2 is shown.
    press(L6);
    press(R6);
    press(Exec);
    press(L6);
    enter("KPDX", L1);
    enter("KOLM", R1);
    press(R6);
    EXPECT_EQ(cdu().slotToActivate(), RouteSlot::Route2);
    EXPECT_EQ(row(0), "MOD RTE 2            1/2");
    press(NextPage);
    EXPECT_EQ(row(0), "MOD RTE 2            2/2");
    press(R6);
    EXPECT_EQ(cdu().currentPageId(), PageId::PerfInit);
    cdu().showRoute(RouteSlot::Route1);
    press(Rte);
    EXPECT_EQ(row(0), "MOD RTE 1            1/2");
    EXPECT_EQ(row(12), "<RTE 2         ACTIVATE>");
    press(L6); // RTE 2 shown, its activation kept
    EXPECT_EQ(cdu().displayedSlot(), RouteSlot::Route2);
    EXPECT_TRUE(cdu().modificationPending());
    press(L6); // ERASE
    EXPECT_FALSE(cdu().modificationPending());
    EXPECT_EQ(cdu().activeSlot(), RouteSlot::Route1);
    EXPECT_EQ(cdu().displayedSlot(), RouteSlot::Route2);
    press(L6);
    EXPECT_EQ(cdu().displayedSlot(), RouteSlot::Route1);
}

// While a modification of the active route is pending, RTE page 1's edits go into it as the LEGS page's
// do: the page shows them, EXEC applies them and ERASE drops them with the rest.
TEST_F(PageRTE1Test, EditsOfTheActiveRouteJoinAPendingModification) {
    const auto deletion = [this] {
        press(&Corvane::CDU::PageManager::pressLegs);
        enter("DELETE", L2); // SEA
        press(Rte);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
        const char* line1; // row 2 once edited
        const char* executed;
        const char* runway; // of the executed route's origin
    } cases[] = {
        {"destination", [this] { enter("KPDX", R1); }, "KSEA                KPDX", ">KSEA KPDX", "34R"},
        {"origin", [this] { enter("KPDX", L1); }, "KPDX                \x1d\x1d\x1d\x1d", ">KPDX", ""},
        {"runway", [this] { enter("16L", L2); }, "KSEA                KGEG", ">KSEA KGEG", "16L"},
        {"company route", [this] { enter("KPDXKOLM", R3); }, "KPDX                KOLM", "", ""},
        {"arrival at the origin",
         [this] {
             press(&Corvane::CDU::PageManager::pressDepArr);
             press(R1);
             press(Rte);
         },
         "KSEA                KSEA", ">KSEA KSEA", "34R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool execute : {true, false}) {
            fms_.reset();
            build();
            activeRoute1();
            deletion();
            ASSERT_TRUE(cdu().modificationPending());
            c.edit();
            clearScratchpad();
            cduFrames(1);
            EXPECT_EQ(row(0).substr(0, 9), "MOD RTE 1");
            EXPECT_EQ(row(2), c.line1);
            EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG") << "the active route waits for EXEC";
            if (!execute) {
                press(L6); // ERASE
                EXPECT_FALSE(cdu().modificationPending());
                EXPECT_EQ(row(2), "KSEA                KGEG");
                EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
                EXPECT_EQ(route(1).origin()->activeRunwayIdent(), "34R");
                continue;
            }
            press(Exec);
            EXPECT_FALSE(cdu().modificationPending());
            EXPECT_EQ(row(2), c.line1);
            if (*c.executed) {
                EXPECT_EQ(describe(route(1)), c.executed);
            } else {
                EXPECT_EQ(route(1).companyRouteName(), "KPDXKOLM");
            }
            if (*c.runway) {
                EXPECT_EQ(route(1).origin()->activeRunwayIdent(), c.runway);
            }
        }
    }
}

// An origin or destination entered into a pending modification of the active route does nothing more
// until EXEC: the flight's performance entries, the FIX pages and the crew's transition altitude and
// level stand, and ERASE leaves them so. EXEC then does what the entry does on a route edited in place.
TEST_F(PageRTE1Test, EntriesIntoAModificationChangeNothingElseUntilExec) {
    const struct {
        const char* name;
        const char* entry;
        Key key;
        bool newFlight; // a new origin starts the flight's data again
        float transitionAltitude;
        float transitionLevel; // after EXEC
    } cases[] = {
        {"origin", "KPDX", L1, true, 18000.0f, 18000.0f},
        {"destination", "KZRO", R1, false, 9000.0f, 6000.0f},
    };
    for (const auto& c : cases) {
        for (const bool execute : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (execute ? ", EXEC" : ", ERASE"));
            const FMSPerformance& performance = build().performance_;
            cduFrames(5);
            activeRoute1();
            frames(1);
            press(R6); // PERF INIT
            enter("35000", R1);
            enter("80", R2);
            enter("3.0", L4);
            press(&Corvane::CDU::PageManager::pressVnav);
            enter("9000", R3); // CLB TRANS ALT
            press(PrevPage);
            ASSERT_EQ(cdu().currentPageId(), PageId::Descent);
            enter("120", R3); // DES TRANS LVL
            press(&Corvane::CDU::PageManager::pressFix);
            enter("SEA", L1);
            press(&Corvane::CDU::PageManager::pressLegs);
            enter("DELETE", L2);
            ASSERT_TRUE(cdu().modificationPending());
            press(Rte);
            const auto entriesStand = [&] {
                EXPECT_EQ(performance.cruiseAltitudeFt(), 35000.0);
                EXPECT_EQ(performance.costIndex(), 80);
                EXPECT_EQ(performance.reservesKg(), 3000.0);
                EXPECT_TRUE(performance.predictionsAvailable(activeRoute()));
                EXPECT_EQ(transitionAltitude(), 9000.0f);
                EXPECT_EQ(transitionLevel(), 12000.0f);
                EXPECT_TRUE(fixInfo().hasFix());
            };
            ASSERT_NO_FATAL_FAILURE(entriesStand());

            enter(c.entry, c.key);
            EXPECT_FALSE(cdu().hasMessages()) << message();
            frames(1);
            entriesStand();
            if (!execute) {
                press(L6); // ERASE
                frames(1);
                EXPECT_FALSE(cdu().modificationPending());
                EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
                entriesStand();
                continue;
            }
            press(Exec);
            frames(1);
            EXPECT_EQ(transitionAltitude(), c.transitionAltitude);
            EXPECT_EQ(transitionLevel(), c.transitionLevel);
            EXPECT_EQ(fixInfo().hasFix(), !c.newFlight);
            EXPECT_EQ(performance.costIndex(), c.newFlight ? -1 : 80);
            EXPECT_EQ(performance.cruiseAltitudeFt(), c.newFlight ? -1.0 : 35000.0);
        }
    }
}

// RTE COPY copies the shown route over the other one. Over the active route, which only EXEC may
// replace, it copies into a modification of it: EXEC applies it, ERASE drops it, and the activation of
// the copied route that was pending gives way to it.
TEST_F(PageRTE1Test, RteCopy) {
    activeRoute1();
    EXPECT_EQ(row(8), "<SAVE          RTE COPY>");
    press(R4);
    EXPECT_EQ(describe(route(2)), ">KSEA SEA KGEG");
    cduFrames(3);
    EXPECT_EQ(testkit::cduStyledRow(cdu(), 7).text, " ROUTE          RTE COPY");
    EXPECT_EQ(testkit::cduStyledRow(cdu(), 8).text, "<SAVE           COMPLETE");
    EXPECT_EQ(testkit::cduStyledRow(cdu(), 8).style, "WWWWWWWWWWWWWWWWWWWWWWWW");
    press(Rte);
    EXPECT_EQ(row(8), "<SAVE          RTE COPY>");

    for (const bool execute : {false, true}) {
        SCOPED_TRACE(execute ? "EXEC" : "ERASE");
        press(Rte);
        if (cdu().displayedSlot() == RouteSlot::Route1)
            press(L6);
        enter("KPDX", L1);
        enter("KOLM", R1);
        press(R6);
        ASSERT_EQ(cdu().slotToActivate(), RouteSlot::Route2);
        press(R4);
        EXPECT_FALSE(cdu().hasMessages()) << message();
        // RTE 2 is no longer the route to activate: the page shows the prompts of a route shown.
        EXPECT_EQ(row(7), "                RTE COPY");
        EXPECT_EQ(row(8), "                COMPLETE");
        EXPECT_EQ(row(10), "                   ALTN>");
        EXPECT_EQ(row(12), "<RTE 1         ACTIVATE>");
        frames(1);
        EXPECT_TRUE(cdu().modificationPending());
        EXPECT_EQ(standin::getFloat("lamps/208"), 1.0f);
        EXPECT_EQ(cdu().slotToActivate(), RouteSlot::Route1);
        EXPECT_EQ(cdu().activeSlot(), RouteSlot::Route1);
        EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG") << "the active route waits for EXEC";
        EXPECT_EQ(describe(route(2)), ">KPDX KOLM");
        EXPECT_EQ(describe(modification()), ">KPDX KOLM");
        press(L6); // RTE 1, the modification shown
        EXPECT_EQ(row(0), "MOD RTE 1            1/2");
        EXPECT_EQ(row(2), "KPDX                KOLM");
        if (!execute) {
            press(L6); // ERASE
            EXPECT_FALSE(cdu().modificationPending());
            EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
            EXPECT_EQ(row(2), "KSEA                KGEG");
            continue;
        }
        press(Exec);
        EXPECT_FALSE(cdu().modificationPending());
        EXPECT_EQ(cdu().activeSlot(), RouteSlot::Route1);
        EXPECT_EQ(describe(route(1)), ">KPDX KOLM");
        EXPECT_EQ(describe(route(2)), ">KPDX KOLM");
    }
}

// A company route saved under a name reads back into the other route, named so.
TEST_F(PageRTE1Test, SaveAndLoadByName) {
    activeRoute1();
    enter("QX42", R2);
    press(Exec);
    press(L4);
    EXPECT_EQ(message(), "ENTER FILE NAME FIRST");
    enter("SEAGE", L4);
    EXPECT_EQ(message(), "ROUTE SAVED");
    EXPECT_EQ(cdu().scratchpad(), "");
    EXPECT_EQ(row(6), "<REQUEST           SEAGE");
    EXPECT_EQ(route(1).companyRouteName(), "SEAGE");
    const std::string saved = readFile(routesFolder() + "SEAGE");
    EXPECT_NE(saved.find("<co_name_>SEAGE</co_name_>"), std::string::npos);
    EXPECT_FALSE(fs::exists(routesFolder() + "SEAGE.tmp"));

    press(L6); // route 2, not the one to activate: no SAVE, PRINT or RTE COPY, and those keys do nothing
    for (const Key key : {L4, L5, R4}) {
        for (const char* typed : {"OTHER", "DELETE", ""}) {
            enter(typed, key);
            EXPECT_FALSE(cdu().hasMessages()) << cdu().currentMessage();
            EXPECT_EQ(cdu().scratchpad(), typed);
        }
    }
    EXPECT_FALSE(fs::exists(routesFolder() + "OTHER"));
    fms_->performance_.setTransitionAltitude(1.0f);
    enter("SEAGE", R3);
    EXPECT_EQ(message(), "ROUTE LOADED");
    EXPECT_EQ(cdu().scratchpad(), "");
    // The one after the origin is active, as a runway is selected; the legs are shown from the start.
    EXPECT_EQ(describe(route(2)), "KSEA >SEA KGEG");
    EXPECT_EQ(route(2).showIndex(), 0u);
    EXPECT_EQ(route(2).flightNumber(), "QX42");
    // Its airports' transition altitude and level are the flight's once route 2 is the active one.
    EXPECT_EQ(transitionAltitude(), 1.0f);
    clearScratchpad();
    cduFrames(1);
    EXPECT_EQ(row(2), "KSEA                KGEG");
    EXPECT_EQ(row(4), "34R                 QX42");
    EXPECT_EQ(row(6), "<REQUEST           SEAGE");
    EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
    press(R6);
    press(Exec);
    EXPECT_EQ(transitionAltitude(), 18000.0f);
    EXPECT_EQ(transitionLevel(), 18000.0f);
}

// DEL is no name: on SAVE and CO ROUTE it is refused and no file named DELETE is written or read;
// on FLT NO it deletes the flight number.
TEST_F(PageRTE1Test, DeleteIsNoRouteNameOrFlightNumber) {
    activeRoute1();
    aircraft_.write("routes/DELETE", "not a route");
    enter("DELETE", L4);
    EXPECT_EQ(message(), "INVALID DELETE");
    EXPECT_EQ(cdu().scratchpad(), "DELETE");
    EXPECT_EQ(readFile(routesFolder() + "DELETE"), "not a route");
    fs::remove(routesFolder() + "DELETE");
    enter("DELETE", L4);
    EXPECT_EQ(message(), "INVALID DELETE");
    EXPECT_FALSE(fs::exists(routesFolder() + "DELETE"));
    EXPECT_EQ(route(1).companyRouteName(), "");
    EXPECT_EQ(row(6), "<REQUEST      ----------");

    enter("DELETE", R3);
    EXPECT_EQ(message(), "INVALID DELETE");
    EXPECT_EQ(cdu().scratchpad(), "DELETE");
    EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");

    enter("QX42", R2);
    EXPECT_EQ(row(4), "34R                 QX42");
    enter("DELETE", R2);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(cdu().scratchpad(), "");
    EXPECT_EQ(route(1).flightNumber(), "");
    EXPECT_EQ(row(4), "34R           ----------");
}

// Names that are no plain file name of the routes folder are refused before any file is touched.
TEST_F(PageRTE1Test, NamesThatAreNoFileOfTheRoutesFolder) {
    activeRoute1();
    const std::string outside = aircraft_.pluginPath("OUT");
    const std::vector<std::string> names = {"../OUT",
                                            "A/B",
                                            "A\\B",
                                            "..",
                                            ".",
                                            "A\x07"
                                            "B",
                                            "C\x7f"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        enter(name, L4);
        EXPECT_EQ(message(), "ROUTE COULD NOT BE SAVED");
        EXPECT_EQ(cdu().scratchpad(), name);
        enter(name, R3);
        EXPECT_EQ(message(), "ROUTE NOT FOUND");
        EXPECT_EQ(cdu().scratchpad(), name);
    }
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(route(1).companyRouteName(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(routesFolder()), fs::directory_iterator()), 2)
        << "the two sample company routes only";
    enter("NOSUCH", R3);
    EXPECT_EQ(message(), "ROUTE NOT FOUND");
    EXPECT_EQ(cdu().scratchpad(), "NOSUCH");
}

// Every save that fails, whether its file cannot be created, written or put in place, shows one
// message and keeps the scratchpad; the log names the file with the system's reason, and neither the
// company-route name nor an existing file changes.
TEST_F(PageRTE1Test, FailedSaves) {
    activeRoute1();
    enter("WHOLE", L4);
    ASSERT_EQ(message(), "ROUTE SAVED");
    press(&Corvane::CDU::PageManager::pressClear);
    const std::string whole = readFile(routesFolder() + "WHOLE");
    route(1).setCompanyRouteName("");
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::function<void()> remove;
        const char* logged;
    };
    std::unique_ptr<testkit::FileSizeLimit> full;
    const Case cases[] = {
        // No file can be created where the routes folder should be.
        {"KEPT",
         [&] {
             fs::remove_all(routesFolder());
             aircraft_.write("routes", "not a folder");
         },
         [&] {
             EXPECT_EQ(readFile(aircraft_.pluginPath("routes")), "not a folder");
             fs::remove(aircraft_.pluginPath("routes"));
             fs::create_directories(routesFolder());
             aircraft_.write("routes/WHOLE", whole);
         },
         "Not a directory"},
        // A full disk: the temporary file takes no more bytes.
        {"WHOLE", [&] { full = std::make_unique<testkit::FileSizeLimit>(100); }, [&] { full.reset(); },
         "File too large"},
        // Written whole, but a folder stands where it goes.
        {"BUSY", [&] { aircraft_.write("routes/BUSY/inside", ""); },
         [&] { EXPECT_TRUE(fs::is_directory(routesFolder() + "BUSY")); }, "Could not replace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        standin::clearDebugOutput();
        enter(c.name, L4);
        const std::string log = standin::debugOutput();
        EXPECT_EQ(message(), "ROUTE COULD NOT BE SAVED");
        press(&Corvane::CDU::PageManager::pressClear);
        EXPECT_EQ(message(), "");
        EXPECT_EQ(cdu().scratchpad(), c.name);
        c.remove();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(routesFolder() + c.name), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(route(1).companyRouteName(), "");
        EXPECT_EQ(readFile(routesFolder() + "WHOLE"), whole);
    }
}

// A save into a folder that refuses it says why in the log, naming the file, as the other write
// failures do; the route and the scratchpad stay.
TEST_F(PageRTE1Test, ASaveIntoAReadOnlyFolderSaysWhyInTheLog) {
    activeRoute1();
    standin::clearDebugOutput();
    {
        testkit::ReadOnlyFolder readOnly(routesFolder());
        if (!readOnly.deniesWrites())
            GTEST_SKIP() << "running as root without the capability to take another file-system "
                            "identity: no folder here refuses a write";
        enter("KEPT", L4);
    }
    EXPECT_EQ(message(), "ROUTE COULD NOT BE SAVED");
    EXPECT_EQ(cdu().scratchpad(), "KEPT");
    const std::string log = standin::debugOutput();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(routesFolder() + "KEPT"), std::string::npos) << log;
    EXPECT_NE(log.find("Permission denied"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(routesFolder() + "KEPT"));
    EXPECT_EQ(route(1).companyRouteName(), "");
}

// Saves killed before their rename leave temporary files: the next save into the folder removes those
// older than a minute, and nothing else.
TEST_F(PageRTE1Test, ASaveRemovesTheLeftoversOfInterruptedSaves) {
    activeRoute1();
    testkit::TempDir outside;
    const testkit::SaveLeftovers planted(routesFolder(), outside.path());
    enter("SEAGE", L4);
    EXPECT_EQ(message(), "ROUTE SAVED");
    EXPECT_EQ(planted.remaining(), testkit::SaveLeftovers::kept());
    EXPECT_TRUE(planted.linkTargetIntact());
}

// A pipe of that name is no route file: not found, and said so in the log without waiting on it.
TEST_F(PageRTE1Test, ANamedPipeIsNoRouteFile) {
    activeRoute1();
    standin::clearDebugOutput();
    testkit::NamedPipe pipe(routesFolder() + "PIPE");
    enter("PIPE", R3);
    EXPECT_EQ(message(), "ROUTE NOT FOUND");
    EXPECT_EQ(cdu().scratchpad(), "PIPE");
    EXPECT_FALSE(pipe.heldAReader());
    EXPECT_EQ(standin::debugOutput(),
              "Could not open " + routesFolder() + "PIPE: a named pipe, not a regular file\n");
    EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
}

// Damaged and hand-edited files leave the route as it was, with the error in the log.
TEST_F(PageRTE1Test, DamagedFilesLeaveTheRouteUnchanged) {
    activeRoute1();
    enter("GOOD", L4);
    const std::string good = readFile(routesFolder() + "GOOD");
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        return at == std::string::npos ? std::string("missing ") + from : text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string content;
        const char* logged;
    } cases[] = {
        {"EMPTY", "", "Route file is damaged"},
        {"NOTXML", "KSEA KGEG\n", "Route file is damaged"},
        {"CUT", good.substr(0, good.size() / 2), "Route file is damaged: cut short"},
        {"COUNT", replaced("<count>3</count>", "<count>10000000</count>"),
         "declares 10000000 items and holds 3"},
        {"LONGTAG", replaced("</co_name_>", "</co_name_and_more>"), "</co_name_and_more> closes <co_name_>"},
        {"RENAMED", replaced("<co_name_>GOOD</co_name_>", "<co_name_and_more>GOOD</co_name_and_more>"),
         "tag mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        aircraft_.write(std::string("routes/") + c.name, c.content);
        standin::clearDebugOutput();
        enter(c.name, R3);
        EXPECT_EQ(message(), "ERROR LOADING ROUTE");
        press(&Corvane::CDU::PageManager::pressClear);
        EXPECT_EQ(message(), "SEE LOGFILE");
        EXPECT_EQ(cdu().scratchpad(), "");
        EXPECT_NE(standin::debugOutput().find(c.logged), std::string::npos) << standin::debugOutput();
        EXPECT_EQ(describe(route(1)), ">KSEA SEA KGEG");
        EXPECT_EQ(route(1).companyRouteName(), "GOOD");
    }
    // A folder of that name is no route file.
    aircraft_.write("routes/FOLDER/inside", "");
    enter("FOLDER", R3);
    EXPECT_EQ(message(), "ROUTE NOT FOUND");
    EXPECT_EQ(cdu().scratchpad(), "FOLDER");
}

// The sample aircraft ships two company routes; each loads with the active waypoint after its origin.
TEST_F(PageRTE1Test, TheSampleCompanyRoutesLoad) {
    press(Rte);
    for (const char* name : {"KSEAKGEG", "KPDXKOLM"}) {
        SCOPED_TRACE(name);
        enter(name, R3);
        EXPECT_EQ(message(), "ROUTE LOADED");
        const FlightRoute& loaded = route(1);
        ASSERT_NE(loaded.origin(), nullptr);
        ASSERT_NE(loaded.destination(), nullptr);
        EXPECT_EQ(loaded.origin()->id() + loaded.destination()->id(), name);
        EXPECT_EQ(loaded.activeWaypointIndex(), static_cast<std::uint32_t>(loaded.originIndex() + 1));
        EXPECT_EQ(loaded.companyRouteName(), name);
        clearScratchpad();
        cduFrames(1);
        EXPECT_EQ(row(6), std::string("<REQUEST        ") + name);
    }
}

// An origin with a runway selected and nothing after it: the origin stays the active waypoint.
TEST_F(PageRTE1Test, AnOriginWithARunwayAndNothingAfterItLoads) {
    press(Rte);
    enter("KSEA", L1);
    enter("34R", L2);
    press(R6);
    EXPECT_EQ(message(), "INCOMPLETE ROUTE");
    // RTE page 2 activates without asking for a destination, which brings the save prompt.
    press(NextPage);
    press(R6);
    press(PrevPage);
    enter("ALONE", L4);
    ASSERT_EQ(message(), "ROUTE SAVED");
    press(L6); // ERASE
    press(L6); // RTE 2
    enter("ALONE", R3);
    EXPECT_EQ(message(), "ROUTE LOADED");
    EXPECT_EQ(describe(route(2)), ">KSEA");
}

} // namespace
