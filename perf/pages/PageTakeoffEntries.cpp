// The keys of the TAKEOFF REF page.
#include "perf/pages/PageTakeoff.h"

#include "cdu/pages/FMSPageManager.h"
#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/ScratchpadEntry.h"

#include <cmath>

namespace VorlundQ8 {

namespace {

constexpr float lowestCgPct = 20.0f; // both ends excluded
constexpr float highestCgPct = 28.0f;
constexpr int lowestSpeedKt = 81;
constexpr int highestSpeedKt = 298;
constexpr double largestWeightT = 999.9;
constexpr float largestHeadwindKt = 45.0f;
constexpr float largestTailwindKt = 17.5f;
constexpr float largestTypedTailwindKt = 20.0f;
constexpr float largestSlopePct = 2.1f;
constexpr int highestClearanceHeightFt = 9998;
// A wind entry beyond these is no wind; the line shows the speed in two digits.
constexpr int largestWindDirectionDeg = 360;
constexpr int largestWindSpeedKt = 99;
constexpr double pi = 3.14159265358979323846;

// The CG the fuel on board gives (percent MAC).
float cgFromFuel(float fuelKg) {
    if (fuelKg < 81000)
        return fuelKg / 81000 + 26;
    if (fuelKg < 162000)
        return 27 - (fuelKg - 81000) * 6 / 81000;
    return 21;
}

} // namespace

void PageTakeoff::acceptEntry() {
    manager_->setScratchpad("");
}
void PageTakeoff::rejectEntry() {
    manager_->postMessage("INVALID ENTRY");
}
// The message of the runway wind and slope entries, as the aircraft's software has always spelt it.
void PageTakeoff::rejectRunwayEntry() {
    manager_->postMessage("INAVLID ENTRY");
}

// Keys a sub-page gives no field do nothing there.
void PageTakeoff::pressLLSK1() {
    if (second_page_)
        return;
    enterFlaps();
}

void PageTakeoff::pressLLSK3() {
    if (second_page_)
        enterWind();
    else
        enterCg();
}

void PageTakeoff::pressLLSK4() {
    if (!second_page_)
        return;
    enterRunwayWind();
}

void PageTakeoff::pressLLSK5() {
    if (second_page_)
        enterSlope();
    else
        setCg(cgFromFuel(performance_->fuelWeightKg()));
}

void PageTakeoff::pressRLSK1() {
    if (second_page_)
        return;
    selectSpeed(v1_kt_, TakeoffSpeed::V1);
}

void PageTakeoff::pressRLSK2() {
    if (second_page_)
        enterClearanceHeight(true);
    else
        selectSpeed(vr_kt_, TakeoffSpeed::VR);
}

void PageTakeoff::pressRLSK3() {
    if (second_page_)
        enterClearanceHeight(false);
    else
        selectSpeed(v2_kt_, TakeoffSpeed::V2);
}

void PageTakeoff::pressRLSK4() {
    if (second_page_)
        return;
    enterTakeoffWeight();
}

void PageTakeoff::pressRLSK5() {
    if (second_page_)
        return;
    ref_speeds_on_ = !ref_speeds_on_;
}

void PageTakeoff::enterFlaps() {
    int flap = 0;
    if (!scanEntry(manager_->scratchpad(), "%9d", &flap) || (flap != 5 && flap != 15 && flap != 20))
        return rejectEntry();
    performance_->setTakeoffFlap(flap);
    computeTakeoffSpeeds();
    acceptEntry();
}

void PageTakeoff::setCg(float cgPct) {
    performance_->setTakeoffCg(cgPct);
    stab_trim_ = 7.25f - (cgPct - 21) * 0.25f;
    performance_->setStabTrimLimits(stab_trim_);
}

// DELETE forgets the CG and, unlike the other entries, leaves DELETE in the scratchpad.
void PageTakeoff::enterCg() {
    const std::string entry = manager_->scratchpad();
    if (entry == "DELETE") {
        performance_->setTakeoffCg(-1);
        return;
    }
    float cg = 0;
    if (!scanEntry(entry, "%f", &cg) || !(cg > lowestCgPct && cg < highestCgPct))
        return rejectEntry();
    setCg(cg);
    acceptEntry();
}

// Take-off speeds are for the ground: in the air the performance model clears them on every frame.
void PageTakeoff::selectSpeed(float proposedKt, TakeoffSpeed takeoffSpeed) {
    if (!performance_->onGround()) {
        if (manager_->scratchpad().empty())
            return;
        return rejectEntry();
    }
    const std::string entry = manager_->scratchpad();
    if (entry.empty() && proposedKt > 0) {
        performance_->selectTakeoffSpeed(takeoffSpeed, proposedKt);
        return;
    }
    int speed = 0;
    if (!scanEntry(entry, "%9d", &speed) || speed < lowestSpeedKt || speed > highestSpeedKt)
        return rejectEntry();
    performance_->selectTakeoffSpeed(takeoffSpeed, static_cast<float>(speed));
    acceptEntry();
}

void PageTakeoff::enterTakeoffWeight() {
    const std::string entry = manager_->scratchpad();
    if (entry == "DELETE") {
        performance_->setTakeoffGrossWeight(-1);
        computeTakeoffSpeeds();
        return acceptEntry();
    }
    double tonnes = 0;
    if (!scanEntry(entry, "%lf", &tonnes) || !(tonnes > -0.01 && tonnes < largestWeightT))
        return rejectEntry();
    performance_->setTakeoffGrossWeight(tonnes * 1000);
    computeTakeoffSpeeds();
    acceptEntry();
}

// The wind's component along the take-off runway of the active route's origin.
void PageTakeoff::enterWind() {
    int direction = 0;
    int speed = 0;
    if (!scanEntry(manager_->scratchpad(), "%9d/%9d", &direction, &speed) || direction < 0 ||
        direction > largestWindDirectionDeg || speed < 0 || speed > largestWindSpeedKt)
        return rejectEntry();
    const Corvane::Navigation::FlightRoute* route = manager_->activeRouteOrNull();
    const Corvane::Navigation::Airport* origin = route != nullptr ? route->origin() : nullptr;
    if (origin == nullptr || origin->active_runway_ == nullptr)
        return rejectEntry();
    double difference = std::fmod(direction - origin->active_runway_->hdg_, 360.0);
    if (difference < 0)
        difference += 360.0;
    wind_direction_deg_ = static_cast<float>(direction);
    wind_speed_kt_ = static_cast<float>(speed);
    applyHeadwind(static_cast<float>(speed * std::cos(difference * pi / 180.0)));
}

void PageTakeoff::applyHeadwind(float headwindKt) {
    performance_->setRunwayHeadwind(headwindKt);
    computeTakeoffSpeeds();
    acceptEntry();
}

// A signed headwind, or H or T and a number, in whole knots as the line shows them. A typed tailwind is
// stored without new speeds.
void PageTakeoff::enterRunwayWind() {
    const std::string entry = manager_->scratchpad();
    int wind = 0;
    if (scanEntry(entry, "%9d", &wind)) {
        if (!(wind > -largestTailwindKt && wind < largestHeadwindKt))
            return rejectRunwayEntry();
        wind_direction_deg_ = wind_speed_kt_ = 0;
        return applyHeadwind(static_cast<float>(wind));
    }
    char letter = 0;
    if (!scanEntry(entry, "%c%9d", &letter, &wind) || wind < 0)
        return rejectRunwayEntry();
    if (letter == 'H' && wind < largestHeadwindKt) {
        wind_direction_deg_ = wind_speed_kt_ = 0;
        return applyHeadwind(static_cast<float>(wind));
    }
    if (letter == 'T' && wind < largestTypedTailwindKt) {
        performance_->setRunwayHeadwind(static_cast<float>(-wind));
        return acceptEntry();
    }
    rejectRunwayEntry();
}

void PageTakeoff::enterSlope() {
    char letter = 0;
    float slope = 0;
    if (!scanEntry(manager_->scratchpad(), "%c%f", &letter, &slope) || slope < 0 ||
        slope >= largestSlopePct || (letter != 'U' && letter != 'D'))
        return rejectRunwayEntry();
    performance_->setRunwaySlope(letter == 'U' ? slope : -slope);
    computeTakeoffSpeeds();
    acceptEntry();
}

void PageTakeoff::enterClearanceHeight(bool accelerationHeight) {
    int height = 0;
    if (!scanEntry(manager_->scratchpad(), "%9d", &height) || height < 1 || height > highestClearanceHeightFt)
        return rejectEntry();
    if (accelerationHeight)
        performance_->setAccelerationHeight(static_cast<float>(height));
    else
        performance_->setThrustReductionHeight(static_cast<float>(height));
    acceptEntry();
}

} // namespace VorlundQ8
