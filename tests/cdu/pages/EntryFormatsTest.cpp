// The one library of entry formats: each format against what a crew types, right and wrong, by tables
// whose expected values are worked out by hand.
#include "cdu/pages/EntryFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace VorlundQ8;

// Each row pairs what a crew types with the value the reader must return, or with nullopt where
// the reader must refuse the text.
template <class Value> struct Case {
    const char* typed;
    std::optional<Value> expected;
};

// Presence is checked with ASSERT, which ends this helper at the first mismatch, so the value is
// never read from an empty optional. Values are compared as doubles within 1e-9, so the same
// helper serves int and double readers. The typed text is printed in quotes so that a leading
// space, as in " 27", shows in a failure.
template <class Value, class Read> void expectReads(const std::vector<Case<Value>>& cases, Read read) {
    for (const Case<Value>& c : cases) {
        const std::optional<Value> got = read(c.typed);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.typed << '"';
        if (got) {
            EXPECT_NEAR(static_cast<double>(*got), static_cast<double>(*c.expected), 1e-9)
                << '"' << c.typed << '"';
        }
    }
}

TEST(EntryFormats, NumbersReadAsTheLineShowsThem) {
    // The table shows that digitsEntry takes 3 as a digit limit, because "0270" is refused
    // although 270 lies in the range 0 to 360. Both ends of the range are accepted, and any sign,
    // a leading space, a letter or an empty entry is refused.
    expectReads<int>({{"270", 270},
                      {"0", 0},
                      {"360", 360},
                      {"361", std::nullopt},
                      {"0270", std::nullopt},
                      {"27X", std::nullopt},
                      {"-5", std::nullopt},
                      {"+5", std::nullopt},
                      {"", std::nullopt},
                      {" 27", std::nullopt}},
                     [](const std::string& text) { return digitsEntry(text, 3, 0, 360); });
    // tenthsEntry takes at most one decimal ("1.55" is refused) and allows a leading point (".5"
    // gives 0.5). A trailing or lone point is refused, and so are exponent, sign and NAN forms.
    // "0" is refused because it lies below the minimum of 0.1, and "10" because it lies above 9.9.
    expectReads<double>({{"1.5", 1.5},
                         {".5", 0.5},
                         {"2", 2.0},
                         {"9.9", 9.9},
                         {"0.1", 0.1},
                         {"0", std::nullopt},
                         {"10", std::nullopt},
                         {"1.55", std::nullopt},
                         {"1.", std::nullopt},
                         {".", std::nullopt},
                         {"1E1", std::nullopt},
                         {"-1", std::nullopt},
                         {"NAN", std::nullopt}},
                        [](const std::string& text) { return tenthsEntry(text, 0.1, 9.9); });
    // Unlike digitsEntry, wholeInteger accepts a sign and a leading space, but it refuses trailing
    // letters and a fraction. The ten-digit row is also expected to be refused.
    expectReads<int>({{"35", 35},
                      {"-35", -35},
                      {" 35", 35},
                      {"+35", 35},
                      {"35X", std::nullopt},
                      {"350.5", std::nullopt},
                      {"1234567890", std::nullopt},
                      {"ABC", std::nullopt}},
                     [](const std::string& text) { return wholeInteger(text); });
    // wholeNumber accepts a sign and a fraction, but refuses NAN, INF, exponent notation and
    // trailing characters.
    expectReads<double>({{"2.5", 2.5},
                         {"-2", -2.0},
                         {"NAN", std::nullopt},
                         {"INF", std::nullopt},
                         {"1E2", std::nullopt},
                         {"2.0X", std::nullopt}},
                        [](const std::string& text) { return wholeNumber(text); });
}

TEST(EntryFormats, AltitudesDistancesAndTimes) {
    // altitudeEntryFt reads an FL prefix as hundreds of feet: FL350 gives 35000, so FL510 gives
    // 51000, which is over the 50000 ceiling. Plain feet are accepted up to and including the
    // ceiling. Zero, a negative value, a bare "FL" and a constraint letter such as "12000A" are
    // refused.
    expectReads<double>({{"FL350", 35000.0},
                         {"FL050", 5000.0},
                         {"5000", 5000.0},
                         {"50000", 50000.0},
                         {"FL510", std::nullopt},
                         {"0", std::nullopt},
                         {"-100", std::nullopt},
                         {"FL35X", std::nullopt},
                         {"FL", std::nullopt},
                         {"12000A", std::nullopt}},
                        [](const std::string& text) { return altitudeEntryFt(text, 50000); });
    // slashDistanceEntry needs the leading slash and a value above 0 and no higher than the 9999
    // limit; a fraction such as 10.5 is kept.
    expectReads<double>({{"/10", 10.0},
                         {"/10.5", 10.5},
                         {"/9999", 9999.0},
                         {"/0", std::nullopt},
                         {"/10000", std::nullopt},
                         {"10", std::nullopt},
                         {"/", std::nullopt},
                         {"/1X", std::nullopt}},
                        [](const std::string& text) { return slashDistanceEntry(text, 9999.0); });
    // timeOfDayEntry returns hours as a fraction: "1230Z" gives 12 + 30/60 = 12.5. Hours from 24
    // up or minutes from 60 up are refused, and so is a minus sign.
    expectReads<double>({{"1230Z", 12.5},
                         {"0000Z", 0.0},
                         {"2359Z", 23.0 + 59.0 / 60.0},
                         {"2400Z", std::nullopt},
                         {"1260Z", std::nullopt},
                         {"-100Z", std::nullopt}},
                        [](const std::string& text) { return timeOfDayEntry(text); });
    // isTimeOfDayEntry judges the form only: it needs digits followed by the Z.
    EXPECT_TRUE(isTimeOfDayEntry("1230Z"));
    EXPECT_FALSE(isTimeOfDayEntry("1230"));
    EXPECT_FALSE(isTimeOfDayEntry("Z"));
    // integerPrefix reads the leading digits and reports through end the index of the first
    // character it did not read: "090X" gives 90 with end 3. Text that does not begin with a digit
    // gives nothing.
    std::size_t end = 0;
    EXPECT_EQ(integerPrefix("090X", &end), 90);
    EXPECT_EQ(end, 3u);
    EXPECT_FALSE(integerPrefix("X90").has_value());
}

TEST(EntryFormats, CruiseAltitudesAndSpeeds) {
    // cruiseAltitudeEntryFt reads three digits as a flight level (350 gives 35000) and four or
    // five digits as feet, cut to tens (35005 gives 35000). Two or six digits, a zero level, a
    // sign and an empty entry are refused.
    expectReads<double>({{"FL350", 35000.0},
                         {"350", 35000.0},
                         {"9500", 9500.0},
                         {"35005", 35000.0}, // cut to tens of feet
                         {"FL0", std::nullopt},
                         {"000", std::nullopt},
                         {"35", std::nullopt},
                         {"350000", std::nullopt},
                         {"-350", std::nullopt},
                         {"FL35X", std::nullopt},
                         {"", std::nullopt}},
                        [](const std::string& text) { return cruiseAltitudeEntryFt(text); });
    // In speedOrMachEntry a bare number is a speed, with its fraction kept (250.5), and a number
    // after a slash is Mach. A trailing slash, an "M" prefix, a lone slash and NAN are refused.
    const struct {
        const char* typed;
        bool read;
        bool mach;
        float value;
    } speeds[] = {
        {"250", true, false, 250.0f},   {"/.84", true, true, 0.84f}, {"/0.785", true, true, 0.785f},
        {"250.5", true, false, 250.5f}, {"/", false, false, 0},      {"", false, false, 0},
        {"250/", false, false, 0},      {"M.84", false, false, 0},   {"/NAN", false, false, 0},
    };
    for (const auto& c : speeds) {
        SCOPED_TRACE(c.typed);
        const std::optional<SpeedEntry> speed = speedOrMachEntry(c.typed);
        ASSERT_EQ(speed.has_value(), c.read);
        if (speed) {
            EXPECT_EQ(speed->mach, c.mach);
            // The value is a float, so it is compared with float tolerance; 0.84f is not exactly
            // 0.84.
            EXPECT_FLOAT_EQ(speed->value, c.value);
        }
    }
}

TEST(EntryFormats, SpeedAndAltitudeConstraints) {
    // speedAltitudeEntry puts the speed in knots before the slash and the altitude after it. A
    // trailing A or B becomes the altitude kind; without a letter the kind is a space. Either half
    // may be missing, but not both.
    const struct {
        const char* typed;
        bool read;
        std::optional<int> speedKt;
        std::optional<int> feet;
        char kind;
    } cases[] = {
        {"250/10000", true, 250, 10000, ' '},
        {"12000A", true, std::nullopt, 12000, 'A'},
        {"FL120B", true, std::nullopt, 12000, 'B'},
        {"/FL250", true, std::nullopt, 25000, ' '},
        {"250/", true, 250, std::nullopt, ' '},
        {"99999", true, std::nullopt, 99999, ' '},
        {"FL99999", true, std::nullopt, 9999900, ' '},
        {"/", false, std::nullopt, std::nullopt, ' '},
        {"", false, std::nullopt, std::nullopt, ' '},
        {"250/10000C", false, std::nullopt, std::nullopt, ' '},
        {"100000", false, std::nullopt, std::nullopt, ' '}, // six digits
        {"-250/10000", false, std::nullopt, std::nullopt, ' '},
        {"250/1000 ", false, std::nullopt, std::nullopt, ' '},
        {"FL", false, std::nullopt, std::nullopt, ' '},
        {"A", false, std::nullopt, std::nullopt, ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<SpeedAltitudeEntry> entry = speedAltitudeEntry(c.typed);
        ASSERT_EQ(entry.has_value(), c.read);
        if (!entry)
            continue;
        EXPECT_EQ(entry->speedKt, c.speedKt);
        // Asserted so that the altitude is only dereferenced when both sides agree it is present.
        ASSERT_EQ(entry->altitude.has_value(), c.feet.has_value());
        if (entry->altitude) {
            EXPECT_EQ(entry->altitude->feet, *c.feet);
            EXPECT_EQ(entry->altitude->kind, c.kind);
        }
    }
}

TEST(EntryFormats, PlacesWithBearingsAndDistances) {
    // slashItems splits at every slash and keeps empty parts: "ABC/" gives "ABC" and "". Empty
    // text still gives one empty item.
    EXPECT_EQ(slashItems("SEA090/10"), (std::vector<std::string>{"SEA090", "10"}));
    EXPECT_EQ(slashItems("ABC/"), (std::vector<std::string>{"ABC", ""}));
    EXPECT_EQ(slashItems("A/B/C").size(), 3u);
    EXPECT_EQ(slashItems(""), std::vector<std::string>{""});
    // placeBearingEntry needs letters followed by digits. "ELN00X" is accepted with bearing 0, so
    // a trailing character after the digits does not refuse it. A bearing with no place, or a
    // place with no digits, is refused.
    const struct {
        const char* typed;
        const char* place; // null: none
        int bearing;
    } cases[] = {
        {"SEA090", "SEA", 90}, {"KSEA360", "KSEA", 360}, {"ELN00X", "ELN", 0},
        {"090", nullptr, 0},   {"SEAXYZ", nullptr, 0},   {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<PlaceBearingEntry> entry = placeBearingEntry(c.typed);
        ASSERT_EQ(entry.has_value(), c.place != nullptr);
        if (entry) {
            EXPECT_EQ(entry->place, c.place);
            EXPECT_EQ(entry->bearingDegrees, c.bearing);
        }
    }
}

TEST(EntryFormats, PositionsInDegreesAndMinutes) {
    // Reading is done in two stages. readLatLon checks only the form, and degrees() then checks
    // the ranges. That is why rows with read true but place false exist: the text parses, yet the
    // values lie out of range.
    const struct {
        const char* typed;
        bool wholeDegreesToo;
        bool read;
        bool place;
        double latitude, longitude;
    } cases[] = {
        {"N4730.5W12218.3", false, true, true, 47.0 + 30.5 / 60.0, -(122.0 + 18.3 / 60.0)},
        {"S3352.0E15112.0", false, true, true, -(33.0 + 52.0 / 60.0), 151.0 + 12.0 / 60.0},
        {"N0000.0E00000.0", false, true, true, 0.0, 0.0},
        {"N9000.0W18000.0", false, true, true, 90.0, -180.0},
        {"N9000.1W12200.0", false, true, false, 0, 0}, // beyond the pole
        {"N4760.0W12200.0", false, true, false, 0, 0}, // minutes of a whole degree
        {"N-130.0W12200.0", false, true, false, 0, 0}, // a sign against the letter
        {"N47W122", false, false, false, 0, 0},        // whole degrees where only minutes are taken
        {"N47W122", true, true, true, 47.0, -122.0},
        {"N91W122", true, true, false, 0, 0},
        {"X4730.5W12218.3", true, false, false, 0, 0},
        {"N4730.5X12218.3", false, false, false, 0, 0},
        {"KSEA", true, false, false, 0, 0},
        {"", true, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<LatLonEntry> entry = readLatLon(c.typed, c.wholeDegreesToo);
        ASSERT_EQ(entry.has_value(), c.read);
        if (!entry)
            continue;
        const auto degrees = entry->degrees();
        ASSERT_EQ(degrees.has_value(), c.place);
        if (degrees) {
            EXPECT_NEAR(degrees->first, c.latitude, 1e-6);
            EXPECT_NEAR(degrees->second, c.longitude, 1e-6);
        }
    }
}

} // namespace
