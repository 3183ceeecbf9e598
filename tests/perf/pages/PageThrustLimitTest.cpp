// THRUST LIM: the ground and air layouts, the assumed-temperature entry, the ratings and the climb
// rating armed, and the N1 of the moment where the take-off table has none.
#include "PerfPagesFixture.h"
#include "perf/pages/TakeoffSpeedProposal.h"

#include "perf/pages/PageText.h"

using namespace VorlundQ8;
using perfpagestest::degree;

namespace {

class PageThrustLimitTest : public perfpagestest::PerfPagesTest {
protected:
    void SetUp() override {
        PerfPagesTest::SetUp();
        show(PageId::ThrustLimit);
    }
    int mode() { return publishedInt("thrust_limit_mode"); }
    int armedMode() { return publishedInt("thrust_limit_mode_arm"); }
    static std::string n1Text(float n1) { return formatText("%5.1f%%", static_cast<double>(n1)); }
};

// A row of lines 2 to 4: the prompts at both ends and the marks at column 6 from each end.
std::string promptRow(const std::string& left, const std::string& leftMark, const std::string& rightMark,
                      const std::string& right) {
    std::string text(24, ' ');
    text.replace(0, left.size(), left);
    text.replace(6, leftMark.size(), leftMark);
    text.replace(18 - rightMark.size(), rightMark.size(), rightMark);
    text.replace(24 - right.size(), right.size(), right);
    return text;
}

TEST_F(PageThrustLimitTest, GroundLayoutWithTakeoffSelectedAndClimbArmed) {
    const Rows ground = {
        {"       THRUST LIM", ""},
        {" SEL       OAT     TO N1", " www       www wwwwwwwww"},
        {"--         15 " + std::string(degree) + "C  " + n1Text(published("thrust_limit_value")),
         "              ww"},
        {},
        {promptRow("<TO", "<SEL>", "<ARM>", "CLB>"), ""},
        {" TO 1", " wwww"},
        {"<-5%              CLB 1>", ""},
        {" TO 2", " wwww"},
        {"<-15%             CLB 2>", ""},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX          TAKEOFF>", ""},
    };
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(armedMode(), 7);
    EXPECT_TRUE(screenIs(ground));
}

// The SEL entry: an assumed temperature turns the take-off rating into its reduced form, DELETE
// turns it back; the entry never recomputes the take-off speeds.
TEST_F(PageThrustLimitTest, AssumedTemperatureEntries) {
    const struct {
        const char* entry;
        Key key;
        const char* message;
        const char* scratchpad;
        float assumedC;
        int mode;
        const char* label; // label 1 right
        const char* line;  // line 1 left
    } steps[] = {
        {"65", L1, "INVALID ENTRY", "", -999, 1, "    TO N1", "--   "},
        {"-50", L1, "INVALID ENTRY", "", -999, 1, "    TO N1", "--   "},
        {"ABC", L1, "INVALID ENTRY", "ABC", -999, 1, "    TO N1", "--   "},
        {"64", L1, "", "", 64, 4, "  D-TO N1",
         " 64\x1c"
         "C"},
        {"DELETE", L1, "", "", -999, 1, "    TO N1", "--   "},
        {"", L4, "", "", -999, 3, "  TO 2 N1", "--   "},
        // Not above the outside air temperature of 15 C: no reduction, refused, the entry kept.
        {"-49", L1, "INVALID ENTRY", "-49", -999, 3, "  TO 2 N1", "--   "},
        {"15", L1, "INVALID ENTRY", "15", -999, 3, "  TO 2 N1", "--   "},
        {"16", L1, "", "", 16, 6, "D-TO 2 N1",
         " 16\x1c"
         "C"},
        {"DELETE", L1, "", "", -999, 3, "  TO 2 N1", "--   "},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        enter(step.entry, step.key);
        EXPECT_EQ(takeMessage(), step.message);
        EXPECT_EQ(manager().scratchpad(), step.scratchpad);
        EXPECT_EQ(published("assumed_temperature_degc"), step.assumedC);
        EXPECT_EQ(mode(), step.mode);
        EXPECT_EQ(row(1).substr(15), step.label);
        EXPECT_EQ(row(2).substr(0, 5), step.line);
    }
}

// The take-off table is flat-rated: its N1 rises with the temperature up to the flat-rating point.
// An assumed temperature only ever takes thrust away: its N1, at the outside temperature, is never
// above the full rating's, falls as the assumed temperature rises, and one at or below the outside
// temperature is refused.
TEST_F(PageThrustLimitTest, AnAssumedTemperatureOnlyReducesThrust) {
    standin::setFloat("sim/cockpit2/temperature/outside_air_LE_temp_degc", 14);
    setAltitude(433);
    for (Key rating : {L2, L3, L4}) {
        enter("DELETE", L1);
        press(rating);
        const float full = published("thrust_limit_value");
        SCOPED_TRACE(mode());
        float previous = full;
        for (const char* assumed : {"15", "30", "40", "50", "64"}) {
            enter(assumed, L1);
            EXPECT_EQ(takeMessage(), "") << assumed;
            const float reduced = published("thrust_limit_value");
            EXPECT_LE(reduced, full) << assumed;
            EXPECT_LE(reduced, previous) << assumed;
            EXPECT_EQ(row(2).substr(18), n1Text(reduced)) << assumed;
            previous = reduced;
        }
        // 64 degrees lies far above the flat-rating point: a real reduction.
        EXPECT_LT(previous, full - 4);
        for (const char* notAbove : {"14", "10", "-40"}) {
            enter(notAbove, L1);
            EXPECT_EQ(takeMessage(), "INVALID ENTRY") << notAbove;
            EXPECT_EQ(manager().scratchpad(), notAbove);
            EXPECT_EQ(published("assumed_temperature_degc"), 64.0f) << notAbove;
            EXPECT_EQ(published("thrust_limit_value"), previous) << notAbove;
        }
    }
    // Without a rating the line shows the same figure.
    standin::setInt("Orlavex/fms/thrust_limit_mode", 0);
    enter("50", L1);
    const float n1 = performance().assumedTemperatureN1(433, 14, 50);
    EXPECT_LT(n1, performance().takeoffN1(433, 14));
    EXPECT_EQ(row(2).substr(18), n1Text(n1));
}

// The take-off speeds take the outside temperature and the rating's V1(MCG), never the assumed
// temperature: a D-TO keeps the speeds of TO.
TEST_F(PageThrustLimitTest, AReducedTakeoffKeepsTheTakeoffSpeeds) {
    performance().setTakeoffFlap(15);
    press(L2);
    const TakeoffSpeedProposal& takeoff = manager().takeoffSpeedProposal();
    const float speeds[3] = {takeoff.v1Kt, takeoff.vrKt, takeoff.v2Kt};
    ASSERT_GT(speeds[0], 0.0f);
    enter("50", L1);
    press(L2);
    EXPECT_EQ(mode(), 4);
    EXPECT_EQ(takeoff.v1Kt, speeds[0]);
    EXPECT_EQ(takeoff.vrKt, speeds[1]);
    EXPECT_EQ(takeoff.v2Kt, speeds[2]);
}

// TO 1 arms CLB 1 and limits V1 by 0.87 of V1(MCG); the climb prompts only arm on the ground.
TEST_F(PageThrustLimitTest, TakeoffRatingsArmTheirClimbRatingAndRecomputeTheSpeeds) {
    performance().setTakeoffFlap(15);
    const float mcg = performance().v1Mcg(0, 15);
    const struct {
        Key key;
        int mode;
        int armed;
        float mcgFactor;
        const char* selectMark; // on line 3 (TO 1)
        const char* armMark;
    } steps[] = {
        {L3, 2, 8, 0.87f, "<SEL>", "<ARM>"},
        {L4, 3, 9, 0.7f, "     ", "     "},
        {R3, 3, 8, 0.7f, "     ", "<ARM>"},
        {L2, 1, 7, 1.0f, "     ", "     "},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(mode(), step.mode);
        EXPECT_EQ(armedMode(), step.armed);
        EXPECT_FLOAT_EQ(performance().v1McgLimitKt(), mcg * step.mcgFactor);
        EXPECT_EQ(row(6), promptRow("<-5%", step.selectMark, step.armMark, "CLB 1>"));
    }
    EXPECT_GT(manager().takeoffSpeedProposal().v1Kt, 0.0f);
}

// With no rating selected the ground layout shows the take-off N1 of the moment, without a label;
// where the table has no value it shows dashes.
TEST_F(PageThrustLimitTest, NoRatingShowsTheTakeoffN1OrDashesOutsideTheTable) {
    standin::setInt("Orlavex/fms/thrust_limit_mode", 0);
    cduFrames(1);
    EXPECT_EQ(row(1).substr(15), "         ");
    EXPECT_EQ(row(2).substr(18), n1Text(performance().takeoffN1(0, 15)));
    performance().setAssumedTemperature(40);
    cduFrames(1);
    EXPECT_EQ(row(2).substr(18), n1Text(performance().assumedTemperatureN1(0, 15, 40)));
    performance().setAssumedTemperature(-999);
    standin::setFloat("sim/cockpit2/temperature/outside_air_LE_temp_degc", -60);
    cduFrames(1);
    EXPECT_EQ(row(2).substr(18), " --.-%");
    EXPECT_EQ(row(2).substr(11, 3), "-60");
}

// Lifting off redraws the page once in its air layout, where the left prompts select GA, CON and
// CRZ and the right ones select the climb ratings.
TEST_F(PageThrustLimitTest, AirLayoutAfterLiftOff) {
    setAirborne(true);
    cduFrames(1);
    const std::string n1 = n1Text(published("thrust_limit_value"));
    const Rows takeoff = {
        {"       THRUST LIM", ""},
        {"                   TO N1", "               wwwwwwwww"},
        {"                  " + n1, ""},
        {},
        {"<GA                 CLB>", ""},
        {},
        {"<CON              CLB 1>", ""},
        {},
        {"<CRZ              CLB 2>", ""},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX          TAKEOFF>", ""},
    };
    EXPECT_TRUE(screenIs(takeoff));

    const struct {
        Key key;
        int mode;
        const char* label;
        unsigned actLine;
        bool actRight;
    } steps[] = {
        {L2, 12, "    GA N1", 2, false}, {L3, 10, "   CON N1", 3, false}, {L4, 11, "   CRZ N1", 4, false},
        {R2, 7, "   CLB N1", 2, true},   {R3, 8, " CLB 1 N1", 3, true},   {R4, 9, " CLB 2 N1", 4, true},
    };
    const char* leftPrompts[3] = {"<GA", "<CON", "<CRZ"};
    const char* rightPrompts[3] = {"CLB>", "CLB 1>", "CLB 2>"};
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(mode(), step.mode);
        EXPECT_EQ(row(1).substr(15), step.label);
        for (unsigned line = 2; line <= 4; ++line) {
            const bool act = line == step.actLine;
            EXPECT_EQ(row(2 * line),
                      promptRow(leftPrompts[line - 2], act && !step.actRight ? "<ACT>" : "     ",
                                act && step.actRight ? "<ACT>" : "     ", rightPrompts[line - 2]));
        }
        EXPECT_EQ(row(2).substr(18), n1Text(published("thrust_limit_value")));
    }
    // The SEL entry is for the ground.
    enter("30", L1);
    EXPECT_EQ(manager().scratchpad(), "30");
    EXPECT_EQ(published("assumed_temperature_degc"), -999.0f);

    press(L6);
    EXPECT_EQ(manager().currentPageId(), PageId::InitRefIndex);
    show(PageId::ThrustLimit);
    press(R6);
    EXPECT_EQ(manager().currentPageId(), PageId::Takeoff);
}

} // namespace
