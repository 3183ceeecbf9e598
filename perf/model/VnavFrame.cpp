#include "perf/model/VnavFrame.h"

#include "nav/FlightRoute.h"
#include "perf/Airspeeds.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using ThrustLimitMode = ThrustLimitModes::Mode;

namespace {

constexpr float none = -1.0f;
constexpr float maximumOperatingMach = 0.89f;
constexpr float maximumOperatingSpeedKt = 330.0f;
constexpr float approachBelowRadioHeightFt = 2500.0f;
constexpr float standardBarometerInHg = 29.921f;
constexpr float flapSpeedsBelowFt = 20000.0f;
constexpr int lastVersionWithoutThrustFactors = 9700;
constexpr double heavyWeightKg = 300000.0;

} // namespace

void VnavFrame::publishMaximumOperatingSpeed() {
    FMSPerformance& p = performance_;
    float calibratedKt = 0;
    machToAirspeeds(p.pressureAltitudeFt(), maximumOperatingMach, &calibratedKt);
    p.vmo_.set(calibratedKt >= maximumOperatingSpeedKt ? maximumOperatingSpeedKt : calibratedKt);
}

void VnavFrame::stepPhases() {
    FMSPerformance& p = performance_;
    const float radioHeight = p.radio_altitude_.get();
    const float indicatedAltitude = p.pilot_altitude_.get();
    if (p.vnav_phase_ == VnavPhase::Takeoff && radioHeight > p.accel_height_.get())
        p.vnav_phase_ = VnavPhase::Climb;
    if (isTakeoffMode(p.thrustLimitMode()) && radioHeight > p.thrust_red_height_.get())
        p.makeModeCurrent(p.armedThrustLimitMode());
    if (p.vnav_phase_ == VnavPhase::Climb && indicatedAltitude > 10000.0f)
        p.vnav_phase_ = VnavPhase::ClimbAbove10000;
    if (isClimbAfterTakeoff(p.vnav_phase_) && indicatedAltitude + 100.0 >= p.cruise_altitude_ft_) {
        p.vnav_phase_ = VnavPhase::Cruise;
        p.makeModeCurrent(ThrustLimitMode::Cruise);
    }
    stepCruiseClimb(indicatedAltitude);
    if (isCruisePhase(p.vnav_phase_) || isClimbAfterTakeoff(p.vnav_phase_))
        enterDescentNearTopOfDescent();
    if (p.vnav_phase_ == VnavPhase::Descent && radioHeight < approachBelowRadioHeightFt)
        p.vnav_phase_ = VnavPhase::Approach;
    p.copilot_baro_.set(standardBarometerInHg);
}

// The cruise altitude is where the cruise is flown: raised above the aircraft in cruise (the MCP altitude
// pushed through, a CRZ ALT entry), or left by the crew below it, it is climbed to; level there, the
// cruise goes on. The thrust limit stays the cruise's.
void VnavFrame::stepCruiseClimb(float indicatedAltitude) {
    FMSPerformance& p = performance_;
    const bool belowCruiseAltitude = indicatedAltitude + 100.0 < p.cruise_altitude_ft_;
    if (p.vnav_phase_ == VnavPhase::Cruise && belowCruiseAltitude)
        p.vnav_phase_ = VnavPhase::CruiseClimb;
    else if (p.vnav_phase_ == VnavPhase::CruiseClimb && !belowCruiseAltitude)
        p.vnav_phase_ = VnavPhase::Cruise;
}

// Within a mile of the top of descent (or with none ahead) the descent starts once the MCP altitude
// is set below the cruise altitude; otherwise the crew is asked, once a flight, to reset it. Without a
// cruise altitude there is nothing to descend from; and a point that no pass has placed yet (PERF INIT
// still being filled, the route just edited) is not one left behind. Only failed predictions leave the
// crew without one to wait for. A cruise climb descends there too: the crew may have left the cruise
// altitude early on the MCP. So does a climb that a short route ends before the cruise altitude, at the
// top of descent its predictions placed.
void VnavFrame::enterDescentNearTopOfDescent() {
    FMSPerformance& p = performance_;
    const FlightRoute* route = inputs_.activeRoute;
    if (route == nullptr || !(p.cruise_altitude_ft_ > 0))
        return;
    const bool placed = route->verticalPoint(VerticalPointKind::TopOfDescent).index != 0;
    if (!placed && (!p.predictions_invalid_ || isClimbAfterTakeoff(p.vnav_phase_)))
        return;
    if (!(route->distanceToTopOfDescent().m_rep < 1.0))
        return;
    if (p.mcpAltitude() < p.cruise_altitude_ft_ - 100) {
        p.vnav_phase_ = VnavPhase::Descent;
    } else if (!p.reset_mcp_alt_posted_) {
        p.postMessageOnce("RESET MCP ALT");
        p.reset_mcp_alt_posted_ = true;
    }
}

void VnavFrame::updateThrustLimitN1() {
    FMSPerformance& p = performance_;
    const ThrustLimitMode mode = p.thrustLimitMode();
    if (!isClimbOrCruiseMode(mode))
        return;
    const float altitude = p.pressureAltitudeFt();
    const float temperature = p.leadingEdgeTemperatureC();
    const bool laterVersion = p.sim_version_ > lastVersionWithoutThrustFactors;
    const double weightFactor = laterVersion && p.total_weight_.get() > heavyWeightKg ? 1.03 : 1.0;
    const bool high = altitude > 10000.0f;
    try {
        double base = 0, altitudeFactor = 1.0, versionFactor = 1.0;
        switch (mode) {
        case ThrustLimitMode::Climb:
            base = p.climbN1(altitude, temperature);
            altitudeFactor = high ? 0.915 : 1.0;
            versionFactor = 1.07;
            break;
        case ThrustLimitMode::Climb1:
            base = p.climbN1(altitude, temperature) * 0.96;
            altitudeFactor = high ? 0.94 : 1.0;
            versionFactor = 1.07;
            break;
        case ThrustLimitMode::Climb2:
            base = p.climbN1(altitude, temperature) * 0.88;
            altitudeFactor = high ? 0.97 : 1.0;
            versionFactor = 1.07;
            break;
        case ThrustLimitMode::MaxContinuous:
            base = p.maxContinuousN1(altitude, temperature);
            versionFactor = 1.08;
            break;
        default:
            base = p.climbN1(altitude, temperature) * 0.91;
            versionFactor = 1.08;
            break;
        }
        if (!laterVersion)
            versionFactor = 1.0;
        p.publishN1(clampN1(static_cast<float>(base * altitudeFactor * versionFactor * weightFactor)));
        // The climb derates wash out with altitude.
        if (mode == ThrustLimitMode::Climb1 && altitude > 24000.0f)
            p.setThrustLimitMode(ThrustLimitMode::Climb);
        else if (mode == ThrustLimitMode::Climb2 && altitude > 17000.0f)
            p.setThrustLimitMode(ThrustLimitMode::Climb1);
    } catch (const std::invalid_argument&) {
        p.alerts_.setWarnFlag(WarnPerformanceFailed, true);
    }
}

void VnavFrame::updateFlapSpeeds() {
    FMSPerformance& p = performance_;
    if (!(p.pressureAltitudeFt() < flapSpeedsBelowFt)) {
        for (auto* speed : {&p.v1_, &p.vr_, &p.v2_, &p.va_, &p.vf1_, &p.vf5_, &p.vf15_, &p.vf20_, &p.vf25_,
                            &p.vf30_, &p.vref_})
            speed->set(none);
        return;
    }
    const REFSPEEDS reference = p.referenceSpeedsNow();
    const float flap = p.flap_angle_.at(0);
    float va = none, vf1 = none, vf5 = none, vf15 = none, vf20 = none, vf25 = none, vf30 = none;
    if (flap < 1) {
        va = reference.vref30 + 80;
        vf1 = reference.vref30 + 60;
    } else if (flap < 5) {
        va = reference.vref30 + 80;
        vf1 = reference.vref30 + 60;
        vf5 = reference.vref30 + 40;
    } else if (flap < 15) {
        vf1 = reference.vref30 + 60;
        vf5 = reference.vref30 + 40;
        vf15 = reference.vref30 + 20;
    } else {
        if (flap < 20)
            vf5 = reference.vref30 + 40;
        if (flap < 25)
            vf15 = reference.vref30 + 20;
        if (p.vref_.get() > 0) {
            const int landingFlap = p.landing_flap_.get();
            if (landingFlap == 25 || landingFlap == 30)
                vf20 = reference.vref20;
            if (landingFlap == 30)
                vf25 = reference.vref25;
        }
    }
    p.va_.set(va);
    p.vf1_.set(vf1);
    p.vf5_.set(vf5);
    p.vf15_.set(vf15);
    p.vf20_.set(vf20);
    p.vf25_.set(vf25);
    p.vf30_.set(vf30);
}

void VnavFrame::updateAirborneSpeeds() {
    FMSPerformance& p = performance_;
    if (p.on_ground_.get() != 0)
        return;
    const float flap = p.flap_angle_.at(0);
    if (flap < 1 || p.vref_.get() > 0) {
        p.v1_.set(none);
        p.vr_.set(none);
        p.v2_.set(none);
    }
    const REFSPEEDS reference = p.referenceSpeedsNow();
    float stall = 0;
    if (flap > 25)
        stall = reference.vref30;
    else if (flap > 20)
        stall = reference.vref25;
    else if (flap > 15)
        stall = reference.vref20;
    else if (flap > 5)
        stall = reference.vref20 + 20;
    else if (flap > 1)
        stall = reference.vref20 + 40;
    else
        stall = reference.vref20 + 60;
    const float manoeuvre = stall / 1.2f;
    p.vminmaneuver_.set(manoeuvre);
    p.vmin_.set(manoeuvre / 1.1f);
}

// A zero ground speed, distance or leg length leaves the values of the last frame that had them. Short
// of a top of descent on the active leg the path is level at the top's altitude: the rate meets it there,
// and the descent starts at the point, not from wherever the phase began.
void VnavFrame::updateDescentValues() {
    FMSPerformance& p = performance_;
    if (p.vnav_phase_ != VnavPhase::Descent || p.on_ground_.get() != 0)
        return;
    const FlightRoute* route = inputs_.activeRoute;
    const Waypoint* active = route != nullptr ? route->activeWaypoint() : nullptr;
    if (active == nullptr)
        return;
    const double indicatedAltitude = p.pilot_altitude_.get();
    const double toActiveNm = route->distanceToActiveWaypoint().m_rep;
    const FlightRoute::VerticalPointInfo& topOfDescent =
        route->verticalPoint(VerticalPointKind::TopOfDescent);
    const bool descentOnActiveLeg =
        topOfDescent.index != 0 && route->activeWaypointIndex() == topOfDescent.index;
    const double topFt = p.top_of_descent_ft_;
    const bool shortOfTop = descentOnActiveLeg && topFt > 0 && toActiveNm > topOfDescent.distance.m_rep;
    const double targetFt = shortOfTop ? topFt : active->estimated().altitude_ft_.m_rep;
    const double distanceNm = shortOfTop ? toActiveNm - topOfDescent.distance.m_rep : toActiveNm;
    const double groundSpeedKt = inputs_.groundSpeedKt;
    const double minutes = distanceNm / groundSpeedKt * 60.0;
    if (distanceNm > 0 && groundSpeedKt > 0 && std::isfinite(minutes) && minutes > 0) {
        double rate = (targetFt - indicatedAltitude) / minutes;
        if (p.des_now_)
            rate = std::clamp(rate, -5000.0, -1000.0);
        if (std::isfinite(rate))
            p.required_vs_fpm_ = rate;
    }

    const Waypoint* from = route->fromWaypoint();
    if (from == nullptr)
        return;
    const double legNm =
        descentOnActiveLeg ? topOfDescent.distance.m_rep : active->legData().distToWptNM.m_rep;
    if (!(legNm > 0))
        return;
    const double fromAltitude =
        descentOnActiveLeg && topFt > 0 ? topFt : from->estimated().altitude_ft_.m_rep;
    const double toAltitude = active->estimated().altitude_ft_.m_rep;
    // Short of the top of descent, or of the leg, the path is where it starts.
    const double flownShare = std::clamp(1.0 - toActiveNm / legNm, 0.0, 1.0);
    const double pathAltitude = fromAltitude + flownShare * (toAltitude - fromAltitude);
    if (std::isfinite(pathAltitude))
        p.vertical_track_error_ft_ = indicatedAltitude - pathAltitude;
}

} // namespace VorlundQ8
