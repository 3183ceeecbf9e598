// TAKEOFF REF: both sub-pages, every entry with the performance state it leaves, the proposed
// speeds against the tables, their selection and deletion, and the V1(MCG) limit.
#include "perf/pages/PageTakeoff.h"
#include "PerfPagesFixture.h"
#include "perf/pages/TakeoffSpeedProposal.h"
#include "tests/kit/CduPageOf.h"

#include "perf/pages/PageText.h"

#include <cmath>

using namespace VorlundQ8;
using perfpagestest::boxes;
using perfpagestest::degree;

namespace {

// Every test starts on TAKEOFF REF page 1, so the entries and presses below go to that page unless
// a test shows another one first.
class PageTakeoffTest : public perfpagestest::PerfPagesTest {
protected:
    // The base fixture's setup runs before the page is shown, so the page opens with the fixture's
    // performance state and simulator values already in place.
    void SetUp() override {
        PerfPagesTest::SetUp();
        show(PageId::Takeoff);
    }
    // Typed access to the TAKEOFF REF page object the manager holds, used where a test needs the
    // page's own figures, such as its stabilizer trim.
    PageTakeoff& page() { return testkit::cduPageOf<PageTakeoff>(manager(), PageId::Takeoff); }
    // The speeds the tables give for a weight at the sample airport's standard day (0 ft, 15 C),
    // calm and level, flaps 15, before the V1(MCG) limit.
    VSPEEDS tableSpeeds(double weightKg) {
        // The expected speeds are built from three parts: the base table speeds for the weight,
        // the temperature adjustment for 0 ft and 15 C, and a V1-only correction for zero headwind
        // and zero slope.
        const FMSPerformance& tables = performance();
        const VSPEEDS base = tables.takeoffSpeeds(weightKg);
        const VSPEEDS adjustment = tables.takeoffSpeedAdjustment(0, 15);
        // Only V1 takes takeoffV1Correction, whose last two arguments are the headwind and the
        // slope, as FlapWindAndSlopeCorrections passes 30 and 1.0 for H30 and U1.0.
        return {base.v1 + adjustment.v1 + static_cast<float>(takeoffV1Correction(weightKg, 0, 0)),
                base.vr + adjustment.vr, base.v2 + adjustment.v2};
    }
    // Read from the manager on every call, so each check sees the proposal left by the latest
    // computation.
    const TakeoffSpeedProposal& proposal() { return manager().takeoffSpeedProposal(); }
    // The order V1, VR, V2 lets one vector comparison check all three; -1 in every place means
    // nothing is proposed.
    std::vector<float> proposed() { return {proposal().v1Kt, proposal().vrKt, proposal().v2Kt}; }
    // The published values, where -1 means that speed is not selected.
    std::vector<float> selected() { return {published("v1"), published("vr"), published("v2")}; }
};

TEST_F(PageTakeoffTest, GoldenFirstPageBeforeTheEntries) {
    // GR WT reads 220.0 before any entry, the figure a PERF INIT REQUEST takes from this fixture's
    // simulator weight; TOGW, the speeds and the CG are still unentered.
    const Rows first = {
        {"       TAKEOFF REF   1/2", "                    wwww"},
        {" FLAPS                V1", " wwwww         www    ww"},
        {boxes(2) + "                   ---", ""},
        {" THRUST               VR", " wwwwww               ww"},
        {"15 " + std::string(degree) + "C TO             ---", "   ww"},
        {"CG   TRIM             V2", "wwwwwwwww             ww"},
        {boxes(2) + "%                  ---", "  w"},
        {" RWY/POS  GR WT     TOGW", " wwwwwww  wwwww     wwww"},
        {"---/---   220.0    ---.-", ""},
        {" TAKEOFF DATA   REF SPDS", " wwwwwwwwwwww   wwwwwwww"},
        {"<REQUEST         OFF<>ON", "                 GGGwwww"},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX       THRUST LIM>", ""},
    };
    EXPECT_TRUE(screenIs(first));
}

// Entries of both sub-pages in turn, each with the state it leaves. No flap is entered, so none of
// them computes speeds.
TEST_F(PageTakeoffTest, EntriesAndTheStateTheyLeave) {
    // The route supplies runway 34R and its heading of 342, which the wind entry on page 2
    // resolves against.
    activateSampleRoute(); // KSEA runway 34R, heading 342
    const std::string twoBoxes = boxes(2);
    // The steps run in order on one page, so each starts from the state the one before it left.
    // For example, CG 24.5 shows as 24% with trim 6.25 and 26 as 26% with 6.00, while CG 20 and 28
    // are refused. DELETE on the CG clears it but stays in the scratchpad, and DELETE on TOGW
    // clears both. V2 298 is accepted on R3 while VR 299 is refused.
    const struct {
        const char* entry;
        Key key;
        const char* message;
        const char* scratchpad;
        // -1 stands for no CG entered, as after the DELETE step.
        float cgPct;
        double takeoffWeightKg;
        unsigned row;
        const char* shown; // on that row, from column 0 (left keys) or ending in column 23 (right keys)
    } steps[] = {
        {"10", L1, "INVALID ENTRY", "10", -1, -1, 2, twoBoxes.c_str()},
        {"20", L3, "INVALID ENTRY", "20", -1, -1, 6, "\x1d\x1d%"},
        {"28", L3, "INVALID ENTRY", "28", -1, -1, 6, "\x1d\x1d%"},
        {"24.5", L3, "", "", 24.5, -1, 6, "24%  6.25"},
        {"26", L3, "", "", 26, -1, 6, "26%  6.00"},
        {"DELETE", L3, "", "DELETE", -1, -1, 6, "\x1d\x1d%     "}, // DEL stays in the scratchpad
        {"25X", L3, "INVALID ENTRY", "25X", -1, -1, 6, "\x1d\x1d%     "},
        {"999.9", R4, "INVALID ENTRY", "999.9", -1, -1, 8, "---.-"},
        {"INF", R4, "INVALID ENTRY", "INF", -1, -1, 8, "---.-"},
        {"250", R4, "", "", -1, 250000, 8, "250.0"},
        {"DELETE", R4, "", "", -1, -1, 8, "---.-"},
        {"80", R1, "INVALID ENTRY", "80", -1, -1, 2, " ---"},
        {"", R1, "INVALID ENTRY", "", -1, -1, 2, " ---"},
        {"299", R2, "INVALID ENTRY", "299", -1, -1, 4, " ---"},
        {"298", R3, "", "", -1, -1, 6, " 298"}, // shown without a V1
        {"150.5", R2, "INVALID ENTRY", "150.5", -1, -1, 4, " ---"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.entry) + " -> " + step.shown);
        enter(step.entry, step.key);
        EXPECT_EQ(takeMessage(), step.message);
        EXPECT_EQ(manager().scratchpad(), step.scratchpad);
        // An exact float comparison holds because 24.5 and 26 are exactly representable.
        EXPECT_EQ(performance().takeoffCgPct(), step.cgPct);
        EXPECT_EQ(performance().takeoffGrossWeightKg(), step.takeoffWeightKg);
        const std::string shown = step.shown;
        const std::string line = row(step.row);
        // Left keys are checked from column 0 and right keys right-aligned to column 23, the last
        // of the 24 columns.
        const bool left = step.key == L1 || step.key == L3;
        EXPECT_EQ(left ? line.substr(0, shown.size()) : line.substr(24 - shown.size()), shown);
    }
    // The V2 entered on R3 is published even though no V1 exists.
    EXPECT_EQ(published("v2"), 298.0f);
    EXPECT_EQ(published("v1"), -1.0f);

    // On page 2, L3 takes the wind, L4 the runway wind, L5 the slope, R2 the acceleration height
    // and R3 the thrust reduction height.
    press(NextPage);
    // A headwind is positive and a tailwind negative: T15 gives -15, H30 gives 30 and -5 shows as
    // T 5. U2.0 is accepted as +2.0 and U2.1 refused; D1 gives -1.0. Acceleration heights of 0 and
    // 9999 are refused and 1500 accepted. A wind of 342/12 blows straight down runway 34R, so all
    // 12 kt are headwind.
    const struct {
        const char* entry;
        Key key;
        const char* message;
        float headwindKt;
        float slopePct;
        float accelerationFt;
        float reductionFt;
        unsigned row;
        const char* shown;
    } second[] = {
        {"270", L3, "INVALID ENTRY", 0, 0, 1000, 1000, 6, "---/--"},
        {"NAN/10", L3, "INVALID ENTRY", 0, 0, 1000, 1000, 6, "---/--"},
        {"342/12", L3, "", 12, 0, 1000, 1000, 6, "342/12"},
        {"T15", L4, "", -15, 0, 1000, 1000, 8, "T15"},
        {"T25", L4, "INAVLID ENTRY", -15, 0, 1000, 1000, 8, "T15"},
        {"50", L4, "INAVLID ENTRY", -15, 0, 1000, 1000, 8, "T15"},
        {"-17.5", L4, "INAVLID ENTRY", -15, 0, 1000, 1000, 8, "T15"},
        {"X5", L4, "INAVLID ENTRY", -15, 0, 1000, 1000, 8, "T15"},
        {"H30", L4, "", 30, 0, 1000, 1000, 8, "H30"},
        {"-5", L4, "", -5, 0, 1000, 1000, 8, "T 5"},
        {"U2.1", L5, "INAVLID ENTRY", -5, 0, 1000, 1000, 10, "---"},
        {"U2.0", L5, "", -5, 2, 1000, 1000, 10, "+2.0"},
        {"D1", L5, "", -5, -1, 1000, 1000, 10, "-1.0"},
        {"0", R2, "INVALID ENTRY", -5, -1, 1000, 1000, 4, "1000FT"},
        {"9999", R2, "INVALID ENTRY", -5, -1, 1000, 1000, 4, "1000FT"},
        {"1500", R2, "", -5, -1, 1500, 1000, 4, "1500FT"},
        {"800", R3, "", -5, -1, 1500, 800, 6, "CLB   800FT"},
    };
    for (const auto& step : second) {
        SCOPED_TRACE(std::string(step.entry) + " -> " + step.shown);
        enter(step.entry, step.key);
        EXPECT_EQ(takeMessage(), step.message);
        // A tolerance is used because the headwind comes from a cosine.
        EXPECT_NEAR(performance().runwayHeadwindKt(), step.headwindKt, 1e-4);
        EXPECT_EQ(performance().runwaySlopePct(), step.slopePct);
        // Both heights are published as 1000 until R2 or R3 changes them.
        EXPECT_EQ(published("accel_height"), step.accelerationFt);
        EXPECT_EQ(published("thrust_red_height"), step.reductionFt);
        const std::string shown = step.shown;
        const std::string line = row(step.row);
        const bool left = step.key == L3 || step.key == L4 || step.key == L5;
        EXPECT_EQ(left ? line.substr(0, shown.size()) : line.substr(24 - shown.size()), shown);
    }
    // A wind from 270 on runway 34R: cos(270 - 342) of 20 kt.
    enter("270/20", L3);
    // 270 - 342 = -72 degrees, and cos(-72) is about 0.309, so 20 kt gives about 6.18 kt of
    // headwind, shown as H 6.
    EXPECT_NEAR(performance().runwayHeadwindKt(), 20 * std::cos((270.0 - 342.0) * M_PI / 180), 1e-4);
    EXPECT_EQ(row(8).substr(0, 3), "H 6");
    // No flap has been entered, so nothing is proposed even with every other entry made.
    EXPECT_TRUE(proposed() == std::vector<float>({-1, -1, -1}));
}

TEST_F(PageTakeoffTest, GoldenSecondPage) {
    // The sub-page is switched on the page object, and one CDU frame is run before the screen is
    // compared.
    testkit::cduPageOf<PageTakeoff>(manager(), PageId::Takeoff).pressNextPage();
    cduFrames(1);
    const Rows second = {
        {"       TAKEOFF REF   2/2", "                    wwww"},
        {},
        {},
        {"                ACCEL HT", "                wwwwwwww"},
        {"                  1000FT", "                  wwwwww"},
        {" WIND      THR REDUCTION", " wwww      wwwwwwwwwwwww"},
        {"---/--       CLB  1000FT", "                  wwwwww"},
        {" RWY WIND", " wwwwwwww"},
        {},
        {" SLOPE", " wwwww"},
        {"---", ""},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX       THRUST LIM>", ""},
    };
    EXPECT_TRUE(screenIs(second));
    // The sub-page stays when the page is left and shown again.
    show(PageId::Takeoff);
    EXPECT_TRUE(screenIs(second));
}

// Flaps 15: the tables' speeds, proposed small with a caret; selected with an empty scratchpad they
// are published and shown large; a new computation deletes them.
TEST_F(PageTakeoffTest, ProposedSpeedsSelectedAndDeletedByTheNextComputation) {
    // The flap entry alone starts a computation, at the 220 t gross weight.
    enter("15", L1);
    const VSPEEDS speeds = tableSpeeds(220000);
    // If V1(MCG) raised V1 here, the plain table speeds would not be the expected proposal.
    ASSERT_GE(speeds.v1, performance().v1Mcg(0, 15)) << "a case without the V1(MCG) limit";
    EXPECT_TRUE(proposed() == std::vector<float>({speeds.v1, speeds.vr, speeds.v2}));
    // %3.0f rounds each speed to whole knots in three columns.
    const std::string v1 = formatText("%3.0f", static_cast<double>(speeds.v1));
    const std::string vr = formatText("%3.0f", static_cast<double>(speeds.vr));
    const std::string v2 = formatText("%3.0f", static_cast<double>(speeds.v2));
    // A proposal fills columns 20 to 23 with the speed and a caret, in the small style.
    EXPECT_EQ(testkit::cduStyledRow(manager(), 2).text.substr(20), v1 + ">");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 2).style.substr(20), "wwww");

    // R1 and R2 with an empty scratchpad select the proposed V1 and VR; V2 is left unselected and
    // keeps its caret.
    press(R1);
    press(R2);
    EXPECT_TRUE(selected() == std::vector<float>({speeds.v1, speeds.vr, -1}));
    EXPECT_EQ(row(2).substr(20), " " + v1);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 2).style.substr(20), "WWWW");
    EXPECT_EQ(row(6).substr(20), v2 + ">");

    // REF SPDS shows the proposals beside whatever is selected.
    press(R5);
    EXPECT_EQ(row(1).substr(15, 3), "REF");
    EXPECT_EQ(row(2).substr(15, 3), v1);
    EXPECT_EQ(row(10).substr(17), "OFF<>ON");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 10).style.substr(17), "wwwwwGG");

    // A new TOGW recomputes the speeds: the selected ones are cleared with a message, and the
    // proposals are those for 200 t.
    enter("200", R4);
    EXPECT_EQ(takeMessage(), "TAKEOFF SPEEDS DELETED");
    EXPECT_TRUE(selected() == std::vector<float>({-1, -1, -1}));
    const VSPEEDS lighter = tableSpeeds(200000);
    EXPECT_TRUE(proposed() == std::vector<float>({lighter.v1, lighter.vr, lighter.v2}));
}

// Flaps 5 and 20 add their corrections; the runway's wind and slope correct V1 only.
TEST_F(PageTakeoffTest, FlapWindAndSlopeCorrections) {
    const double weightKg = 220000;
    const VSPEEDS plain = tableSpeeds(weightKg);
    // Flap 5 or 20 adds its correction to VR, but VR never falls below the proposed V1;
    // flapSpeedCorrection gets true only for flap 20.
    for (const int flap : {5, 20}) {
        enter(std::to_string(flap), L1);
        const VSPEEDS correction = performance().flapSpeedCorrection(flap == 20, weightKg);
        EXPECT_FLOAT_EQ(proposal().vrKt, std::max(plain.vr + correction.vr, proposal().v1Kt)) << flap;
    }
    enter("15", L1);
    press(NextPage);
    enter("H30", L4);
    enter("U1.0", L5);
    // The zero-wind, zero-slope V1 correction built into the plain speeds is swapped for the one
    // at 30 kt of headwind and 1.0 percent of slope.
    const float corrected = plain.v1 - static_cast<float>(takeoffV1Correction(weightKg, 0, 0) -
                                                          takeoffV1Correction(weightKg, 30, 1.0f));
    EXPECT_FLOAT_EQ(proposal().v1Kt, std::max(corrected, performance().v1Mcg(0, 15)));
    // V2 rises by however far V1 now exceeds the plain VR, and by nothing otherwise; for example,
    // V1 3 kt above VR raises V2 by 3 kt.
    EXPECT_FLOAT_EQ(proposal().v2Kt, plain.v2 + std::max(0.0f, proposal().v1Kt - plain.vr));
}

// The V1(MCG) limit raises V1, and VR with V2 behind it, by up to 15 kt; beyond that there are no
// speeds. The limits of the tables stay below the speeds of the lightest weight, so the table is
// raised here by a number of knots.
TEST_F(PageTakeoffTest, V1McgLimitRaisesTheSpeedsOrLeavesNone) {
    // 140 t, the weight re-entered as TOGW in each case.
    const VSPEEDS table = tableSpeeds(140000);
    const struct {
        float raiseKt;
        bool available;
    } cases[] = {{0, true}, {14, true}, {30, false}};
    enter("15", L1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raiseKt);
        // The tables are changed in place, so the raises add up: 0, then 14, then 44 kt in all for
        // the third case.
        for (auto& altitude : performanceState().tables().v1_mcg_table_)
            for (auto& temperature : altitude.second)
                temperature.second += c.raiseKt;
        // Read after the raise, so it is the limit the recomputation applies.
        const float mcg = performance().v1Mcg(0, 15);
        enter("140", R4);
        if (!c.available) {
            EXPECT_EQ(takeMessage(), "V SPEEDS UNAVAILABLE");
            EXPECT_TRUE(proposed() == std::vector<float>({-1, -1, -1}));
            EXPECT_EQ(row(2).substr(20), " ---");
            continue;
        }
        EXPECT_EQ(takeMessage(), "");
        // VR is never below V1, and V2 moves by as much as VR did.
        const float v1 = std::max(table.v1, mcg);
        const float vr = std::max(table.vr, v1);
        EXPECT_TRUE(proposed() == std::vector<float>({v1, vr, table.v2 + (vr - table.vr)}));
    }
    // TO 2 limits V1 by 0.7 of V1(MCG) only.
    performance().setThrustLimitMode(ThrustLimitModes::Mode::Takeoff2);
    enter("140", R4);
    EXPECT_FLOAT_EQ(performance().v1McgLimitKt(), performance().v1Mcg(0, 15) * 0.7f);
    EXPECT_TRUE(proposed() == std::vector<float>({table.v1, table.vr, table.v2}));
}

// A table that has nothing for the conditions leaves no speed to select, not the half-computed ones.
TEST_F(PageTakeoffTest, SpeedsUnavailableLeaveNothingToSelect) {
    enter("15", L1);
    ASSERT_GT(proposal().v1Kt, 0);
    // V1 is selected so that the later failed computation has something to delete.
    press(R1);
    ASSERT_GT(published("v1"), 0);
    standin::setFloat("sim/cockpit2/temperature/outside_air_LE_temp_degc", 55); // beyond the corrections
    enter("220", R4);
    // The two messages are queued in this order: unavailable first, then the deletion.
    EXPECT_EQ(takeMessage(), "V SPEEDS UNAVAILABLE");
    EXPECT_EQ(takeMessage(), "TAKEOFF SPEEDS DELETED");
    EXPECT_TRUE(proposed() == std::vector<float>({-1, -1, -1}));
    // Rows 2, 4 and 6 hold V1, VR and V2.
    for (unsigned line = 1; line <= 3; ++line)
        EXPECT_EQ(row(2 * line).substr(20), " ---");
    // With nothing proposed, R1 with an empty scratchpad is refused and V1 stays unpublished.
    press(R1);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(published("v1"), -1.0f);
}

TEST_F(PageTakeoffTest, CgRequestFromTheFuelOnBoard) {
    const struct {
        float fuelKg;
        float cgPct;
        const char* shown;
    } cases[] = {{40500, 26.5f, "26%  5.75"}, {121500, 24, "24%  6.50"}, {170000, 21, "21%  7.25"}};
    for (const auto& c : cases) {
        standin::setFloat("sim/flightmodel/weight/m_fuel_total", c.fuelKg);
        manager().setScratchpad("KEEP");
        press(L5);
        // REQUEST neither uses nor clears the scratchpad.
        EXPECT_EQ(manager().scratchpad(), "KEEP");
        EXPECT_FLOAT_EQ(performance().takeoffCgPct(), c.cgPct);
        EXPECT_EQ(row(6).substr(0, 9), c.shown);
        // The stabilizer limits are published 1.5 below and 2.5 above the page's trim.
        EXPECT_FLOAT_EQ(published("stab_limit_down"), page().stabTrim() - 1.5f);
        EXPECT_FLOAT_EQ(published("stab_limit_up"), page().stabTrim() + 2.5f);
    }
}

} // namespace
