// A direct-to made in flight and left waiting for its EXEC, on the Seattle to Spokane company route flown
// in LNAV and VNAV at FL260 past Yakima. Whatever the fix (one far ahead beyond the next, one behind),
// the modification shows its first leg as the route shows it once executed, from where the aircraft is
// by then: on LEGS its course, its distance and the predictions at its fix; on the navigation display its
// line, from the aircraft.
#include "CompanyRouteFlight.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"
#include "core/plugin/PluginFrame.h"
#include "nd/NdDrawRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

namespace {

using VorlundQ8::NdDrawnElement;

constexpr float expandedAircraftX = 250.0f, expandedAircraftY = 93.5f;
// The gauges draw one frame in ten in the flights.
constexpr int flightFramesPerDraw = 10;

class DirectToModification : public testkit::LoadedPluginTest {
protected:
    std::string row(unsigned index) const {
        return testkit::cduRowText(scenario_->fms().page_manager_, index);
    }

    // The active route flown from RAVEN on, in LNAV and VNAV at FL260, established on J70.
    void flyTowardsRaven() {
        scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, flighttest::pastYakima());
        testkit::FlightScenario& s = *scenario_;
        std::string problem;
        ASSERT_TRUE(flighttest::loadCompanyRoute(s, problem, "FL260")) << problem;
        // On J70: direct to RAVEN, the fix ahead.
        flighttest::flyDirectInLnavAndVnav(s, "RAVEN");
        s.flyFor(60);
        ASSERT_NE(row(2).find("RAVEN"), std::string::npos) << s.screenText();
    }

    // The first line of LEGS: the leg's course and distance, then the fix with its predictions.
    struct FirstLeg {
        int courseDegrees = -1, distanceNm = -1;
        std::string fix;
    };
    FirstLeg firstLeg() const {
        FirstLeg leg;
        std::smatch match;
        const std::string label = row(1);
        if (std::regex_search(label, match, std::regex(R"(^\s*(\d{3})\x1c\s+(\d+)NM)"))) {
            leg.courseDegrees = std::stoi(match[1]);
            leg.distanceNm = std::stoi(match[2]);
        }
        leg.fix = row(2);
        return leg;
    }

    // The fix, its predicted altitude and its predicted speed: the aircraft burns fuel between the
    // modification's last pass and the EXEC, which may move the speed by its last digit.
    static void expectSamePredictions(const std::string& pending, const std::string& executed) {
        const std::regex line(R"(^(\S+)\s+(\.?\d+)/(.*)$)");
        std::smatch before, after;
        ASSERT_TRUE(std::regex_match(pending, before, line)) << pending;
        ASSERT_TRUE(std::regex_match(executed, after, line)) << executed;
        EXPECT_EQ(before[1], after[1]) << "the fix";
        EXPECT_EQ(before[3], after[3]) << "the altitude at the fix";
        EXPECT_NEAR(std::stod(before[2]), std::stod(after[2]), before.str(2)[0] == '.' ? 0.0015 : 1.5)
            << "the speed at the fix: " << pending << " | " << executed;
    }

    // One frame of the navigation display in MAP, expanded: whether the modification's line (white) starts
    // at the aircraft.
    bool modificationDrawnFromAircraft() {
        standin::setFramesPerDraw(1);
        scenario_->frame();
        VorlundQ8::NdDrawRecord record;
        scenario_->frame();
        standin::setFramesPerDraw(flightFramesPerDraw);
        for (const NdDrawnElement& element : record.elements())
            if (element.part == VorlundQ8::NdPart::Map && element.primitive != 0 &&
                element.vertices.size() == 2 && element.colour.red > 0.9f && element.colour.green > 0.9f &&
                element.colour.blue > 0.9f &&
                std::hypot(element.vertices[0].x - expandedAircraftX,
                           element.vertices[0].y - expandedAircraftY) < 3)
                return true;
        return false;
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
};

TEST_F(DirectToModification, ShowsItsFirstLegAsTheExecutedRouteWill) {
    flyTowardsRaven();
    if (HasFatalFailure())
        return;
    testkit::FlightScenario& s = *scenario_;
    standin::setInt("anim/64/switch", 2); // MAP
    standin::setInt("anim/65/switch", 2); // 40 NM
    for (const char* target : {"GEG", "YKM"}) {
        SCOPED_TRACE(target);
        s.type(target);
        s.press("LLSK1");
        if (s.screenText().find("SELECT DESIRED") != std::string::npos)
            s.press("LLSK1");
        ASSERT_NE(row(0).find("MOD"), std::string::npos) << s.screenText();
        // The crew takes its time: the aircraft flies on towards RAVEN meanwhile.
        s.flyFor(30);
        EXPECT_TRUE(modificationDrawnFromAircraft())
            << "the modification's line starts where the aircraft is";
        const FirstLeg pending = firstLeg();
        const std::string pendingScreen = s.screenText();
        s.routeChanged();
        s.press("exec");
        ASSERT_NE(row(0).find("ACT"), std::string::npos) << s.screenText();
        const FirstLeg executed = firstLeg();
        ASSERT_GE(executed.distanceNm, 0) << s.screenText();
        EXPECT_NEAR(pending.courseDegrees, executed.courseDegrees, 1) << pendingScreen << s.screenText();
        EXPECT_NEAR(pending.distanceNm, executed.distanceNm, 1) << pendingScreen << s.screenText();
        expectSamePredictions(pending.fix, executed.fix);
        s.flyFor(5);
    }
}

} // namespace
