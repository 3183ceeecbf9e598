/*
 * Builds one of the four sweep states on a paused simulated flight, pressing the CDU's keys the
 * way a crew would. Every press and every typed text ends with the page manager's update. The
 * constructor chains the private steps in a fixed order: route, then PERF INIT, then takeoff or
 * the direct-to and the MCP. Each step checks a screen row or an FMS value and throws with the
 * screen text when it did not take. frame, settle and passDueCycles advance the simulator, so a
 * try starts after the frames and cycles that would otherwise change the screen.
 */
#include "SweepCockpit.h"

#include "tests/kit/CduScreen.h"

#include "Runner.h"
#include "SphericalEarth.h"
#include "core/FMS.h"
#include "core/plugin/PluginFrame.h"
#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace sweeptest {

namespace {

using Manager = Corvane::CDU::PageManager;

Manager::KeyOperation operationOf(Key key) {
    // The array is indexed by the Key's value, so its order must follow the Key enum exactly, L1
    // to L6, then R1 to R6, then the function keys. A key beyond the last entry reads outside the
    // array.
    static const Manager::KeyOperation operations[] = {
        &Manager::pressLLSK1,    &Manager::pressLLSK2,    &Manager::pressLLSK3,  &Manager::pressLLSK4,
        &Manager::pressLLSK5,    &Manager::pressLLSK6,    &Manager::pressRLSK1,  &Manager::pressRLSK2,
        &Manager::pressRLSK3,    &Manager::pressRLSK4,    &Manager::pressRLSK5,  &Manager::pressRLSK6,
        &Manager::pressNextPage, &Manager::pressPrevPage, &Manager::pressMenu,   &Manager::pressInitRef,
        &Manager::pressRte,      &Manager::pressDepArr,   &Manager::pressAltn,   &Manager::pressVnav,
        &Manager::pressFix,      &Manager::pressLegs,     &Manager::pressHold,   &Manager::pressProg,
        &Manager::pressNavRad,   &Manager::pressExec,     &Manager::pressDelete, &Manager::pressClear};
    return operations[static_cast<int>(key)];
}

namespace earth = runner::earth;

// Ten miles before ELN on the ELN2 departure's leg from WINGS, at 16000 ft and 280 kt.
testkit::FlightStart beforeEllensburg() {
    const earth::Point wings{47.475904, -121.359944};
    const earth::Point ellensburg{47.024700, -120.457200};
    // The start lies 10 units from ELN along the course from ELN toward WINGS, on that leg before
    // ELN. The track is then the course from the start back to ELN.
    const earth::Point start =
        earth::destination(ellensburg, earth::initialTrueCourseDegrees(ellensburg, wings), 10.0);
    const double trueTrack = earth::initialTrueCourseDegrees(start, ellensburg);
    testkit::FlightStart where;
    where.latitudeDegrees = start.latitudeDegrees;
    where.longitudeDegrees = start.longitudeDegrees;
    where.altitudeFt = 16000.0;
    where.magneticHeadingDegrees = earth::wrap360(trueTrack + runner::sampleRegionMagneticVariationDegrees);
    where.indicatedAirspeedKt = 280.0;
    return where;
}

testkit::FlightStart parkedAtGate() {
    testkit::FlightStart where;
    where.parkedAtGate = true;
    return where;
}

} // namespace

const char* stateName(SweepState state) {
    switch (state) {
    case SweepState::ParkedNoRoute:
        return "parked without a route";
    case SweepState::ParkedWithRoute:
        return "parked with KSEAKGEG active";
    case SweepState::Airborne:
        return "airborne on KSEAKGEG";
    case SweepState::AirborneNoPredictions:
        return "airborne on KSEAKGEG without PERF INIT";
    }
    return "?";
}

bool hasRoute(SweepState state) {
    return state != SweepState::ParkedNoRoute;
}

SweepCockpit::SweepCockpit(const testkit::TempAircraft& aircraft, SweepState state) : state_(state) {
    const bool airborne = state == SweepState::Airborne || state == SweepState::AirborneNoPredictions;
    scenario_ =
        std::make_unique<testkit::FlightScenario>(aircraft, airborne ? beforeEllensburg() : parkedAtGate());
    // No drawing from here on: the CDU's frames are run below, and the tries are forked.
    standin::setFramesPerDraw(INT_MAX);
    scenario_->pause(true);
    clearScratchpad();
    if (state == SweepState::ParkedNoRoute) {
        settle();
        return;
    }
    // Every state with a route loads it first, so RTE 2 and the active route exist before any
    // other step.
    loadCompanyRoute();
    // This state skips fillPerfInit. Predictions appearing after 20 s of flight would make it the
    // same as Airborne, so that is refused.
    if (state == SweepState::AirborneNoPredictions) {
        flyDirectToEllensburg();
        scenario_->mcp().armLnav();
        scenario_->pause(false);
        scenario_->flyFor(20.0);
        scenario_->pause(true);
        settle();
        // The check runs only after settle, on the same frames a try will start from.
        if (fms().performance_.predictionsValid(cdu().activeRouteOrNull()))
            throw std::runtime_error("predictions without PERF INIT:\n" + screenText());
        return;
    }
    fillPerfInit();
    if (state == SweepState::ParkedWithRoute) {
        prepareTakeoff();
        settle();
        return;
    }
    flyDirectToEllensburg();
    scenario_->mcp().armLnav();
    // VNAV is pressed only in the state with PERF INIT filled.
    scenario_->mcp().press(standin::cockpit::vnavButton);
    scenario_->pause(false);
    scenario_->flyFor(20.0);
    scenario_->pause(true);
    settle();
    if (!fms().performance_.predictionsValid(cdu().activeRouteOrNull()))
        throw std::runtime_error("no predictions in flight:\n" + screenText());
}

SweepCockpit::~SweepCockpit() = default;

VorlundQ8::FMS& SweepCockpit::fms() const {
    return scenario_->fms();
}

VorlundQ8::FMSPageManager& SweepCockpit::cdu() const {
    return fms().page_manager_;
}

void SweepCockpit::press(Key key) {
    cdu().pressKey(operationOf(key));
    cdu().update();
}

// A '-' is one press of +/- and a '+' two. The update runs once, after the whole text.
void SweepCockpit::type(const std::string& text) {
    for (char character : text) {
        if (character == '-' || character == '+') {
            cdu().pressKey(&Manager::pressPlusMinus);
            if (character == '+')
                cdu().pressKey(&Manager::pressPlusMinus);
        } else {
            cdu().typeKey(std::string(1, character));
        }
    }
    cdu().update();
}

void SweepCockpit::clearScratchpad() {
    // The 200-press cap ends the loop even when a message keeps coming back.
    for (int presses = 0; presses < 200 && (cdu().hasMessages() || !cdu().scratchpad().empty()); ++presses)
        press(Key::Clear);
}

void SweepCockpit::follow(const Path& path) {
    for (const Step& step : path) {
        // A step with text clears the scratchpad first, so it starts from what it types alone.
        if (step.typed.empty()) {
            press(step.key);
        } else {
            clearScratchpad();
            type(step.typed);
        }
    }
}

// Back on the MENU page, with the frames after the last key run, so that every try begins with the
// same predictions.
void SweepCockpit::settle() {
    clearScratchpad();
    press(Key::Menu);
    // Four frames after MENU let the screen and the predictions catch up before a try.
    for (int frames = 0; frames < 4; ++frames)
        frame();
}

void SweepCockpit::frame() {
    scenario_->frame();
    cdu().update();
}

void SweepCockpit::passDueCycles() {
    // A cycle's changes show on the frame it runs and the next few (a retuned receiver loses its ident).
    constexpr float cycleSeconds = 4.0f, beforeSeconds = 0.5f, afterSeconds = 0.35f;
    const VorlundQ8::CarriedOverState& counts = scenario_->plugin().carriedOver();
    // Near means at least 3.5 s into the 4 s cycle, or under 0.35 s since it ran. Example: a
    // counter at 3.6 keeps frames running until it wraps past 0 and reaches 0.35.
    const auto near = [&](float counted) {
        return counted >= cycleSeconds - beforeSeconds || counted < afterSeconds;
    };
    // The FMS tick is waited on only in states with a route. At most 20 frames run.
    for (int frames = 0; frames < 20 && (near(counts.radio_cycle_seconds) ||
                                         (hasRoute(state_) && near(counts.fms_tick_seconds)));
         ++frames)
        frame();
}

std::string SweepCockpit::screenText() const {
    std::string text;
    for (unsigned row = 0; row <= Manager::scratchpadRow; ++row)
        text += testkit::cduRowText(cdu(), row) + "\n";
    return text;
}

void SweepCockpit::expectRow(unsigned row, const std::string& text, const char* step) const {
    // The text only needs to appear somewhere in the row, so "100" also passes on a row showing
    // "1000".
    if (testkit::cduRowText(cdu(), row).find(text) == std::string::npos)
        throw std::runtime_error(std::string(stateName(state_)) + ": " + step + ": row " +
                                 std::to_string(row) + " does not show " + text + ":\n" + screenText());
}

// RTE: the company route, ACTIVATE and EXEC, then RTE COPY so that RTE 2 holds the same route.
void SweepCockpit::loadCompanyRoute() {
    press(Key::Rte);
    // The company route's name goes in the scratchpad before R3.
    type("KSEAKGEG");
    press(Key::R3);
    clearScratchpad();
    press(Key::R6);
    press(Key::Exec);
    // Activation is checked by the route's company name, not only by there being an active route.
    if (!cdu().hasActiveRoute() || fms().activeRoute().companyRouteName() != "KSEAKGEG")
        throw std::runtime_error("the company route was not activated:\n" + screenText());
    press(Key::R4);
    expectRow(8, "COMPLETE", "RTE COPY");
}

void SweepCockpit::fillPerfInit() {
    press(Key::R6);
    expectRow(0, "PERF INIT", "PERF INIT>");
    // "160" on R1 is expected to read back as 16000 on row 2, and "100" on R2 as the cost index on
    // row 4.
    for (const auto& [text, key] :
         {std::pair{"180", Key::L3}, {"5.0", Key::L4}, {"160", Key::R1}, {"100", Key::R2}}) {
        clearScratchpad();
        type(text);
        press(key);
    }
    expectRow(2, "16000", "CRZ ALT");
    expectRow(4, "100", "COST INDEX");
}

// THRUST LIM: full take-off thrust; TAKEOFF REF: flaps 15, the CG from the fuel, the proposed speeds.
void SweepCockpit::prepareTakeoff() {
    press(Key::R6);
    expectRow(0, "THRUST LIM", "THRUST LIM>");
    press(Key::L2);
    expectRow(4, "<SEL>", "TO");
    press(Key::R6);
    expectRow(0, "TAKEOFF REF", "TAKEOFF>");
    clearScratchpad();
    type("15");
    // The flap setting goes in with L1, and L5 then takes the CG without anything typed.
    press(Key::L1);
    press(Key::L5);
    clearScratchpad();
    // R1 to R3 are pressed with an empty scratchpad so that each proposed speed is selected. A V2
    // still at zero or below means they were not.
    for (Key speed : {Key::R1, Key::R2, Key::R3})
        press(speed);
    if (fms().performance_.v2Kt() <= 0.0f)
        throw std::runtime_error("the take-off speeds were not selected:\n" + screenText());
}

// LEGS: ELN, the VOR-DME (the nearest of SELECT DESIRED WPT), onto line 1, and EXEC.
void SweepCockpit::flyDirectToEllensburg() {
    press(Key::Legs);
    clearScratchpad();
    type("ELN");
    press(Key::L1);
    press(Key::L1);
    press(Key::Exec);
    const Corvane::Navigation::Waypoint* active = fms().activeRoute().activeWaypoint();
    // The direct-to is checked by the active waypoint's id after EXEC.
    if (active == nullptr || active->id() != "ELN")
        throw std::runtime_error("ELN is not the active waypoint:\n" + screenText());
}

} // namespace sweeptest
