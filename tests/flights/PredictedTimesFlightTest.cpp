// The times of day the CDU predicts on an airborne start on the Seattle to Spokane company route, as a
// crew sees them: the route activated and executed, a direct-to RAVEN executed a moment later (before
// or after the guidance's first four-second cycle), PERF INIT filled. PROGRESS, ALTN and the HOLD page
// must give times from the simulator's clock, the same whatever the order of the edits, and a hold
// built at RAVEN must show one fix time before and after its EXEC.
#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"

#include "standin/Control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <utility>

namespace {

// South-west of Ellensburg at FL260, flying 046 at 280 kt.
testkit::FlightStart eastOfTheCascades() {
    return {46.62, -120.31, 26000.0, 46.0, 280.0};
}

// Minutes from now to the time of day HHMM shown at the end of `row`, across midnight; none when the
// row shows no time.
std::optional<double> minutesAhead(const std::string& row, const std::string& ident) {
    std::smatch match;
    if (!std::regex_search(row, match, std::regex(ident + R"(.*\b(\d\d)(\d\d)Z)")))
        return std::nullopt;
    const double shownMinutes = std::stoi(match[1]) * 60.0 + std::stoi(match[2]);
    const double nowMinutes = standin::getFloat("sim/time/zulu_time_sec") / 60.0;
    return std::fmod(shownMinutes - std::floor(nowMinutes) + 24 * 60, 24 * 60);
}

class PredictedTimesFlight : public testkit::LoadedPluginTest {
protected:
    testkit::FlightScenario& scenario() { return *scenario_; }
    std::string row(unsigned index) const {
        return testkit::cduRowText(scenario_->fms().page_manager_, index);
    }

    // RTE: the company route, ACTIVATE, EXEC; then, `delaySeconds` of the plugin's time after that
    // EXEC, LEGS: RAVEN on line 1 and EXEC; then PERF INIT. The seconds between the two EXECs.
    double activateThenDirectToRaven(double delaySeconds) {
        scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, eastOfTheCascades());
        testkit::FlightScenario& s = *scenario_;
        s.press("rte");
        s.type("KSEAKGEG");
        s.press("RLSK3");
        EXPECT_TRUE(s.pressLineShowing("ACTIVATE>")) << s.screenText();
        s.press("exec");
        const double activated = s.simulator().elapsedSeconds();
        EXPECT_EQ(s.fms().activeRoute().companyRouteName(), "KSEAKGEG") << s.screenText();
        waitSeconds(activated + delaySeconds - s.simulator().elapsedSeconds());
        s.press("legs");
        s.type("RAVEN");
        s.press("LLSK1");
        s.press("exec");
        const double betweenExecs = s.simulator().elapsedSeconds() - activated;
        EXPECT_EQ(s.fms().activeRoute().activeWaypoint()->id(), "RAVEN") << s.screenText();

        s.press("rte");
        EXPECT_TRUE(s.pressLineShowing("PERF INIT>")) << s.screenText();
        for (const auto& [text, key] :
             {std::pair{"140", "LLSK3"}, {"5.2", "LLSK4"}, {"80", "RLSK2"}, {"FL260", "RLSK1"}}) {
            s.type(text);
            s.press(key);
        }
        EXPECT_TRUE(s.fms().performance_.predictionsValid(s.fms().page_manager_.activeRouteOrNull()))
            << s.screenText();
        waitSeconds(1.0);
        return betweenExecs;
    }
    // Frames for `seconds` of the plugin's time; the CDU's screen is written again on the last.
    void waitSeconds(double seconds) {
        const double until = scenario_->simulator().elapsedSeconds() + seconds;
        while (scenario_->simulator().elapsedSeconds() < until)
            scenario_->frame();
        scenario_->press("clear");
    }
    // Minutes ahead of the clock of the time on PROGRESS's line showing `ident`.
    std::optional<double> progressMinutes(const std::string& ident) {
        scenario_->press("prog");
        for (unsigned line = 1; line <= 3; ++line)
            if (row(2 * line).rfind(ident, 0) == 0)
                return minutesAhead(row(2 * line), ident);
        ADD_FAILURE() << "PROGRESS shows no " << ident << ":\n" << scenario_->screenText();
        return std::nullopt;
    }
    // The HOLD page's FIX ETA, minutes ahead of the clock.
    std::optional<double> holdFixMinutes() {
        EXPECT_NE(row(3).find("FIX ETA"), std::string::npos) << scenario_->screenText();
        return minutesAhead(row(4), "");
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
};

// RAVEN lies some 56 NM ahead: ten to fifteen minutes at 280 kt, whatever moment the direct-to came.
TEST_F(PredictedTimesFlight, TimesOfDayFollowTheClockWhateverTheOrderOfTheEdits) {
    std::optional<double> ravenBeforeCycle;
    for (const double delaySeconds : {1.0, 6.0}) {
        SCOPED_TRACE(delaySeconds);
        const double betweenExecs = activateThenDirectToRaven(delaySeconds);
        // The guidance's first four-second cycle comes 4 s after the activation.
        ASSERT_EQ(betweenExecs < 4.0, delaySeconds < 4.0) << betweenExecs;

        const std::optional<double> raven = progressMinutes("RAVEN");
        ASSERT_TRUE(raven.has_value()) << scenario().screenText();
        EXPECT_GT(*raven, 8.0) << scenario().screenText();
        EXPECT_LT(*raven, 16.0) << scenario().screenText();
        const std::optional<double> destination = progressMinutes("KGEG");
        ASSERT_TRUE(destination.has_value()) << scenario().screenText();
        EXPECT_GT(*destination, *raven) << scenario().screenText();
        EXPECT_LT(*destination, 60.0) << scenario().screenText();

        // The alternates' times run on from the route's; the list is made on the four-second cycle.
        waitSeconds(5.0);
        scenario().press("altn");
        const std::string alternate = row(2);
        const std::optional<double> alternateMinutes = minutesAhead(alternate, "");
        ASSERT_TRUE(alternateMinutes.has_value()) << scenario().screenText();
        EXPECT_GT(*alternateMinutes, *destination - 1) << scenario().screenText();
        EXPECT_LT(*alternateMinutes, 120.0) << scenario().screenText();

        // The arrival's hold at GEG lies beyond RAVEN.
        scenario().press("hold");
        const std::optional<double> hold = holdFixMinutes();
        ASSERT_TRUE(hold.has_value()) << scenario().screenText();
        EXPECT_GT(*hold, *raven) << scenario().screenText();
        EXPECT_LT(*hold, *destination) << scenario().screenText();

        if (ravenBeforeCycle)
            EXPECT_NEAR(*raven, *ravenBeforeCycle, 1.5) << "the same flight, edited a few seconds apart";
        else
            ravenBeforeCycle = raven;
        scenario_.reset();
    }
}

// A hold at RAVEN: its fix time is RAVEN's, on the modification as after EXEC.
TEST_F(PredictedTimesFlight, AHoldsFixTimeIsTheSameBeforeAndAfterExec) {
    activateThenDirectToRaven(6.0);
    testkit::FlightScenario& s = scenario();
    const std::optional<double> raven = progressMinutes("RAVEN");
    ASSERT_TRUE(raven.has_value()) << s.screenText();

    s.press("hold");
    ASSERT_TRUE(s.pressLineShowing("<NEXT HOLD")) << s.screenText();
    s.press("LLSK1"); // copies RAVEN, the active waypoint
    ASSERT_NE(row(13).find("RAVEN"), std::string::npos) << s.screenText();
    s.press("LLSK6");
    ASSERT_NE(row(0).find("MOD RTE 1 HOLD"), std::string::npos) << s.screenText();
    ASSERT_NE(row(2).find("RAVEN"), std::string::npos) << s.screenText();
    const std::optional<double> modified = holdFixMinutes();
    s.press("exec");
    waitSeconds(1.0);
    ASSERT_NE(row(0).find("ACT RTE 1 HOLD"), std::string::npos) << s.screenText();
    const std::optional<double> executed = holdFixMinutes();
    ASSERT_TRUE(modified.has_value() && executed.has_value()) << s.screenText();
    EXPECT_NEAR(*modified, *executed, 1.0);
    EXPECT_NEAR(*executed, *raven, 1.0) << "the hold is entered at its fix";
}

} // namespace
