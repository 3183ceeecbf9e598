// POS REF: both sub-pages in positions and in bearing and distance, the RNP entry, the update armed
// and performed, GPS NAV, the radio update kind and the paging through the three position pages.
#include "PositionPagesFixture.h"
#include "cdu/pages/PagePosRef.h"
#include "tests/kit/CduPageOf.h"

#include <cctype>
#include <cmath>

using namespace VorlundQ8;
using cdutest::parkedPosition;
using testkit::CduStyledRow;

namespace {

class PosRefPageTest : public cdutest::PositionPagesTest {
protected:
    void SetUp() override {
        PositionPagesTest::SetUp();
        irs().state_ = IrsState::Nav;
        irs().align_timer_ = 0.0;
        frames(1);
    }
    PagePosRef& page() { return testkit::cduPageOf<PagePosRef>(manager(), PageId::PosRef); }
    void showSubPage(int subPage) {
        page().prepare({PageId::PosRef, subPage});
        show(PageId::PosRef);
    }
    // What NAV 1 and NAV 2 receive: the simulator's type (3 VOR, 0 nothing) and DME.
    static void receive(int nav1Type, int nav1Dme, int nav2Type, int nav2Dme) {
        standin::setIntArray("sim/cockpit/radios/nav_type", {nav1Type, nav2Type});
        standin::setInt("sim/cockpit/radios/nav1_has_dme", nav1Dme);
        standin::setInt("sim/cockpit/radios/nav2_has_dme", nav2Dme);
    }
};

TEST_F(PosRefPageTest, GoldenScreensOfBothSubPages) {
    showSubPage(0);
    EXPECT_TRUE(
        testkit::screenMatches(manager(), {
                                              {"         POS REF     2/3", "                    wwww"},
                                              {" FMC (GPS)        UPDATE", " wwwwwwwwwwwwww   wwwwww"},
                                              {parkedPosition + "   ARM>", ""},
                                              {" INERTIAL  ACTUAL 0.00NM", " wwwwwwww  wwwwwwwwwwwww"},
                                              {parkedPosition + "       ", ""},
                                              {" GPS       ACTUAL 0.01NM", " www       wwwwwwwwwwwww"},
                                              {parkedPosition + "       ", ""},
                                              {" RADIO     ACTUAL -.--NM", " wwwww     wwwwwwwwwwwww"},
                                              {"---\260--.-----\260--.-       ", ""},
                                              {" RNP/ACTUAL", " wwwwwwwwww      wwwwwww"},
                                              {"2.10/0.01NM            /", "wwwwwwwwwwww"},
                                              {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                              {"<INDEX         BRG/DIST>", ""},
                                          }));

    showSubPage(1);
    EXPECT_TRUE(
        testkit::screenMatches(manager(), {
                                              {"         POS REF     3/3", "                    wwww"},
                                              {" GPS L", " wwwww"},
                                              {parkedPosition, ""},
                                              {" GPS R", " wwwww"},
                                              {parkedPosition, ""},
                                              {" FMC L (PRI)", " wwwwwwwwwww"},
                                              {parkedPosition, ""},
                                              {" FMC R", " wwwww"},
                                              {parkedPosition, ""},
                                              {"                 GPS NAV", "                 wwwwwww"},
                                              {"                OFF<>ON>", "                wwwwwGGW"},
                                              {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
                                              {"<INDEX         BRG/DIST>", ""},
                                          }));
}

// With GPS NAV on the present position is the GPS one: bearing and distance to it are 0; with it off
// the present position is the drifting inertial one.
TEST_F(PosRefPageTest, BearingAndDistanceFromThePresentPosition) {
    showSubPage(1);
    pressRight(6);
    const std::string here = "000\x1c/0.0NM       ";
    for (unsigned row : {2u, 4u, 6u, 8u})
        EXPECT_EQ(testkit::cduRowText(manager(), row), here + std::string(7, ' ')) << row;
    EXPECT_EQ(row(12), "<INDEX          LAT/LON>");

    pressRight(5); // GPS NAV off
    EXPECT_FALSE(irs().gps_nav_);
    EXPECT_EQ(row(10), "                OFF<>ON>");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 10).style, std::string(16, 'W') + "GGGwwwwW");
    // The inertial position 2.5 NM north of the GPS one and selected, as the IRS's next update does.
    irs().inertial_position_ =
        Corvane::Navigation::destinationPoint(irs().gps_position_, 0.0, units::NauticalMiles(2.5));
    irs().selectPositionUpdate(PositionSource::Inertial);
    cduFrames(1);
    EXPECT_EQ(row(2), "180\x1c/2.5NM" + std::string(14, ' '));
    EXPECT_EQ(row(6), here + std::string(7, ' ')) << "the present position to itself";

    showSubPage(0);
    EXPECT_EQ(row(1).substr(0, 15), " FMC (INERTIAL)");
    EXPECT_EQ(row(4).substr(0, 17), "000\x1c/0.0NM       ");
    EXPECT_EQ(row(6).substr(0, 17), "180\x1c/2.5NM       ");
    pressRight(6);
    EXPECT_EQ(row(4).substr(0, 17), irs().inertial_position_.text());
    EXPECT_EQ(row(12), "<INDEX         BRG/DIST>");
}

TEST_F(PosRefPageTest, RnpEntries) {
    // En route the default RNP is 4.0 and with GPS NAV the ANP 0.01.
    buildRoute(route1(), {"SEA", "VASHN", "PAE"}, 1);
    activate(1);
    frames(1);
    showSubPage(0);
    EXPECT_EQ(row(10).substr(0, 11), "4.00/0.01NM");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 10).style.substr(0, 4), "wwww");
    const struct {
        const char* entry;
        const char* message; // "" accepted
        float rnp;           // afterwards
    } cases[] = {
        {"0.01", "", 0.01f},
        {"99.9", "VERIFY RNP ENTRY", 99.9f}, // above the default: accepted with a warning
        {"3.0", "", 3.0f},
        {"5.0", "VERIFY RNP ENTRY", 5.0f},
        {"0.009", "INVALID ENTRY", 5.0f},
        {"100", "INVALID ENTRY", 5.0f},
        {"2.5", "", 2.5f},
        {"2.5NM", "INVALID ENTRY", 2.5f}, // the whole entry is the number
        {"NAN", "INVALID ENTRY", 2.5f},
        {"INF", "INVALID ENTRY", 2.5f},
        {"1E99", "INVALID ENTRY", 2.5f},
        {"-1", "INVALID ENTRY", 2.5f},
        {"ABC", "INVALID ENTRY", 2.5f},
        {"DELETE", "", -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        manager().setScratchpad(c.entry);
        pressLeft(5);
        EXPECT_EQ(takeMessage(), c.message);
        EXPECT_FLOAT_EQ(irs().rnp_, c.rnp);
        EXPECT_EQ(manager().scratchpad(), std::string(c.message) == "INVALID ENTRY" ? c.entry : "");
    }
    manager().setScratchpad("0.3");
    pressLeft(5);
    EXPECT_EQ(row(10).substr(0, 11), "0.30/0.01NM");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 10).style.substr(0, 11), "WWWWwwwwwww");
    manager().setScratchpad("DELETE");
    pressLeft(5);
    EXPECT_EQ(row(10).substr(0, 11), "4.00/0.01NM");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 10).style.substr(0, 4), "wwww") << "the default shows small";

    // The key takes the RNP on page 3 as well; page 2 shows it.
    showSubPage(1);
    manager().setScratchpad("1.5");
    pressLeft(5);
    EXPECT_FALSE(manager().hasMessages()) << manager().currentMessage();
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_FLOAT_EQ(irs().rnp_, 1.5f);
}

TEST_F(PosRefPageTest, UpdateArmedThenPerformedNow) {
    showSubPage(0);
    irs().align_timer_ = 7200.0; // two hours of drift
    pressRight(4);               // NOW without ARM: nothing
    EXPECT_DOUBLE_EQ(irs().align_timer_, 7200.0);
    EXPECT_EQ(row(2).substr(19), " ARM>");
    EXPECT_EQ(row(8).substr(20), "    ");

    pressRight(1);
    EXPECT_TRUE(page().updateArmed());
    EXPECT_EQ(row(2).substr(19), "ARMED");
    for (unsigned line = 2; line <= 3; ++line)
        EXPECT_EQ(row(2 * line).substr(20), "NOW>") << line;
    EXPECT_EQ(row(8).substr(20), "    ") << "no radio update, no radio position to update from";
    // The arm survives page changes and does nothing on page 3.
    show(PageId::Ident);
    showSubPage(1);
    pressRight(3);
    EXPECT_TRUE(page().updateArmed());

    // With GPS NAV on the IRS ignores the update; the arm is consumed all the same.
    showSubPage(0);
    pressRight(3);
    EXPECT_FALSE(page().updateArmed());
    EXPECT_DOUBLE_EQ(irs().align_timer_, 7200.0);
    EXPECT_EQ(row(6).substr(20), "    ");

    // GPS NAV off: the GPS update restarts the inertial drift.
    irs().gps_nav_ = false;
    pressRight(1);
    pressRight(3);
    EXPECT_FALSE(page().updateArmed());
    EXPECT_NEAR(irs().align_timer_, irs().alignmentTime() + 1.0, 1e-6);
}

// Without a radio update there is no radio position: only where the last update (or the start) left it.
// Its line shows dashes and offers no NOW>, whose key then does nothing and leaves the update armed; with
// a station received the line shows the radio position and its NOW> updates from it.
TEST_F(PosRefPageTest, WithoutARadioUpdateTheRadioLineShowsDashesAndItsNowDoesNothing) {
    irs().gps_nav_ = false;
    receive(0, 0, 0, 0);
    frames(1);
    irs().align_timer_ = 7200.0;
    irs().radio_position_ =
        Corvane::Navigation::destinationPoint(irs().gps_position_, 3.0, units::NauticalMiles(7.1));
    showSubPage(0);
    pressRight(1);
    ASSERT_FALSE(irs().isRadioUpdating());
    EXPECT_EQ(row(7), " RADIO     ACTUAL -.--NM");
    EXPECT_EQ(row(8), "---\260--.-----\260--.-       ");
    EXPECT_EQ(row(4).substr(20), "NOW>");
    const float driftBearing = irs().errors().drift_bearing_deg;
    pressRight(4);
    EXPECT_TRUE(page().updateArmed());
    EXPECT_DOUBLE_EQ(irs().align_timer_, 7200.0);
    EXPECT_EQ(irs().errors().drift_bearing_deg, driftBearing);
    EXPECT_EQ(irs().position(), &irs().inertial_position_);
    // And so in bearing and distance.
    pressRight(6);
    EXPECT_EQ(row(8), "---\260/--.-NM" + std::string(13, ' '));
    pressRight(6);

    // The IRS itself refuses a radio update without one.
    irs().selectPositionUpdate(PositionSource::Radio);
    EXPECT_DOUBLE_EQ(irs().align_timer_, 7200.0);

    // Two stations received and identified (the FMS's four-second cycle), tuned by hand so that its
    // automatic tuning leaves them.
    radios().nav1_mode_ = radios().nav2_mode_ = TuningMode::Manual;
    receive(3, 1, 3, 1);
    frames(17);
    cduFrames(1);
    ASSERT_TRUE(irs().isRadioUpdating());
    EXPECT_LT(irs().radio_position_.distanceTo(irs().gps_position_).get(), 0.5) << "where the aircraft is";
    EXPECT_EQ(row(7).substr(0, 18), " RADIO     ACTUAL ");
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(row(7)[18]))) << row(7);
    EXPECT_EQ(row(8).substr(0, 17), irs().radio_position_.text());
    EXPECT_EQ(row(8).substr(20), "NOW>");
    pressRight(4);
    EXPECT_FALSE(page().updateArmed());
    EXPECT_NEAR(irs().align_timer_, irs().alignmentTime() + 1.0, 1e-6);
}

TEST_F(PosRefPageTest, RadioUpdateKindSourceLabelAndTunedStations) {
    irs().gps_nav_ = false;
    // Both receivers tuned by hand and their stations identified (the FMS's four-second cycle).
    radios().nav1_mode_ = radios().nav2_mode_ = TuningMode::Manual;
    standin::setInt("sim/cockpit2/radios/actuators/nav1_frequency_hz", 11680);
    standin::setInt("sim/cockpit2/radios/actuators/nav2_frequency_hz", 11060);
    receive(3, 1, 3, 1);
    frames(17);
    radios().nav1_ident_ = "SEATTLE";
    radios().nav2_ident_ = "";
    const struct {
        int nav1Type, nav1Dme, nav2Type, nav2Dme;
        const char* kind;
        const char* source;
    } cases[] = {
        {0, 0, 0, 0, "       ", " FMC (INERTIAL)"},
        {3, 1, 0, 0, "VOR/DME", " FMC (RADIO)   "},
        {3, 0, 3, 1, "VOR/DME", " FMC (RADIO)   "},
        {3, 1, 3, 1, "DME/DME", " FMC (RADIO)   "},
    };
    showSubPage(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        receive(c.nav1Type, c.nav1Dme, c.nav2Type, c.nav2Dme);
        cduFrames(1);
        EXPECT_EQ(row(9).substr(17), c.kind);
        EXPECT_EQ(row(1).substr(0, 15), c.source);
    }
    EXPECT_EQ(row(10).substr(17), "   SEA/");
    radios().nav2_ident_ = "PAE";
    cduFrames(1);
    EXPECT_EQ(row(10).substr(17), "SEA/PAE");
}

TEST_F(PosRefPageTest, NextAndPrevPageCycleThroughTheThreePositionPages) {
    show(PageId::PosInit);
    const struct {
        Key key;
        PageId page;
        const char* number;
    } walk[] = {
        {&FMSPageManager::pressNextPage, PageId::PosRef, "2/3"},
        {&FMSPageManager::pressNextPage, PageId::PosRef, "3/3"},
        {&FMSPageManager::pressNextPage, PageId::PosInit, "1/3"},
        {&FMSPageManager::pressPrevPage, PageId::PosRef, "3/3"},
        {&FMSPageManager::pressPrevPage, PageId::PosRef, "2/3"},
        {&FMSPageManager::pressPrevPage, PageId::PosInit, "1/3"},
    };
    for (const auto& step : walk) {
        press(step.key);
        cduFrames(5);
        EXPECT_EQ(manager().currentPageId(), step.page) << step.number;
        EXPECT_EQ(row(0).substr(21), step.number);
    }
    // POS REF comes back on the page it showed last; L6 leads to the index.
    press(&FMSPageManager::pressPrevPage);
    show(PageId::Ident);
    manager().gotoPage(PageId::PosRef);
    EXPECT_EQ(manager().shownPageIndex(), 1);
    pressLeft(6);
    EXPECT_EQ(manager().currentPageId(), PageId::InitRefIndex);
}

} // namespace
