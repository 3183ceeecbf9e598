// RTE page 2 and later: the route built through its VIA and TO entries as a pilot types them, from the
// first key to EXEC, and the entries it takes and refuses.
#include "RoutePagesFixture.h"
#include "tests/kit/CduPageOf.h"

#include "cdu/pages/PageRTE2.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
using testkit::CduStyledRow;

namespace {

const std::string boxes5(5, '\x1d');

class PageRTE2Test : public cdutest::RoutePagesTest {
protected:
    // KSEA to KGEG on route 1, entered on RTE page 1, and RTE page 2 shown.
    void originAndDestination() {
        press(Rte);
        enter("KSEA", L1);
        enter("KGEG", R1);
        press(NextPage);
        ASSERT_EQ(cdu().currentPageId(), PageId::RouteLater);
    }

    struct EntryCase {
        const char* entry;
        Key key;
        const char* message;
        const char* route; // route 1 afterwards, and the airway waiting for its end on RTE page 2
    };
    // Route 1's idents, then ", V2 waits" for an airway RTE page 2 shows waiting with its boxes.
    std::string routeAndWaitingAirway() {
        std::string text = describe(route1());
        for (unsigned line = 1; line <= PageRTE2::pairsPerPage; ++line) {
            const std::string shown = row(2 * line);
            if (shown.substr(shown.size() - boxes5.size()) == boxes5)
                text += ", " + shown.substr(0, shown.find(' ')) + " waits";
        }
        return text;
    }
    // Each case on a new FMS, after KSEA to KGEG and the entries `before`.
    void runEntries(const std::vector<std::pair<const char*, Key>>& before,
                    const std::vector<EntryCase>& cases) {
        for (const EntryCase& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + " " + c.route);
            fms_.reset();
            build();
            originAndDestination();
            for (const auto& entry : before)
                enter(entry.first, entry.second);
            enter(c.entry, c.key);
            EXPECT_EQ(message(), c.message);
            EXPECT_EQ(routeAndWaitingAirway(), c.route);
        }
    }
};

// The whole entry of a route on RTE pages 1 and 2, row by row: a direct waypoint, an airway held open
// on its own line, ended where a second airway crosses it, that one ended at a waypoint along it, a
// third airway to a waypoint, then ACTIVATE and EXEC.
TEST_F(PageRTE2Test, ARouteEnteredFromOriginToExec) {
    press(Rte);
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {"    RTE 1            1/1", "CCCCCCCCC           wwww"},
                                                  {" ORIGIN             DEST", " wwwwww             wwww"},
                                                  {"\x1d\x1d\x1d\x1d                \x1d\x1d\x1d\x1d", ""},
                                                  {" RUNWAY          FLT NO ", " wwwwww          wwwwww "},
                                                  {"              ----------", ""},
                                                  {" ROUTE         CO ROUTE ", " wwwww         wwwwwwww "},
                                                  {"<REQUEST      ----------", ""},
                                                  {},
                                                  {},
                                                  {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                                  {"                   ALTN>", ""},
                                                  {},
                                                  {"<RTE 2         ACTIVATE>", ""},
                                              }));
    enter("KSEA", L1);
    enter("KGEG", R1);
    enter("34R", L2);
    enter("QX42", R2);
    Rows header = {
        {"    RTE 1            1/2", "CCCCCCCCC           wwww"},
        {" ORIGIN             DEST", " wwwwww             wwww"},
        {"KSEA                KGEG", ""},
        {" RUNWAY          FLT NO ", " wwwwww          wwwwww "},
        {"34R                 QX42", ""},
        {" ROUTE         CO ROUTE ", " wwwww         wwwwwwww "},
        {"<REQUEST      ----------", ""},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"                   ALTN>", ""},
        {},
        {"<RTE 2         ACTIVATE>", ""},
    };
    EXPECT_TRUE(testkit::screenMatches(cdu(), header));

    press(NextPage);
    const CduStyledRow title = {"    RTE 1            2/2", "CCCCCCCCC           wwww"};
    const CduStyledRow viaTo = {" VIA                  TO", " www                  ww"};
    const CduStyledRow dashes = {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"};
    const CduStyledRow prompts = {"<RTE 2         ACTIVATE>", ""};
    EXPECT_TRUE(testkit::screenMatches(
        cdu(),
        {title, viaTo, {"-----              -----", ""}, {}, {}, {}, {}, {}, {}, {}, {}, dashes, prompts}));
    enter("SEA", R1);
    enter("V2", L2);
    EXPECT_TRUE(testkit::screenMatches(cdu(), {title,
                                               viaTo,
                                               {"DIRECT               SEA", ""},
                                               {"          THEN", "          wwww"},
                                               {"V2                 " + boxes5, ""},
                                               {},
                                               {"-----              -----", ""},
                                               {},
                                               {},
                                               {},
                                               {},
                                               dashes,
                                               prompts}));
    enter("V187", L3);
    EXPECT_TRUE(testkit::screenMatches(cdu(), {title,
                                               viaTo,
                                               {"DIRECT               SEA", ""},
                                               {},
                                               {"V2                   ELN", ""},
                                               {"          THEN", "          wwww"},
                                               {"V187               " + boxes5, ""},
                                               {},
                                               {"-----              -----", ""},
                                               {},
                                               {},
                                               dashes,
                                               prompts}));
    enter("YKM", R3);
    enter("J70", L4);
    enter("RAVEN", R4);
    const std::vector<CduStyledRow> pairs = {
        {"DIRECT               SEA", ""}, {},    {"V2                   ELN", ""}, {},
        {"V187                 YKM", ""}, {},    {"J70                RAVEN", ""}, {},
        {"-----              -----", ""}, dashes};
    Rows built = {title, viaTo};
    built.insert(built.end(), pairs.begin(), pairs.end());
    built.push_back(prompts);
    EXPECT_TRUE(testkit::screenMatches(cdu(), built));
    EXPECT_EQ(describe(route1()), ">KSEA SEA KRIEG ELN YKM RAVEN KGEG");
    EXPECT_FALSE(cdu().hasMessages());

    // ACTIVATE: the modification waits for EXEC, with the EXEC lamp lit.
    performanceState().setPredictionPassFailed(true);
    press(R6);
    frames(1);
    built.front() = {"MOD RTE 1            2/2", "CCCCCCCCC           wwww"};
    built.back() = {"<ERASE        PERF INIT>", ""};
    EXPECT_TRUE(testkit::screenMatches(cdu(), built));
    EXPECT_EQ(standin::getFloat("lamps/208"), 1.0f);
    EXPECT_TRUE(fms_->performance_.predictionPassFailed()) << "RTE page 2 leaves the predictions alone";

    press(Exec);
    frames(1);
    built.front() = {"ACT RTE 1            2/2", "WWWWWWWWW           wwww"};
    built.back() = {"<RTE 2        PERF INIT>", ""};
    EXPECT_TRUE(testkit::screenMatches(cdu(), built));
    EXPECT_EQ(standin::getFloat("lamps/208"), 0.0f);
    EXPECT_EQ(cdu().activeSlot(), RouteSlot::Route1);

    press(PrevPage);
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    // The active route's page adds the save, print and copy prompts.
    header[0] = {"ACT RTE 1            1/2", "WWWWWWWWW           wwww"};
    header[7] = {" ROUTE", "wwwwww"};
    header[8] = {"<SAVE          RTE COPY>", "               wwwwwwwww"};
    header[9] = {" ROUTE  ----------------", "wwwwwwwwwwwwwwwwwwwwwwww"};
    header[10] = {"<PRINT             ALTN>", ""};
    header[12] = {"<RTE 2        PERF INIT>", ""};
    EXPECT_TRUE(testkit::screenMatches(cdu(), header));
}

// The TO entries on the entry line of a route from KSEA to KGEG: what each inserts before the destination,
// at which position, or what it posts with the scratchpad kept.
TEST_F(PageRTE2Test, ToEntriesInsertBeforeTheDestinationOrAreRefused) {
    const struct {
        const char* entry;
        const char* message;
        const char* route;
        double latitude, longitude; // of the inserted waypoint
    } cases[] = {
        {"SEA", "", ">KSEA SEA KGEG", 47.4354, -122.3097},
        {"N4712.5E00830.2", "", ">KSEA N47E008 KGEG", 47 + 12.5 / 60, 8 + 30.2 / 60},
        {"S3330.0W07000.0", "", ">KSEA S-33W-70 KGEG", -33.5, -70.0},
        {"N47E008", "", ">KSEA N47E008 KGEG", 47.0, 8.0},
        {"S05W170", "", ">KSEA S05W170 KGEG", -5.0, -170.0},
        {"N9000.0W18000.0", "", ">KSEA N90W-180 KGEG", 90.0, -180.0},
        {"XXXXX", "NOT IN DATABASE", ">KSEA KGEG", 0, 0},
        // An ident that happens to spell a number is looked up like any other.
        {"NAN", "NOT IN DATABASE", ">KSEA KGEG", 0, 0},
        {"N9500.0E00000.0", "INVALID ENTRY", ">KSEA KGEG", 0, 0},
        {"N4700.0E18030.0", "INVALID ENTRY", ">KSEA KGEG", 0, 0},
        {"N4775.0E00800.0", "INVALID ENTRY", ">KSEA KGEG", 0, 0},
        {"N47NANE00830.2", "INVALID ENTRY", ">KSEA KGEG", 0, 0},
        {"N47INFE00830.2", "INVALID ENTRY", ">KSEA KGEG", 0, 0},
        {"N91E008", "INVALID ENTRY", ">KSEA KGEG", 0, 0},
        {"N-5E008", "INVALID ENTRY", ">KSEA KGEG", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        fms_.reset();
        build();
        originAndDestination();
        enter(c.entry, R1);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(cdu().scratchpad(), std::string(*c.message ? c.entry : ""));
        EXPECT_EQ(describe(route1()), c.route);
        if (!*c.message) {
            const auto& inserted = route1().waypointAt(1);
            EXPECT_NEAR(inserted.position().lat_.degrees(), c.latitude, 1e-6); // minutes are read as floats
            EXPECT_NEAR(inserted.position().lon_.degrees(), c.longitude, 1e-6);
            EXPECT_EQ(inserted.viaId(), "");
        }
    }
}

// An ident found twice goes through SELECT DESIRED WPT, which inserts the one chosen before the
// destination of the route edited and comes back to this page.
TEST_F(PageRTE2Test, AnIdentFoundTwiceAsksWhichOne) {
    originAndDestination();
    enter("ELN", R1);
    EXPECT_EQ(cdu().currentPageId(), PageId::SelectDesiredWaypoint);
    EXPECT_EQ(cdu().scratchpad(), "");
    EXPECT_EQ(cdu().selectionCandidates().size(), 2u);
    for (const auto& candidate : cdu().selectionCandidates())
        EXPECT_EQ(candidate.id(), "ELN");
    EXPECT_EQ(cdu().selectionRequest().returnPage, cdu().pageById(PageId::RouteLater));
    EXPECT_EQ(cdu().selectionRequest().targetRoute, &route1());
    EXPECT_EQ(cdu().selectionRequest().insertIndex, 1);
    EXPECT_EQ(cdu().selectionRequest().output, nullptr);
    EXPECT_EQ(describe(route1()), ">KSEA KGEG");
    press(L1);
    EXPECT_EQ(cdu().currentPageId(), PageId::RouteLater);
    EXPECT_EQ(describe(route1()), ">KSEA ELN KGEG");
    EXPECT_EQ(row(2), "DIRECT               ELN");
}

// VIA and DELETE entries on a route KSEA SEA (V2) ELN KGEG, shown as DIRECT SEA, V2 ELN.
TEST_F(PageRTE2Test, ViaAndDeleteEntries) {
    runEntries({{"SEA", R1}, {"V2", L2}, {"ELN", R2}},
               {
                   {"V187", L3, "", ">KSEA SEA KRIEG ELN KGEG, V187 waits"},
                   {"J5", L3, "AWY/WPT MISMATCH", ">KSEA SEA KRIEG ELN KGEG"},  // not through ELN
                   {"Q99", L3, "AWY/WPT MISMATCH", ">KSEA SEA KRIEG ELN KGEG"}, // no such airway
                   {"V187", L2, "INVALID ENTRY", ">KSEA SEA KRIEG ELN KGEG"},   // not the entry line
                   {"V187", L4, "INVALID ENTRY", ">KSEA SEA KRIEG ELN KGEG"},
                   {"DELETE", L1, "INAVLID DELETE", ">KSEA SEA KRIEG ELN KGEG"}, // a direct waypoint's VIA
                   {"DELETE", L2, "", ">KSEA SEA ELN KGEG"},                     // the airway segment
                   {"DELETE", L3, "INAVLID DELETE", ">KSEA SEA KRIEG ELN KGEG"}, // the entry line
                   {"DELETE", R1, "", ">KSEA KRIEG ELN KGEG"},                   // the direct waypoint
                   {"DELETE", R2, "INAVLID DELETE", ">KSEA SEA KRIEG ELN KGEG"}, // an airway's TO
                   {"MALAY", R2, "INVALID ENTRY", ">KSEA SEA KRIEG ELN KGEG"},   // not the entry line
                   {"MALAY", R3, "", ">KSEA SEA KRIEG ELN MALAY KGEG"},
               });
}

// A departure, an arrival or an approach is no airway: DELETE on its VIA is refused and the route stays
// as it was, its procedures still chosen on DEP/ARR; the airway between them is deleted as ever.
TEST_F(PageRTE2Test, DeleteOnAProceduresViaIsRefused) {
    press(Rte);
    enter("KSEAKGEG", R3);
    ASSERT_EQ(message(), "ROUTE LOADED");
    clearScratchpad();
    const std::vector<std::string> procedures = {route1().sidId(),      route1().sidTransitionId(),
                                                 route1().starId(),     route1().starTransitionId(),
                                                 route1().approachId(), route1().approachTransitionId()};
    const std::string before = describe(route1());
    const std::vector<std::string> list = route1().viaToList();
    const Key leftKeys[] = {L1, L2, L3, L4, L5};
    int refused = 0;
    for (std::size_t pair = 0; 2 * pair + 1 < list.size(); ++pair) {
        const std::string& via = list[2 * pair];
        if (via.empty() || std::find(procedures.begin(), procedures.end(), via) == procedures.end())
            continue;
        SCOPED_TRACE(via + " " + list[2 * pair + 1]);
        ++refused;
        testkit::cduPageOf<PageRTE2>(cdu(), PageId::RouteLater)
            .setPageIndex(static_cast<int>(pair / PageRTE2::pairsPerPage));
        cdu().gotoPage(PageId::RouteLater);
        cduFrames(1);
        const unsigned line = static_cast<unsigned>(pair % PageRTE2::pairsPerPage) + 1;
        ASSERT_EQ(row(2 * line).substr(0, via.size()), via);
        enter("DELETE", leftKeys[line - 1]);
        EXPECT_EQ(message(), "INAVLID DELETE");
        EXPECT_EQ(describe(route1()), before);
        EXPECT_EQ(route1().viaToList(), list);
    }
    EXPECT_GE(refused, 2) << "the departure's and the arrival's VIA at least";
    EXPECT_EQ(route1().sidId(), procedures[0]);
    EXPECT_EQ(route1().starId(), procedures[2]);
    EXPECT_EQ(route1().approachId(), procedures[4]);

    // J70, between them, is an airway.
    const auto airway = std::find(list.begin(), list.end(), "J70");
    ASSERT_NE(airway, list.end());
    const std::size_t pair = static_cast<std::size_t>(airway - list.begin()) / 2;
    testkit::cduPageOf<PageRTE2>(cdu(), PageId::RouteLater)
        .setPageIndex(static_cast<int>(pair / PageRTE2::pairsPerPage));
    cdu().gotoPage(PageId::RouteLater);
    cduFrames(1);
    enter("DELETE", leftKeys[pair % PageRTE2::pairsPerPage]);
    EXPECT_EQ(message(), "");
    const std::vector<std::string> after = route1().viaToList();
    EXPECT_EQ(std::find(after.begin(), after.end(), "J70"), after.end());
}

// While an airway waits for its end, only its own line takes a TO, and only a waypoint along it; a
// second airway must cross it after the route's last waypoint.
TEST_F(PageRTE2Test, APendingAirwayEndsOnlyAlongItself) {
    runEntries({{"SEA", R1}, {"V2", L2}},
               {
                   {"GEG", R2, "", ">KSEA SEA KRIEG ELN MALAY GEG KGEG"},
                   {"HQM", R2, "AWY/WPT MISMATCH", ">KSEA SEA KGEG"}, // behind SEA: the airway goes
                   {"YKM", R2, "AWY/WPT MISMATCH", ">KSEA SEA KGEG"}, // not on V2
                   {"XXXXX", R2, "NOT IN DATABASE", ">KSEA SEA KGEG, V2 waits"},
                   {"GEG", R3, "INVALID ENTRY", ">KSEA SEA KGEG, V2 waits"},
                   {"J70", L3, "AWY/AWY MISMATCH", ">KSEA SEA KGEG, V2 waits"}, // first crosses V2 behind SEA
                   {"J5", L3, "AWY/AWY MISMATCH", ">KSEA SEA KGEG, V2 waits"},
                   {"Q99", L3, "AWY/AWY MISMATCH", ">KSEA SEA KGEG, V2 waits"},
                   {"V23", L3, "AWY/AWY MISMATCH", ">KSEA SEA KGEG, V2 waits"}, // crosses V2 at SEA itself
                   {"V187", L3, "", ">KSEA SEA KRIEG ELN KGEG, V187 waits"},
               });
}

// An airway waiting for its end is the page's, shown on its line with THEN and boxes, and never put into
// a route that guidance, predictions or the display read. DELETE on its line and ERASE take it away, so
// that the line takes entries again; it ends along itself in the modification of the active route.
TEST_F(PageRTE2Test, APendingAirwayGoesWithItsLine) {
    originAndDestination();
    enter("SEA", R1);
    enter("V2", L2);
    EXPECT_EQ(row(4), "V2                 " + boxes5);
    EXPECT_EQ(describe(route1()), ">KSEA SEA KGEG");
    // Each route has its own: the one waiting on route 1 is not route 2's. Route 2 has no origin yet,
    // so RTE page 1 is all it has.
    press(L6);
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    EXPECT_EQ(row(0), "    RTE 2            1/1");
    enter("KSEA", L1);
    enter("KGEG", R1);
    press(NextPage);
    EXPECT_EQ(row(0), "    RTE 2            2/2");
    EXPECT_EQ(row(2), "-----              -----");
    EXPECT_EQ(rowText(4), "");
    press(L6);
    EXPECT_EQ(row(4), "V2                 " + boxes5);
    enter("DELETE", L2);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(cdu().scratchpad(), "");
    EXPECT_EQ(rowText(3), "");
    EXPECT_EQ(row(4), "-----              -----");
    EXPECT_EQ(describe(route1()), ">KSEA SEA KGEG");
    enter("PAE", R2);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(describe(route1()), ">KSEA SEA PAE KGEG");
    enter("DELETE", R2);
    // A route planned anew no longer goes on along it.
    enter("V2", L2);
    press(PrevPage);
    enter("KSEA", L1);
    enter("KGEG", R1);
    press(NextPage);
    EXPECT_EQ(row(2), "-----              -----");
    EXPECT_EQ(rowText(4), "");
    enter("SEA", R1);

    // On the active route: the modification holds no placeholder either, and ERASE takes the airway too.
    press(R6);
    press(Exec);
    enter("V2", L2);
    EXPECT_TRUE(cdu().modificationPending());
    EXPECT_EQ(row(4), "V2                 " + boxes5);
    EXPECT_EQ(describe(modification()), ">KSEA SEA KGEG");
    press(L6); // ERASE
    EXPECT_FALSE(cdu().modificationPending());
    EXPECT_EQ(row(4), "-----              -----");
    enter("V2", L2);
    EXPECT_EQ(message(), "");
    enter("KRIEG", R2);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(row(4), "V2                 KRIEG");
    EXPECT_EQ(describe(modification()), ">KSEA SEA KRIEG KGEG");
    press(Exec);
    EXPECT_EQ(describe(route1()), ">KSEA SEA KRIEG KGEG");
}

// The waiting airway's line is a line of the RTE pages: RTE page 1 counts the pages as they are.
TEST_F(PageRTE2Test, TheWaitingAirwaysLineCountsOnEveryRtePage) {
    originAndDestination();
    const char* fixes[] = {"SEA", "PAE", "BLI", "OLM"};
    const Key keys[] = {R1, R2, R3, R4};
    for (int pair = 0; pair < 4; ++pair)
        enter(fixes[pair], keys[pair]);
    EXPECT_EQ(row(0), "    RTE 1            2/2");
    press(PrevPage);
    EXPECT_EQ(row(0), "    RTE 1            1/2");
    press(NextPage);
    enter("J70", L5);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(row(10), "J70                " + boxes5);
    EXPECT_EQ(row(0), "    RTE 1            2/3");
    press(PrevPage);
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    EXPECT_EQ(row(0), "    RTE 1            1/3");
}

// Without a destination there is no last waypoint to go on from: the entry is refused and, on the active
// route, no modification begins.
TEST_F(PageRTE2Test, EntriesWithoutADestinationAreRefusedWithoutChange) {
    press(Rte);
    enter("KSEA", L1);
    route1().appendWaypoint(
        Corvane::Navigation::Waypoint("SEA", Corvane::Geometry::latitudeFromDegrees(47.4354),
                                      Corvane::Geometry::longitudeFromDegrees(-122.3097), "", ""));
    activate(RouteSlot::Route1);
    press(NextPage);
    for (Key key : {L2, R2}) {
        for (const char* entry : {"V2", "GEG", "N47E008"}) {
            SCOPED_TRACE(entry);
            enter(entry, key);
            EXPECT_EQ(message(), "INVALID ENTRY");
            EXPECT_EQ(cdu().scratchpad(), entry);
            EXPECT_FALSE(cdu().modificationPending());
            EXPECT_EQ(describe(route1()), ">KSEA SEA");
        }
    }
}

// DELETE of a direct waypoint that shares its ident with the origin or the destination removes only the
// waypoint between them.
TEST_F(PageRTE2Test, DeleteNeverRemovesTheOriginOrTheDestination) {
    press(Rte);
    enter("KSEA", L1);
    enter("KSEA", R1);
    press(NextPage);
    enter("SEA", R1);
    enter("KSEA", R2);
    enter("KSEA", R3);
    ASSERT_EQ(describe(route1()), ">KSEA SEA KSEA KSEA KSEA");
    enter("DELETE", R2);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(describe(route1()), ">KSEA SEA KSEA KSEA");
    EXPECT_EQ(route1().originIndex(), 0);
    EXPECT_EQ(route1().destinationIndex(), 3);
}

// Edits of the active route go into the modification copy, begun by the first entry; EXEC applies them.
TEST_F(PageRTE2Test, EditsOfTheActiveRouteWaitForExec) {
    originAndDestination();
    press(R6);
    press(Exec);
    ASSERT_EQ(cdu().activeSlot(), RouteSlot::Route1);
    enter("SEA", R1);
    EXPECT_TRUE(cdu().modificationPending());
    EXPECT_EQ(describe(route1()), ">KSEA KGEG");
    EXPECT_EQ(describe(modification()), ">KSEA SEA KGEG");
    EXPECT_EQ(row(0), "MOD RTE 1            2/2");
    EXPECT_EQ(row(2), "DIRECT               SEA");
    press(L6); // ERASE
    EXPECT_FALSE(cdu().modificationPending());
    EXPECT_EQ(row(2), "-----              -----");
    enter("SEA", R1);
    press(Exec);
    EXPECT_EQ(describe(route1()), ">KSEA SEA KGEG");
}

// Five pairs fill RTE page 2; RTE page 3 holds the entry line. The page index stays within the pages
// there are when the route shrinks, and NEXT and PREV PAGE go no further than the pages.
TEST_F(PageRTE2Test, PagesOfFivePairs) {
    originAndDestination();
    EXPECT_EQ(row(0), "    RTE 1            2/2");
    const char* fixes[] = {"SEA", "PAE", "BLI", "OLM", "YKM"};
    const Key keys[] = {R1, R2, R3, R4, R5};
    for (int pair = 0; pair < 5; ++pair)
        enter(fixes[pair], keys[pair]);
    EXPECT_EQ(row(0), "    RTE 1            2/3");
    EXPECT_EQ(row(10), "DIRECT               YKM");
    press(NextPage);
    EXPECT_EQ(cdu().shownPageIndex(), 1);
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {"    RTE 1            3/3", "CCCCCCCCC           wwww"},
                                                  {" VIA                  TO", " www                  ww"},
                                                  {"-----              -----", ""},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                                  {"<RTE 2         ACTIVATE>", ""},
                                              }));
    press(NextPage);
    EXPECT_EQ(cdu().shownPageIndex(), 1);
    enter("GEG", R1);
    EXPECT_EQ(row(2), "DIRECT               GEG");
    // A TO on page 3 is pair 6.
    EXPECT_EQ(describe(route1()), ">KSEA SEA PAE BLI OLM YKM GEG KGEG");
    // Shortened to one page, the next frame shows RTE page 2 again.
    enter("DELETE", R1);
    press(PrevPage);
    enter("DELETE", R5);
    EXPECT_EQ(describe(route1()), ">KSEA SEA PAE BLI OLM KGEG");
    testkit::cduPageOf<PageRTE2>(cdu(), PageId::RouteLater).setPageIndex(2);
    cduFrames(1);
    EXPECT_EQ(cdu().shownPageIndex(), 0);
    EXPECT_EQ(row(0), "    RTE 1            2/2");
    EXPECT_EQ(row(10), "-----              -----");
    press(PrevPage);
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
}

} // namespace
