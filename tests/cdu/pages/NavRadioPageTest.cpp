// NAV RADIO: the receivers' lines by tuning mode and what they receive, frequencies, idents, courses
// and the ILS typed in, the simulator's navaid table searched near the aircraft, and the preselects.
#include "FakePageContext.h"
#include "PositionPagesFixture.h"
#include "cdu/pages/PageNavRad.h"

#include "simapi/Navigation.h"

#include <clocale>
#include <string>

using namespace VorlundQ8;
using testkit::CduStyledRow;

namespace {

// The navaids are added before the NAV RADIO page is shown. Every ident search in these tests then
// sees the two DUP VORs and the two NB NDBs.
class NavRadioPageTest : public cdutest::PositionPagesTest {
protected:
    // Two VORs named DUP, north and south of the sample airport, and two NDBs named NB.
    void SetUp() override {
        PositionPagesTest::SetUp();
        // The frequency field uses the units the tests later read back from the radio datarefs.
        // For a VOR, 11430 is 114.30 MHz, which shows as 114.30; for an NDB, 355 is a frequency in
        // kHz.
        standin::addNavaid({xplm_Nav_VOR, 47.6f, -122.3f, 0.0f, 11430, 0.0f, "DUP", "DUP NORTH", "K1"});
        // The second DUP lies farther south. It is chosen only after placeAircraft(46.1, -122.3)
        // makes it the nearer of the two.
        standin::addNavaid({xplm_Nav_VOR, 46.0f, -122.3f, 0.0f, 11560, 0.0f, "DUP", "DUP SOUTH", "K1"});
        standin::addNavaid({xplm_Nav_NDB, 47.4f, -122.3f, 0.0f, 355, 0.0f, "NB", "NB NEAR", "K1"});
        // NB FAR, on 400, wins over NB NEAR only once the aircraft is placed at 45.1.
        standin::addNavaid({xplm_Nav_NDB, 45.0f, -122.3f, 0.0f, 400, 0.0f, "NB", "NB FAR", "K1"});
        show(PageId::NavRadio);
    }
    // The helpers read back what the page wrote to the simulator. NAV values are in tens of kHz,
    // so 11230 is 112.30, and ADF values are in kHz.
    int nav1() { return standin::getInt("sim/cockpit2/radios/actuators/nav1_frequency_hz"); }
    int nav2() { return standin::getInt("sim/cockpit2/radios/actuators/nav2_frequency_hz"); }
    int adf1() { return standin::getInt("sim/cockpit2/radios/actuators/adf1_frequency_hz"); }
    float nav1Course() { return standin::getFloat("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot"); }
    // The page reads the nav_type array to decide what each receiver is receiving, and from that
    // whether it shows an ident and a radial.
    static void receive(int nav1Type, int nav2Type) {
        standin::setIntArray("sim/cockpit/radios/nav_type", {nav1Type, nav2Type});
    }
};

// In automatic tuning an A stands beside each VOR frequency. A manual entry turns it into an M, as
// the check of 114.30M in VorFrequencyEntries shows.
TEST_F(NavRadioPageTest, GoldenScreenInAutomaticTuning) {
    EXPECT_TRUE(
        testkit::screenMatches(manager(), {
                                              {"        NAV RADIO", ""},
                                              {" VOR L             VOR R", " wwwww             wwwww"},
                                              {"116.80A          A113.40", "GGGGGGwGGGG  GGGGwGGGGGG"},
                                              {" CRS     RADIAL      CRS", " www     wwwwww      www"},
                                              {"        ---  ---", ""},
                                              {" ADF L             ADF R", " wwwww             wwwww"},
                                              {"380.0              338.0", "CCCCC              CCCCC"},
                                              {" ILS-MLS", " wwwwwww"},
                                              {" PARK", "wwwwwwwwwwwwwwwww"},
                                              {},
                                              {},
                                              {"        PRESELECT", "        wwwwwwwww"},
                                              {"------            ------", ""},
                                          }));
}

// The cases run in order on one page, so a refused entry leaves NAV 1 on the last accepted
// frequency. For example, 108.1 keeps 11345 from 113.45, and DELETE returns to automatic tuning
// while NAV 1 stays on 11345.
TEST_F(NavRadioPageTest, VorFrequencyEntries) {
    const struct {
        const char* entry;
        const char* message;
        int frequency; // NAV 1 afterwards, 10 kHz
        TuningMode mode;
    } cases[] = {
        {"112.3", "", 11230, TuningMode::Manual},
        {"113.45", "", 11345, TuningMode::Manual},
        {"108.1", "INVALID ENTRY", 11345, TuningMode::Manual}, // an ILS channel, not a VOR
        {"110.35", "INVALID ENTRY", 11345, TuningMode::Manual},
        {"DELETE", "", 11345, TuningMode::Auto},
        {"DUP", "", 11430, TuningMode::Manual}, // the nearer of the two
        {"ZZZ", "NOT IN DATABASE", 11430, TuningMode::Manual},
        {"NB", "NOT IN DATABASE", 11430, TuningMode::Manual},  // an NDB is no VOR
        {"INF", "NOT IN DATABASE", 11430, TuningMode::Manual}, // no number: an ident
        {"NAN", "NOT IN DATABASE", 11430, TuningMode::Manual},
        {"1E99", "INVALID ENTRY", 11430, TuningMode::Manual},
        {"ABCD", "INVALID ENTRY", 11430, TuningMode::Manual},
        {"", "INVALID ENTRY", 11430, TuningMode::Manual},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        manager().setScratchpad(c.entry);
        pressLeft(1);
        EXPECT_EQ(takeMessage(), c.message);
        EXPECT_EQ(nav1(), c.frequency);
        EXPECT_EQ(radios().nav1_mode_, c.mode);
        // A refused entry keeps the scratchpad text; an accepted one empties the scratchpad.
        EXPECT_EQ(manager().scratchpad(), *c.message ? c.entry : "");
    }
    // The last accepted entry, DUP, tuned 11430, so the row shows 114.30 with the manual M.
    EXPECT_EQ(row(2).substr(0, 7), "114.30M");

    // The other station of the ident once the aircraft is nearer to it; NAV 2 alike.
    placeAircraft(46.1, -122.3);
    enter("DUP", true, 1);
    EXPECT_EQ(nav2(), 11560);
    EXPECT_EQ(radios().nav2_mode_, TuningMode::Manual);
    EXPECT_EQ(row(2).substr(17), "M115.60");
}

TEST_F(NavRadioPageTest, CoursesOnlyInManualTuning) {
    // While NAV 1 is tuned automatically, the course key takes nothing and leaves the scratchpad
    // as typed.
    radios().nav1_course_manual_ = false;
    enter("045", false, 2);
    EXPECT_EQ(manager().scratchpad(), "045") << "nothing in automatic tuning";
    EXPECT_FALSE(radios().nav1_course_manual_);
    EXPECT_EQ(row(4).substr(0, 3), "   ");

    manager().setScratchpad("");
    // The VOR entry puts NAV 1 in manual tuning, which is what lets the course cases be accepted.
    enter("113.4", false, 1);
    const struct {
        const char* entry;
        bool accepted;
        float course;
    } cases[] = {{"045", true, 45.0f},
                 {"400", false, 45.0f},
                 {"-5", false, 45.0f},
                 {"ABC", false, 45.0f},
                 {"359", true, 359.0f}};
    // Courses are accepted from 0 to 359. A refused entry such as 400, -5 or ABC leaves the course
    // at the last accepted value, 45.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        manager().setScratchpad(c.entry);
        pressLeft(2);
        EXPECT_EQ(takeMessage(), c.accepted ? "" : "INVALID ENTRY");
        EXPECT_FLOAT_EQ(nav1Course(), c.course);
    }
    manager().setScratchpad("045");
    pressLeft(2);
    EXPECT_TRUE(radios().nav1_course_manual_);
    // A manual course shows in row 4 with the same style letters as the manually tuned
    // frequencies. DELETE then turns the course back into dashes.
    EXPECT_EQ(testkit::cduStyledRow(manager(), 4).text.substr(0, 3), "045");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 4).style.substr(0, 3), "GGG");
    manager().setScratchpad("DELETE");
    pressLeft(2);
    EXPECT_FALSE(radios().nav1_course_manual_);
    EXPECT_EQ(row(4).substr(0, 3), "---");

    // DELETE of the frequency gives the receiver back to the automatic tuning without a manual course.
    manager().setScratchpad("045");
    pressLeft(2);
    manager().setScratchpad("DELETE");
    pressLeft(1);
    EXPECT_EQ(radios().nav1_mode_, TuningMode::Auto);
    EXPECT_FALSE(radios().nav1_course_manual_);
}

TEST_F(NavRadioPageTest, AdfFrequenciesAndNdbIdents) {
    const struct {
        const char* entry;
        const char* message;
        int frequency;
    } cases[] = {
        {"350", "", 350},
        {"150", "INVALID ENTRY", 350},
        {"NB", "", 355},
        {"DUP", "NOT IN DATABASE", 355}, // a VOR is no NDB
        {"NAN", "NOT IN DATABASE", 355},
        {"9999999999", "INVALID ENTRY", 355},
        {"", "INVALID ENTRY", 355},
    };
    // The ADF cases also accumulate. 150 is refused as out of range, and NB picks NB NEAR on 355
    // because it is the nearer NDB.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        manager().setScratchpad(c.entry);
        pressLeft(3);
        EXPECT_EQ(takeMessage(), c.message);
        EXPECT_EQ(adf1(), c.frequency);
    }
    enter("350", false, 3);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 6).text.substr(0, 5), "350.0");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 6).style.substr(0, 5), "CCCCC");
    // From 45.1 N the far NDB is nearer, so the right key 3 sets ADF 2 to 400.
    placeAircraft(45.1, -122.3);
    enter("NB", true, 3);
    EXPECT_EQ(standin::getInt("sim/cockpit2/radios/actuators/adf2_frequency_hz"), 400);
    // A frequency of four digits replaced by one of three leaves no digit behind.
    enter("1740", false, 3);
    enter("1740", true, 3);
    // Each ADF frequency is written with one decimal, so 1740 shows as 1740.0 on both sides.
    EXPECT_EQ(row(6), "1740.0            1740.0");
    enter("350", false, 3);
    enter("350", true, 3);
    EXPECT_EQ(row(6), "350.0              350.0");
}

TEST_F(NavRadioPageTest, IlsTunedParkedTypedAndItsCourse) {
    enter("/271", false, 4);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY") << "a course alone needs an ILS frequency";

    // With an ILS frequency and course set in the radios, row 8 offers them as a prompt,
    // 110.30/162, beside PARK. Pressing the key with an empty scratchpad tunes NAV 1 to 11030 with
    // course 162 and puts both VOR lines to dashes.
    radios().ils_frequency_ = 110300;
    radios().ils_course_ = 162;
    manager().setScratchpad("");
    cduFrames(1);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 8).text.substr(0, 15), "<110.30/162PARK");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 8).style.substr(0, 15), std::string(15, 'w'));
    pressLeft(4);
    EXPECT_EQ(nav1(), 11030);
    EXPECT_FLOAT_EQ(nav1Course(), 162.0f);
    EXPECT_EQ(radios().nav1_mode_, TuningMode::Manual);
    EXPECT_EQ(row(8).substr(0, 15), " 110.30/162    ");
    EXPECT_EQ(row(2).substr(0, 11), "---.--ILS  ");
    EXPECT_EQ(row(4).substr(0, 11), "---     ---");

    const struct {
        const char* entry;
        bool accepted;
        int frequency;
        float course;
    } cases[] = {
        {"109.5/271", true, 10950, 271.0f}, {"/090", true, 10950, 90.0f},     {"/360", false, 10950, 90.0f},
        {"111.7", true, 11170, 90.0f},      {"110.35", true, 11035, 90.0f},   {"112.3", false, 11035, 90.0f},
        {"109.5/400", false, 10950, 90.0f}, {"INF/100", false, 10950, 90.0f}, {"1E99", false, 10950, 90.0f},
        {"/", false, 10950, 90.0f},
    };
    // The ILS cases accumulate too. 109.5, 111.7 and 110.35 are accepted, 112.3 is refused as a
    // VOR channel, and courses outside 0 to 359 are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        manager().setScratchpad(c.entry);
        pressLeft(4);
        EXPECT_EQ(takeMessage(), c.accepted ? "" : "INVALID ENTRY");
        EXPECT_EQ(nav1(), c.frequency);
        EXPECT_FLOAT_EQ(nav1Course(), c.course);
    }
    // Back on a VOR frequency the course alone is refused again.
    manager().setScratchpad("113.4");
    pressLeft(1);
    manager().setScratchpad("/100");
    pressLeft(4);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(row(8).substr(0, 15), "<110.30/162PARK");
}

TEST_F(NavRadioPageTest, IdentsAndRadialsOfWhatTheReceiversReceive) {
    radios().nav1_ident_ = "SEA";
    radios().nav2_ident_ = "PAE";
    // The radial shown is the reciprocal of the bearing: 270 gives 090, and 45.5 plus 180 gives
    // 225.5, shown as 225.
    standin::setFloat("sim/cockpit2/radios/indicators/nav1_bearing_deg_mag", 270.0f);
    standin::setFloat("sim/cockpit2/radios/indicators/nav2_bearing_deg_mag", 45.5f);
    receive(3, 3);
    cduFrames(1);
    EXPECT_EQ(row(2), "116.80ASEA    PAEA113.40");
    EXPECT_EQ(row(4).substr(8, 8), "090  225");
    // A stand-alone DME gives no radial; its ident shows only with the DME flag.
    receive(13, 0);
    standin::setInt("sim/cockpit/radios/nav1_has_dme", 1);
    cduFrames(1);
    EXPECT_EQ(row(2).substr(0, 11), "116.80ASEA ");
    EXPECT_EQ(row(2).substr(13), "    A113.40");
    EXPECT_EQ(row(4).substr(8, 3), "---");
    EXPECT_EQ(row(4).substr(13, 3), "---");
}

// A slot takes any text its line shows, six characters at the most.
TEST_F(NavRadioPageTest, PreselectSlotsStoreAnyTextAndGiveItBack) {
    // The left key 6 stores into the left slot and the right key 6 into the right one. Six
    // characters fill a slot's whole field.
    enter("SEA116", false, 6);
    enter("X", true, 6);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(row(12), "SEA116                 X") << "nothing left of the dashes";
    // Pressing a filled slot with an empty scratchpad copies its text into the scratchpad.
    pressLeft(6);
    EXPECT_EQ(manager().scratchpad(), "SEA116");
    manager().setScratchpad("");
    pressRight(6);
    EXPECT_EQ(manager().scratchpad(), "X");
    // SEA116.8 has eight characters, more than the six a slot holds. The entry is refused and both
    // the slot and the scratchpad keep their text.
    manager().setScratchpad("SEA116.8");
    pressRight(6);
    EXPECT_EQ(manager().currentMessage(), "INVALID ENTRY");
    EXPECT_EQ(manager().scratchpad(), "SEA116.8");
    EXPECT_EQ(row(12), "SEA116                 X");
}

// DEL empties a preselect slot; it is not a text to keep.
TEST_F(NavRadioPageTest, DeleteEmptiesAPreselectSlot) {
    enter("SEA116", false, 6);
    // pressDelete puts DELETE in the scratchpad. The slot key then empties the slot instead of
    // storing that word, and a second press finds nothing to copy.
    manager().pressKey(&Corvane::CDU::PageManager::pressDelete);
    pressLeft(6);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(row(12).substr(0, 8), "------  ");
    pressLeft(6);
    EXPECT_EQ(manager().scratchpad(), "");
}

// The page sets LC_NUMERIC to "C" while it exists, so decimal points are read as points whatever
// the process locale is. It gives the locale it found back when it is destroyed.
TEST(NavRadioLocale, NumbersReadWithADecimalPointWhileThePageExistsAndTheLocaleIsRestored) {
    // The locale is process-wide: a page set to "C" and back leaves the name it found.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The test needs C.UTF-8 to be installed, so that the page finds a name other than "C".
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    {
        cdutest::FakePageContext context;
        PageNavRad page(context);
        EXPECT_EQ(page.savedNumericLocale(), "C.UTF-8");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.UTF-8");
    // The C.UTF-8 set above is process-wide and would otherwise stay set for later tests.
    std::setlocale(LC_NUMERIC, before.c_str());
}

} // namespace
