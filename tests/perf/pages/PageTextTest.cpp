// The texts of the performance pages stay within a row whatever the number: formatting is cut to
// 24 columns, whole numbers saturate, times of day and angles wrap, and not-a-number shows as zero.
#include "perf/pages/PageText.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using namespace VorlundQ8;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(PageTextTest, FormattingIsCutToOneRow) {
    EXPECT_EQ(formatText("%5.1f", 220.04), "220.0");
    EXPECT_EQ(formatText("%s", std::string(30, 'A').c_str()), std::string(24, 'A'));
    // A weight far beyond any aircraft's still gives one row of text and no more.
    EXPECT_EQ(formatText("%5.1f", 1e30).size(), 24u);
}

TEST(PageTextTest, WholeNumbersSaturateAndNotANumberIsZero) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {-7.9, -7},
        {7.9, 7},
        {0, 0},
        {1e12, 99999999},
        {-1e12, -99999999},
        {infinity, 99999999},
        {-infinity, -99999999},
        {notANumber, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncated(c.value), c.expected) << c.value;
    EXPECT_EQ(formatText("%d", truncated(1e30)).size(), 8u);
}

TEST(PageTextTest, TimesOfDayWrapAtMidnight) {
    struct Case {
        double hours;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0000"},    {13.999, "1359"}, {25.5, "0130"},       {9.999, "0959"},
        {-0.5, "2330"}, {48.25, "0015"},  {notANumber, "0000"}, {infinity, "0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeOfDay(c.hours), c.expected) << c.hours;
}

TEST(PageTextTest, AnglesWrapIntoOneTurn) {
    struct Case {
        double degrees;
        int expected;
    };
    const Case cases[] = {
        {0, 0}, {359.9, 359}, {360, 0}, {365, 5}, {-5, 355}, {-1e-15, 0}, {-725, 355}, {notANumber, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeDegrees360(c.degrees), c.expected) << c.degrees;
        const double wrapped = degrees360(c.degrees);
        EXPECT_TRUE(wrapped >= 0 && wrapped < 360) << c.degrees;
    }
}

} // namespace
