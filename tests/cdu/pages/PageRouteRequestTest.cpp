// ROUTE REQUEST: the routes folder of the temporary aircraft listed six to a page, and a line key that
// loads its file into the displayed route.
#include "RoutePagesFixture.h"
#include "tests/kit/SaveLeftovers.h"

#include "cdu/pages/CompanyRouteLoad.h"
#include "nav/RouteFile.h"
#include "perf/model/FMSPerformance.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <functional>

using namespace VorlundQ8;
using Corvane::Navigation::FlightRoute;
namespace fs = boost::filesystem;

namespace {

class PageRouteRequestTest : public cdutest::RoutePagesTest {
protected:
    // Leaves the routes folder with exactly these files.
    void routeFiles(const std::vector<std::string>& names) {
        fs::remove_all(routesFolder());
        fs::create_directories(routesFolder());
        for (const std::string& name : names)
            aircraft_.write("routes/" + name, "");
    }
    void showRouteRequest() {
        press(Rte);
        press(L3);
        ASSERT_EQ(cdu().currentPageId(), PageId::RouteRequest);
    }
    FlightRoute& route(int number) { return *cdu().routeInSlot(static_cast<RouteSlot>(number)); }
};

// The title ends before the page number.
TEST_F(PageRouteRequestTest, TheSampleRoutesAreListedAndLoad) {
    showRouteRequest();
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {" AVAILABLE CO ROUTES 1/1", "                    wwww"},
                                                  {},
                                                  {"KPDXKOLM", ""},
                                                  {},
                                                  {"KSEAKGEG", ""},
                                              }));
    press(L2);
    EXPECT_EQ(message(), "ROUTE LOADED");
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    EXPECT_EQ(route(1).companyRouteName(), "KSEAKGEG");
    EXPECT_EQ(route(1).activeWaypointIndex(), static_cast<std::uint32_t>(route(1).originIndex() + 1));
    EXPECT_EQ(fms_->performance_.transitionAltitudeFt(), 18000.0f);
}

// Every entry of the folder, sorted by name (capitals first), sub-folders too; names the CDU cannot draw
// show '?' in place of what it cannot. An entry that is no route file is not found.
TEST_F(PageRouteRequestTest, SixToAPage) {
    // Seven files and a folder: the seventh and eighth entries on page 2.
    routeFiles({"b", "F", "A", "E", "D", "tab\there", "\xc3\xa9t\xc3\xa9"});
    aircraft_.write("routes/OLD/inside", "");
    showRouteRequest();
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {" AVAILABLE CO ROUTES 1/2", "                    wwww"},
                                                  {},
                                                  {"A", ""},
                                                  {},
                                                  {"D", ""},
                                                  {},
                                                  {"E", ""},
                                                  {},
                                                  {"F", ""},
                                                  {},
                                                  {"OLD", ""},
                                                  {},
                                                  {"b", ""},
                                              }));
    press(L5);
    EXPECT_EQ(message(), "ROUTE NOT FOUND");
    EXPECT_EQ(cdu().currentPageId(), PageId::RouteRequest);
    clearScratchpad();
    press(NextPage);
    EXPECT_EQ(cdu().shownPageIndex(), 1);
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {" AVAILABLE CO ROUTES 2/2", "                    wwww"},
                                                  {},
                                                  {"tab?here", ""},
                                                  {},
                                                  {"??t??", ""},
                                              }));
    press(NextPage); // no further
    EXPECT_EQ(cdu().shownPageIndex(), 1);
    press(L3); // no entry on that line
    EXPECT_EQ(cdu().currentPageId(), PageId::RouteRequest);
    EXPECT_FALSE(cdu().hasMessages());
    press(PrevPage);
    press(PrevPage);
    EXPECT_EQ(cdu().shownPageIndex(), 0);
    EXPECT_EQ(row(0), " AVAILABLE CO ROUTES 1/2");

    // The page shown is kept between visits.
    routeFiles({"1", "2", "3", "4", "5", "6", "7"});
    press(NextPage);
    showRouteRequest();
    EXPECT_EQ(cdu().shownPageIndex(), 1);
    EXPECT_TRUE(testkit::screenMatches(
        cdu(), {{" AVAILABLE CO ROUTES 2/2", "                    wwww"}, {}, {"7", ""}}));
    // Six files fill one page, with no empty page after it; fewer files than the page shown needs: the
    // last page there is.
    routeFiles({"1", "2", "3", "4", "5", "6"});
    showRouteRequest();
    EXPECT_EQ(cdu().shownPageIndex(), 0);
    EXPECT_EQ(row(0), " AVAILABLE CO ROUTES 1/1");
    EXPECT_EQ(rowText(12), "6");
    press(NextPage);
    EXPECT_EQ(cdu().shownPageIndex(), 0);
    routeFiles({"1"});
    showRouteRequest();
    EXPECT_EQ(row(0), " AVAILABLE CO ROUTES 1/1");
}

// The file loads into the displayed route, active or not; a file that fails leaves it unchanged; a file
// gone since the list was made changes nothing.
TEST_F(PageRouteRequestTest, LoadingIntoTheDisplayedRoute) {
    std::ifstream sample(routesFolder() + "KSEAKGEG", std::ios::binary);
    std::ostringstream good;
    good << sample.rdbuf();
    routeFiles({"GONE", "LATER"});
    aircraft_.write("routes/BROKEN", "<route>\n");
    aircraft_.write("routes/GOOD", good.str());
    press(Rte);
    press(L6); // route 2
    press(L3);
    EXPECT_EQ(rowText(2), "BROKEN");
    EXPECT_EQ(rowText(4), "GONE");
    EXPECT_EQ(rowText(6), "GOOD");

    fs::remove(routesFolder() + "GONE");
    type("KEEP");
    press(L2);
    EXPECT_EQ(message(), "ROUTE NOT FOUND");
    EXPECT_EQ(cdu().currentPageId(), PageId::RouteRequest);
    clearScratchpad();

    standin::clearDebugOutput();
    type("KEEP");
    press(L1);
    EXPECT_EQ(message(), "ERROR LOADING ROUTE");
    press(&Corvane::CDU::PageManager::pressClear);
    EXPECT_EQ(message(), "SEE LOGFILE");
    EXPECT_EQ(cdu().scratchpad(), "");
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    EXPECT_NE(standin::debugOutput().find("Route file is damaged"), std::string::npos);
    EXPECT_EQ(route(2).size(), 0u);

    press(L3);
    EXPECT_EQ(rowText(4), "GOOD");
    press(L2);
    EXPECT_EQ(message(), "ROUTE LOADED");
    EXPECT_EQ(route(2).companyRouteName(), "KSEAKGEG");
    EXPECT_EQ(route(1).size(), 0u);

    // A file that became a folder since the list was made is no route file either.
    press(L3);
    fs::remove(routesFolder() + "LATER");
    aircraft_.write("routes/LATER/inside", "");
    press(L3);
    EXPECT_EQ(message(), "ROUTE NOT FOUND");
}

// A file larger than a company route of some dozens of legs is read over the frames after the key, a piece
// a frame here: RTE page 1 says LOADING ROUTE meanwhile, the route stays as it was until the whole file is
// read, and a new request gives up the one under way; a small file is read at once, whatever the time.
TEST_F(PageRouteRequestTest, ALargeFileIsReadOverTheFramesAfterTheKey) {
    FlightRoute company(nullptr, nullptr);
    Corvane::Navigation::RouteFile::load(company, routesFolder() + "KSEAKGEG");
    const std::size_t before = static_cast<std::size_t>(company.destinationIndex());
    for (int i = 0; i < 500; ++i)
        company.insertWaypoint(Corvane::Navigation::createWaypoint(
                                   Corvane::Navigation::LatLonPair::fromDegrees(47.0 + i * 0.001, -120.0),
                                   "LONG" + std::to_string(i)),
                               static_cast<int>(before) + i, "", false, false);
    Corvane::Navigation::RouteFile::save(company, routesFolder() + "LONG");
    cdu().companyRouteLoad().read_per_frame_ = std::chrono::nanoseconds(0);
    ASSERT_GT(fs::file_size(routesFolder() + "LONG"), CompanyRouteLoad::kReadAtOnceBytes);

    const auto loadOverFrames = [&] {
        int frames = 0;
        while (message().empty() && frames < 1000) {
            EXPECT_EQ(rowText(11), "      LOADING ROUTE");
            EXPECT_EQ(route(1).size(), 0u);
            cduFrames(1);
            ++frames;
        }
        return frames;
    };
    showRouteRequest();
    press(L3); // LONG
    EXPECT_EQ(cdu().currentPageId(), PageId::Route);
    EXPECT_GT(loadOverFrames(), 10);
    EXPECT_EQ(message(), "ROUTE LOADED");
    EXPECT_EQ(route(1).size(), company.size());
    EXPECT_EQ(rowText(11), "");

    // Asked again by name while the list's read goes on: the last asked for is read.
    clearScratchpad();
    showRouteRequest();
    press(L3); // LONG
    enter("KPDXKOLM", R3);
    EXPECT_EQ(message(), "ROUTE LOADED");
    EXPECT_EQ(route(1).companyRouteName(), "KPDXKOLM");
    clearScratchpad();
    cduFrames(100);
    EXPECT_FALSE(cdu().hasMessages());
    EXPECT_EQ(route(1).companyRouteName(), "KPDXKOLM");
}

// A file loaded into the active route, from ROUTE REQUEST or by name on RTE page 1, is a modification of
// it: MOD and the EXEC light, the active route and its active leg unchanged until EXEC, ERASE drops it.
// Nothing else changes before EXEC: the crew's transition altitude stands until the executed route's
// new origin brings its own. On the ground the loaded route flies from the one after its origin.
TEST_F(PageRouteRequestTest, LoadingIntoTheActiveRouteMakesAModification) {
    const struct {
        const char* name;
        std::function<void()> load;
    } ways[] = {
        {"ROUTE REQUEST",
         [this] {
             showRouteRequest();
             press(L1); // KPDXKOLM
         }},
        {"CO ROUTE",
         [this] {
             press(Rte);
             enter("KPDXKOLM", R3);
         }},
    };
    for (const auto& way : ways) {
        for (const bool execute : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (execute ? ", EXEC" : ", ERASE"));
            build();
            cduFrames(5);
            showRouteRequest();
            press(L2); // KSEAKGEG
            press(R6);
            press(Exec);
            frames(1);
            ASSERT_EQ(cdu().activeSlot(), RouteSlot::Route1);
            const std::string flown = describe(route(1));
            press(&Corvane::CDU::PageManager::pressVnav);
            ASSERT_EQ(cdu().currentPageId(), PageId::Climb);
            enter("9000", R3); // TRANS ALT

            way.load();
            EXPECT_EQ(message(), "ROUTE LOADED");
            clearScratchpad();
            frames(1);
            cduFrames(1);
            ASSERT_TRUE(cdu().modificationPending());
            EXPECT_EQ(standin::getFloat("lamps/208"), 1.0f);
            EXPECT_EQ(cdu().currentPageId(), PageId::Route);
            EXPECT_EQ(row(0).substr(0, 9), "MOD RTE 1");
            EXPECT_EQ(row(2), "KPDX                KOLM");
            EXPECT_EQ(describe(route(1)), flown) << "the active route waits for EXEC";
            EXPECT_EQ(route(1).companyRouteName(), "KSEAKGEG");
            EXPECT_EQ(fms_->performance_.transitionAltitudeFt(), 9000.0f);
            if (!execute) {
                press(L6); // ERASE
                frames(1);
                EXPECT_FALSE(cdu().modificationPending());
                EXPECT_EQ(standin::getFloat("lamps/208"), 0.0f);
                EXPECT_EQ(row(2), "KSEA                KGEG");
                EXPECT_EQ(describe(route(1)), flown);
                EXPECT_EQ(fms_->performance_.transitionAltitudeFt(), 9000.0f);
                continue;
            }
            press(Exec);
            frames(1);
            EXPECT_FALSE(cdu().modificationPending());
            EXPECT_EQ(route(1).companyRouteName(), "KPDXKOLM");
            EXPECT_EQ(route(1).activeWaypointIndex(), static_cast<std::uint32_t>(route(1).originIndex() + 1));
            EXPECT_EQ(fms_->performance_.transitionAltitudeFt(), 18000.0f);
        }
    }
}

// A save killed before its rename leaves its temporary file, which is no company route: not listed.
// Other names, hidden or ending in TMP, are.
TEST_F(PageRouteRequestTest, TheTemporaryFileOfAnInterruptedSaveIsNotListed) {
    routeFiles({"KT", ".KT.x7k2q9.tmp", "KT.TMP", ".HIDDEN"});
    showRouteRequest();
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {" AVAILABLE CO ROUTES 1/1", "                    wwww"},
                                                  {},
                                                  {".HIDDEN", ""},
                                                  {},
                                                  {"KT", ""},
                                                  {},
                                                  {"KT.TMP", ""},
                                              }));
}

// Saves killed before their rename leave temporary files: listing the folder removes those older
// than a minute, and nothing else.
TEST_F(PageRouteRequestTest, ListingRemovesTheLeftoversOfInterruptedSaves) {
    routeFiles({"KT"});
    testkit::TempDir outside;
    const testkit::SaveLeftovers planted(routesFolder(), outside.path());
    showRouteRequest();
    EXPECT_EQ(planted.remaining(), testkit::SaveLeftovers::kept());
    EXPECT_TRUE(planted.linkTargetIntact());
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {" AVAILABLE CO ROUTES 1/1", "                    wwww"},
                                                  {},
                                                  {".KT.tmp", ""},
                                                  {},
                                                  {"KT", ""},
                                                  {},
                                                  {"KT.TMP", ""},
                                              }));
}

// A folder that is not there lists nothing; one that cannot be read shows NO FILES, which stays.
TEST_F(PageRouteRequestTest, AFolderThatCannotBeRead) {
    fs::remove_all(routesFolder());
    showRouteRequest();
    EXPECT_TRUE(testkit::screenMatches(cdu(), {{" AVAILABLE CO ROUTES 1/1", "                    wwww"}}));
    EXPECT_FALSE(cdu().hasMessages());

    // A link to itself: the folder's status is an error, not a missing folder.
    fs::create_symlink(routesFolder().substr(0, routesFolder().size() - 1),
                       routesFolder().substr(0, routesFolder().size() - 1));
    showRouteRequest();
    cduFrames(10);
    EXPECT_TRUE(testkit::screenMatches(cdu(), {
                                                  {" AVAILABLE CO ROUTES 1/1", "                    wwww"},
                                                  {},
                                                  {"NO FILES", "YYYYYYYY"},
                                              }));
    press(L1);
    EXPECT_EQ(cdu().currentPageId(), PageId::RouteRequest);
}

} // namespace
