// PERF INIT: its screen before and after the entries, each entry as a pilot types it with the
// performance state it leaves, and the uplink request.
#include "perf/pages/PagePerfInit.h"
#include "PerfPagesFixture.h"

#include "perf/pages/PageText.h"

using namespace VorlundQ8;
using testkit::CduStyledRow;

namespace {

class PagePerfInitTest : public perfpagestest::PerfPagesTest {
protected:
    void SetUp() override {
        PerfPagesTest::SetUp();
        show(PageId::PerfInit);
    }
};

using perfpagestest::boxes;
using perfpagestest::degree;

const std::string weightBoxes = boxes(3) + "." + boxes(1);

TEST_F(PagePerfInitTest, GoldenScreensBeforeAndAfterTheEntries) {
    const Rows before = {
        {"        PERF INIT", ""},
        {" GR WT           CRZ ALT", " wwwww           wwwwwww"},
        {"                   " + boxes(5), ""},
        {" FUEL         COST INDEX", " wwww         wwwwwwwwww"},
        {" 40.0KG SENS        " + boxes(4), "     wwwwwww"},
        {" ZFW       MIN FUEL TEMP", " www       wwwwwwwwwwwww"},
        {weightBoxes + "              -37" + degree + "C", "                   wwwww"},
        {" RESERVES         CRZ CG", " wwwwwwww         wwwwww"},
        {weightBoxes + "              26.0%", "                   wwwww"},
        {" PERF INIT     STEP SIZE", " wwwwwwwww     wwwwwwwww"},
        {"<REQUEST            ICAO", ""},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX       THRUST LIM>", ""},
    };
    EXPECT_TRUE(screenIs(before));

    enter("180", L3);
    enter("5.2", L4);
    enter("350", R1);
    enter("5", R2);
    Rows after = before;
    after[2] = {"220.0              FL350", ""};
    after[4] = {" 40.0KG SENS           5", "     wwwwwww"};
    after[6] = {"180.0              -37" + std::string(degree) + "C", "                   wwwww"};
    after[8] = {"  5.2              26.0%", "                   wwwww"};
    EXPECT_TRUE(screenIs(after));

    // A reset of the performance object brings the boxes back; the weight entered stays.
    performance().reset();
    cduFrames(1);
    EXPECT_EQ(row(2), "220.0              " + boxes(5));
    EXPECT_EQ(row(8).substr(0, 5), weightBoxes);
}

// The weight the crew entered stays as typed while the fuel burns; the other follows the fuel, and PERF
// INIT, TAKEOFF REF and APPROACH REF show one gross weight.
TEST_F(PagePerfInitTest, TheEnteredWeightStaysAndTheOtherFollowsTheFuel) {
    const struct {
        const char* entry;
        Key key;
        const char* grossAtStart;   // with 40 t of fuel on board
        const char* grossAfterBurn; // with 39.6 t: 0.4 t burnt
        const char* zeroFuelAfterBurn;
    } cases[] = {
        {"140", L3, "180.0", "179.6", "140.0"},
        {"180", L1, "180.0", "180.0", "140.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.key == L1 ? " as GR WT" : " as ZFW"));
        standin::setFloat("sim/flightmodel/weight/m_fuel_total", 40000);
        standin::setFloat("sim/flightmodel/weight/m_total", 180000);
        show(PageId::PerfInit);
        enter(c.entry, c.key);
        ASSERT_EQ(takeMessage(), "");
        EXPECT_EQ(row(2).substr(0, 5), c.grossAtStart);
        standin::setFloat("sim/flightmodel/weight/m_fuel_total", 39600);
        standin::setFloat("sim/flightmodel/weight/m_total", 179600);
        cduFrames(1);
        EXPECT_EQ(row(2).substr(0, 5), c.grossAfterBurn);
        EXPECT_EQ(row(4).substr(0, 5), " 39.6");
        EXPECT_EQ(row(6).substr(0, 5), c.zeroFuelAfterBurn);
        show(PageId::Takeoff);
        EXPECT_EQ(row(8).substr(10, 5), c.grossAfterBurn) << row(8);
        show(PageId::Approach);
        EXPECT_EQ(row(2).substr(0, 5), c.grossAfterBurn) << row(2);
        // The reference speeds are those of that weight.
        const REFSPEEDS speeds = performance().referenceSpeeds(std::stod(c.grossAfterBurn) * 1000);
        EXPECT_EQ(row(6).substr(19, 3), formatText("%3.0f", static_cast<double>(speeds.vref30)));
    }
}

// Each entry in turn, with the state of the performance object and the page after it.
TEST_F(PagePerfInitTest, EntriesAndTheStateTheyLeave) {
    const struct {
        const char* entry;
        Key key;
        const char* message; // empty: accepted, and the scratchpad cleared
        float grossWeightKg;
        double cruiseAltitudeFt;
        int costIndex;
        double reservesKg;
        const char* line; // the row of the key's line after the entry, from column 0 or ending in 23
    } steps[] = {
        {"39.9", L1, "INVALID ENTRY", -1, -1, -1, -1, "     "}, // lighter than the 40 t of fuel on board
        {"40", L1, "", 40000, -1, -1, -1, " 40.0"},
        {"999.9", L1, "INVALID ENTRY", 40000, -1, -1, -1, " 40.0"},
        {"-1", L1, "INVALID ENTRY", 40000, -1, -1, -1, " 40.0"},
        {"NAN", L1, "INVALID ENTRY", 40000, -1, -1, -1, " 40.0"},
        {"INF", L1, "INVALID ENTRY", 40000, -1, -1, -1, " 40.0"},
        {"45X", L1, "INVALID ENTRY", 40000, -1, -1, -1, " 40.0"},
        {"", L1, "INVALID ENTRY", 40000, -1, -1, -1, " 40.0"},
        {"250.5", L1, "", 250500, -1, -1, -1, "250.5"},
        {"99.9", L4, "INVALID ENTRY", 250500, -1, -1, -1, weightBoxes.c_str()},
        {"99.8", L4, "", 250500, -1, -1, 99800, " 99.8"},
        {"0", R2, "INVALID ENTRY", 250500, -1, -1, 99800, "\x1d\x1d\x1d\x1d"},
        {"10000", R2, "INVALID ENTRY", 250500, -1, -1, 99800, "\x1d\x1d\x1d\x1d"},
        {"9999", R2, "", 250500, -1, 9999, 99800, "9999"},
        {"1", R2, "", 250500, -1, 1, 99800, "   1"},
        {"350", R1, "", 250500, 35000, 1, 99800, "FL350"},
        {"FL080", R1, "", 250500, 8000, 1, 99800, " 8000"},
        {"FL35", R1, "", 250500, 3500, 1, 99800, " 3500"},
        {"9500", R1, "", 250500, 9500, 1, 99800, " 9500"},
        {"35005", R1, "", 250500, 35000, 1, 99800, "FL350"},
        {"FL-10", R1, "INVALID ENTRY", 250500, 35000, 1, 99800, "FL350"},
        {"000", R1, "INVALID ENTRY", 250500, 35000, 1, 99800, "FL350"},
        {"3500FT", R1, "INVALID ENTRY", 250500, 35000, 1, 99800, "FL350"},
        {"35X", R1, "INVALID ENTRY", 250500, 35000, 1, 99800, "FL350"},
        {"350.5", R1, "INVALID ENTRY", 250500, 35000, 1, 99800, "FL350"},
        {"", R1, "INVALID ENTRY", 250500, 35000, 1, 99800, "FL350"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.entry) + " on " +
                     (step.key == L1   ? "L1"
                      : step.key == L4 ? "L4"
                      : step.key == R1 ? "R1"
                                       : "R2"));
        performanceState().setPredictionPassFailed(true);
        enter(step.entry, step.key);
        const std::string message = takeMessage();
        EXPECT_EQ(message, step.message);
        EXPECT_EQ(manager().scratchpad(), message.empty() ? "" : step.entry);
        EXPECT_EQ(performance().enteredGrossWeightKg().value_or(-1), step.grossWeightKg);
        EXPECT_EQ(performance().cruiseAltitudeFt(), step.cruiseAltitudeFt);
        EXPECT_EQ(performance().costIndex(), step.costIndex);
        EXPECT_EQ(performance().reservesKg(), step.reservesKg);
        // The GR WT entry leaves a failed prediction pass as it was; the three others clear it.
        EXPECT_EQ(performance().predictionPassFailed(), !message.empty() || step.key == L1);
        const unsigned lineRow = step.key == L1 || step.key == R1 ? 2 : step.key == R2 ? 4 : 8;
        const std::string shown = row(lineRow);
        const std::string expected = step.line;
        EXPECT_EQ(step.key == L1 || step.key == L4 ? shown.substr(0, expected.size())
                                                   : shown.substr(24 - expected.size()),
                  expected);
    }
}

TEST_F(PagePerfInitTest, RequestTakesTheSimulatorsWeightUnlessALoadIsInProgress) {
    standin::setFloat("misc/loading", 1.0f);
    press(L5);
    EXPECT_EQ(takeMessage(), "INVALID UPLINK");
    EXPECT_FALSE(performance().enteredGrossWeightKg());
    EXPECT_EQ(row(2).substr(0, 5), "     ");
    standin::setFloat("misc/loading", 2.0f);
    press(L5);
    EXPECT_EQ(takeMessage(), "");
    EXPECT_EQ(performance().enteredGrossWeightKg(), 220000.0);
    EXPECT_EQ(row(2).substr(0, 5), "220.0");
    EXPECT_EQ(row(6).substr(0, 5), "180.0");
}

// The weight fields hold five characters (999.9 t): an entry that would make the gross weight wider
// is refused, and a field rewritten with a shorter text keeps nothing of the longer one before it.
TEST_F(PagePerfInitTest, WeightsStayWithinTheirFields) {
    const struct {
        const char* entry;
        Key key;
        float totalWeightKg; // the simulator's, for REQUEST
        const char* message;
        float grossWeightKg;
    } steps[] = {
        {"999", L3, 220000, "INVALID ENTRY", -1},   // 999 t + 40 t of fuel: 1039.0 does not fit
        {"959.9", L3, 220000, "INVALID ENTRY", -1}, // 999.9, as the GR WT entry refuses it
        {"959.8", L3, 220000, "", 999800},          // 999.8 fits
        {"", L5, 1039000, "INVALID ENTRY", 999800}, // the simulator's weight does not fit either
        {"", L5, 220000, "", 220000},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.entry) + (step.key == L3 ? " on L3" : " on L5"));
        standin::setFloat("sim/flightmodel/weight/m_total", step.totalWeightKg);
        if (step.key == L5)
            press(L5);
        else
            enter(step.entry, step.key);
        EXPECT_EQ(takeMessage(), step.message);
        EXPECT_EQ(performance().enteredGrossWeightKg().value_or(-1), step.grossWeightKg);
        EXPECT_EQ(row(2).substr(0, 6), step.grossWeightKg > 0
                                           ? formatText("%5.1f ", step.grossWeightKg / 1000)
                                           : std::string(6, ' '));
    }

    // A GR WT lighter than the 150 t of fuel on board is refused; a gross weight that the fuel outgrows
    // later leaves the zero-fuel weight as boxes, never a negative weight.
    standin::setFloat("sim/flightmodel/weight/m_fuel_total", 150000);
    enter("100", L1);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(performance().enteredGrossWeightKg(), 220000.0);
    press(L5);
    EXPECT_EQ(row(2).substr(0, 7), "220.0  ");
    EXPECT_EQ(row(6).substr(0, 7), " 70.0  ");
    performance().reset();
    performance().enterGrossWeight(100000);
    cduFrames(1);
    EXPECT_EQ(row(6).substr(0, 7), weightBoxes + "  ");
}

TEST_F(PagePerfInitTest, PromptsShowTheIndexAndThrustLimitPages) {
    press(L6);
    EXPECT_EQ(manager().currentPageId(), PageId::InitRefIndex);
    show(PageId::PerfInit);
    press(R6);
    EXPECT_EQ(manager().currentPageId(), PageId::ThrustLimit);
}

} // namespace
