// The navigation display's pictures against its drawing rules (NdDrawingRules.h), in each of its modes
// at every range, expanded and centred, in three states of the aircraft as a crew meets them: parked at
// the gate with no route; parked with the company route KSEAKGEG active and PERF INIT, THRUST LIM and
// TAKEOFF REF filled; in flight on that route south-west of Ellensburg at FL260 with LNAV and VNAV and
// their predictions, in a crosswind. One test per state and mode, so that they run side by side.
#include "NdDrawingRules.h"
#include "CompanyRouteFlight.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/ContactSheet.h"
#include "tests/kit/GraphicsTest.h"
#include "tests/kit/SamplePlugin.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"
#include "core/plugin/PluginFrame.h"
#include "nav/LnavSequencer.h"
#include "nd/openGLND.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

namespace {

using flighttest::NdAircraftTruth;
using flighttest::NdDrawingRules;
using flighttest::NdPictureCase;
using VorlundQ8::NdMode;

enum class State { Parked, Prepared, Airborne };

const char* stateName(State state) {
    switch (state) {
    case State::Parked:
        return "parked";
    case State::Prepared:
        return "prepared";
    case State::Airborne:
        return "airborne";
    }
    return "?";
}

constexpr double rangesNm[] = {10, 20, 40, 80, 160, 320, 640};

class NdDrawingRulesTest : public testkit::LoadedPluginTest,
                           public ::testing::WithParamInterface<std::tuple<State, NdMode>> {
protected:
    testkit::FlightScenario& scenario() { return *scenario_; }

    void prepare(State state) {
        testkit::FlightStart start;
        if (state == State::Airborne) {
            // South-west of Ellensburg on J70 at FL260, heading 046 at 280 kt, the wind across from the left.
            start = {46.62, -120.31, 26000.0, 46.0, 280.0};
            start.windFromTrueDegrees = 330;
            start.windKt = 40;
        } else {
            start.parkedAtGate = true;
        }
        scenario_ = std::make_unique<testkit::FlightScenario>(aircraft_, start);
        testkit::FlightScenario& s = scenario();
        s.flyFor(2);
        if (state == State::Parked)
            return;
        std::string problem;
        ASSERT_TRUE(flighttest::loadCompanyRoute(s, problem, "FL260")) << problem;
        if (state == State::Prepared) {
            s.press("RLSK6"); // THRUST LIM: full take-off thrust
            s.press("LLSK2");
            s.press("RLSK6"); // TAKEOFF REF: flaps 15, the CG, the V-speeds as proposed
            s.type("15");
            s.press("LLSK1");
            s.press("LLSK5");
            for (const char* speed : {"RLSK1", "RLSK2", "RLSK3"})
                s.press(speed);
            ASSERT_GT(s.fms().performance_.v2Kt(), 100.0f) << s.screenText();
            s.press("legs");
            // A few frames for the predictions (the flight model stays paused: parked, time does not run).
            for (int frame = 0; frame < 10; ++frame)
                s.frame();
            return;
        }
        // On J70: direct to RAVEN, the fix ahead.
        flighttest::flyDirectInLnavAndVnav(s, "RAVEN");
        // Onto the route and along it until established.
        const bool established = s.flyUntil(
            [&] {
                return s.seconds() > 60 && std::fabs(s.fms().lnav_.cross_track_error_) < 0.05 &&
                       std::fabs(standin::getFloat("sim/flightmodel/position/R")) < 0.1f;
            },
            300);
        ASSERT_TRUE(established) << s.screenText();
        ASSERT_TRUE(s.fms().performance_.predictionsValid(s.fms().page_manager_.activeRouteOrNull()))
            << s.screenText();
    }

    // Every range, expanded and centred, of the mode; the rules checked on each picture.
    void sweep(State state, NdMode mode) {
        testkit::FlightScenario& s = scenario();
        s.pause(true);
        standin::setFramesPerDraw(1);
        auto* gauge = s.plugin().ndGauge();
        ASSERT_NE(gauge, nullptr);
        standin::setInt("anim/64/switch", static_cast<int>(mode));
        // Every map option on, so that every kind of label the map draws is placed among the others.
        for (const char* option :
             {"anim/6/button", "anim/7/button", "anim/8/button", "anim/9/button", "anim/10/button"})
            standin::setInt(option, standin::getInt(option) == 0 ? 1 : 0);
        s.frame();
        fonts_ = std::make_unique<flighttest::NdFonts>();
        rules_ = std::make_unique<NdDrawingRules>(*fonts_);
        const VorlundQ8::EfisControlPanel& efis = s.fms().efis_panel_;
        ASSERT_TRUE(efis.sta_ && efis.wpt_ && efis.arpt_ && efis.data_ && efis.pos_);
        bool centred = false;
        for (const bool ctr : {false, true}) {
            if (ctr != centred) {
                // A press is a change of the button's value.
                standin::setInt("anim/171/button", standin::getInt("anim/171/button") == 0 ? 1 : 0);
                centred = ctr;
            }
            for (int range = 0; range < 7; ++range) {
                standin::setInt("anim/65/switch", range);
                s.frame();
                VorlundQ8::NdDrawRecord record;
                s.frame();
                const standin::Picture picture = standin::readTexture(gauge->texture());
                NdPictureCase shown{stateName(state), mode, ctr, rangesNm[range]};
                ASSERT_EQ(s.fms().efis_panel_.rangeNm(), rangesNm[range]);
                ASSERT_EQ(s.fms().efis_panel_.ctr_, ctr);
                NdAircraftTruth truth;
                truth.trueHeadingDegrees = standin::getFloat("sim/flightmodel/position/psi");
                truth.trueTrackDegrees = standin::getFloat("sim/flightmodel/position/hpath");
                truth.onActiveLeg = state == State::Airborne;
                const flighttest::NdCrewView view = flighttest::expectedCrewView(s.fms(), mode, ctr);
                truth.planPointKnown = mode == NdMode::Plan && view.map && s.fms().irs_.position() != nullptr;
                truth.planPoint = view.planAircraftPoint;
                rules_->check(shown, record.elements(), picture, truth, view);
                if (range == 0)
                    sheet_.startRow(ctr ? "centred" : "expanded");
                sheet_.add(picture, shown.name());
            }
        }
    }

    std::unique_ptr<testkit::FlightScenario> scenario_;
    // The display's fonts, read while the stand-in's OpenGL context is up.
    std::unique_ptr<flighttest::NdFonts> fonts_;
    std::unique_ptr<NdDrawingRules> rules_;
    testkit::ContactSheet sheet_{7, "", {0, 0, 0, 255}}; // the display's own black
};

TEST_P(NdDrawingRulesTest, EveryRangeExpandedAndCentred) {
    const auto [state, mode] = GetParam();
    prepare(state);
    if (HasFatalFailure())
        return;
    sweep(state, mode);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(rules_->pictures(), 14);
    if (mode == NdMode::Map || mode == NdMode::Plan) {
        std::cout << rules_->routeSymbolsSeen() << " route symbols and " << rules_->routeLabelsSeen()
                  << " route labels seen where they belong\n";
        // With a route, its points were looked for and found.
        if (state != State::Parked) {
            EXPECT_GT(rules_->routeSymbolsSeen(), 0);
            EXPECT_GT(rules_->routeLabelsSeen(), 0);
        }
    }
    for (const auto& [key, count] : rules_->faultCounts())
        ADD_FAILURE() << count << " faults of the rule \"" << key.first << "\" in " << key.second;
    std::cout << rules_->report();
    const std::string name = std::string(stateName(state)) + " " + flighttest::modeName(mode);
    sheet_.setTitle("Navigation display, " + name +
                    ", every range: the pictures its drawing rules were checked on");
    for (const flighttest::NdRuleBreach& breach : rules_->breaches())
        if (breach.exception.empty())
            sheet_.addNote("FAULT " + breach.rule + ", " + breach.picture + ": " + breach.what);
    testkit::savePicture("nd-rules-" + std::string(stateName(state)) + "-" + flighttest::modeName(mode),
                         sheet_.compose());
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<State, NdMode>>& info) {
    return std::string(stateName(std::get<0>(info.param))) + "_" +
           flighttest::modeName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    States, NdDrawingRulesTest,
    ::testing::Combine(::testing::Values(State::Parked, State::Prepared, State::Airborne),
                       ::testing::Values(NdMode::Approach, NdMode::Vor, NdMode::Map, NdMode::Plan)),
    caseName);

} // namespace
