/*
 * Checks the nav data currency rule and the life of an FMS built on the sample aircraft's plugin
 * folder. navDataOutOfDate takes the two validity dates of the cycle and the simulator's year,
 * month and day. It returns true outside the range, counting both end days as valid, and it raises
 * where a date cannot be built. FmsLifeTest writes navdata/cycle_info.txt before each build. It
 * then checks what construction leaves, what destruction releases and writes, how init turns the
 * validity line into nav_data_out_of_date_, and that init and startRunning switch the yaw damper
 * off.
 */
#include "core/NavDataCurrency.h"
#include "tests/core/FmsFixture.h"

#include <boost/filesystem.hpp>

#include <ctime>
#include <string>

using namespace VorlundQ8;
using Corvane::Database::CycleDate;

namespace {

// The cycle runs from 28 JUN to 26 JUL 2026, so 27 June and 27 July are one day outside it and
// both edge days are inside.
TEST(NavDataCurrencyTest, BothValidityDaysCountAsValid) {
    const CycleDate from{28, "JUN", 2026}, to{26, "JUL", 2026};
    const struct {
        int month, day;
        bool outOfDate;
    } cases[] = {{6, 27, true}, {6, 28, false}, {7, 1, false}, {7, 26, false}, {7, 27, true}};
    for (const auto& c : cases)
        EXPECT_EQ(navDataOutOfDate(from, to, 2026, c.month, c.day), c.outOfDate) << c.month << "/" << c.day;
}

TEST(NavDataCurrencyTest, MonthsAreNumbersOrEnglishNamesInAnyCase) {
    // The same month string is used at both ends, from the 1st to the 31st, so 15 July is valid
    // only if every spelling parses to July.
    for (const char* month : {"JUL", "jul", "July", "7", "07"})
        EXPECT_FALSE(navDataOutOfDate({1, month, 2026}, {31, month, 2026}, 2026, 7, 15)) << month;
}

// Each call carries exactly one date that cannot be built, and any exception type passes.
TEST(NavDataCurrencyTest, DatesThatCannotBeMadeRaise) {
    const CycleDate valid{1, "JAN", 2026};
    EXPECT_ANY_THROW(navDataOutOfDate({0, "", 0}, valid, 2026, 7, 1));        // no cycle file
    EXPECT_ANY_THROW(navDataOutOfDate({29, "FEB", 2026}, valid, 2026, 7, 1)); // not a leap year
    EXPECT_ANY_THROW(navDataOutOfDate({1, "XYZ", 2026}, valid, 2026, 7, 1));
    EXPECT_ANY_THROW(navDataOutOfDate(valid, {31, "DEC", 2026}, 2026, 0, 1)); // simulator month 0
}

class FmsLifeTest : public coretest::FmsTest {
protected:
    // Must run before build, because the validity line is what init reads; the tests pass it as
    // DD/MON/YYYY-DD/MON/YYYY.
    void writeCycle(const std::string& validity) {
        aircraft_.write("navdata/cycle_info.txt",
                        "AIRAC cycle    : 2612\nVersion        : 1\nValid (from/to): " + validity + "\n");
    }
    static int thisYear() { return localYear(); }
};

// override_gps is set before the build so that the final checks show the destructor writing 0 to
// both overrides whatever set them.
TEST_F(FmsLifeTest, AFreshFmsHasNoWarningsNoPauseArmedAndGuidanceAllowed) {
    standin::setInt("sim/operation/override/override_gps", 1);
    FMS& fms = build();
    EXPECT_EQ(standin::getInt("Orlavex/fms/warn_flags"), 0);
    EXPECT_TRUE(fms.pause_at_td_off_);
    EXPECT_FALSE(fms.lnavFailed());
    EXPECT_FALSE(fms.xplane_fms_programmed_);
    // With no route active, activeRoute raises a runtime_error instead of returning null, and the
    // message is compared exactly.
    try {
        fms.activeRoute();
        FAIL() << "no active route expected";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No active route");
    }
    standin::setInt("sim/operation/override/override_gps", 1);
    standin::setInt("sim/operation/override/override_fms_advance", 1);
    fms_.reset();
    EXPECT_EQ(standin::getInt("sim/operation/override/override_gps"), 0);
    EXPECT_EQ(standin::getInt("sim/operation/override/override_fms_advance"), 0);
}

TEST_F(FmsLifeTest, DestroyingTheFmsUnsharesWhatItSharedAndWritesTheCaches) {
    build();
    // A count of 1 means the FMS is the only sharer; after the reset every count drops to 0, and
    // the waypoint cache file exists in the plugin folder.
    EXPECT_EQ(standin::sharerCount("lamps/208"), 1);
    EXPECT_EQ(standin::sharerCount("Orlavex/CDU/exec"), 1);
    fms_.reset();
    EXPECT_EQ(standin::sharerCount("lamps/208"), 0);
    EXPECT_EQ(standin::sharerCount("Orlavex/fms/warn_flags"), 0);
    EXPECT_EQ(standin::sharerCount("Orlavex/CDU/exec"), 0);
    EXPECT_TRUE(boost::filesystem::exists(aircraft_.pluginPath("cache/wpcache")));
}

// The year of today is the computer's; month and day are the simulator's.
TEST_F(FmsLifeTest, InitComparesTheSimulatorsDateInThisYearWithTheValidity) {
    // The third case has the right month and day but last year's dates, so only the year makes it
    // out of date.
    const std::string year = std::to_string(thisYear());
    const struct {
        std::string validity;
        int month, day;
        bool outOfDate;
    } cases[] = {
        {"01/JUN/" + year + "-30/JUN/" + year, 6, 15, false},
        {"01/JUN/" + year + "-30/JUN/" + year, 7, 1, true},
        {"01/JUN/" + std::to_string(thisYear() - 1) + "-30/JUN/" + std::to_string(thisYear() - 1), 6, 15,
         true},
    };
    for (const auto& c : cases) {
        writeCycle(c.validity);
        standin::setInt("sim/cockpit2/clock_timer/current_month", c.month);
        standin::setInt("sim/cockpit2/clock_timer/current_day", c.day);
        // A fresh FMS for each case, because the validity is read by init on the file written just
        // before.
        FMS& fms = build();
        fms.init();
        EXPECT_EQ(fms.nav_data_out_of_date_, c.outOfDate) << c.validity << " on " << c.month << "/" << c.day;
        fms_.reset();
    }
}

TEST_F(FmsLifeTest, AMissingOrImpossibleValidityIsLoggedOnceAndTakenAsOutOfDate) {
    // An empty line, 29 February in a non-leap year, and text that is not a date: init swallows
    // what navDataOutOfDate would raise, sets the flag and prints a line.
    for (const char* validity : {"", "29/FEB/2026-30/MAR/2026", "garbage"}) {
        writeCycle(validity);
        FMS& fms = build();
        // Created after build, so the output checked is the output of init alone.
        testkit::CaptureStreams streams;
        EXPECT_NO_THROW(fms.init());
        EXPECT_TRUE(fms.nav_data_out_of_date_) << validity;
        const std::string out = streams.out();
        EXPECT_NE(out.find("taken as out of date"), std::string::npos) << out;
        fms_.reset();
    }
}

TEST_F(FmsLifeTest, InitAndStartRunningSwitchTheYawDamperOff) {
    FMS& fms = build();
    standin::setInt("sim/cockpit/switches/yaw_damper_on", 1);
    fms.init();
    EXPECT_EQ(standin::getInt("sim/cockpit/switches/yaw_damper_on"), 0);
    standin::setInt("sim/cockpit/switches/yaw_damper_on", 1);
    fms.startRunning();
    EXPECT_EQ(standin::getInt("sim/cockpit/switches/yaw_damper_on"), 0);
}

} // namespace
