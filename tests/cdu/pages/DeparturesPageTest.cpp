// The DEPARTURES page on the sample region: its screen, page counts, runway and SID choices with
// their transitions on an inactive route and on the active one, and every SID of the region chosen
// and executed through its keys.
#include "PilotPagesFixture.h"
#include "cdu/pages/PageDeparture.h"
#include "tests/kit/CduPageOf.h"

#include "cdu/pages/AirportProcedureList.h"
#include "nav/Airport.h"
#include "nav/StandardRoute.h"
#include "tests/kit/PlantedWaypoints.h"

#include <algorithm>
#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::StandardRoute;
using Corvane::Navigation::Transition;
using Corvane::Navigation::WaypointRole;
using testkit::CduStyledRow;

namespace {

class DeparturesPageTest : public cdutest::PilotPagesTest {
protected:
    void showDepartures(int routeNumber) {
        manager().gotoPage(PageId::DepArrIndex);
        press(routeNumber == 1 ? &FMSPageManager::pressLLSK1 : &FMSPageManager::pressLLSK3);
        ASSERT_EQ(manager().currentPageId(), PageId::Departures);
    }
    PageDeparture& page() { return testkit::cduPageOf<PageDeparture>(manager(), PageId::Departures); }
};

TEST_F(DeparturesPageTest, GoldenScreenOfAnOriginWithSixRunwaysAndTwoSids) {
    plan(1, "KSEA", "KPDX");
    showDepartures(1);
    const std::vector<CduStyledRow> first = {
        {"    KSEA DEPARTURES  1/2", "                    wwww"},
        {"SIDS      RTE 1     RWYS", "wwww                wwww"},
        {"ELN2                 16C", ""},
        {},
        {"SEA3                 16L", ""},
        {},
        {"                     16R", ""},
        {},
        {"                     34C", ""},
        {},
        {"                     34L", ""},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX            ROUTE>", ""},
    };
    EXPECT_TRUE(testkit::screenMatches(manager(), first));
    press(&FMSPageManager::pressNextPage);
    std::vector<CduStyledRow> second = first;
    second[0] = {"    KSEA DEPARTURES  2/2", "                    wwww"};
    second[2] = {"                     34R", ""};
    for (unsigned row : {4u, 6u, 8u, 10u})
        second[row] = {};
    EXPECT_TRUE(testkit::screenMatches(manager(), second));
    // No third page; PREV comes back.
    press(&FMSPageManager::pressNextPage);
    EXPECT_EQ(page().shownPageIndex(), 1);
    press(&FMSPageManager::pressPrevPage);
    press(&FMSPageManager::pressPrevPage);
    EXPECT_TRUE(testkit::screenMatches(manager(), first));
    pressRight(6);
    EXPECT_EQ(manager().currentPageId(), PageId::Route);
}

// n / 5 + 1 pages, not the ceiling: five runways give a second, empty page.
TEST_F(DeparturesPageTest, PageCountFollowsTheRunwaysTheSidsAndTheTransitions) {
    const struct {
        size_t runways;
        int pages;
    } cases[] = {{4, 1}, {5, 2}, {6, 2}, {9, 2}, {10, 3}};
    for (const auto& c : cases) {
        plan(1, "", "KPDX");
        auto origin = airport("KSEA");
        while (origin.runway_map_.size() > c.runways)
            origin.runway_map_.erase(origin.runway_map_.begin());
        for (char extra = 'A'; origin.runway_map_.size() < c.runways; ++extra)
            origin.runway_map_.emplace(std::string("40") + extra, origin.runway_map_.begin()->second);
        route(1).insertOrigin(origin);
        showDepartures(1);
        EXPECT_EQ(page().pageCount(), c.pages) << c.runways;
        // The page shown is kept from the last visit, within the pages there are.
        EXPECT_EQ(row(0).substr(22), "/" + std::to_string(c.pages)) << c.runways;
        if (c.runways == 5) {
            press(&FMSPageManager::pressPrevPage);
            press(&FMSPageManager::pressNextPage);
            for (unsigned line = 1; line <= 5; ++line)
                EXPECT_EQ(row(2 * line), std::string(24, ' ')) << line;
            pressRight(1);
            EXPECT_EQ(takeMessage(), "INVALID ENTRY");
            EXPECT_EQ(idents(route(1)), "KSEA KPDX");
        }
    }
    // A SID with six transitions, none chosen: a second page with transitions five and six.
    plan(1, "KSEA", "KPDX");
    showDepartures(1);
    press(&FMSPageManager::pressPrevPage);
    pressRight(2); // 16L
    pressLeft(1);  // SEA3
    ASSERT_EQ(page().transitions().size(), 2u);
    std::vector<Transition> longer = page().transitions();
    longer.resize(6, longer.front());
    longer[4].name_ = "FIFTH";
    longer[5].name_ = "SIXTH";
    page().offerTransitions(longer);
    cduFrames(1);
    EXPECT_EQ(page().pageCount(), 2);
    press(&FMSPageManager::pressNextPage);
    EXPECT_EQ(row(4), "FIFTH                   ");
    EXPECT_EQ(row(6), "SIXTH                   ");
    EXPECT_EQ(row(2), "SEA3<SEL>       <SEL>16L");
}

TEST_F(DeparturesPageTest, RunwaySidAndTransitionOnAnInactiveRouteEditItInPlace) {
    plan(1, "KSEA", "KPDX");
    showDepartures(1);
    pressRight(2); // runways in ident order: 16C, 16L, ...
    EXPECT_EQ(idents(route(1)), "KSEA 16L KPDX");
    EXPECT_EQ(route(1).waypointAt(1).role(), WaypointRole::Sid);
    EXPECT_EQ(route(1).waypointAt(1).estimated().altitude_ft_.get(), 433.0);
    EXPECT_EQ(route(1).activeWaypointIndex(), 1u);
    EXPECT_EQ(route(1).origin()->activeRunwayIdent(), "16L");
    EXPECT_FALSE(manager().modificationPending());
    // Only the SIDs for 16L; the runway with its mark.
    EXPECT_EQ(row(2), "SEA3            <SEL>16L");
    EXPECT_EQ(row(4), std::string(24, ' '));
    EXPECT_EQ(page().pageCount(), 1);

    pressLeft(1);
    EXPECT_EQ(route(1).sidId(), "SEA3");
    EXPECT_EQ(route(1).activeWaypointIndex(), 1u);
    const std::vector<CduStyledRow> chosen = {
        {"    KSEA DEPARTURES  1/1", "                    wwww"},
        {"SIDS      RTE 1     RWYS", "wwww                wwww"},
        {"SEA3<SEL>       <SEL>16L", ""},
        {"TRANS", "wwwww"},
        {"OLM", ""},
        {},
        {"BTG", ""},
        {},
        {},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX            ROUTE>", ""},
    };
    EXPECT_TRUE(testkit::screenMatches(manager(), chosen));
    // A line below the last transition listed.
    pressLeft(4);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    pressLeft(2);
    EXPECT_EQ(route(1).sidTransitionId(), "OLM");
    EXPECT_EQ(row(4), "OLM<SEL>                ");
    EXPECT_EQ(row(6), std::string(24, ' '));
    const std::string withTransition = idents(route(1));
    EXPECT_EQ(withTransition.substr(0, 9), "KSEA 16L ");
    EXPECT_NE(withTransition.find("YELMM OLM KPDX"), std::string::npos) << withTransition;
    // With a transition in the route lines 2 to 5 do nothing.
    pressLeft(2);
    EXPECT_EQ(idents(route(1)), withTransition);
    EXPECT_EQ(takeMessage(), "");

    // L1 removes the SID with its transition and runway waypoint; R1 then the runway choice; R2 does
    // nothing while one is chosen.
    pressLeft(1);
    EXPECT_EQ(idents(route(1)), "KSEA KPDX");
    EXPECT_EQ(route(1).sidTransitionId(), "");
    pressRight(2);
    EXPECT_EQ(route(1).origin()->activeRunwayIdent(), "16L");
    pressRight(1);
    EXPECT_EQ(idents(route(1)), "KSEA KPDX");
    EXPECT_EQ(route(1).origin()->active_runway_, nullptr);
    EXPECT_EQ(row(2), "ELN2                 16C");
    // Without a runway a SID key asks for one.
    pressLeft(1);
    EXPECT_EQ(takeMessage(), "NO ACTIVE RUNWAY");
    pressLeft(6);
    EXPECT_EQ(manager().currentPageId(), PageId::DepArrIndex);
}

TEST_F(DeparturesPageTest, OnTheActiveRouteKeysEditAModificationThatEraseDrops) {
    plan(1, "KSEA", "KPDX");
    activate(1);
    showDepartures(1);
    // A rejected key still begins the modification.
    pressLeft(1);
    EXPECT_EQ(takeMessage(), "NO ACTIVE RUNWAY");
    EXPECT_TRUE(manager().modificationPending());
    EXPECT_EQ(row(12), "<ERASE            ROUTE>");
    pressRight(2);
    pressLeft(1);
    // Chosen in the modification, not yet in the active route; drawn afresh the same.
    EXPECT_EQ(row(2), "SEA3<SEL>       <SEL>16L");
    manager().clearPageRows();
    page().enter();
    page().update(true);
    EXPECT_EQ(row(2), "SEA3<SEL>       <SEL>16L");
    EXPECT_EQ(idents(route(1)), "KSEA KPDX");
    EXPECT_EQ(modification().sidId(), "SEA3");
    EXPECT_EQ(page().transitions().size(), 2u);

    pressLeft(6);
    EXPECT_FALSE(manager().modificationPending());
    EXPECT_TRUE(page().transitions().empty());
    EXPECT_EQ(row(2), "ELN2                 16C");
    EXPECT_EQ(row(12), "<INDEX            ROUTE>");

    // Chosen again and executed: active.
    pressRight(2);
    pressLeft(1);
    pressLeft(2);
    EXPECT_EQ(row(2), "SEA3<SEL>       <SEL>16L");
    manager().pressExec();
    cduFrames(1);
    EXPECT_EQ(route(1).sidId(), "SEA3");
    EXPECT_EQ(route(1).sidTransitionId(), "OLM");
    EXPECT_EQ(row(2), "SEA3<ACT>       <ACT>16L");
    showDepartures(1);
    EXPECT_EQ(row(2), "SEA3<ACT>       <ACT>16L");
}

// The transitions kept for one route's SID are never offered for the other route or another origin.
TEST_F(DeparturesPageTest, TransitionsBelongToTheRouteOriginAndSidTheyWereChosenFor) {
    plan(1, "KSEA", "KPDX");
    plan(2, "KSEA", "KPDX");
    showDepartures(1);
    pressRight(2);
    pressLeft(1);
    ASSERT_EQ(page().transitions().size(), 2u);
    // RTE 2 gets the same SID elsewhere: the page has no transitions of its own for it.
    route(2).selectOriginRunway("16L");
    std::vector<StandardRoute<0>> sids;
    fms_->nav_database_.getSidsForRunway("KSEA", "16L", sids);
    route(2).setSid(sids.front(), "16L");
    showDepartures(2);
    EXPECT_TRUE(page().transitions().empty());
    EXPECT_EQ(row(2), "SEA3<SEL>       <SEL>16L");
    EXPECT_EQ(row(4), std::string(24, ' '));
    pressLeft(2);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(route(2).sidTransitionId(), "");

    // Back on RTE 1 with another origin: its runways, and nothing of KSEA's.
    route(1).clear();
    route(1).insertOrigin(airport("KPDX"));
    showDepartures(1);
    EXPECT_EQ(page().runways().size(), 4u);
    EXPECT_TRUE(page().transitions().empty());
    EXPECT_EQ(row(0).substr(0, 19), "    KPDX DEPARTURES");
}

// A key whose route edit fails leaves the route as it was and says so.
// However many pages there are, the page number stands whole at the end of the title row: the title
// gives up its leading spaces for it, and only then letters at its end.
TEST_F(DeparturesPageTest, ALongPageCountKeepsTheTitleBeforeIt) {
    plan(1, "KSEA", "KPDX");
    showDepartures(1);
    pressRight(2); // 16L
    pressLeft(1);  // SEA3, whose transitions are listed four to a page
    const struct {
        size_t transitions;
        int pageIndex;
        const char* title;
    } cases[] = {
        {4, 0, "    KSEA DEPARTURES  1/2"},
        {3928, 0, "   KSEA DEPARTURES 1/983"},
        {3928, 982, " KSEA DEPARTURES 983/983"},
        {49380, 12345, "KSEA DEPARTU 12346/12346"},
    };
    for (const auto& c : cases) {
        page().offerTransitions(std::vector<Transition>(c.transitions, Transition("T", "T", false)));
        page().prepare({PageId::Departures, c.pageIndex});
        cduFrames(1);
        EXPECT_EQ(row(0), c.title) << c.transitions;
        EXPECT_EQ(testkit::cduRowText(manager(), 2), "SEA3<SEL>       <SEL>16L");
    }
    EXPECT_EQ(manager().lostCharacters(), 0u);
}

// A procedure file too large for one frame is read a step per frame: meanwhile the page lists no SID
// and says that it is loading, the runways can be chosen and a SID key finds none listed; then the SIDs
// are listed as from a file read at once.
TEST_F(DeparturesPageTest, ListsTheSidsOnceTheProcedureFileIsReadAStepPerFrame) {
    padProcedureFile("KSEA", 1000);
    plan(1, "KSEA", "KPDX");
    // A few dozen lines a frame.
    page().setProcedureReadPerFrame(std::chrono::nanoseconds(0));
    showDepartures(1);
    EXPECT_EQ(row(5), "   LOADING PROCEDURES   ");
    EXPECT_EQ(row(2), "                     16C");
    pressRight(2); // 16L
    EXPECT_EQ(row(2), "                <SEL>16L");
    pressLeft(1);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(idents(route(1)), "KSEA 16L KPDX");
    EXPECT_EQ(page().pageCount(), 1);
    cduFrames(30);
    EXPECT_EQ(row(5), std::string(24, ' '));
    EXPECT_EQ(row(2), "SEA3            <SEL>16L");
    pressLeft(1);
    EXPECT_EQ(takeMessage(), "");
    EXPECT_EQ(route(1).sidId(), "SEA3");
}

TEST_F(DeparturesPageTest, AFailingRunwayChoiceChangesNothing) {
    plan(1, "KSEA", "KPDX");
    showDepartures(1);
    // The runway listed on entry has gone from the route's airport since.
    dynamic_cast<Corvane::Navigation::Airport&>(
        testkit::planted(route(1), static_cast<std::size_t>(route(1).originIndex())))
        .runway_map_.erase("16C");
    pressRight(1);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(idents(route(1)), "KSEA KPDX");
    EXPECT_EQ(route(1).origin()->active_runway_, nullptr);
}

// The pages ask on every frame; the database is asked again only for another airport or runway.
TEST_F(DeparturesPageTest, ProcedureListsAreReadOncePerAirportAndRunway) {
    using Corvane::Database::NavDatabase;
    AirportProcedureList<StandardRoute<0>> sids;
    NavDatabase& database = fms_->nav_database_;
    const struct {
        const char* airport;
        const char* runway;
        bool readAgain;
        size_t count;
    } cases[] = {
        {"KSEA", "", true, 2},     {"KSEA", "", false, 2},   {"KSEA", "16L", true, 1},
        {"KSEA", "16L", false, 1}, {"KPDX", "16L", true, 0}, {"KPDX", "10R", true, 1},
        {"KNONE", "", true, 0},    {"KNONE", "", false, 0},
    };
    testkit::CaptureStreams streams;
    for (const auto& c : cases) {
        EXPECT_EQ(sids.refresh(database, c.airport, c.runway, page().procedureReadDeadline()), c.readAgain)
            << c.airport << " " << c.runway;
        EXPECT_EQ(sids.size(), c.count) << c.airport << " " << c.runway;
    }
    sids.forget();
    EXPECT_TRUE(sids.refresh(database, "KNONE", "", page().procedureReadDeadline()));
    EXPECT_EQ(streams.err(), "No airport found to attach procedures to.\n");
}

// Every runway, SID and en-route transition of the region, chosen on the active route and executed.
TEST_F(DeparturesPageTest, EverySidOfTheRegionIsChosenAndExecutedThroughTheKeys) {
    const char* airports[] = {"CYVR", "KBFI", "KBLI", "KEAT", "KGEG", "KHQM", "KOLM",
                              "KPAE", "KPDX", "KRNT", "KSEA", "KTCM", "KYKM"};
    int choices = 0;
    for (const char* ident : airports) {
        plan(1, ident, std::string(ident) == "KSEA" ? "KPDX" : "KSEA");
        activate(1);
        const std::vector<std::string> runways = [&] {
            std::vector<std::string> names;
            for (const auto& entry : route(1).origin()->runway_map_)
                names.push_back(entry.first);
            return names;
        }();
        for (size_t runway = 0; runway < runways.size(); ++runway) {
            std::vector<StandardRoute<0>> sids;
            fms_->nav_database_.getSidsForRunway(ident, runways[runway], sids);
            for (size_t sid = 0; sid < sids.size(); ++sid) {
                const std::vector<Transition> transitions = sids[sid].enrouteTransitions();
                for (size_t transition = 0; transition <= transitions.size(); ++transition) {
                    const std::string what =
                        std::string(ident) + " " + runways[runway] + " " + sids[sid].name();
                    showDepartures(1);
                    pressListEntry(static_cast<int>(runway), true);
                    ASSERT_EQ(page().shownPageIndex(), 0);
                    pressListEntry(static_cast<int>(sid), false);
                    if (transition < transitions.size())
                        pressLeft(static_cast<int>(transition) + 2);
                    manager().pressExec();
                    ASSERT_EQ(takeMessage(), "") << what;
                    const FlightRoute& flown = route(1);
                    EXPECT_EQ(flown.sidId(), sids[sid].name()) << what;
                    EXPECT_EQ(flown.origin()->activeRunwayIdent(), runways[runway]) << what;
                    // The runway, or the first leg when it starts there.
                    EXPECT_TRUE(flown.waypointAt(1).position() == flown.origin()->active_runway_->position())
                        << what;
                    if (transition < transitions.size()) {
                        EXPECT_EQ(flown.sidTransitionId(), transitions[transition].name()) << what;
                        EXPECT_EQ(flown.waypointAt(flown.destinationIndex() - 1).id(),
                                  transitions[transition].wpt_list_.back().id())
                            << what;
                    }
                    // Two frames compute the legs on the aircraft's position.
                    frames(2);
                    for (unsigned index = 0; index < flown.size(); ++index)
                        EXPECT_TRUE(std::isfinite(
                            flown.waypointAt(static_cast<int>(index)).legData().distToWptNM.get()))
                            << what << " " << index;
                    // L1 and R1 take both out again, executed.
                    showDepartures(1);
                    pressLeft(1);
                    pressRight(1);
                    manager().pressExec();
                    ASSERT_EQ(idents(route(1)), std::string(ident) + " " + route(1).destination()->id())
                        << what;
                    ++choices;
                }
            }
        }
    }
    // Each runway with each of its SIDs, with no transition and with each of its transitions.
    EXPECT_EQ(choices, 63);
}

} // namespace
