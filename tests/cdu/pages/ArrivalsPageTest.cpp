// The ARRIVALS page on the sample region: its screen, the runway filters between STARs and
// approaches, transitions that change the route only once chosen, page counts, the state kept per
// route and destination, and every STAR and approach of the region chosen and executed.
#include "PilotPagesFixture.h"
#include "cdu/pages/PageArrival.h"
#include "tests/kit/CduPageOf.h"

#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/RouteFile.h"
#include "nav/StandardRoute.h"

#include <cmath>

using namespace VorlundQ8;
using Corvane::Navigation::Approach;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::StandardRoute;
using Corvane::Navigation::Transition;
using testkit::CduStyledRow;

namespace {

class ArrivalsPageTest : public cdutest::PilotPagesTest {
protected:
    void showArrivals(int routeNumber) {
        manager().gotoPage(PageId::DepArrIndex);
        press(routeNumber == 1 ? &FMSPageManager::pressRLSK2 : &FMSPageManager::pressRLSK4);
        ASSERT_EQ(manager().currentPageId(), PageId::Arrivals);
    }
    PageArrival& page() { return testkit::cduPageOf<PageArrival>(manager(), PageId::Arrivals); }
    std::vector<std::string> lines(bool right) {
        std::vector<std::string> texts;
        for (unsigned line = 1; line <= 5; ++line) {
            std::string text = row(2 * line);
            text = right ? text.substr(12) : text.substr(0, 12);
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            texts.push_back(text);
        }
        return texts;
    }
    using Lines = std::vector<std::string>;

    // Every page of a route page (LEGS or RTE) as it shows now, without the title, which says ACT or
    // MOD, and the prompts of the last line.
    std::string pagesOf(Key modeKey) {
        press(modeKey);
        const std::string title = row(0);
        const int pages = std::atoi(title.substr(title.find('/') + 1).c_str());
        std::string text;
        for (int page = 0; page < pages; ++page) {
            for (unsigned index = 1; index <= 11; ++index)
                text += row(index) + "\n";
            press(&FMSPageManager::pressNextPage);
        }
        return text;
    }
    // On ARRIVALS of RTE 1: the approach cleared, then `approach` chosen with `transition`.
    void chooseApproachAgain(const std::string& approach, const std::string& transition) {
        showArrivals(1);
        pressRight(1);
        for (const std::string& choice : {approach, transition}) {
            const Lines shown = lines(true);
            const auto line = std::find(shown.begin(), shown.end(), choice);
            ASSERT_NE(line, shown.end()) << choice;
            pressRight(static_cast<int>(line - shown.begin()) + 1);
        }
    }
};

TEST_F(ArrivalsPageTest, GoldenScreenAndAStarWithTransitionsThatChangesTheRouteOnlyOnceOneIsChosen) {
    plan(1, "KPDX", "KSEA");
    showArrivals(1);
    const std::vector<CduStyledRow> lists = {
        {"      KSEA ARRIVAL   1/1", "                    wwww"},
        {"STARS     RTE 1     APPR", "wwwww               wwww"},
        {"SUMMA2              I16L", ""},
        {},
        {"                    I34R", ""},
        {},
        {"                    R16R", ""},
        {},
        {},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"                  ROUTE>", ""},
    };
    EXPECT_TRUE(testkit::screenMatches(manager(), lists));

    pressLeft(1);
    EXPECT_EQ(idents(route(1)), "KPDX KSEA");
    // SUMMA2 serves 16L and 34R only: the approach to 16R goes.
    std::vector<CduStyledRow> chosen = lists;
    chosen[2] = {"SUMMA2<SEL>         I16L", ""};
    chosen[3] = {"TRANS", "wwwww"};
    chosen[4] = {"BLI                 I34R", ""};
    chosen[6] = {};
    EXPECT_TRUE(testkit::screenMatches(manager(), chosen));

    pressLeft(2);
    EXPECT_EQ(route(1).starTransitionId(), "BLI");
    EXPECT_EQ(route(1).starId(), "SUMMA2");
    EXPECT_EQ(idents(route(1)), "KPDX BLI SUMMA PAE VASHN KSEA");
    EXPECT_EQ(row(4), "BLI<SEL>            I34R");
    // L1 takes the STAR and its transition out, and every approach shows again.
    pressLeft(1);
    EXPECT_EQ(idents(route(1)), "KPDX KSEA");
    EXPECT_TRUE(testkit::screenMatches(manager(), lists));
}

TEST_F(ArrivalsPageTest, AnApproachNarrowsTheStarsAndGivesTheStarSetAfterItsRunway) {
    plan(1, "KPDX", "KSEA");
    showArrivals(1);
    // The RNAV approach to 16R: no STAR of KSEA serves that runway.
    pressRight(3);
    EXPECT_EQ(idents(route(1)), "KPDX KSEA"); // it has a transition to choose first
    EXPECT_EQ(lines(false), (Lines{"", "", "", "", ""}));
    pressRight(1);
    EXPECT_EQ(lines(false), (Lines{"SUMMA2", "", "", "", ""}));
    // The ILS to 16L with its transition from PAE, then the STAR, given 16L.
    pressRight(1);
    EXPECT_EQ(lines(true), (Lines{"<SEL>I16L", "PAE", "JAWBN", "", ""}));
    pressRight(2);
    EXPECT_EQ(route(1).approachId(), "I16L");
    EXPECT_EQ(route(1).approachTransitionId(), "PAE");
    EXPECT_EQ(route(1).destination()->activeRunwayIdent(), "16L");
    EXPECT_EQ(lines(true), (Lines{"<SEL>I16L", "<SEL>PAE", "", "", ""}));
    // The route holds an approach: a STAR key wants it cleared first.
    pressLeft(1);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY - CLEAR APP FIRST");
    pressRight(1);
    EXPECT_EQ(idents(route(1)), "KPDX KSEA");
    EXPECT_EQ(route(1).destination()->active_runway_, nullptr);
    EXPECT_EQ(lines(true), (Lines{"I16L", "I34R", "R16R", "", ""}));

    // STAR first with its transition, then the approach: the STAR is set again for 16L.
    pressLeft(1);
    pressLeft(2);
    pressRight(1);
    pressRight(3); // JAWBN
    const FlightRoute& planned = route(1);
    EXPECT_EQ(planned.starId(), "SUMMA2");
    EXPECT_EQ(planned.starTransitionId(), "BLI");
    EXPECT_EQ(planned.approachId(), "I16L");
    EXPECT_EQ(planned.approachTransitionId(), "JAWBN");
    // The STAR for 16L ends at JAWBN at 4000 ft with a hold there, where the transition and the final
    // approach start: the STAR's fix and hold stay, and the approach goes on from them. JAWBN is the
    // final approach fix: its 3000 ft or above and its flag, which tunes the ILS, are the approach's.
    const std::string flown = idents(planned);
    EXPECT_EQ(flown.substr(0, 41), "KPDX BLI SUMMA PAE VASHN JAWBN JAWBN KSEA") << flown;
    const Corvane::Navigation::Waypoint& finalApproachFix = planned.waypointAt(5);
    EXPECT_EQ(finalApproachFix.restriction().altitude_restriction1_ft_.get(), 3000.0);
    EXPECT_EQ(finalApproachFix.restriction().altitude_restriction_type_,
              Corvane::Navigation::AltitudeRestriction::AtOrAbove);
    EXPECT_EQ(finalApproachFix.specialFlag(), 2);
    EXPECT_TRUE(planned.waypointAt(6).isHold());
    EXPECT_EQ(planned.waypointAt(planned.destinationIndex()).viaId(), "I16L");
    // An approach chosen on the page whose transition is still open does not block a STAR key.
    pressRight(1);
    pressRight(2);
    pressRight(1);
    ASSERT_EQ(planned.approachId(), "");
    pressRight(1); // I16L chosen, not yet in the route
    pressLeft(1);  // clears the STAR
    EXPECT_EQ(takeMessage(), "");
    EXPECT_EQ(planned.starId(), "");
}

TEST_F(ArrivalsPageTest, PageCountsOfFiveProceduresAndFiveTransitions) {
    std::string file;
    const auto legs = [](const std::string& ident, double latitude) {
        const std::string position = std::to_string(latitude) + ",-123.5";
        return "IF," + ident + "," + position + ",,,,0,0,0,0,0,,0,0\nTF," + ident + "B," +
               std::to_string(latitude + 0.1) + ",-123.4,0,,,,,,0,0,0,0,0,,0,0\n\n";
    };
    file += "STAR,MANY1,ALL,2\n" + legs("MANYA", 47.0);
    for (int transition = 1; transition <= 5; ++transition)
        file += "STAR,MANY1,TR" + std::to_string(transition) + ",1\n" +
                legs("TRF" + std::to_string(transition), 46.5);
    for (int star = 2; star <= 5; ++star)
        file += "STAR,ONE" + std::to_string(star) + ",ALL,2\n" + legs("ONE" + std::to_string(star), 47.2);
    for (int approach = 1; approach <= 5; ++approach)
        file += "FINAL,R" + std::to_string(approach) + (approach % 2 ? "24" : "06") + "," +
                (approach % 2 ? "24" : "06") + ",R,1\n" + legs("APP" + std::to_string(approach), 46.8);
    fms_.reset();
    aircraft_.write("navdata/Proc/KHQM.txt", file);
    build();
    plan(1, "KSEA", "KHQM");
    showArrivals(1);
    EXPECT_EQ(page().stars().size(), 5u);
    EXPECT_EQ(page().approaches().size(), 5u);
    EXPECT_EQ(page().pageCount(), 2);
    EXPECT_EQ(row(0), "      KHQM ARRIVAL   1/2");
    // n / 5 + 1: the second page is empty.
    press(&FMSPageManager::pressNextPage);
    EXPECT_EQ(row(0), "      KHQM ARRIVAL   2/2");
    EXPECT_EQ(lines(false), (Lines{"", "", "", "", ""}));
    EXPECT_EQ(lines(true), (Lines{"", "", "", "", ""}));
    press(&FMSPageManager::pressPrevPage);
    // The STAR with five transitions: two pages until one is chosen; the approaches are all there.
    pressLeft(1);
    EXPECT_EQ(page().starTransitions().size(), 5u);
    EXPECT_EQ(page().pageCount(), 2);
    EXPECT_EQ(lines(false), (Lines{"MANY1<SEL>", "TR1", "TR2", "TR3", "TR4"}));
    press(&FMSPageManager::pressNextPage);
    EXPECT_EQ(lines(false), (Lines{"MANY1<SEL>", "TR5", "", "", ""}));
    // Beyond the transitions listed.
    pressLeft(3);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    pressLeft(2);
    EXPECT_EQ(route(1).starTransitionId(), "TR5");
    EXPECT_EQ(idents(route(1)).substr(0, 19), "KSEA TRF5 TRF5B MAN");
    EXPECT_EQ(page().pageCount(), 2); // the five approaches
    // An approach to 24 with its STAR given 24; the approaches to 06 went with the choice.
    press(&FMSPageManager::pressPrevPage);
    pressRight(1);
    EXPECT_EQ(route(1).approachId(), "R124");
    EXPECT_EQ(page().pageCount(), 1);
    // resetSelection keeps the transition lists, so that they still count.
    manager().arrivalSelection().reset();
    cduFrames(1);
    EXPECT_EQ(page().pageCount(), 1); // the route holds the STAR transition
    route(1).clearStar();
    cduFrames(1);
    EXPECT_EQ(page().pageCount(), 2);
}

// Choices and transition lists belong to one route and destination: another route or airport
// starts from nothing, and a transition chosen for one route never goes into the other.
// The centred title moves left for a long page number, and the page says it is loading while a large
// procedure file is read a step per frame.
TEST_F(ArrivalsPageTest, ALongPageCountMovesTheTitleAndALargeFileShowsItIsLoading) {
    plan(1, "KPDX", "KSEA");
    showArrivals(1);
    page().offerStarTransitions(std::vector<Transition>(4000, Transition("T", "T", false)));
    cduFrames(1);
    EXPECT_EQ(row(0), "     KSEA ARRIVAL 1/1001");

    padProcedureFile("KSEA", 1000);
    plan(1, "KPDX", "KSEA");
    page().setProcedureReadPerFrame(std::chrono::nanoseconds(0));
    showArrivals(1);
    EXPECT_EQ(row(5), "   LOADING PROCEDURES   ");
    EXPECT_EQ(lines(false), Lines(5, ""));
    EXPECT_EQ(lines(true), Lines(5, ""));
    cduFrames(30);
    EXPECT_EQ(row(5), std::string(24, ' '));
    EXPECT_EQ(lines(false)[0], "SUMMA2");
}

TEST_F(ArrivalsPageTest, ChoicesAreResetWhenTheRouteOrTheDestinationChanges) {
    plan(1, "KPDX", "KSEA");
    plan(2, "KPDX", "KSEA");
    showArrivals(1);
    pressLeft(1);  // SUMMA2 with its transitions, nothing in the route yet
    pressRight(1); // I16L with its transitions
    ASSERT_TRUE(manager().arrivalSelection().starChoice.has_value());
    showArrivals(2);
    EXPECT_FALSE(manager().arrivalSelection().starChoice.has_value());
    EXPECT_FALSE(manager().arrivalSelection().approachChoice.has_value());
    EXPECT_TRUE(page().starTransitions().empty());
    EXPECT_EQ(lines(false), (Lines{"SUMMA2", "", "", "", ""}));
    // Line 2 is no transition of a choice on RTE 2: no STAR there.
    pressLeft(2);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(idents(route(2)), "KPDX KSEA");
    EXPECT_EQ(idents(route(1)), "KPDX KSEA");

    // A new destination of RTE 2 while a choice was open there.
    pressLeft(1);
    route(2).appendDestination(airport("KPDX"));
    cduFrames(1);
    EXPECT_FALSE(manager().arrivalSelection().starChoice.has_value());
    EXPECT_EQ(row(0), "      KPDX ARRIVAL   1/1");
    EXPECT_EQ(lines(false), (Lines{"NEWBG1", "", "", "", ""}));
    pressLeft(2);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(route(2).starId(), "");
}

TEST_F(ArrivalsPageTest, OnTheActiveRouteEraseDropsTheModificationAndTheChoices) {
    plan(1, "KPDX", "KSEA");
    activate(1);
    showArrivals(1);
    EXPECT_EQ(row(12), "                  ROUTE>");
    pressLeft(1);
    EXPECT_TRUE(manager().modificationPending());
    pressLeft(2);
    // The mark follows the modification from the next frame on.
    EXPECT_EQ(row(2), "SUMMA2<SEL>         I16L");
    EXPECT_EQ(modification().starId(), "SUMMA2");
    EXPECT_EQ(route(1).starId(), "");
    EXPECT_EQ(row(12), "<ERASE            ROUTE>");
    pressLeft(6);
    EXPECT_FALSE(manager().modificationPending());
    EXPECT_FALSE(manager().arrivalSelection().starChoice.has_value());
    EXPECT_TRUE(page().starTransitions().empty());
    EXPECT_EQ(row(2), "SUMMA2              I16L");
    // The filters stay until the next reset.
    EXPECT_FALSE(manager().arrivalSelection().starAllRunways);
    EXPECT_EQ(row(12), "                  ROUTE>");
    pressRight(6);
    EXPECT_EQ(manager().currentPageId(), PageId::Route);
}

// The runway fix of KGEG's ILS 21 is the threshold of 21, which the procedure data crosses AT 2426 ft
// (50 ft over the threshold's elevation of 2376 ft). The destination stands in its place in the route
// and keeps that restriction, shown large; clearing the approach takes it away again.
TEST_F(ArrivalsPageTest, TheDestinationKeepsTheRunwayFixsAltitude) {
    plan(1, "KSEA", "KGEG");
    standin::setFloat("Orlavex/fms/trans_level", 18000); // FL180
    showArrivals(1);
    pressRight(2); // I21
    pressRight(2); // its transition from GEG
    ASSERT_EQ(route(1).approachId(), "I21");
    press(&FMSPageManager::pressLegs);
    EXPECT_TRUE(testkit::rowMatches(manager(), 10, {"KGEG          ---/ 2426 ", "              wwww"}));
    const Corvane::Navigation::Airport& destination = *route(1).destination();
    EXPECT_EQ(destination.restriction().altitude_restriction_type_,
              Corvane::Navigation::AltitudeRestriction::At);
    EXPECT_EQ(destination.estimated().altitude_ft_.m_rep, 2376.0);

    showArrivals(1);
    pressRight(1); // I21 again: the approach cleared
    ASSERT_EQ(route(1).approachId(), "");
    EXPECT_EQ(route(1).destination()->restriction().altitude_restriction1_ft_.m_rep, 0.0);
}

// Every STAR and approach of the region with each of its transitions, chosen on the active route,
// executed, and cleared again.
TEST_F(ArrivalsPageTest, EveryStarAndApproachOfTheRegionIsChosenAndExecutedThroughTheKeys) {
    const char* airports[] = {"CYVR", "KBFI", "KBLI", "KEAT", "KGEG", "KHQM", "KOLM",
                              "KPAE", "KPDX", "KRNT", "KSEA", "KTCM", "KYKM"};
    int choices = 0;
    for (const char* ident : airports) {
        plan(1, std::string(ident) == "KSEA" ? "KPDX" : "KSEA", ident);
        activate(1);
        std::vector<StandardRoute<1>> stars;
        std::vector<Approach> approaches;
        fms_->nav_database_.getStars(ident, stars);
        fms_->nav_database_.getApproaches(ident, approaches);
        ASSERT_FALSE(stars.empty()) << ident;
        ASSERT_FALSE(approaches.empty()) << ident;
        const auto choose = [&](bool approach, size_t index, const std::vector<Transition>& transitions,
                                size_t transition, const std::string& what) {
            showArrivals(1);
            pressListEntry(static_cast<int>(index), approach);
            if (transition < transitions.size())
                approach ? pressRight(static_cast<int>(transition) + 2)
                         : pressLeft(static_cast<int>(transition) + 2);
            manager().pressExec();
            ASSERT_EQ(takeMessage(), "") << what;
            const FlightRoute& flown = route(1);
            EXPECT_EQ(approach ? flown.approachId() : flown.starId(),
                      approach ? approaches[index].name() : stars[index].name())
                << what;
            if (transition < transitions.size()) {
                EXPECT_EQ(approach ? flown.approachTransitionId() : flown.starTransitionId(),
                          transitions[transition].name())
                    << what;
                // The transition leads in right after the origin.
                EXPECT_EQ(flown.waypointAt(1).id(), transitions[transition].wpt_list_.front().id()) << what;
            }
            frames(2);
            for (unsigned at = 0; at < flown.size(); ++at)
                EXPECT_TRUE(std::isfinite(flown.waypointAt(static_cast<int>(at)).legData().distToWptNM.get()))
                    << what << " " << at;
            showArrivals(1);
            approach ? pressRight(1) : pressLeft(1);
            manager().pressExec();
            ASSERT_EQ(idents(flown), flown.origin()->id() + " " + std::string(ident)) << what;
            ++choices;
        };
        for (size_t star = 0; star < stars.size(); ++star) {
            const std::vector<Transition> transitions = stars[star].enrouteTransitions();
            for (size_t transition = 0; transition < std::max<size_t>(transitions.size(), 1); ++transition)
                choose(false, star, transitions, transition, std::string(ident) + " " + stars[star].name());
        }
        for (size_t approach = 0; approach < approaches.size(); ++approach) {
            const std::vector<Transition> transitions = approaches[approach].enrouteTransitions();
            for (size_t transition = 0; transition < std::max<size_t>(transitions.size(), 1); ++transition)
                choose(true, approach, transitions, transition,
                       std::string(ident) + " " + approaches[approach].name());
        }
    }
    // Each STAR and approach, with each of its transitions where it has any.
    EXPECT_EQ(choices, 43);
}

} // namespace

// The company route's arrival ends at GEG at 5000 ft with a hold there; its approach transitions start
// at GEG. Clearing the approach and choosing it again with its transition keeps that restriction and
// hold, and the arrival on the RTE pages: the legs are as they were. So does another approach from GEG.
TEST_F(ArrivalsPageTest, AnApproachFromTheArrivalsLastFixKeepsItsRestrictionAndHold) {
    Corvane::Navigation::RouteFile::load(route(1), aircraft_.pluginPath("routes/KSEAKGEG"));
    activate(1);
    const std::string legs = pagesOf(&FMSPageManager::pressLegs);
    const std::string arrivalEnd = "GEG           ---/FL050 \n HOLD RIGHT             \n";
    const std::string arrivalOnRte = "RAVEN1               GEG\n";
    ASSERT_NE(legs.find(arrivalEnd), std::string::npos) << legs;
    ASSERT_NE(pagesOf(&FMSPageManager::pressRte).find(arrivalOnRte), std::string::npos);

    chooseApproachAgain("I21", "GEG");
    ASSERT_TRUE(manager().modificationPending());
    EXPECT_EQ(modification().approachTransitionId(), "GEG");
    EXPECT_EQ(pagesOf(&FMSPageManager::pressLegs), legs);
    EXPECT_NE(pagesOf(&FMSPageManager::pressRte).find(arrivalOnRte), std::string::npos);

    // What the route now holds, chosen again: nothing changes.
    manager().pressExec();
    const std::string executedLegs = pagesOf(&FMSPageManager::pressLegs);
    const std::string executedRoute = pagesOf(&FMSPageManager::pressRte);
    chooseApproachAgain("I21", "GEG");
    EXPECT_EQ(pagesOf(&FMSPageManager::pressLegs), executedLegs);
    EXPECT_EQ(pagesOf(&FMSPageManager::pressRte), executedRoute);

    // The approach to the other runway from GEG.
    chooseApproachAgain("I03", "GEG");
    EXPECT_EQ(modification().approachId(), "I03");
    const std::string otherLegs = pagesOf(&FMSPageManager::pressLegs);
    ASSERT_NE(otherLegs.find(arrivalEnd), std::string::npos) << otherLegs;
    EXPECT_LT(otherLegs.find(arrivalEnd), otherLegs.find("GEG03 "));
    EXPECT_NE(pagesOf(&FMSPageManager::pressRte).find(arrivalOnRte), std::string::npos);
}

// The company route flies J70 to RAVEN, where the RAVEN1 arrival begins at 250 kt and at or below
// 10,000 ft: the airway's RAVEN and the arrival's merge into one, which shows the arrival's whole
// restriction. So does the same route built by hand, with the arrival chosen on its page.
TEST_F(ArrivalsPageTest, TheArrivalsSpeedAndAltitudeHoldAtTheFixItSharesWithTheAirway) {
    const std::string raven = "RAVEN         250/FL100B\n"; // no transition level set: flight levels
    plan(1, "KSEA", "KGEG");
    std::vector<Corvane::Navigation::Airway> airways;
    fms_->nav_database_.findAirways("J70", airways);
    ASSERT_FALSE(airways.empty());
    const Corvane::Navigation::Airway& j70 = airways.front();
    const auto onJ70 = [&j70](const std::string& ident) {
        for (const Corvane::Navigation::Waypoint& waypoint : j70.wpt_list_)
            if (waypoint.id() == ident)
                return waypoint;
        ADD_FAILURE() << ident << " is not on J70";
        return Corvane::Navigation::Waypoint();
    };
    route(1).insertWaypoint(onJ70("YKM"), 1, "", false, false);
    route(1).insertAirway(j70, onJ70("RAVEN"), 1);
    showArrivals(1);
    const Lines stars = lines(false);
    const auto star = std::find(stars.begin(), stars.end(), "RAVEN1");
    ASSERT_NE(star, stars.end());
    pressLeft(static_cast<int>(star - stars.begin()) + 1);
    ASSERT_EQ(route(1).starId(), "RAVEN1");
    const std::string byHand = pagesOf(&FMSPageManager::pressLegs);
    EXPECT_NE(byHand.find(raven), std::string::npos) << byHand;

    Corvane::Navigation::RouteFile::load(route(1), aircraft_.pluginPath("routes/KSEAKGEG"));
    activate(1);
    const std::string loaded = pagesOf(&FMSPageManager::pressLegs);
    EXPECT_NE(loaded.find(raven), std::string::npos) << loaded;
}
