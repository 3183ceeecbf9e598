// APPROACH REF: the landing weight and the VREFs for it, the destination runway, the flap and speed
// proposed from a VREF line and selected on FLAP/SPEED.
#include "PerfPagesFixture.h"

#include "perf/pages/PageText.h"

using namespace VorlundQ8;
using perfpagestest::degree;

namespace {

// Each test starts on APPROACH REF: SetUp runs the base fixture's setup first, then shows the
// page; vrefRows builds the rows a given weight should produce.
class PageApproachTest : public perfpagestest::PerfPagesTest {
protected:
    void SetUp() override {
        PerfPagesTest::SetUp();
        show(PageId::Approach);
    }
    // The VREF lines of a weight: flaps 20, 25 and 30 with their speeds.
    Rows vrefRows(double weightKg) {
        const REFSPEEDS speeds = performance().referenceSpeeds(weightKg);
        const float vrefs[3] = {speeds.vref20, speeds.vref25, speeds.vref30};
        Rows rows;
        for (int line = 0; line < 3; ++line)
            rows.push_back({formatText("             %d%s   %3.0fKT", 20 + 5 * line, degree,
                                       static_cast<double>(vrefs[line])),
                            "                      ww"});
        return rows;
    }
};

TEST_F(PageApproachTest, GoldenScreenWithTheSimulatorsWeight) {
    Rows golden = {
        {"      APPROACH REF", ""},
        {" GROSS WT   FLAPS   VREF", " wwwwwwww   wwwww   wwww"},
        {},
        {},
        {},
        {},
        {},
        {"              FLAP/SPEED", "              wwwwwwwwww"},
        {"                  --/---", ""},
        {},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"<INDEX       THRUST LIM>", ""},
    };
    const Rows vrefs = vrefRows(220000);
    // The VREF lines land on rows 2, 4 and 6 (2 + 2 * line), leaving the blank row between each
    // pair.
    for (int line = 0; line < 3; ++line)
        golden[static_cast<size_t>(2 + 2 * line)] = vrefs[static_cast<size_t>(line)];
    // With no entry, the page shows the simulator's 220000 kg as "220.0" in the 'w' style; an
    // entered weight turns 'W' in the next test.
    golden[2].text.replace(0, 5, "220.0");
    golden[2].style.replace(0, 5, "wwwww");
    EXPECT_TRUE(screenIs(golden));

    // With the sample route active: the destination runway's ident and length.
    activateSampleRoute();
    cduFrames(1);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 7).text, " KGEG21       FLAP/SPEED");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 7).style, "WwwwwwwWWWWWWWwwwwwwwwww");
    const testkit::CduStyledRow runway = testkit::cduStyledRow(manager(), 8);
    EXPECT_EQ(runway.text.substr(5), "FT3353M      --/---");
    EXPECT_EQ(runway.style.substr(0, 12), "WWWWWwwWWWWw");
    // The test accepts either 11001 or 11002 for the runway length, so only the rest of the row is
    // pinned exactly.
    EXPECT_TRUE(runway.text.substr(0, 5) == "11002" || runway.text.substr(0, 5) == "11001") << runway.text;
}

TEST_F(PageApproachTest, GrossWeightEntriesFixTheVrefs) {
    const struct {
        const char* entry;
        const char* message;
        double weightKg;
        const char* line; // line 1 left
        char style;       // of its characters
    } steps[] = {
        {"250", "", 250000, "250.0", 'W'},
        {"139.9", "INVALID ENTRY", 250000, "250.0", 'W'},
        {"300.1", "INVALID ENTRY", 250000, "250.0", 'W'},
        {"INF", "INVALID ENTRY", 250000, "250.0", 'W'},
        {"ABC", "INVALID ENTRY", 250000, "250.0", 'W'},
        {"140", "", 140000, "140.0", 'W'},
        {"DELETE", "", -1, "220.0", 'w'},
    };
    // A refused entry stays in the scratchpad and keeps the last good weight. "139.9" and "300.1"
    // fall just outside the accepted range, while "140" inside it is kept. DELETE sets the weight
    // to -1 and the line falls back to 220.0 in 'w'.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        enter(step.entry, L1);
        EXPECT_EQ(takeMessage(), step.message);
        EXPECT_EQ(manager().scratchpad(), std::string(step.message).empty() ? "" : step.entry);
        EXPECT_EQ(performance().approachGrossWeightKg(), step.weightKg);
        const testkit::CduStyledRow line = testkit::cduStyledRow(manager(), 2);
        EXPECT_EQ(line.text.substr(0, 5), step.line);
        EXPECT_EQ(line.style.substr(0, 5), std::string(5, step.style));
        // After DELETE the VREFs are checked against the 220000 kg default. Only the text from
        // column 13 on is compared, the flap and speed part.
        const Rows vrefs = vrefRows(step.weightKg > 0 ? step.weightKg : 220000);
        EXPECT_EQ(line.text.substr(13), vrefs[0].text.substr(13));
    }
}

// A VREF line puts its flap and speed into an empty scratchpad; FLAP/SPEED selects and publishes
// them. DELETE forgets the page's selection and leaves the published values.
TEST_F(PageApproachTest, FlapAndSpeedProposedAndSelected) {
    // For example, a vref30 of 145 gives the proposal "30/145"; substr(3) then yields the speed on
    // its own.
    const REFSPEEDS speeds = performance().referenceSpeeds(220000);
    const std::string proposal = formatText("30/%.0f", static_cast<double>(speeds.vref30));
    pilot().clearScratchpad();
    // R3 is the flaps-30 VREF line; with the scratchpad empty it copies the proposal there.
    press(R3);
    EXPECT_EQ(manager().scratchpad(), proposal);
    press(R1); // a full scratchpad stays
    EXPECT_EQ(manager().scratchpad(), proposal);
    // R4 takes the scratchpad as the FLAP/SPEED selection, clears the scratchpad and publishes
    // both values.
    press(R4);
    EXPECT_EQ(manager().scratchpad(), "");
    EXPECT_EQ(publishedInt("landing_flap"), 30);
    EXPECT_EQ(published("vref"), std::stof(proposal.substr(3)));
    EXPECT_EQ(row(8).substr(18), proposal);

    // Each refused entry leaves the published flap and VREF as they were. These cases are flap 15,
    // speeds 90 and 300, a NAN speed, and a missing speed. 91 and 299 are accepted, marking the
    // edges of the speed range.
    const struct {
        const char* entry;
        const char* message;
        int flap;
        float speedKt;
    } steps[] = {
        {"15/140", "INVALID ENTRY", 30, std::stof(proposal.substr(3))},
        {"30/300", "INVALID ENTRY", 30, std::stof(proposal.substr(3))},
        {"30/90", "INVALID ENTRY", 30, std::stof(proposal.substr(3))},
        {"30/NAN", "INVALID ENTRY", 30, std::stof(proposal.substr(3))},
        {"30", "INVALID ENTRY", 30, std::stof(proposal.substr(3))},
        {"30/299", "", 30, 299},
        {"25/91", "", 25, 91},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        enter(step.entry, R4);
        EXPECT_EQ(takeMessage(), step.message);
        EXPECT_EQ(publishedInt("landing_flap"), step.flap);
        EXPECT_EQ(published("vref"), step.speedKt);
        EXPECT_EQ(performance().landingVrefKt(), step.speedKt);
    }
    EXPECT_EQ(row(8).substr(18), " 25/91");
    // DELETE clears only the page's selection; the published 25/91 stays.
    enter("DELETE", R4);
    EXPECT_EQ(row(8).substr(18), "--/---");
    EXPECT_EQ(publishedInt("landing_flap"), 25);
    EXPECT_EQ(published("vref"), 91.0f);

    // L6 goes to INIT/REF INDEX and R6 to THRUST LIM.
    press(L6);
    EXPECT_EQ(manager().currentPageId(), PageId::InitRefIndex);
    show(PageId::Approach);
    press(R6);
    EXPECT_EQ(manager().currentPageId(), PageId::ThrustLimit);
}

} // namespace
