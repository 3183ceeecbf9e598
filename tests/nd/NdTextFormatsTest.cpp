// The display's number formats, as tables.
#include "nd/NdTextFormats.h"

#include <gtest/gtest.h>

using namespace VorlundQ8;

namespace {

// Hours past 24 wrap round and minutes are cut, not rounded: 9.7583 h is 9 h 45.5 min, so it shows
// 0945. Zero or negative means no time was predicted and shows dashes.
TEST(NdTextFormatsTest, TimesOfDay) {
    const struct {
        double hours;
        const char* box;
        const char* dataLine;
    } cases[] = {
        {23.99, "2359 Z", "2359Z"},
        {24.25, "0015 Z", "0015Z"},
        {25.5, "0130 Z", "0130Z"},
        {0.01, "0000 Z", "0000Z"},
        {12.0, "1200 Z", "1200Z"},
        {9.7583, "0945 Z", "0945Z"},
        // Not predicted.
        {0, "----- Z", "----Z"},
        {-1, "----- Z", "----Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(waypointBoxTimeText(c.hours), c.box) << c.hours;
        EXPECT_EQ(dataLineTimeText(c.hours), c.dataLine) << c.hours;
    }
}

// Below 100 one decimal is kept, rounded after the check, so 99.96 becomes 100.0. From 100 on the
// waypoint text rounds (123.7 gives 124) while the DME text cuts (123).
TEST(NdTextFormatsTest, DistancesDropTheirDecimalFromHundredMiles) {
    const struct {
        double miles;
        const char* waypoint;
        const char* dme;
    } cases[] = {{0, "0.0 NM", "0.0"},         {5.26, "5.3 NM", "5.3"}, {99.94, "99.9 NM", "99.9"},
                 {99.96, "100.0 NM", "100.0"}, {100, "100 NM", "100"},  {123.7, "124 NM", "123"},
                 {1234.4, "1234 NM", "1234"}};
    for (const auto& c : cases) {
        EXPECT_EQ(waypointDistanceText(c.miles), c.waypoint) << c.miles;
        EXPECT_EQ(dmeDistanceText(c.miles), c.dme) << c.miles;
    }
}

TEST(NdTextFormatsTest, FrequenciesTimesWindAndFields) {
    // Nav frequencies come in hundredths of a MHz, and ADF frequencies get one decimal. Alignment
    // seconds become minutes and seconds, so 725 is 12:05. Wind truncates both numbers and wraps
    // the direction, so -5 gives 355 and 360 gives 000. fieldText cuts its value before applying
    // the format.
    EXPECT_EQ(navFrequencyText(11030), "110.30");
    EXPECT_EQ(navFrequencyText(10800), "108.00");
    EXPECT_EQ(adfFrequencyText(350), "350.0");
    EXPECT_EQ(adfFrequencyText(1750), "1750.0");
    EXPECT_EQ(alignmentTimeText(725), "12:05");
    EXPECT_EQ(alignmentTimeText(59), " 0:59");
    EXPECT_EQ(alignmentTimeText(0), " 0:00");
    EXPECT_EQ(windText(270.9, 35.6), "270/ 35");
    EXPECT_EQ(windText(-5, 3), "355/  3");
    EXPECT_EQ(windText(360, 120), "000/120");
    EXPECT_EQ(fieldText("%3d", 41.9), " 41");
    EXPECT_EQ(fieldText("%03d", 7.99), "007");
    EXPECT_EQ(fieldText("%5d", 35999.9), "35999");
}

TEST(NdTextFormatsTest, QuarterRangesKeepADecimalBelowTwentyMiles) {
    const struct {
        double range;
        const char* text;
    } cases[] = {{10, "2.5"}, {19.9, "5.0"}, {20, "5"}, {40, "10"}, {80, "20"}, {160, "40"}, {640, "160"}};
    // The text is a quarter of the range: 19.9 gives 4.975, shown as 5.0, while 20 and above show
    // whole numbers.
    for (const auto& c : cases)
        EXPECT_EQ(quarterRangeText(c.range), c.text) << c.range;
}

} // namespace
