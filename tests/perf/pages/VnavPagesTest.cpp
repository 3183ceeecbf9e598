// The CLB, CRZ and DES pages: their screens before and with predictions on the sample route, the
// shared speed and speed-restriction entries, the transition altitude and level, ECON/LRC, CLB DIR,
// DES NOW and DES DIR, and the pause at the top of descent.
#include "PerfPagesFixture.h"

#include "core/FMS.h"
#include "perf/Airspeeds.h"
#include "perf/pages/PageText.h"

using namespace VorlundQ8;
using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;

namespace {

class VnavPagesTest : public perfpagestest::PerfPagesTest {
protected:
    // The sample route active, PERF INIT entered (FL280, which the sample route reaches) and the FMS
    // run until the predictions are there.
    FlightRoute& predict() {
        FlightRoute& route = activateSampleRoute();
        setPerfInit(28000);
        frames(3);
        EXPECT_FALSE(performance().predictionPassFailed()) << manager().currentMessage();
        // The sample's navigation data are out of date: the FMS said so on its first frame.
        while (manager().hasMessages())
            manager().popMessage();
        return route;
    }
    // The title row: `title` centred and the page number of 3.
    static testkit::CduStyledRow titleRow(const std::string& title, int page) {
        std::string text(24, ' ');
        text.replace(static_cast<size_t>(12 - static_cast<int>(title.size()) / 2), title.size(), title);
        text.replace(20, 4, " " + std::to_string(page) + "/3");
        return {text, "                    wwww"};
    }
    static std::string threeDigits(double value) { return formatText("%03d", truncated(value)); }
};

TEST_F(VnavPagesTest, ClimbPageBeforeAndWithPredictions) {
    show(PageId::Climb);
    Rows golden = {
        titleRow("ACT ECON CLB", 1),
        {" CRZ ALT", " wwwwwww"},
        {},
        {" ECON SPD", " wwwwwwww"},
        {},
        {" SPD TRANS     TRANS ALT", " wwwwwwwww     wwwwwwwww"},
        {},
        {" SPD RESTR     MAX ANGLE", " wwwwwwwww     wwwwwwwww"},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {},
        {},
        {"                CLB DIR>", ""},
    };
    EXPECT_TRUE(screenIs(golden));

    predict();
    show(PageId::Climb);
    const FMSPerformance& p = performance();
    // On the ground below the speed transition: the climb target (V2 + 15, or a constraint below it)
    // stands below the econ speed, which shows white.
    const double target = p.climbTargetSpeed(activeRoute());
    ASSERT_LT(target, p.predictedEconClimbSpeedKt());
    ASSERT_FALSE(p.climbSpeedIsMach());
    golden[0] = titleRow(formatText("ACT %3dKT CLB", truncated(target)), 1);
    golden[2] = {"FL280", ""};
    golden[4] = {formatText("%3d/.", truncated(p.predictedEconClimbSpeedKt())) +
                     threeDigits(p.predictedEconClimbMach() * 1000.0),
                 ""};
    golden[6] = {"250/10000          18000", ""};
    golden[8] = {formatText("---/-----            %3d", truncated(p.maxAngleClimbSpeed())), ""};
    golden[10] = {"<LRC", ""};
    // The first constraint up to the top of climb, with its predicted speed and its altitude.
    const FlightRoute& route = route1();
    const Corvane::Navigation::Waypoint* constrained = nullptr;
    for (unsigned i = route.activeWaypointIndex();
         i <= route.verticalPoint(VerticalPointKind::TopOfClimb).index && !constrained; ++i)
        if (route.waypoints()[i].restriction().altitude_restriction1_ft_.m_rep > 0 ||
            route.waypoints()[i].restriction().speed_restriction_kts_.m_rep > 0)
            constrained = &route.waypoints()[i];
    ASSERT_NE(constrained, nullptr);
    const std::string at = "AT " + constrained->id();
    golden[1].text = " CRZ ALT" + std::string(16 - at.size(), ' ') + at;
    golden[1].style = " wwwwwww" + std::string(8, ' ') + std::string(8, 'w');
    const bool held = p.flapLimitedClimbSpeed(p.pilotAltitudeFt()) > target;
    const double altitude = constrained->restriction().altitude_restriction1_ft_.m_rep > 0
                                ? constrained->restriction().altitude_restriction1_ft_.m_rep
                                : constrained->estimated().altitude_ft_.m_rep;
    golden[2].text =
        "FL280" + std::string(10, ' ') +
        formatText("%3d/%5d", truncated(constrained->estimated().speed_kts_.m_rep), truncated(altitude));
    golden[2].style = std::string(15, ' ') + (held ? "MMM" : "WWW");
    EXPECT_TRUE(screenIs(golden));
}

// The speed entry of the three pages, here on CLB in the climb: state, scratchpad and title after each.
TEST_F(VnavPagesTest, SpeedEntries) {
    predict();
    performanceState().setVnavPhase(VnavPhase::Climb);
    performance().openMcpSpeedWindow(250, false);
    show(PageId::Climb);
    const struct {
        const char* entry;
        const char* message;
        const char* scratchpad;
        bool intervention;
        int speedKt;
        float mach;
        const char* title;
    } steps[] = {
        {"320", "", "", true, 320, 0, "ACT 320 KTS CLB"},
        // DEL returns to the econ speed and stays in the scratchpad.
        {"DELETE", "", "DELETE", false, 320, 0, nullptr},
        // A Mach typed is the Mach selected and shown, whatever governs the econ climb.
        {"/.84", "", "", true, 0, 0.84f, "ACT M.840 CLB"},
        {"/.96", "INVALID ENTRY", "", true, 0, 0.84f, "ACT M.840 CLB"},
        {".84", "INVALID ENTRY", "", true, 0, 0.84f, "ACT M.840 CLB"},
        {"99", "INVALID ENTRY", "", true, 0, 0.84f, "ACT M.840 CLB"},
        {"399.9", "INVALID ENTRY", "", true, 0, 0.84f, "ACT M.840 CLB"},
        {"250.7", "", "", true, 250, 0, "ACT 250 KTS CLB"},
        {"/NAN", "INVALID ENTRY", "/NAN", true, 250, 0, "ACT 250 KTS CLB"},
        {"ABC", "INVALID ENTRY", "ABC", true, 250, 0, "ACT 250 KTS CLB"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        enter(step.entry, L2);
        EXPECT_EQ(takeMessage(), step.message);
        EXPECT_EQ(manager().scratchpad(), step.scratchpad);
        const SpeedIntervention intervention = performance().speedIntervention();
        EXPECT_EQ(intervention.cduSpeedSelected, step.intervention);
        EXPECT_FALSE(intervention.mcpSpeedWindowOpen);
        EXPECT_EQ(intervention.selectedSpeedKt, step.speedKt);
        EXPECT_EQ(intervention.selectedMach, step.mach);
        if (step.title != nullptr)
            EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow(step.title, 1)));
        else
            EXPECT_EQ(row(0).find("KTS"), std::string::npos);
    }
    // The selected speed in magenta on ECON SPD.
    EXPECT_EQ(testkit::cduStyledRow(manager(), 4).text.substr(0, 3), "250");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 4).style.substr(0, 3), "MMM");
}

// The speed restriction of CLB and DES: stored only below the cruise altitude, shown in the FL form
// above the transition altitude (CLB) or level (DES).
TEST_F(VnavPagesTest, SpeedRestrictionEntries) {
    activateSampleRoute();
    show(PageId::Climb);
    enter("240/8000", L4);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY") << "no cruise altitude";
    predict();
    fms_->performance_.setTransitionLevel(5000);
    const struct {
        PageId page;
        const char* entry;
        const char* message;
        double altitudeFt;
        double speedKt;
        const char* line;
    } steps[] = {
        {PageId::Climb, "240/8000", "", 8000, 240, "240/ 8000"},
        {PageId::Climb, "400/8000", "INVALID ENTRY", 8000, 240, "240/ 8000"},
        {PageId::Climb, "240/30000", "INVALID ENTRY", 8000, 240, "240/ 8000"},
        {PageId::Climb, "240/-5", "INVALID ENTRY", 8000, 240, "240/ 8000"},
        {PageId::Climb, "240", "INVALID ENTRY", 8000, 240, "240/ 8000"},
        {PageId::Climb, "230/20000", "", 20000, 230, "230/FL200"},
        {PageId::Climb, "DELETE", "", -1, -1, "---/-----"},
        {PageId::Descent, "250/8000", "", 8000, 250, "250/FL 80"},
        {PageId::Descent, "DELETE", "", -1, -1, "---/-----"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        show(step.page);
        enter(step.entry, L4);
        EXPECT_EQ(takeMessage(), step.message);
        EXPECT_EQ(manager().scratchpad(), std::string(step.message).empty() ? "" : step.entry);
        EXPECT_EQ(performance().speedLimits().restriction_alt_ft, step.altitudeFt);
        EXPECT_EQ(performance().speedLimits().restriction_kt, step.speedKt);
        EXPECT_EQ(row(8).substr(0, 9), step.line);
    }
}

TEST_F(VnavPagesTest, ClimbKeys) {
    predict();
    show(PageId::Climb);
    // TRANS ALT
    enter("45000", R3);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    enter("0", R3);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    enter("17000", R3);
    EXPECT_EQ(published("trans_alt"), 17000.0f);
    EXPECT_EQ(row(6).substr(19), "17000");
    // CRZ ALT by the PERF INIT rules.
    enter("ABC", L1);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    enter("FL300", L1);
    EXPECT_EQ(performance().cruiseAltitudeFt(), 30000);
    EXPECT_EQ(row(2).substr(0, 5), "FL300");
    // ECON / LRC, and a selected speed that L5 only cancels.
    press(L5);
    EXPECT_EQ(performance().costIndex(), 1);
    EXPECT_EQ(performance().costIndexKeptForEcon(), 100);
    EXPECT_EQ(row(10).substr(0, 5), "<ECON");
    press(R4);
    EXPECT_TRUE(performance().speedIntervention().cduSpeedSelected);
    EXPECT_EQ(performance().speedIntervention().selectedSpeedKt,
              truncated(performance().maxAngleClimbSpeed()));
    press(L5);
    EXPECT_FALSE(performance().speedIntervention().cduSpeedSelected);
    EXPECT_EQ(performance().costIndex(), 1);
    press(L5);
    EXPECT_EQ(performance().costIndex(), 100);
    EXPECT_EQ(row(10).substr(0, 5), "<LRC ");
    // CLB DIR to an MCP altitude above the cruise altitude raises it.
    standin::setFloat("Orlavex/ap/alt_act", 33000);
    press(R6);
    EXPECT_EQ(performance().cruiseAltitudeFt(), 33000);

    press(NextPage);
    EXPECT_EQ(manager().currentPageId(), PageId::Cruise);
    press(NextPage);
    EXPECT_EQ(manager().currentPageId(), PageId::Descent);
    press(NextPage);
    EXPECT_EQ(manager().currentPageId(), PageId::Climb);
    press(PrevPage);
    EXPECT_EQ(manager().currentPageId(), PageId::Descent);
    press(PrevPage);
    EXPECT_EQ(manager().currentPageId(), PageId::Cruise);
    press(PrevPage);
    EXPECT_EQ(manager().currentPageId(), PageId::Climb);
}

// The crew's TRANS ALT and TRANS LVL stand through the frames and the phases until the route gets a
// new destination (its transition level) or origin (its transition altitude).
TEST_F(VnavPagesTest, TransitionEntriesStandUntilANewAirport) {
    predict();
    show(PageId::Climb);
    enter("17000", R3);
    show(PageId::Descent);
    enter("120", R3);
    for (const VnavPhase phase : {VnavPhase::Climb, VnavPhase::ClimbAbove10000, VnavPhase::Cruise}) {
        performanceState().setVnavPhase(phase);
        frames(3);
        EXPECT_EQ(published("trans_alt"), 17000.0f) << static_cast<int>(phase);
        EXPECT_EQ(published("trans_level"), 12000.0f) << static_cast<int>(phase);
    }
    // Back on the ground before the route changes, where no phase moves on.
    performanceState().setVnavPhase(VnavPhase::Takeoff);
    show(PageId::Route);
    enter("KPDX", R1);
    manager().pressExec();
    frames(3);
    EXPECT_EQ(published("trans_alt"), 17000.0f) << "the same origin";
    EXPECT_EQ(published("trans_level"), 18000.0f) << "Portland's FL180";
    show(PageId::Climb);
    enter("16000", R3);
    show(PageId::Route);
    enter("KBFI", L1);
    manager().pressExec();
    frames(3);
    EXPECT_EQ(published("trans_alt"), 18000.0f) << "Boeing Field's";
}

TEST_F(VnavPagesTest, CruisePage) {
    show(PageId::Cruise);
    Rows golden = {
        titleRow("CRZ", 2),
        {" CRZ ALT", " wwwwwww"},
        {},
        {" ECON SPD", " wwwwwwww"},
        {},
        {" N1               ETA/FUEL", " ww               wwwwwwww"},
        {},
        {" STEP         OPT    MAX", " wwww         www    www"},
        {"ICAO", ""},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {},
        {},
        {"                    LRC>", ""},
    };
    golden[5] = {" N1             ETA/FUEL", " ww             wwwwwwww"};
    EXPECT_TRUE(screenIs(golden));

    predict();
    const FMSPerformance& p = performance();
    const Corvane::Navigation::Airport& destination = *route1().destination();
    performanceState().setStepClimb(120.4, 13.5);
    show(PageId::Cruise);
    golden[1] = {" CRZ ALT         STEP TO", " wwwwwww         wwwwwww"};
    golden[2] = {"FL280              FL320", ""};
    golden[3] = {" ECON SPD             AT", " wwwwwwww             ww"};
    golden[4] = {"." + threeDigits(p.cruiseMach(activeRoute()) * 1000.0) + "         1330Z/120NM",
                 "                      ww"};
    golden[5] = {" N1        KGEG ETA/FUEL", " ww        wwww wwwwwwww"};
    golden[6] = {
        formatText("%4.1f%%", static_cast<double>(p.cruiseData(28000, 220000).n1_pct)) + "         " +
            timeOfDay(destination.estimated().overfly_time_.m_rep) + "Z/" +
            formatText("%04.1f",
                       (p.takeoffFuelKg() - destination.estimated().cummulative_fuel_consumed_.m_rep) / 1000),
        ""};
    golden[8] = {"ICAO        FL" + threeDigits(p.optimumAltitude(220000) / 100) + "  FL" +
                     threeDigits(p.maximumAltitude(220000) / 100),
                 ""};
    EXPECT_TRUE(screenIs(golden));

    // The step: due within half a mile, or none.
    performanceState().setStepClimb(0.3, 13.5);
    cduFrames(1);
    EXPECT_EQ(row(4).substr(14), "       NOW");
    performanceState().setStepClimb(-1, 13.5);
    cduFrames(1);
    EXPECT_EQ(row(1).substr(8), std::string(16, ' '));
    EXPECT_EQ(row(2).substr(5), std::string(19, ' '));
    EXPECT_EQ(row(4).substr(4), std::string(20, ' '));

    // What the tables cannot give is shown as dashes: N1 above the heaviest weight's ceiling, N1,
    // MAX and OPT for a weight that is not a number.
    performance().setCruiseAltitude(45000);
    cduFrames(1);
    EXPECT_EQ(row(6).substr(0, 5), "--.-%");
    standin::setFloat("sim/flightmodel/weight/m_total", std::nanf(""));
    cduFrames(1);
    EXPECT_EQ(row(8).substr(12), "FL---  FL---");

    // Titles by phase, speed selection and LRC.
    performance().setCruiseAltitude(28000);
    performanceState().setVnavPhase(VnavPhase::Cruise);
    cduFrames(1);
    EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow("ACT ECON CRZ", 2)));
    press(R6);
    EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow("ACT LRC CRZ", 2)));
    EXPECT_EQ(row(12).substr(19), "ECON>");
    performanceState().setVnavPhase(VnavPhase::CruiseClimb);
    cduFrames(1);
    EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow("ACT LRC CRZ CLB", 2)));
    enter("300", L2);
    EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow("ACT 300 KTS CRZ CLB", 2)));
    press(R6); // also with a selected speed
    EXPECT_EQ(performance().costIndex(), 100);
    // A failed prediction pass hides the predicted lines.
    performanceState().setPredictionPassFailed(true);
    show(PageId::Cruise);
    EXPECT_EQ(row(6), std::string(24, ' '));
    EXPECT_EQ(row(5).substr(11), "KGEG ETA/FUEL");
}

// CRZ's ECON SPD names the cruise speed the predictions fly: their Mach above the climb crossover, or,
// where a calibrated airspeed governs the cruise (at or below the crossover, below 10000 ft at 250 kt),
// that speed's Mach at the cruise altitude.
TEST_F(VnavPagesTest, TheCruiseSpeedShownIsTheSpeedFlown) {
    for (const double cruiseFt : {28000.0, 9000.0}) {
        SCOPED_TRACE(cruiseFt);
        activateSampleRoute();
        setPerfInit(cruiseFt);
        setAirborne(true);
        setAltitude(static_cast<float>(cruiseFt));
        frames(3);
        FMSPerformance& p = performance();
        performanceState().setVnavPhase(VnavPhase::Cruise);
        show(PageId::Cruise);
        ASSERT_EQ(row(4)[0], '.') << row(4);
        const double shownMach = std::stoi(row(4).substr(1, 3)) / 1000.0;
        const auto altitude = static_cast<float>(cruiseFt);
        const double cruiseMach =
            calibratedToTrueAirspeed(altitude, static_cast<float>(p.cruiseSpeed(activeRoute()))) /
            machToAirspeeds(altitude, 1.0f);
        EXPECT_NEAR(shownMach, cruiseMach, 0.0015) << row(4);
        route1().clear();
    }
}

TEST_F(VnavPagesTest, DescentPage) {
    activateSampleRoute();
    show(PageId::Descent);
    Rows golden = {
        {},
        {" E/D AT", " wwwwww"},
        {},
        {" ECON SPD", " wwwwwwww"},
        {},
        {" SPD TRANS", " wwwwwwwww"},
        {},
        {" SPD RESTR", " wwwwwwwww"},
        {},
        {"------------------------", "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"               FORECAST>", ""},
        {},
        {},
    };
    EXPECT_TRUE(screenIs(golden)) << "before predictions: no title, no page number";

    predict();
    fms_->performance_.setTransitionLevel(18000);
    show(PageId::Descent);
    const FMSPerformance& p = performance();
    ASSERT_FALSE(p.descentSpeedIsMach());
    golden[0] = titleRow("240KT DES", 3);
    golden[2] = {" 2376 KGEG21", ""};
    golden[4] = {formatText("%3d/.", truncated(p.predictedEconDescentSpeedKt())) +
                     threeDigits(p.predictedEconDescentMach() * 1000.0),
                 ""};
    golden[6] = {"250/10000", ""};
    golden[8] = {"---/-----", ""};
    golden[10] = {"<PAUSE T/D     FORECAST>", "wwwwwwwwwwww"};
    golden[12] = {"                DES NOW>", ""};
    EXPECT_TRUE(screenIs(golden));

    // Above the speed transition the econ speed, in magenta while nothing holds it down.
    setAltitude(30000);
    cduFrames(1);
    EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow("ECON DES", 3)));

    // The transition level is stored, not shown.
    enter("450", R3);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    EXPECT_EQ(manager().scratchpad(), "450");
    enter("0", R3);
    EXPECT_EQ(takeMessage(), "INVALID ENTRY");
    enter("180", R3);
    EXPECT_EQ(published("trans_level"), 18000.0f);

    // The pause at the top of descent.
    press(L5);
    EXPECT_FALSE(fms_->pause_at_td_off_);
    EXPECT_EQ(testkit::cduStyledRow(manager(), 10).text.substr(0, 12), "<PAUSE ARMED");
    EXPECT_EQ(testkit::cduStyledRow(manager(), 10).style.substr(0, 12), "WWWWWWWWWWWW");
    press(L5);
    EXPECT_TRUE(fms_->pause_at_td_off_);
    EXPECT_EQ(row(10).substr(0, 12), "<PAUSE T/D  ");

    // DES NOW does nothing on the ground: the descent phase would end the flight there and then.
    press(R6);
    EXPECT_EQ(p.vnavPhase(), VnavPhase::Takeoff);
    setAirborne(true);
    performanceState().setVnavPhase(VnavPhase::Cruise);
    press(R6);
    EXPECT_EQ(p.vnavPhase(), VnavPhase::Descent);
    EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow("ACT ECON DES", 3)));
    EXPECT_EQ(row(12).substr(16), "DES DIR>");

    // DES DIR deletes the first AT or AT OR ABOVE constraint above the MCP altitude.
    FlightRoute& route = route1();
    const Corvane::Navigation::Waypoint* constrained = nullptr;
    for (unsigned i = route.activeWaypointIndex(); i <= static_cast<unsigned>(route.destinationIndex());
         ++i) {
        const auto& restriction = route.waypoints()[i].restriction();
        if (!constrained && restriction.altitude_restriction1_ft_.m_rep > 3000 &&
            (restriction.altitude_restriction_type_ == AltitudeRestriction::At ||
             restriction.altitude_restriction_type_ == AltitudeRestriction::AtOrAbove))
            constrained = &route.waypoints()[i];
    }
    ASSERT_NE(constrained, nullptr) << "the sample arrival has a constraint to delete";
    standin::setFloat("Orlavex/ap/alt_act", 3000);
    press(R6);
    EXPECT_EQ(constrained->restriction().altitude_restriction1_ft_.m_rep, 0);
    EXPECT_EQ(p.vnavPhase(), VnavPhase::Descent);

    // Below the speed transition the title names the target flown: 240 kt, or less where the active
    // waypoint's predicted speed holds it lower (the destination's 190 kt on the approach).
    setAltitude(8000);
    for (const auto& [predictedKt, title] : {std::pair{250.0, "ACT 240KT DES"}, {190.0, "ACT 190KT DES"}}) {
        route.setPredictedSpeed(route.activeWaypointIndex(), units::Knots(predictedKt));
        cduFrames(1);
        EXPECT_TRUE(testkit::rowMatches(manager(), 0, titleRow(title, 3))) << row(0);
        EXPECT_EQ(p.descentTargetSpeed(activeRoute()), std::min(predictedKt, 240.0));
    }

    press(R5);
    EXPECT_EQ(manager().currentPageId(), PageId::WindForecast);
}

} // namespace
