/*
 * Watches every frame of a FlightScenario through a frame observer and judges what the FMS shows
 * against the flight being flown. Each frame, observe() captures the CDU rows and, while a route
 * is active, runs one check after another: predictions exist where a path is possible, edits keep
 * restrictions, the ILS is tuned on final, VNAV descends when late, speed targets stay in the
 * envelope, the descent path stays below the aircraft, step climbs leave room, and shown ETAs fit
 * the distance to go. Navigation display elements, from its own draw record or one shared by
 * CrewInvariants, feed checkMarks and checkDisplayEta. find() keys findings by rule and subject
 * and counts frames, judged() counts what each rule looked at, and verdict() turns both into a
 * PredictionAudit::Verdict.
 */
#include "tests/kit/flights/SceneExpectations.h"

#include "tests/kit/CduPageOf.h"
#include "tests/kit/CduScreen.h"
#include "tests/kit/flights/CrewInvariants.h"
#include "tests/kit/flights/FlightScenario.h"

#include "SphericalEarth.h"
#include "cdu/PageIds.h"
#include "cdu/pages/PageLegs.h"
#include "core/FMS.h"
#include "nav/Airport.h"
#include "nd/NdDrawRecord.h"

#include "standin/Control.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

namespace testkit {

namespace {

using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;
using VorlundQ8::PageId;
using VorlundQ8::VnavPhase;

// After a key the FMS takes a few frames (a pass, a modification's pass, the four-second tick) to show
// what follows from it.
constexpr double afterKeySeconds = 5.0;
// A path the aircraft flies no steeper than this (feet per NM, about 5.6 degrees with the speed brakes);
// and one it flies at least this steep when it must (about 4.7 degrees).
constexpr double steepestDescentFtPerNm = 600.0;
// checkDescending calls a descent late when the path still needed to reach the next lower
// constraint or the field is steeper than this.
constexpr double lateDescentFtPerNm = 500.0;
// Climbs and descents at their shallowest: how far a crew can be sure the profile needs (NM per 1000 ft).
constexpr double climbNmPerThousandFt = 3.5;
constexpr double descentNmPerThousandFt = 3.5;
// The most a flight of the sample region burns a mile, with margin (kg per NM).
constexpr double mostFuelKgPerNm = 14.0;
// A climb constraint the aircraft cannot reach: steeper than this from where it is (feet per NM).
constexpr double steepestClimbFtPerNm = 500.0;
// The aircraft's envelope: VMO, MMO, and the least clean speed above VREF30 (knots CAS).
constexpr double vmoKt = 330.0;
// With casOfMach this caps the highest speed target at the current altitude, together with VMO.
constexpr double mmo = 0.89;
// The lowest acceptable VNAV target is VREF30 for the current weight plus this margin.
constexpr double cleanMarginOverVref30Kt = 40.0;
// Applied only below 10000 − altitudeToleranceFt, i.e. below 9700 ft.
constexpr double speedLimitBelow10000Kt = 250.0;
// Allowed on both sides of the envelope before a target counts as outside it.
constexpr double speedToleranceKt = 5.0;
// A speed restriction of an arrival is not flown this far before its fix in the climb or the cruise.
constexpr double arrivalRestrictionReachNm = 40.0;
// Marks: a shown distance is truncated; the drawn path cuts corners; a symbol stands on whole pixels.
constexpr double markAlongToleranceNm = 2.5;
// Mark tolerances are in pixels or in NM turned into pixels. At a 40 NM range there are 314 / 40 =
// 7.85 px per NM, so onPathNm is about 3.9 px, which beats the 3 px floor.
constexpr double markPixelTolerance = 4.0;
constexpr double onPathPixels = 3.0;
constexpr double onPathNm = 0.5;
// Within this of a fix the path drawn turns off the legs' lines: a mark there is judged along the route.
constexpr double turnReachNm = 4.5;
// A green circle counts as a vertical point's mark only if its radius lies between these two, in
// pixels.
constexpr float pseudoWaypointRadiusLow = 5.0f, pseudoWaypointRadiusHigh = 9.0f;
// The expanded map: the aircraft symbol's point and the pixels the range spans; its clip box.
constexpr double mapAircraftX = 250.0, mapAircraftY = 93.5, mapPixelsPerRange = 314.0;
// Marks outside this box are clipped off the map and are not judged.
constexpr double mapClipX0 = 10, mapClipY0 = 65, mapClipX1 = 490, mapClipY1 = 395;
// The ILS is tuned on the four-second cycle.
constexpr double ilsTunedWithinSeconds = 10.0;
// Straight-line distance to the field inside which the final approach can be considered.
constexpr double finalApproachWithinNm = 25.0;
// A step climb of 4000 ft at the most the aircraft climbs in cruise, and the longer descent after it.
constexpr double stepFt = 4000.0;
// checkStepClimb needs stepFt / 1500 minutes of climb at the current groundspeed, plus stepFt /
// 318 NM of extra descent. At 480 kt that is 2.67 min × 8 NM/min = 21.3 NM, plus 12.6 NM, about 34
// NM.
constexpr double steepestCruiseClimbFpm = 1500.0;
constexpr double threeDegreeFtPerNm = 318.0;
// A shown weight is tonnes to one decimal; the fuel burns while the crew looks from page to page.
constexpr double weightToleranceT = 0.15;
// APPROACH REF's gross weight is compared only within this many seconds of PERF INIT's reading.
constexpr double pagesApartSeconds = 30.0;
constexpr double altitudeToleranceFt = 300.0;
// A page read the moment it changes may show a list rebuilt a tick before its marks follow.
constexpr double pageSettledSeconds = 2.5;
// The descent profile check is skipped while the aircraft climbs faster than this.
constexpr double levelFpm = 300.0;

// Formats one value with a printf format. Text longer than the 48-byte buffer is cut off.
std::string number(double value, const char* format = "%.0f") {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Minute of day to HHMMZ, wrapping the hour into 0–23. For example, 1505 minutes gives 25 % 24 = 1
// hour and 5 minutes, so "0105Z".
std::string hhmm(int minuteOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02dZ", minuteOfDay / 60 % 24, minuteOfDay % 60);
    return text;
}

// True for any of the three VNAV pitch modes; the descent and speed checks apply only in these.
bool isVnavPitch(VorlundQ8::PitchMode mode) {
    return mode == VorlundQ8::PitchMode::VnavPath || mode == VorlundQ8::PitchMode::VnavSpeed ||
           mode == VorlundQ8::PitchMode::VnavAltitude;
}

// The standard atmosphere's pressure ratio, and the calibrated airspeed of a Mach number.
double pressureRatio(double altitudeFt) {
    // Below 36089.24 ft the troposphere's power law applies; above it the exponential of the
    // isothermal layer does, starting from 0.22336 at the tropopause.
    if (altitudeFt < 36089.24)
        return std::pow(1.0 - 6.8755856e-6 * altitudeFt, 5.2558797);
    return 0.22336 * std::exp(-(altitudeFt - 36089.24) / 20805.8);
}

// Turns Mach into the impact pressure at this altitude's static pressure, then into the sea-level
// airspeed giving that impact pressure. At sea level the pressure ratio is 1 and the result is
// exactly 661.47 × Mach, so M0.5 gives about 330.7 kt.
double casOfMach(double mach, double altitudeFt) {
    constexpr double seaLevelSoundKt = 661.47;
    const double impact = (std::pow(1.0 + 0.2 * mach * mach, 3.5) - 1.0) * pressureRatio(altitudeFt);
    return seaLevelSoundKt * std::sqrt(5.0 * (std::pow(impact + 1.0, 2.0 / 7.0) - 1.0));
}

// Holds, discontinuities, manual terminations and placeholder positions have no fixed point to
// judge or to key restrictions by.
bool hasFix(const Waypoint& waypoint) {
    return waypoint.role() != WaypointRole::Discontinuity && !waypoint.isHold() &&
           !waypoint.isManualTermination() && !waypoint.position().isPlaceholder();
}

// Also used with arrival_.arrivalFixes to tell an arrival's speed restriction from any other.
bool isArrivalRole(WaypointRole role) {
    return role == WaypointRole::Star || role == WaypointRole::StarTransition ||
           role == WaypointRole::ApproachTransition || role == WaypointRole::FinalApproach;
}

// Projects the point onto segment ab and clamps the projection parameter t to [0, 1], so points
// beyond an end measure to that end. A zero-length segment measures to a. The result is squared
// pixels; when `along` is given it receives t.
double squaredDistanceToSegment(double px, double py, const VorlundQ8::NdTexturePoint& a,
                                const VorlundQ8::NdTexturePoint& b, double* along = nullptr) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    if (along != nullptr)
        *along = t;
    const double x = a.x + t * dx - px, y = a.y + t * dy - py;
    return x * x + y * y;
}

} // namespace

// Every rule name this class can report, fifteen in all.
std::vector<std::string> SceneExpectations::rules() {
    return {predictionsMissing,   unexplained,       etaOffDistance,     markOffRoute, notDescending,
            speedOutsideEnvelope, descentSpeedEarly, pathAboveInDescent, stepTooLate,  restrictionLost,
            ilsNotTuned,          entryChanged,      weightsDisagree,    entryRefused, alternateMoved};
}

// own_record_ collects the display's drawn elements, which observe() reads each frame until
// releaseDisplay() drops it.
SceneExpectations::SceneExpectations(FlightScenario& scenario)
    : scenario_(scenario), own_record_(std::make_unique<VorlundQ8::NdDrawRecord>()) {
    // A reason shown before the watch began counts: the crew may have cleared it since.
    messages_since_valid_ = scenario_.messagesSeen();
    // The observer captures this, so observe() runs on each frame the scenario steps.
    scenario_.addFrameObserver([this] { observe(); });
}

SceneExpectations::~SceneExpectations() = default;

// Removing the entry from entering_ makes checkEntries judge it again, against the value the crew
// finished with.
void SceneExpectations::crewEntered(const std::string& entry, double value) {
    entering_.erase(entry);
    entries_[entry] = value;
}

// Only a refused CRZ ALT is judged. The refusal is a finding when the altitude lies between FL100
// and 100 ft under the weight's ceiling, one the FMS should accept. If the ceiling cannot be
// computed, the refusal is not judged at all.
void SceneExpectations::crewEntryRefused(const std::string& entry, double value, const std::string& message) {
    if (entry != "CRZ ALT")
        return;
    const runner::KinematicAircraft& aircraft = scenario_.simulator().aircraft();
    double ceilingFt = 0;
    try {
        ceilingFt = scenario_.fms().performance_.maximumAltitude(aircraft.totalWeightKg());
    } catch (const std::exception&) {
        return;
    }
    judged(entryRefused);
    if (value >= 10000.0 && value <= ceilingFt - 100.0)
        find(entryRefused, entry,
             "FL" + number(value / 100, "%03.0f") + " refused (" + message + ") at " +
                 number(aircraft.state().altitudeFt) + " ft in VNAV phase " +
                 std::to_string(static_cast<int>(scenario_.fms().performance_.vnavPhase())) +
                 ", the ceiling FL" + number(ceilingFt / 100, "%03.0f"));
}

// Keyed by rule and subject. Only the first frame's detail and time are kept; later frames of the
// same key just add to the count.
void SceneExpectations::find(const std::string& rule, const std::string& subject, const std::string& detail) {
    char when[48];
    std::snprintf(when, sizeof when, " (at %.0f s of flight)", scenario_.seconds());
    Finding& finding = findings_[{rule, subject}];
    if (finding.frames++ == 0)
        finding.detail = detail + when;
}

// One PredictionFinding per (rule, subject), with the number of frames it was found on appended to
// its detail.
PredictionAudit::Verdict SceneExpectations::verdict() const {
    PredictionAudit::Verdict verdict;
    for (const auto& [key, finding] : findings_)
        verdict.findings.emplace_back(key.first, key.second,
                                      finding.detail + ", on " + std::to_string(finding.frames) + " frames");
    verdict.judged = judged_;
    return verdict;
}

// Adds up frames over every subject of the rule.
int SceneExpectations::framesFound(const std::string& rule) const {
    int frames = 0;
    for (const auto& [key, finding] : findings_)
        if (key.first == rule)
            frames += finding.frames;
    return frames;
}

// Strictly more than `seconds` since the last key that may change the flight.
bool SceneExpectations::settledAfterKeys(double seconds) const {
    return scenario_.seconds() - last_key_seconds_ > seconds;
}

// After this only a display shared through shareDisplayOf reaches readDisplay.
void SceneExpectations::releaseDisplay() {
    own_record_.reset();
}

void SceneExpectations::shareDisplayOf(CrewInvariants& invariants) {
    invariants.shareDisplay(
        [this](const std::vector<VorlundQ8::NdDrawnElement>& elements) { readDisplay(elements); });
}

// drawn_ holds the elements only for checkMarks and checkDisplayEta and is emptied right after
// them. Without an active route nothing is judged.
void SceneExpectations::readDisplay(const std::vector<VorlundQ8::NdDrawnElement>& elements) {
    if (!scenario_.fms().page_manager_.hasActiveRoute())
        return;
    drawn_ = elements;
    checkMarks();
    checkDisplayEta();
    drawn_.clear();
}

void SceneExpectations::observe() {
    key_this_frame_ = scenario_.keyThisFrame();
    // A line key, EXEC, DEL or the MCP may change the flight; the page keys and the letters do not.
    const std::string& key = key_this_frame_;
    // Page keys and letters are not counted, so browsing pages does not restart the settling
    // waits.
    if (key.find("LSK") != std::string::npos || key == "exec" || key == "mcp" || key == "delete")
        last_key_seconds_ = scenario_.seconds();
    // The record is cleared after reading so each frame judges only what was drawn since the last
    // one.
    if (own_record_) {
        if (!own_record_->elements().empty())
            readDisplay(own_record_->elements());
        own_record_->clear();
    }
    VorlundQ8::FMS& fms = scenario_.fms();
    const int phase = static_cast<int>(fms.performance_.vnavPhase());
    // The time of the last phase change gives checkVnavSpeed its 20-second grace.
    if (phase != last_phase_) {
        last_phase_ = phase;
        phase_changed_seconds_ = scenario_.seconds();
    }
    const std::string message = fms.page_manager_.currentMessage();
    // Messages gather until checkPredictionsExist sees valid predictions and clears them. They are
    // the reasons it accepts for missing predictions.
    if (!message.empty())
        messages_since_valid_.insert(message);

    // Rows 0–13 are captured only when the CDU is current and not blanking. Empty rows skip the
    // checks that read pages: checkEtas, checkEntries' page part, and checkStepClimb's CRZ
    // reading.
    std::vector<std::string> rows;
    if (scenario_.cduCurrent() && !fms.page_manager_.isBlanking())
        for (unsigned row = 0; row <= 13; ++row)
            rows.push_back(cduRowText(fms.page_manager_, row));
    // Runs even without an active route, as the crew's entries matter before one exists.
    checkEntries(rows);
    if (fms.page_manager_.hasActiveRoute()) {
        checkPredictionsExist();
        checkRestrictions();
        checkIls();
        checkDescending();
        checkVnavSpeed();
        checkDescentProfile();
        checkStepClimb(rows);
        if (!rows.empty())
            checkEtas(rows);
    }
}

// ---- the route ahead

std::optional<double> SceneExpectations::distanceAlongRoute(std::uint32_t index, bool* holdBefore) const {
    // The sum runs from the aircraft to the active waypoint and then over each leg after it up to
    // `index`. For example, active waypoint 3 at 12 NM, leg 4 at 20 NM and leg 5 at 30 NM give 62
    // NM for index 5. It returns nullopt for an index behind the active one, past the route's end,
    // or beyond a discontinuity.
    const FlightRoute& route = scenario_.fms().activeRoute();
    const std::uint32_t active = route.activeWaypointIndex();
    if (index < active || index >= route.size())
        return std::nullopt;
    // holdBefore starts true when the active leg is a hold, and becomes true for any hold strictly
    // before `index`. A hold at `index` itself does not count.
    if (holdBefore != nullptr)
        *holdBefore = route.waypoints()[active].isHold();
    double distance = route.distanceToActiveWaypoint().m_rep;
    for (std::uint32_t i = active + 1; i <= index; ++i) {
        const Waypoint& leg = route.waypoints()[i];
        if (leg.role() == WaypointRole::Discontinuity)
            return std::nullopt;
        if (leg.isHold() && holdBefore != nullptr && i < index)
            *holdBefore = true;
        distance += leg.legData().distToWptNM.m_rep;
    }
    return distance;
}

// A lower bound on the minutes to fly: the fastest true speed allowed either where the aircraft is
// or at the highest of its altitude, the cruise altitude and 10000 ft. That speed is capped by VMO
// + 20 kt and MMO + 0.01, then given the strongest tailwind, raised to the current groundspeed if
// that is more, and increased by 10 kt. For example, 500 NM at 600 kt gives 50 minutes.
double SceneExpectations::fewestMinutes(double distanceNm) const {
    const runner::KinematicAircraft& aircraft = scenario_.simulator().aircraft();
    const double highestFt =
        std::max({aircraft.state().altitudeFt, scenario_.fms().performance_.cruiseAltitudeFt(), 10000.0});
    double fastestTrueKt = 0;
    for (const double feet : {aircraft.state().altitudeFt, highestFt})
        fastestTrueKt =
            std::max(fastestTrueKt, std::min(runner::KinematicAircraft::trueFromIndicatedKt(vmoKt + 20, feet),
                                             (mmo + 0.01) * runner::KinematicAircraft::speedOfSoundKt(feet)));
    double strongestWindKt = 0;
    for (const runner::WindLayer& layer : aircraft.winds().layers())
        strongestWindKt = std::max(strongestWindKt, layer.wind.speedKt);
    const double fastestKt = std::max(aircraft.groundSpeedKt(), fastestTrueKt + strongestWindKt) + 10.0;
    return distanceNm / fastestKt * 60.0;
}

// An upper bound on the minutes to fly, built up in 1 NM pieces. Each piece is flown at the
// slowest plausible speed, as low as the aircraft could be there, into the strongest wind of any
// layer.
double SceneExpectations::mostMinutes(double distanceNm) const {
    const runner::KinematicAircraft& aircraft = scenario_.simulator().aircraft();
    const FlightRoute& route = scenario_.fms().activeRoute();
    const int destination = route.destinationIndex();
    const std::optional<double> toDestination =
        destination >= 0 ? distanceAlongRoute(static_cast<std::uint32_t>(destination)) : std::nullopt;
    const double elevationFt =
        route.destination() != nullptr ? route.destination()->elevation_ft_.m_rep : 0.0;
    const double altitudeFt = aircraft.state().altitudeFt;
    // Against the strongest wind anywhere: the aircraft may fly the route higher than it is.
    double strongestWindKt = 0;
    for (const runner::WindLayer& layer : aircraft.winds().layers())
        strongestWindKt = std::max(strongestWindKt, layer.wind.speedKt);
    double minutes = 0;
    constexpr double stepNm = 1.0;
    for (double along = 0; along < distanceNm; along += stepNm) {
        const double piece = std::min(stepNm, distanceNm - along);
        // Without a distance to the destination, every piece is treated as 1000 NM from it.
        const double leftNm = toDestination ? *toDestination - along : 1000.0;
        // As low as the aircraft may be there: where it is, or on a steep path down to the field.
        const double lowFt =
            std::max(elevationFt, std::min(altitudeFt, elevationFt + std::max(0.0, leftNm) * 400.0));
        // 130 kt inside 15 NM of the destination, 170 kt below 10500 ft, 200 kt above.
        const double slowestKt = leftNm < 15.0 ? 130.0 : lowFt < 10500.0 ? 170.0 : 200.0;
        double groundKt = runner::KinematicAircraft::trueFromIndicatedKt(slowestKt, lowFt) - strongestWindKt;
        // In the first 40 NM the aircraft can be no slower over the ground than it is now.
        if (along < 40.0)
            groundKt = std::min(groundKt, aircraft.groundSpeedKt());
        // The 60 kt floor keeps a strong headwind from making the time negative or infinite.
        minutes += piece / std::max(groundKt, 60.0) * 60.0;
    }
    return minutes;
}

// ---- predictions where a path exists

std::optional<std::string> SceneExpectations::whyNoPath() const {
    // Gives the first reason found for why no vertical path can exist, checked in this order, or
    // nullopt when a path should exist. checkPredictionsExist uses it to choose between its two
    // rules.
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const runner::KinematicAircraft& aircraft = scenario_.simulator().aircraft();
    const double altitudeFt = aircraft.state().altitudeFt;
    const double cruiseFt = performance.cruiseAltitudeFt();
    const int destination = route.destinationIndex();
    const std::optional<double> toGo =
        destination >= 0 ? distanceAlongRoute(static_cast<std::uint32_t>(destination)) : std::nullopt;
    if (!toGo)
        return std::string("no distance to go");
    const double elevationFt = route.destination()->elevation_ft_.m_rep;
    try {
        // A ceiling that cannot be computed for the weight is itself a reason.
        if (cruiseFt > performance.maximumAltitude(aircraft.totalWeightKg()) - 100.0)
            return "FL" + number(cruiseFt / 100, "%03.0f") + " above the weight's ceiling";
    } catch (const std::exception&) {
        return std::string("no ceiling for the weight");
    }
    // For example, 800 NM to go needs more than 11200 kg above the reserves.
    if (aircraft.state().fuelKg - performance.reservesKg() < *toGo * mostFuelKgPerNm)
        return std::string("too little fuel for the distance");
    // For example, at 30000 ft above the field with 40 NM to go, the most one can lose is 24000
    // ft, so it is too close.
    if (altitudeFt - elevationFt > *toGo * steepestDescentFtPerNm)
        return std::string("the destination too close to descend to");
    const VnavPhase phase = performance.vnavPhase();
    // Only while climbing, or more than 500 ft under the cruise altitude, are the climb's needs
    // counted.
    if (isClimbPhase(phase) || altitudeFt < cruiseFt - 500.0) {
        const double neededNm = std::max(0.0, cruiseFt - altitudeFt) / 1000.0 * climbNmPerThousandFt +
                                std::max(0.0, cruiseFt - elevationFt) / 1000.0 * descentNmPerThousandFt;
        // In a descent phase the distance is not judged, even if the aircraft is below cruise.
        if (!isDescentPhase(phase) && neededNm > *toGo)
            return std::string("the cruise altitude beyond the route's reach");
        for (std::uint32_t i = route.activeWaypointIndex(); i < static_cast<std::uint32_t>(destination);
             ++i) {
            const Waypoint& waypoint = route.waypoints()[i];
            const auto type =
                static_cast<AltitudeRestriction>(waypoint.restriction().altitude_restriction_type_);
            const double constraintFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
            const std::optional<double> along = distanceAlongRoute(i);
            // An At or AtOrAbove constraint above the aircraft is out of reach if it needs more
            // than 500 ft per NM. For example, 8000 ft to gain in 10 NM is 800 ft per NM.
            if (along && constraintFt > altitudeFt &&
                (type == AltitudeRestriction::At || type == AltitudeRestriction::AtOrAbove) &&
                constraintFt - altitudeFt > *along * steepestClimbFtPerNm)
                return "the constraint at " + waypoint.id() + " out of reach";
        }
    }
    return std::nullopt;
}

void SceneExpectations::checkPredictionsExist() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const bool valid = performance.predictionsValid(&route);
    // Valid predictions reset both the messages gathered and the wait, so the next loss starts
    // afresh.
    if (valid) {
        messages_since_valid_.clear();
        path_expected_since_ = -1;
        return;
    }
    // The crew's part: PERF INIT and a route to a destination (an origin flown past is no matter).
    const bool complete = route.destination() != nullptr && performance.cruiseAltitudeFt() > 0 &&
                          performance.costIndex() > 0 && performance.reservesKg() > 0;
    const int destination = route.destinationIndex();
    // There is no judgement once the destination is behind the active waypoint, or when a
    // discontinuity stands before it.
    if (!complete || destination < 0 ||
        route.activeWaypointIndex() > static_cast<std::uint32_t>(destination) ||
        !distanceAlongRoute(static_cast<std::uint32_t>(destination)))
        return;
    // The FMS is given a few seconds after a key, and after the route or the phase changed.
    if (path_expected_since_ < 0)
        path_expected_since_ = scenario_.seconds();
    if (!settledAfterKeys(afterKeySeconds) || scenario_.seconds() - path_expected_since_ < afterKeySeconds)
        return;
    const std::optional<std::string> why = whyNoPath();
    // The messages seen since predictions were last valid, joined with commas, for the finding's
    // detail.
    const std::string shown = messages_since_valid_.empty() ? std::string("no message") : "messages " + [&] {
        std::string all;
        for (const std::string& m : messages_since_valid_)
            all += (all.empty() ? "" : ", ") + m;
        return all;
    }();
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    const std::string where = "at " + number(aircraft.altitudeFt) + " ft in VNAV phase " +
                              std::to_string(static_cast<int>(performance.vnavPhase())) + ", CRZ ALT " +
                              number(performance.cruiseAltitudeFt()) + ", " +
                              number(*distanceAlongRoute(static_cast<std::uint32_t>(destination))) +
                              " NM to go to " + route.destination()->id();
    judged(predictionsMissing);
    // No reason stands against a path, so missing predictions are a fault in themselves.
    if (!why) {
        find(predictionsMissing, "the active route", "no predictions " + where + " (" + shown + ")");
        return;
    }
    // A reason exists, but it must have been shown as one of these three messages since
    // predictions were last valid; otherwise the loss is unexplained.
    judged(unexplained);
    static const std::set<std::string> reasons = {"UNABLE CRZ ALT", "INSUFFICIENT FUEL", "UNABLE NEXT ALT"};
    bool explained = false;
    for (const std::string& m : messages_since_valid_)
        explained = explained || reasons.count(m) != 0;
    if (!explained)
        find(unexplained, "the active route", "no predictions " + where + ", " + *why + " (" + shown + ")");
}

// ---- ETAs against the distance to go

void SceneExpectations::judgeEta(const std::string& subject, int shownMinute, double distanceNm,
                                 bool holdBefore) {
    // Minutes of the day, from the simulator's zulu seconds.
    const double nowMinutes = standin::getFloat("sim/time/zulu_time_sec") / 60.0;
    const double fewest = fewestMinutes(distanceNm);
    const double most = mostMinutes(distanceNm);
    // The shown minute holds any time in it; the pages may lag a frame behind a change.
    const double earliest = nowMinutes + fewest - 1.5 - 0.03 * fewest;
    const double latest = nowMinutes + most + 1.5 + 0.03 * most;
    // remainder() puts the shown minute within 12 hours of now across midnight. At now = 1430
    // (2350Z), a shown 10 (0010Z) gives remainder(−1420, 1440) = 20, so shownStart = 1450.
    const double shownStart = nowMinutes + std::remainder(shownMinute - nowMinutes, 24 * 60.0);
    judged(etaOffDistance);
    // A shown minute covers its whole 60 seconds, so it is early only if its end is before the
    // window. A hold ahead lifts the upper bound, as its time is open.
    if (shownStart + 1.0 < earliest || (!holdBefore && shownStart > latest))
        find(etaOffDistance, subject,
             hhmm(shownMinute) + " at " + hhmm(static_cast<int>(nowMinutes)) + " for " +
                 number(distanceNm, "%.1f") + " NM to go: between " + number(fewest, "%.1f") + " and " +
                 (holdBefore ? std::string("any") : number(most, "%.1f")) + " minutes away");
}

// Reads ETAs from PROGRESS page 1, LEGS in RTE DATA, or CRZ, and judges each against the distance
// to its point. This happens only with valid predictions and two seconds after a key.
void SceneExpectations::checkEtas(const std::vector<std::string>& rows) {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    if (!fms.performance_.predictionsValid(&route) || !settledAfterKeys(2.0))
        return;
    const PageId page = fms.page_manager_.currentPageId();
    // waypointLine captures the ident, the distance to go and the ETA's hours and minutes.
    // pointLine captures a time and a distance at the end of the line.
    static const std::regex waypointLine(R"(^(\S+)\s+(\d+)\s+(\d\d)(\d\d)Z)");
    static const std::regex pointLine(R"((\d\d)(\d\d)Z\s*(\d+)\s*NM\s*$)");
    std::smatch match;
    const int destination = route.destinationIndex();
    if (page == PageId::Progress && fms.page_manager_.shownPageIndex() == 0) {
        // TO, NEXT and DEST with the distance to go they show.
        for (unsigned line = 1; line <= 3; ++line) {
            // Each of TO, NEXT and DEST has its label on row 2·line − 1 and its data on row
            // 2·line.
            const std::string label = trimmed(rows[2 * line - 1].substr(0, 6));
            if (!std::regex_search(rows[2 * line], match, waypointLine))
                continue;
            // TO maps to the active waypoint and NEXT to the next one. Any other label is taken as
            // the destination, clamped at index 0.
            const std::uint32_t index = label == "TO" ? route.activeWaypointIndex()
                                        : label == "NEXT"
                                            ? route.nextWaypointIndex()
                                            : static_cast<std::uint32_t>(std::max(destination, 0));
            bool hold = false;
            if (!distanceAlongRoute(index, &hold))
                continue;
            judgeEta("PROGRESS " + label + " " + std::string(match[1]),
                     std::stoi(match[3]) * 60 + std::stoi(match[4]), std::stod(match[2]), hold);
        }
        // Row 8 carries a point's time and distance, and row 7 from column 12 on its name. Only an
        // active hold counts as a hold before it.
        if (std::regex_search(rows[8], match, pointLine))
            judgeEta("PROGRESS " + trimmed(rows[7].substr(12)),
                     std::stoi(match[1]) * 60 + std::stoi(match[2]), std::stod(match[3]),
                     route.waypoints()[route.activeWaypointIndex()].isHold());
    } else if (page == PageId::Legs) {
        const VorlundQ8::PageLegs& legs =
            testkit::cduPageOf<VorlundQ8::PageLegs>(fms.page_manager_, PageId::Legs);
        const FlightRoute* shown = fms.page_manager_.shownRouteInPlace();
        // ETAs are judged only on the active route shown in place, in RTE DATA mode, with no
        // modification pending, so the lines match the route's indexes.
        if (shown != &route || legs.routeDataMode() != VorlundQ8::RouteDataMode::RouteData ||
            fms.page_manager_.modificationPending())
            return;
        // The first line shown is at the latest of origin, from and active index.
        const int first = std::max({route.originIndex(), static_cast<int>(route.fromWaypointIndex()),
                                    static_cast<int>(route.activeWaypointIndex())});
        static const std::regex dataLine(R"(^(\d\d)(\d\d)Z)");
        for (int line = 1; line <= 5; ++line) {
            const int index = first + 5 * legs.shownPageIndex() + line - 1;
            if (index < 0 || index > destination || !std::regex_search(rows[2 * line], match, dataLine))
                continue;
            bool hold = false;
            const std::optional<double> along = distanceAlongRoute(static_cast<std::uint32_t>(index), &hold);
            if (along)
                judgeEta("RTE DATA " + route.waypoints()[static_cast<std::size_t>(index)].id(),
                         std::stoi(match[1]) * 60 + std::stoi(match[2]), *along, hold);
        }
    } else if (page == PageId::Cruise && destination >= 0) {
        // Row 6's destination ETA, followed by a slash and the fuel.
        static const std::regex destinationEta(R"((\d\d)(\d\d)Z/\d)");
        bool hold = false;
        const std::optional<double> along =
            distanceAlongRoute(static_cast<std::uint32_t>(destination), &hold);
        if (along && std::regex_search(rows[6], match, destinationEta))
            judgeEta("CRZ " + route.destination()->id(), std::stoi(match[1]) * 60 + std::stoi(match[2]),
                     *along, hold);
    }
}

// The display's active waypoint box.
void SceneExpectations::checkDisplayEta() {
    // Judges the active waypoint's ETA drawn as fixed text on the display, for example "1234Z" or
    // "1234 Z".
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    if (!fms.performance_.predictionsValid(&route) || !settledAfterKeys(2.0) ||
        route.activeWaypoint() == nullptr)
        return;
    static const std::regex time(R"(^(\d\d)(\d\d) ?Z$)");
    std::smatch match;
    for (const VorlundQ8::NdDrawnElement& element : drawn_)
        if (element.primitive == 0 && element.part == VorlundQ8::NdPart::Fixed &&
            std::regex_match(element.text, match, time)) {
            bool hold = false;
            if (const std::optional<double> along = distanceAlongRoute(route.activeWaypointIndex(), &hold))
                judgeEta("the display's " + route.activeWaypoint()->id(),
                         std::stoi(match[1]) * 60 + std::stoi(match[2]), *along, hold);
        }
}

// ---- the display's marks on the drawn path

void SceneExpectations::checkMarks() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    // The check needs valid predictions, the anim/64/switch dataref at 2, an uncentred display,
    // the IRS in Nav, and two seconds after keys.
    if (!fms.performance_.predictionsValid(&route) || standin::getInt("anim/64/switch") != 2 ||
        fms.efis_panel_.ctr_ || fms.irs_.state() != Corvane::IrsState::Nav || !settledAfterKeys(2.0))
        return;
    // The range spans 314 px, so the scale depends on the selected range.
    const double pixelsPerNm = mapPixelsPerRange / fms.efis_panel_.rangeNm();
    // The active route's path as drawn, piece by piece, and the marks drawn on the map.
    std::vector<std::vector<VorlundQ8::NdTexturePoint>> path;
    struct Circle {
        double x, y;
    };
    std::vector<Circle> circles, fixes;
    for (const VorlundQ8::NdDrawnElement& element : drawn_) {
        if (element.part != VorlundQ8::NdPart::Map || element.vertices.size() < 2)
            continue;
        // Colours are told apart by thresholds of 0.9 and 0.1 on each channel.
        const bool magenta =
            element.colour.red > 0.9f && element.colour.green < 0.1f && element.colour.blue > 0.9f;
        const bool white =
            element.colour.red > 0.9f && element.colour.green > 0.9f && element.colour.blue > 0.9f;
        const bool green =
            element.colour.red < 0.1f && element.colour.green > 0.9f && element.colour.blue < 0.1f;
        // The active route's path is taken as the magenta line strips.
        if (magenta && element.primitive == GL_LINE_STRIP)
            path.push_back(element.vertices);
        if (element.primitive != GL_LINE_LOOP)
            continue;
        // The loop's centre, as the mean of its vertices.
        double x = 0, y = 0;
        for (const VorlundQ8::NdTexturePoint& v : element.vertices) {
            x += v.x;
            y += v.y;
        }
        x /= static_cast<double>(element.vertices.size());
        y /= static_cast<double>(element.vertices.size());
        // A circle: many vertices, all as far from the middle (a tuned station's green hexagon is none).
        double nearest = 1e9, farthest = 0;
        for (const VorlundQ8::NdTexturePoint& v : element.vertices) {
            nearest = std::min(nearest, std::hypot(v.x - x, v.y - y));
            farthest = std::max(farthest, std::hypot(v.x - x, v.y - y));
        }
        // A pseudo-waypoint circle is green, has at least 12 vertices, every vertex within 1 px of
        // the same radius, and a radius between 5 and 9 px.
        if (green && element.vertices.size() >= 12 && farthest - nearest < 1.0 &&
            nearest > pseudoWaypointRadiusLow && farthest < pseudoWaypointRadiusHigh)
            circles.push_back({x, y});
        // The route's waypoint stars, where its turns are.
        if ((magenta || white) && element.vertices.size() == 8)
            fixes.push_back({x, y});
    }
    if (path.empty())
        return;
    const auto distanceToPath = [&](double x, double y) {
        double nearest = 1e9;
        for (const auto& piece : path)
            for (std::size_t i = 1; i < piece.size(); ++i)
                nearest = std::min(nearest, squaredDistanceToSegment(x, y, piece[i - 1], piece[i]));
        return std::sqrt(nearest);
    };
    const auto inside = [](double x, double y) {
        return x > mapClipX0 && x < mapClipX1 && y > mapClipY0 && y < mapClipY1;
    };
    // Every mark drawn stands on the path: on its legs, or within a turn's reach of a fix, where the
    // path drawn cuts the corner that the legs' lines make.
    for (const Circle& circle : circles) {
        if (!inside(circle.x, circle.y))
            continue;
        bool inTurn = false;
        for (const Circle& fix : fixes)
            inTurn = inTurn || std::hypot(fix.x - circle.x, fix.y - circle.y) < turnReachNm * pixelsPerNm;
        if (inTurn)
            continue;
        judged(markOffRoute);
        const double off = distanceToPath(circle.x, circle.y);
        // At 7.85 px per NM the limit is max(3, 3.9) = 3.9 px.
        if (off > std::max(onPathPixels, onPathNm * pixelsPerNm))
            find(markOffRoute, "a mark off the path",
                 "a vertical point's circle at (" + number(circle.x) + ", " + number(circle.y) + ") stands " +
                     number(off, "%.1f") + " pixels off the drawn route");
    }
    // Each point the route has ahead stands on the path as far along it as PROGRESS says. The path is
    // walked from the aircraft symbol, piece to adjoining piece; a hold ahead ends the walk, as its drawn
    // pattern is no measure of the distance flown in it.
    for (std::uint32_t i = route.activeWaypointIndex(); i < route.size(); ++i)
        if (route.waypoints()[i].isHold())
            return;
    struct Expected {
        const char* name;
        double distanceNm;
    };
    std::vector<Expected> expected;
    const double toClimb = route.distanceToTopOfClimb().m_rep,
                 toDescent = route.distanceToTopOfDescent().m_rep;
    const double toStep = route.distanceToStepClimb().m_rep;
    // Only points the route has (index above 0) and still ahead (distance above 0) are looked for.
    if (route.verticalPoint(VerticalPointKind::TopOfClimb).index > 0 && toClimb > 0)
        expected.push_back({"T/C", toClimb});
    if (route.verticalPoint(VerticalPointKind::TopOfDescent).index > 0 && toDescent > 0)
        expected.push_back({"T/D", toDescent});
    if (route.verticalPoint(VerticalPointKind::StepClimb).index > 0 && toStep > 0)
        expected.push_back({"S/C", toStep});
    if (expected.empty())
        return;
    // The piece nearest the aircraft symbol, and the point on it.
    std::size_t piece = 0, segment = 1;
    double bestSquared = 1e18, along = 0;
    for (std::size_t p = 0; p < path.size(); ++p)
        for (std::size_t s = 1; s < path[p].size(); ++s) {
            double t = 0;
            const double d =
                squaredDistanceToSegment(mapAircraftX, mapAircraftY, path[p][s - 1], path[p][s], &t);
            if (d < bestSquared) {
                bestSquared = d;
                piece = p;
                segment = s;
                along = t;
            }
        }
    // More than 2 NM plus 3 px from the symbol means the aircraft is off the drawn path.
    if (std::sqrt(bestSquared) > 2.0 * pixelsPerNm + onPathPixels)
        return; // off the route: the walk has nowhere to start
    for (const Expected& point : expected) {
        // The distance still to walk, in pixels. For example, T/D 20 NM ahead at 7.85 px per NM is
        // 157 px.
        double left = point.distanceNm * pixelsPerNm;
        std::size_t p = piece, s = segment;
        double t = along;
        std::vector<bool> used(path.size(), false);
        used[p] = true;
        std::optional<std::pair<double, double>> at;
        // The guard bounds the walk; each step uses up one segment's remaining length.
        for (int guard = 0; guard < 10000 && !at; ++guard) {
            const VorlundQ8::NdTexturePoint a = path[p][s - 1], b = path[p][s];
            // Only the part of the segment past t is still ahead.
            const double length = std::hypot(b.x - a.x, b.y - a.y) * (1.0 - t);
            if (left <= length) {
                // The point lies `left` further along from t, as a share of the whole segment.
                const double share = length > 0 ? t + (1.0 - t) * left / length : t;
                at = std::pair(a.x + share * (b.x - a.x), a.y + share * (b.y - a.y));
                break;
            }
            left -= length;
            t = 0;
            if (++s < path[p].size())
                continue;
            // The next piece: the one that starts where this one ended, or ends there (drawn backwards).
            const VorlundQ8::NdTexturePoint end = path[p].back();
            std::optional<std::size_t> next;
            bool reversed = false;
            for (std::size_t q = 0; q < path.size() && !next; ++q) {
                if (used[q])
                    continue;
                if (std::hypot(path[q].front().x - end.x, path[q].front().y - end.y) < 2.0)
                    next = q;
                else if (std::hypot(path[q].back().x - end.x, path[q].back().y - end.y) < 2.0) {
                    next = q;
                    reversed = true;
                }
            }
            // When no piece adjoins, the walk ends without a point and nothing is judged.
            if (!next)
                break;
            if (reversed)
                std::reverse(path[*next].begin(), path[*next].end());
            p = *next;
            used[p] = true;
            s = 1;
        }
        if (!at || !inside(at->first, at->second))
            continue;
        judged(markOffRoute);
        // In a turn the path drawn leaves the legs' lines, whose lengths the route measures.
        bool inTurn = false;
        for (const Circle& fix : fixes)
            inTurn = inTurn || std::hypot(fix.x - at->first, fix.y - at->second) < turnReachNm * pixelsPerNm;
        // For example, at 7.85 px per NM: 2.5 × 7.85 + 4 ≈ 23.6 px, or 59 px with a turn's 4.5 NM
        // added.
        const double tolerance =
            (markAlongToleranceNm + (inTurn ? turnReachNm : 0.0)) * pixelsPerNm + markPixelTolerance;
        double nearest = 1e9;
        for (const Circle& circle : circles)
            nearest = std::min(nearest, std::hypot(circle.x - at->first, circle.y - at->second));
        if (nearest > tolerance)
            find(
                markOffRoute, point.name,
                std::string(point.name) + " " + number(point.distanceNm, "%.1f") +
                    " NM ahead along the route: " +
                    (circles.empty() ? std::string("no mark drawn")
                                     : "the nearest mark " + number(nearest / pixelsPerNm, "%.1f") +
                                           " NM from where the drawn path puts it") +
                    " (range " + number(fms.efis_panel_.rangeNm()) + " NM, active leg to " +
                    (route.activeWaypoint() != nullptr ? route.activeWaypoint()->id() : std::string("none")) +
                    ")");
    }
}

// ---- the descent

void SceneExpectations::checkDescending() {
    // Finds the aircraft level or climbing in VNAV for 40 s while the way down to the next lower
    // constraint or the field is steeper than 500 ft per NM, with the MCP set more than 500 ft
    // below.
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    const double mcpFt = fms.performance_.mcpAltitude();
    const bool vnav = isVnavPitch(fms.autopilot_.pitchEngaged());
    const int destination = route.destinationIndex();
    std::optional<std::string> late;
    if (vnav && mcpFt < aircraft.altitudeFt - 500.0 && destination >= 0 &&
        route.activeWaypointIndex() <= static_cast<std::uint32_t>(destination)) {
        // The steepest the aircraft must fly now to the next constraint below it or to the field.
        for (std::uint32_t i = route.activeWaypointIndex(); i <= static_cast<std::uint32_t>(destination);
             ++i) {
            const Waypoint& waypoint = route.waypoints()[i];
            if (waypoint.isHold())
                break;
            const auto type =
                static_cast<AltitudeRestriction>(waypoint.restriction().altitude_restriction_type_);
            double targetFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
            const bool below = type == AltitudeRestriction::At || type == AltitudeRestriction::AtOrBelow;
            if (static_cast<int>(i) == destination)
                targetFt = route.destination()->elevation_ft_.m_rep + 1000.0;
            else if (!below || targetFt <= 0 || targetFt >= aircraft.altitudeFt)
                continue;
            const std::optional<double> along = distanceAlongRoute(i);
            if (!along)
                break;
            // The MCP altitude floors the target, and 0.1 NM floors the distance. For example, at
            // 20000 ft with a 10000 ft constraint 15 NM ahead and the MCP at 5000 ft, 10000 / 15 =
            // 667 ft per NM is late.
            const double neededFtPerNm =
                (aircraft.altitudeFt - std::max(targetFt, mcpFt)) / std::max(*along, 0.1);
            if (neededFtPerNm > lateDescentFtPerNm)
                late = number(aircraft.altitudeFt - targetFt) + " ft above " + waypoint.id() + "'s " +
                       number(targetFt) + " ft " + number(*along, "%.1f") + " NM ahead";
            break;
        }
    }
    // Once not late, the 40-second wait starts over.
    if (!late) {
        above_path_since_ = -1;
        return;
    }
    if (above_path_since_ < 0)
        above_path_since_ = scenario_.seconds();
    if (scenario_.seconds() - above_path_since_ < 40.0)
        return;
    judged(notDescending);
    // Only a descent of at least 500 ft per minute clears the finding.
    if (aircraft.verticalSpeedFpm > -500.0)
        find(notDescending, "the aircraft",
             "level or climbing at " + number(aircraft.verticalSpeedFpm) + " ft/min, " + *late + ", MCP " +
                 number(mcpFt) + " ft, VNAV phase " +
                 std::to_string(static_cast<int>(fms.performance_.vnavPhase())));
}

// Judges the speed the autopilot dial holds in VNAV against the envelope, and whether an arrival's
// restriction is flown too early. There is no judgement with a speed intervention, in takeoff or
// approach, within 20 s of a phase change, or within 10 s of a key.
void SceneExpectations::checkVnavSpeed() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const VnavPhase phase = performance.vnavPhase();
    const VorlundQ8::SpeedIntervention intervention = performance.speedIntervention();
    if (!isVnavPitch(fms.autopilot_.pitchEngaged()) || intervention.cduSpeedSelected ||
        intervention.mcpSpeedWindowOpen || phase == VnavPhase::Takeoff || phase == VnavPhase::Approach ||
        scenario_.seconds() - phase_changed_seconds_ < 20.0 || !settledAfterKeys(10.0))
        return;
    const runner::KinematicAircraft& aircraft = scenario_.simulator().aircraft();
    const double altitudeFt = aircraft.state().altitudeFt;
    const bool mach = standin::getInt("sim/cockpit/autopilot/airspeed_is_mach") != 0;
    const double dial = standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach");
    // A Mach dial is judged as its calibrated speed at the current altitude.
    const double targetKt = mach ? casOfMach(dial, altitudeFt) : dial;
    double lowestKt = 0;
    try {
        // A weight with no reference speeds leaves nothing to judge.
        lowestKt = performance.referenceSpeeds(aircraft.totalWeightKg()).vref30 + cleanMarginOverVref30Kt;
    } catch (const std::exception&) {
        return;
    }
    double highestKt = std::min(vmoKt, casOfMach(mmo, altitudeFt));
    if (altitudeFt < 10000.0 - altitudeToleranceFt)
        highestKt = std::min(highestKt, speedLimitBelow10000Kt);
    const std::string target =
        mach ? "M" + number(dial, "%.3f") + " (" + number(targetKt) + " kt)" : number(dial) + " kt";
    judged(speedOutsideEnvelope);
    if (targetKt < lowestKt - speedToleranceKt || targetKt > highestKt + speedToleranceKt)
        find(speedOutsideEnvelope, "VNAV phase " + std::to_string(static_cast<int>(phase)),
             target + " at " + number(altitudeFt) + " ft and " +
                 number(aircraft.totalWeightKg() / 1000, "%.1f") + " t: the envelope " + number(lowestKt) +
                 " to " + number(highestKt) + " kt");
    // In the climb above the speed limit's altitude and in the cruise, an arrival's restriction is flown
    // in the descent, not tens of miles before it.
    const bool climbOrCruise = (isClimbPhase(phase) && altitudeFt > 10500.0) || phase == VnavPhase::Cruise ||
                               phase == VnavPhase::CruiseClimb;
    // At or under the speed limit's altitude its 250 kt is flown whatever the arrival says.
    const bool underSpeedLimit =
        altitudeFt < 10000.0 + altitudeToleranceFt && targetKt <= speedLimitBelow10000Kt + speedToleranceKt;
    // The early-restriction check is only for climb above 10500 ft or cruise, and not while the
    // 250 kt limit is being held.
    if (!climbOrCruise || underSpeedLimit)
        return;
    const FlightRoute& route = fms.activeRoute();
    for (std::uint32_t i = route.activeWaypointIndex(); i < route.size(); ++i) {
        const Waypoint& waypoint = route.waypoints()[i];
        const double restrictionKt = waypoint.restriction().speed_restriction_kts_.m_rep;
        // A fix is an arrival's by its role or by being listed in arrival_.arrivalFixes.
        const bool arrival = isArrivalRole(waypoint.role()) ||
                             std::find(arrival_.arrivalFixes.begin(), arrival_.arrivalFixes.end(),
                                       waypoint.id()) != arrival_.arrivalFixes.end();
        // The target must match the restriction within 2 kt to count as flying it.
        if (restrictionKt <= 0 || !arrival || std::fabs(targetKt - restrictionKt) > 2.0)
            continue;
        const std::optional<double> along = distanceAlongRoute(i);
        // A restriction within 40 NM may already be flown.
        if (!along || *along < arrivalRestrictionReachNm)
            continue;
        judged(descentSpeedEarly);
        find(descentSpeedEarly, waypoint.id(),
             target + " in VNAV phase " + std::to_string(static_cast<int>(phase)) + " at " +
                 number(altitudeFt) + " ft: " + waypoint.id() + "'s " + number(restrictionKt) + " kt, " +
                 number(*along) + " NM ahead");
        // Only the first matching restriction ahead is reported.
        break;
    }
}

// The descent must be under way (VNAV Descent, not climbing over 300 fpm, at least 500 ft under
// cruise), predictions valid and keys settled. Then no fix ahead may be predicted more than 300 ft
// above the aircraft, nor the path itself above cruise.
void SceneExpectations::checkDescentProfile() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    if (performance.vnavPhase() != VnavPhase::Descent || !performance.predictionsValid(&route) ||
        aircraft.verticalSpeedFpm > levelFpm || !settledAfterKeys(afterKeySeconds) ||
        aircraft.altitudeFt > performance.cruiseAltitudeFt() - 500.0)
        return;
    const int destination = route.destinationIndex();
    // Fixes up to but not including the destination.
    for (std::uint32_t i = route.activeWaypointIndex();
         destination >= 0 && i < static_cast<std::uint32_t>(destination) && i < route.size(); ++i) {
        const Waypoint& waypoint = route.waypoints()[i];
        const double predictedFt = waypoint.estimated().altitude_ft_.m_rep;
        const auto type = static_cast<AltitudeRestriction>(waypoint.restriction().altitude_restriction_type_);
        const double constraintFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
        // A constraint above the aircraft is the crew's to clear, or the aircraft's to climb to.
        if (!hasFix(waypoint) || predictedFt <= 0 ||
            (constraintFt > aircraft.altitudeFt &&
             (type == AltitudeRestriction::At || type == AltitudeRestriction::AtOrAbove)))
            continue;
        judged(pathAboveInDescent);
        if (predictedFt > aircraft.altitudeFt + altitudeToleranceFt)
            find(pathAboveInDescent, waypoint.id(),
                 "predicted at " + number(predictedFt) + " ft, the aircraft descending at " +
                     number(aircraft.altitudeFt) + " ft");
    }
    // The path the deviation is measured from lies between the field and the cruise altitude.
    const double pathFt = aircraft.altitudeFt - performance.verticalTrackErrorFt();
    judged(pathAboveInDescent);
    if (pathFt > performance.cruiseAltitudeFt() + altitudeToleranceFt)
        find(pathAboveInDescent, "the vertical deviation",
             "the path at " + number(pathFt) + " ft above the cruise altitude " +
                 number(performance.cruiseAltitudeFt()) + ", the aircraft at " + number(aircraft.altitudeFt) +
                 " ft (VTK " + number(performance.verticalTrackErrorFt()) + " ft)");
}

// Checks that a step climb leaves room before T/D for its climb and the longer descent that
// follows.
void SceneExpectations::checkStepClimb(const std::vector<std::string>& rows) {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    if (!performance.predictionsValid(&route) || !settledAfterKeys(afterKeySeconds))
        return;
    std::optional<double> stepNm;
    // The model's distance, with under 0.5 NM treated as now.
    if (performance.stepClimbDistanceNm() > 0)
        stepNm = performance.stepClimbDistanceNm() < 0.5 ? 0.0 : performance.stepClimbDistanceNm();
    // The CRZ page as shown: STEP TO FLnnn, AT NOW or at a time and distance.
    std::smatch match;
    // When CRZ shows STEP TO, its row 4 takes over: NOW, or a distance after the slash.
    if (!rows.empty() && fms.page_manager_.currentPageId() == PageId::Cruise &&
        rows[1].find("STEP TO") != std::string::npos) {
        static const std::regex at(R"(/(\d+)NM\s*$)");
        if (rows[4].find("NOW") != std::string::npos)
            stepNm = 0.0;
        else if (std::regex_search(rows[4], match, at))
            stepNm = std::stod(match[1]);
    }
    const double toDescentNm = route.distanceToTopOfDescent().m_rep;
    // Nothing to judge without a step or without a T/D ahead.
    if (!stepNm || !(toDescentNm > 0))
        return;
    const double groundKt = scenario_.simulator().aircraft().groundSpeedKt();
    const double neededNm = stepFt / steepestCruiseClimbFpm * groundKt / 60.0 + stepFt / threeDegreeFtPerNm;
    judged(stepTooLate);
    // For example, a step in 50 NM with T/D 80 NM ahead leaves 30 NM, less than the 34 NM needed
    // at 480 kt.
    if (toDescentNm - *stepNm < neededNm)
        find(stepTooLate, "the step climb",
             "a step " + (*stepNm < 0.5 ? std::string("NOW") : "in " + number(*stepNm) + " NM") +
                 " with the T/D " + number(toDescentNm) +
                 " NM ahead: its climb and the longer descent need " + number(neededNm) + " NM");
}

// ---- restrictions kept by edits

SceneExpectations::RestrictionMap SceneExpectations::restrictionsAhead() const {
    // Keys each fix ahead by ident and position to four decimals, so two fixes of one name stay
    // apart. Each value holds the speed, altitude and type as integers.
    const FlightRoute& route = scenario_.fms().activeRoute();
    RestrictionMap restrictions;
    for (std::uint32_t i = route.activeWaypointIndex(); i < route.size(); ++i) {
        const Waypoint& waypoint = route.waypoints()[i];
        if (!hasFix(waypoint))
            continue;
        const std::string key = waypoint.id() + " " +
                                number(waypoint.position().latitude().degrees(), "%.4f") + " " +
                                number(waypoint.position().longitude().degrees(), "%.4f");
        restrictions[key] = {static_cast<int>(waypoint.restriction().speed_restriction_kts_.m_rep),
                             static_cast<int>(waypoint.restriction().altitude_restriction1_ft_.m_rep),
                             static_cast<int>(waypoint.restriction().altitude_restriction_type_)};
    }
    return restrictions;
}

void SceneExpectations::checkRestrictions() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    // The slot and the procedures chosen. A different identity is a new route whose restrictions
    // are not compared with the old.
    const std::string identity =
        std::to_string(static_cast<int>(fms.page_manager_.activeSlot())) + " " + route.originId() + " " +
        route.destinationId() + " " + route.sidId() + "." + route.sidTransitionId() + " " + route.starId() +
        "." + route.starTransitionId() + " " + route.approachId() + "." + route.approachTransitionId();
    RestrictionMap now = restrictionsAhead();
    const bool changed = route.planSerial() != route_serial_;
    // Compared only when the plan changed on the same route, not one replaced, and not by an MCP
    // key.
    if (changed && identity == route_identity_ && !replaced_route_ && key_this_frame_ != "mcp") {
        for (const auto& [fix, restriction] : now) {
            const auto before = restrictions_.find(fix);
            // Fixes the edit added have nothing to be compared with.
            if (before == restrictions_.end())
                continue;
            judged(restrictionLost);
            if (before->second != restriction)
                find(restrictionLost, fix.substr(0, fix.find(' ')),
                     "speed " + std::to_string(before->second.speedKt) + " kt, altitude " +
                         std::to_string(before->second.altitudeFt) + " ft (type " +
                         std::to_string(before->second.type) + ") became " +
                         std::to_string(restriction.speedKt) + " kt, " +
                         std::to_string(restriction.altitudeFt) + " ft (type " +
                         std::to_string(restriction.type) + ") after " +
                         (key_this_frame_.empty() ? std::string("no key") : key_this_frame_));
        }
    }
    // After any change the snapshot starts over from the route as it now stands.
    if (changed || identity != route_identity_) {
        restrictions_ = std::move(now);
        route_identity_ = identity;
        route_serial_ = route.planSerial();
        replaced_route_ = false;
    } else {
        // Fixes sequenced leave the map; none come back without an edit.
        for (auto it = restrictions_.begin(); it != restrictions_.end();)
            it = now.count(it->first) == 0 ? restrictions_.erase(it) : std::next(it);
    }
}

// ---- the ILS on the final approach

void SceneExpectations::checkIls() {
    // Requires NAV 1 on the arrival's ILS frequency once the aircraft has flown 10 s to a final
    // approach fix within 25 NM of the field.
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const Waypoint* active = route.activeWaypoint();
    const int destination = route.destinationIndex();
    bool onFinal = false;
    if (arrival_.ilsFrequency10kHz > 0 && active != nullptr && route.destination() != nullptr &&
        route.destination()->id() == arrival_.destination && destination >= 0 &&
        route.activeWaypointIndex() <= static_cast<std::uint32_t>(destination)) {
        const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
        const double toFieldNm =
            runner::earth::distanceNm({aircraft.latitudeDegrees, aircraft.longitudeDegrees},
                                      {route.destination()->position().latitude().degrees(),
                                       route.destination()->position().longitude().degrees()});
        // Flying to a fix of the final approach, its first one passed or flown around: an arrival may cross
        // a fix of the same name before the approach begins.
        const std::vector<std::string>& finals = arrival_.finalApproachFixes;
        // The runway, or a final fix after the first, is the active waypoint.
        const bool finalFix =
            active->asRunway() != nullptr ||
            (finals.size() > 1 && std::find(finals.begin() + 1, finals.end(), active->id()) != finals.end());
        bool firstAhead = false;
        // The first final fix still ahead, including the active waypoint, means the approach has
        // not begun; this covers a fix of the same name on the arrival.
        for (std::uint32_t i = route.activeWaypointIndex(); !finals.empty() && i < route.size(); ++i)
            firstAhead = firstAhead || route.waypoints()[i].id() == finals.front();
        onFinal = finalFix && !firstAhead && toFieldNm < finalApproachWithinNm;
    }
    if (!onFinal) {
        on_final_since_ = -1;
        return;
    }
    if (on_final_since_ < 0)
        on_final_since_ = scenario_.seconds();
    if (scenario_.seconds() - on_final_since_ < ilsTunedWithinSeconds)
        return;
    judged(ilsNotTuned);
    const int tuned = standin::getInt("sim/cockpit2/radios/actuators/nav1_frequency_hz");
    // Both frequencies are in 10 kHz units, so 11030 is printed as 110.30.
    if (tuned != arrival_.ilsFrequency10kHz)
        find(ilsNotTuned, arrival_.destination,
             "NAV 1 on " + number(tuned / 100.0, "%.2f") + " with the active leg to " + active->id() +
                 " of the final approach, the ILS on " + number(arrival_.ilsFrequency10kHz / 100.0, "%.2f"));
}

// ---- the crew's entries

void SceneExpectations::checkEntries(const std::vector<std::string>& rows) {
    VorlundQ8::FMS& fms = scenario_.fms();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const std::map<std::string, double> model = {{"CRZ ALT", performance.cruiseAltitudeFt()},
                                                 {"COST INDEX", performance.costIndex()},
                                                 {"RESERVES", performance.reservesKg()}};
    // Only entries the crew made and has finished entering are judged, within half a unit.
    for (const auto& [entry, value] : model) {
        const auto expected = entries_.find(entry);
        if (expected == entries_.end() || entering_.count(entry) != 0)
            continue;
        judged(entryChanged);
        if (std::fabs(value - expected->second) > 0.5)
            find(entryChanged, entry,
                 "the crew's " + number(expected->second) + " became " + number(value) + " after " +
                     (key_this_frame_.empty() ? std::string("no key") : key_this_frame_));
    }
    // The rest reads the page shown, so it needs rows.
    if (rows.empty())
        return;
    const PageId page = fms.page_manager_.currentPageId();
    // Leaving ALTN restarts its wait.
    if (page != PageId::Alternate)
        alternate_wrong_since_ = -1;
    // The first tonnes value with one decimal at a row's start.
    static const std::regex tonnes(R"(^\s*(\d+\.\d))");
    std::smatch match;
    const double fuelT = performance.fuelWeightKg() / 1000.0;
    if (page == PageId::PerfInit) {
        // GR WT on line 1, ZFW on line 3: the one entered stays as typed, the other follows the fuel.
        std::optional<double> gross, zeroFuel;
        // GR WT comes from row 2 and ZFW from row 6.
        if (std::regex_search(rows[2], match, tonnes))
            gross = std::stod(match[1]);
        if (std::regex_search(rows[6], match, tonnes))
            zeroFuel = std::stod(match[1]);
        for (const auto& [entry, shown] : {std::pair<std::string, std::optional<double>>{"ZFW", zeroFuel},
                                           std::pair<std::string, std::optional<double>>{"GR WT", gross}}) {
            const auto expected = entries_.find(entry);
            if (expected == entries_.end() || entering_.count(entry) != 0)
                continue;
            judged(entryChanged);
            // A missing value, or one more than 0.05 t from the crew's entry, is a finding.
            if (!shown || std::fabs(*shown - expected->second) > 0.05)
                find(entryChanged, entry,
                     "the crew's " + number(expected->second, "%.1f") + " t shows " +
                         (shown ? number(*shown, "%.1f") : std::string("nothing")) + " on PERF INIT");
        }
        if (gross && zeroFuel) {
            judged(weightsDisagree);
            // For example, GR WT 70.0 and ZFW 55.0 with 14.8 t of fuel differ by 0.2 t, more than
            // the 0.15 t allowed.
            if (std::fabs(*gross - *zeroFuel - fuelT) > weightToleranceT)
                find(weightsDisagree, "PERF INIT",
                     "GR WT " + number(*gross, "%.1f") + " t and ZFW " + number(*zeroFuel, "%.1f") +
                         " t with " + number(fuelT, "%.1f") + " t of fuel on board");
        }
        // Remembered for APPROACH REF: the gross weight, the fuel with it, and when.
        if (gross) {
            perf_init_gross_t_ = gross;
            perf_init_fuel_t_ = fuelT;
            perf_init_seconds_ = scenario_.seconds();
        }
    } else if (page == PageId::Approach && perf_init_gross_t_ && performance.approachGrossWeightKg() < 0 &&
               scenario_.seconds() - perf_init_seconds_ < pagesApartSeconds &&
               std::regex_search(rows[2], match, tonnes)) {
        // APPROACH REF's gross weight is PERF INIT's, less the fuel burnt since it was read there.
        const double expectedT = *perf_init_gross_t_ - (perf_init_fuel_t_ - fuelT);
        judged(weightsDisagree);
        if (std::fabs(std::stod(match[1]) - expectedT) > weightToleranceT)
            find(weightsDisagree, "APPROACH REF",
                 "GROSS WT " + std::string(match[1]) + " t, PERF INIT's " +
                     number(*perf_init_gross_t_, "%.1f") + " t with " +
                     number(perf_init_fuel_t_ - fuelT, "%.2f") + " t burnt since");
    } else if (page == PageId::Alternate && !alternate_.empty()) {
        // <SEL> beside the airport the crew chose, wherever it now stands in the list, and beside no other,
        // once the page has stood a few seconds since the list was sorted again or the crew chose.
        std::optional<std::string> wrong;
        for (unsigned line = 1; line <= 4 && !wrong; ++line) {
            const std::string& row = rows[2 * line];
            const std::string ident = trimmed(row.substr(0, 5));
            const bool marked = row.find("<SEL>") != std::string::npos;
            if (!ident.empty() && marked != (ident == alternate_))
                wrong = marked ? "<SEL> beside " + ident + ", the crew chose " + alternate_
                               : alternate_ + " listed without its <SEL>";
        }
        // A wrong mark is found only after it has lasted over 2.5 s and keys have settled. It is
        // then found and judged on every frame it lasts.
        if (!wrong) {
            alternate_wrong_since_ = -1;
        } else if (alternate_wrong_since_ < 0) {
            alternate_wrong_since_ = scenario_.seconds();
        } else if (scenario_.seconds() - alternate_wrong_since_ > pageSettledSeconds &&
                   settledAfterKeys(pageSettledSeconds)) {
            judged(alternateMoved);
            find(alternateMoved, "ALTN " + alternate_, *wrong);
        }
        // A right page also counts as judged, on each frame it is read.
        if (!wrong)
            judged(alternateMoved);
    }
}

} // namespace testkit
