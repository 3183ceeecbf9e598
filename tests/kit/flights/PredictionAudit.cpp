/*
 * Follows a FlightScenario frame by frame to check the predictions its CDU pages and display show
 * against what the aircraft then flies. A frame observer, registered on construction, accumulates
 * the distance flown and notes VNAV phase and speed target changes, when each fix was sequenced
 * and most nearly passed, the holds flown and where VNAV first started down. takeDueReadings and
 * readEverything take readings: readAt pauses the sim rate, reads the pages through reader_ and
 * audits each shown figure against the route's own prediction at once. verdict() then judges the
 * stored readings against the flight, and faults() removes the findings a scenario excepts.
 */
#include "tests/kit/flights/PredictionAudit.h"

#include "tests/kit/flights/FlightScenario.h"

#include "SphericalEarth.h"
#include "core/FMS.h"
#include "nav/Airport.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nd/VerticalPoints.h"
#include "perf/model/LevelOffSearches.h"

#include "standin/Control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace testkit {

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;
using VorlundQ8::VnavPhase;
namespace earth = runner::earth;

// The day length lets clock() wrap seconds either side of midnight into one day.
constexpr double secondsPerDay = 24 * 3600.0;
// After the top of climb a light reading is taken once per 60 s of simulated time.
constexpr double speedReadingEverySeconds = 60.0;
// A fix is passed where the aircraft came closest to it: on its leg or in the turn after it.
constexpr double closestApproachAfterSequencingSeconds = 180.0;
// Abeam it, where the distance grows again: a track offset from the fix, or one that comes back towards
// it later, does not pass it twice.
constexpr double movingAwayNm = 0.1;
// A fix is marked passed only once the aircraft has come within 5 NM of it; until then its closest
// approach keeps being updated.
constexpr double abeamWithinNm = 5.0;
// At the top of climb the aircraft holds the cruise altitude.
constexpr double levelAtCruiseFt = 200.0;
// A descent start needs the VNAV descent phase and a vertical speed below -200 fpm, so a phase
// change alone while level does not count.
constexpr double descendingFpm = -200.0;
// A speed is judged once the phase has stood a minute and the target long enough to be flown: the
// aircraft changes speed by 2 kt a second, and its autothrottle settles in some twenty seconds more.
constexpr double phaseSettledSeconds = 60.0;
// A target of step S knots settles after 20 + S / 2 seconds: a 40 kt step is judged after 40 s.
constexpr double targetSettledSeconds = 20.0;
constexpr double knotsChangedPerSecond = 2.0;
// Shown fuel is tonnes to one decimal.
constexpr double shownFuelKg = 50.0;
// Where findings arose, in their subjects, so that a flight can except them by it.
constexpr const char* inTheDescent = " (in the descent)";
// Added to a T/D distance finding's subject when the track turned more than largeTurnDegrees
// between the reading and the descent start.
constexpr const char* acrossATurn = " across a turn";
// A reading this far round a turn from where VNAV started down measures a route the turn cut short.
constexpr double largeTurnDegrees = 60.0;

// One day is added before fmod so that a small negative time also wraps: -30 s gives 86370 s,
// "23:59:30".
std::string clock(double zuluSeconds) {
    const int seconds = static_cast<int>(std::lround(std::fmod(zuluSeconds + secondsPerDay, secondsPerDay)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// The minute of the day as HHMM: 605 gives 10 * 100 + 5, "1005Z".
std::string hhmm(const ShownTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04dZ", time.minuteOfDay / 60 * 100 + time.minuteOfDay % 60);
    return text;
}

// The format must take exactly one double; the text is capped at 31 characters.
std::string number(double value, const char* format = "%.1f") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Minutes from the shown time to `zuluSeconds`, across midnight either way.
double minutesAfter(const ShownTime& shown, double zuluSeconds) {
    // std::remainder gives the nearest difference, within half a day: shown 23:59 (1439) and
    // 00:01:00 (1 minute) give 1 - 1439 = -1438, wrapped to +2 minutes.
    return std::remainder(zuluSeconds / 60.0 - shown.minuteOfDay, 24 * 60.0);
}

// A shown HHMM stands for any time in its minute: a time within the tolerance of some time in it
// agrees with it.
bool agrees(const ShownTime& shown, double zuluSeconds, double toleranceMinutes) {
    const double after = minutesAfter(shown, zuluSeconds);
    // The window is half open over the shown minute widened by the tolerance: shown 1005 with 1
    // minute accepts 10:04:00 up to just before 10:07:00, so 10:06:30 (1.5 after) agrees.
    return after >= -toleranceMinutes && after < 1.0 + toleranceMinutes;
}

// The minute of the day of a predicted time in hours, as the pages truncate it.
int shownMinuteOf(double hours) {
    // Whole hours wrap past 24 and the minutes are truncated, not rounded: 25.5 h gives 1 * 60 +
    // 30 = 90, 01:30.
    const double wrapped =
        std::fmod(std::floor(hours), 24.0) * 60.0 + std::fmod(std::trunc(hours * 60.0), 60.0);
    return static_cast<int>(wrapped);
}

std::string shownIdent(const std::string& ident) {
    // Identifiers compare by their first six characters; shorter ones stay whole.
    return ident.substr(0, 6);
}

bool isVnavPitch(VorlundQ8::PitchMode mode) {
    // Any pitch mode other than these three leaves a reading's speeds unsettled.
    return mode == VorlundQ8::PitchMode::VnavPath || mode == VorlundQ8::PitchMode::VnavSpeed ||
           mode == VorlundQ8::PitchMode::VnavAltitude;
}

} // namespace

PredictionAudit::PredictionAudit(FlightScenario& scenario, PredictionTolerances tolerances)
    : scenario_(scenario), reader_(scenario), tolerances_(tolerances) {
    // The scenario keeps this lambda with `this` in it and has no way shown to drop it, so the
    // audit must live as long as frames are flown.
    scenario_.addFrameObserver([this] { observeFrame(); });
}

void PredictionAudit::observeFrame() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const std::string message = fms.page_manager_.currentMessage();
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    const double zulu = standin::getFloat("sim/time/zulu_time_sec");
    // On the first frame there is no previous position, so nothing is added; after that each frame
    // adds the great-circle step.
    if (moved_)
        flown_nm_ += earth::distanceNm({last_latitude_, last_longitude_},
                                       {aircraft.latitudeDegrees, aircraft.longitudeDegrees});
    moved_ = true;
    last_latitude_ = aircraft.latitudeDegrees;
    last_longitude_ = aircraft.longitudeDegrees;
    // Only the first appearance of the message is kept: a later one, even after it went away,
    // leaves reset_mcp_altitude_ as it is.
    if (message == "RESET MCP ALT" && last_message_ != message && !reset_mcp_altitude_)
        reset_mcp_altitude_ = Message{zulu, flown_nm_};
    last_message_ = message;

    const int phase = static_cast<int>(fms.performance_.vnavPhase());
    // The phase is compared as an int; its change time feeds readAt's settling check.
    if (phase != phase_) {
        phase_ = phase;
        phase_changed_seconds_ = scenario_.seconds();
    }
    recordSpeedTarget();
    // Distance, message, phase and speed target are tracked even without a route; fixes and the
    // descent start need one.
    if (!fms.page_manager_.hasActiveRoute())
        return;
    recordFixes();
    // Taken once: the first frame descending in the VNAV descent phase, with whether predictions
    // were valid then and the distance still left to the top of descent.
    if (!descent_start_ && fms.performance_.vnavPhase() == VnavPhase::Descent &&
        aircraft.verticalSpeedFpm < descendingFpm) {
        const FlightRoute& route = fms.activeRoute();
        descent_start_ = DescentStart{zulu,
                                      flown_nm_,
                                      aircraft.latitudeDegrees,
                                      aircraft.longitudeDegrees,
                                      aircraft.trueTrackDegrees,
                                      fms.performance_.predictionsValid(&route),
                                      route.distanceToTopOfDescent().m_rep};
    }
}

void PredictionAudit::recordSpeedTarget() {
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    const double dial = standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach");
    const bool mach = standin::getInt("sim/cockpit/autopilot/airspeed_is_mach") != 0;
    // A Mach target is turned into knots at the current altitude, so while climbing or descending
    // at a fixed Mach it registers a change each time it has drifted more than 0.5 kt from the
    // last recorded value.
    const double knots = mach ? dial * runner::KinematicAircraft::speedOfSoundKt(aircraft.altitudeFt) : dial;
    if (std::fabs(knots - speed_target_) > 0.5) {
        speed_target_step_kt_ = std::fabs(knots - speed_target_);
        speed_target_ = knots;
        speed_target_changed_seconds_ = scenario_.seconds();
    }
}

void PredictionAudit::recordFixes() {
    const FlightRoute& route = scenario_.fms().activeRoute();
    // The record survives when the route keeps the same identifiers in the same order, even if
    // other details of it changed.
    bool same = fixes_.size() == route.size();
    for (std::size_t i = 0; same && i < fixes_.size(); ++i)
        same = fixes_[i].ident == route.waypoints()[i].id();
    if (!same) {
        // The crew changed the route before the flight is judged: it starts again.
        fixes_.assign(route.size(), Fix());
        for (std::size_t i = 0; i < fixes_.size(); ++i) {
            fixes_[i].ident = route.waypoints()[i].id();
            fixes_[i].hold = route.waypoints()[i].isHold();
        }
        // Taken from the new route so that switching routes is not read as sequencing a fix.
        active_index_ = route.activeWaypointIndex();
        holds_.clear();
    }
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    const double zulu = standin::getFloat("sim/time/zulu_time_sec");
    const std::uint32_t active = route.activeWaypointIndex();
    // When the active index moves, the fix left gets its sequencing time, and a hold still open at
    // that index is closed with its duration and the fuel burnt in it.
    if (active != active_index_) {
        if (active_index_ < fixes_.size()) {
            fixes_[active_index_].sequencedZuluSeconds = zulu;
            if (!holds_.empty() && holds_.back().index == active_index_ && !holds_.back().left) {
                holds_.back().seconds = zulu - holds_.back().enteredZuluSeconds;
                holds_.back().fuelKg = holds_.back().enteredFuelKg - aircraft.fuelKg;
                holds_.back().left = true;
            }
        }
        // Entering a hold stores its predictions: time_on_leg_ is in hours, so 0.1 h becomes 360
        // s.
        if (active < route.size() && route.waypoints()[active].isHold()) {
            const Waypoint& hold = route.waypoints()[active];
            HoldFlown flown;
            flown.index = active;
            flown.enteredZuluSeconds = zulu;
            flown.enteredFuelKg = aircraft.fuelKg;
            flown.predictedSeconds = hold.estimated().time_on_leg_.m_rep * 3600.0;
            flown.predictedFuelKg = hold.estimated().fuel_use_on_leg_.m_rep;
            holds_.push_back(flown);
        }
        active_index_ = active;
    }
    const earth::Point here{aircraft.latitudeDegrees, aircraft.longitudeDegrees};
    // The active fix and the one just left; when the active index is 0, active - 1 wraps to the
    // largest uint32 and fails the size check.
    for (std::uint32_t i : {active, active - 1}) {
        if (i >= fixes_.size() || fixes_[i].hold)
            continue;
        Fix& fix = fixes_[i];
        // A fix already sequenced is still watched for 180 s, since the closest approach may come
        // in the turn after it; one never sequenced (negative time) is skipped.
        if (i != active && !(fix.sequencedZuluSeconds >= 0 &&
                             zulu - fix.sequencedZuluSeconds < closestApproachAfterSequencingSeconds))
            continue;
        const Waypoint& waypoint = route.waypoints()[i];
        const double nm = earth::distanceNm(
            here, {waypoint.position().latitude().degrees(), waypoint.position().longitude().degrees()});
        if (fix.passed)
            continue;
        // Each new closest approach records the time, altitude, fuel and whether VNAV had already
        // started down, all frozen once the fix is passed.
        if (nm < fix.closestNm) {
            fix.closestNm = nm;
            fix.passedZuluSeconds = zulu;
            fix.altitudeFt = aircraft.altitudeFt;
            fix.fuelKg = aircraft.fuelKg;
            fix.inDescent = descent_start_.has_value();
        } else if (fix.closestNm < abeamWithinNm && nm > fix.closestNm + movingAwayNm) {
            fix.passed = true;
        }
    }
}

// reading_ is set across readAt, which presses a key and so flies a frame; the guard keeps a
// reading from starting inside another.
void PredictionAudit::takeDueReadings() {
    VorlundQ8::FMS& fms = scenario_.fms();
    if (reading_ || !fms.page_manager_.hasActiveRoute())
        return;
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const double altitudeFt = scenario_.simulator().aircraft().state().altitudeFt;
    // Top of climb: the first call with valid predictions within 200 ft of the cruise altitude; it
    // stores the distance to the top of descent for the halfway reading and starts the minute
    // clock.
    if (!top_of_climb_read_ && performance.predictionsValid(&route) &&
        std::fabs(altitudeFt - performance.cruiseAltitudeFt()) < levelAtCruiseFt) {
        top_of_climb_read_ = true;
        distance_to_descent_at_climb_nm_ = route.distanceToTopOfDescent().m_rep;
        next_speed_reading_seconds_ = scenario_.seconds() + speedReadingEverySeconds;
        readAt("the top of climb", true);
    }
    const double toDescentNm = route.distanceToTopOfDescent().m_rep;
    // With 240 NM to the top of descent at the top of climb, this reading comes once 120 NM or
    // less remain, and only before VNAV started down.
    if (top_of_climb_read_ && !halfway_read_ && !descent_start_ && toDescentNm > 0 &&
        toDescentNm <= distance_to_descent_at_climb_nm_ / 2) {
        halfway_read_ = true;
        readAt("halfway to the top of descent", true);
    }
    // Taken on the first call after the observer recorded the descent start, so as late as the
    // caller's next call.
    if (descent_start_ && !top_of_descent_read_) {
        top_of_descent_read_ = true;
        readAt("the top of descent", true);
    }
    if (top_of_climb_read_ && scenario_.seconds() >= next_speed_reading_seconds_) {
        // Advanced from the schedule, not from now: a late call does not shift later readings, and
        // at most one is taken per call.
        next_speed_reading_seconds_ += speedReadingEverySeconds;
        readAt("a minute's reading", false);
    }
}

void PredictionAudit::readEverything(const std::string& moment) {
    readAt(moment, true);
}

// A snapshot reads RTE DATA, the hold fix ETA and every VNAV page; a light reading only PROGRESS
// and the current VNAV page.
void PredictionAudit::readAt(const std::string& moment, bool snapshot) {
    VorlundQ8::FMS& fms = scenario_.fms();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const runner::KinematicAircraft& aircraft = scenario_.simulator().aircraft();
    Reading reading;
    reading.moment = moment;
    reading.snapshot = snapshot;
    reading.indicatedKt = aircraft.state().indicatedAirspeedKt;
    reading.mach = aircraft.machNumber();
    reading.speedOfSoundKt = runner::KinematicAircraft::speedOfSoundKt(aircraft.state().altitudeFt);
    reading.trueTrackDegrees = aircraft.state().trueTrackDegrees;
    const double now = scenario_.seconds();
    const double targetSettles = targetSettledSeconds + speed_target_step_kt_ / knotsChangedPerSecond;
    // The first reason that applies is kept; a reading with any reason is skipped by judgeSpeeds.
    if (now - phase_changed_seconds_ < phaseSettledSeconds)
        reading.unsettledWhy = "the VNAV phase changed";
    else if (now - speed_target_changed_seconds_ < targetSettles)
        reading.unsettledWhy = "the speed target changed";
    else if (!isVnavPitch(fms.autopilot_.pitchEngaged()))
        reading.unsettledWhy = "VNAV is not engaged";
    else if (performance.speedIntervention().cduSpeedSelected ||
             performance.speedIntervention().mcpSpeedWindowOpen)
        reading.unsettledWhy = "the crew selected a speed";
    reading.speedSettled = reading.unsettledWhy.empty();

    // The crew reads with the flight paused, so that what is read belongs to one moment.
    const int timeFactor = standin::getInt("sim/time/sim_speed");
    // The rate in force is kept so that it can be restored after the pages are read.
    standin::setInt("sim/time/sim_speed", 0);
    reading_ = true;
    reading.zuluSeconds = standin::getFloat("sim/time/zulu_time_sec");
    reading.flownNm = flown_nm_;
    if (fms.page_manager_.hasActiveRoute()) {
        const FlightRoute& route = fms.activeRoute();
        reading.predictionsValid = performance.predictionsValid(&route);
        reading.activeIndex = route.activeWaypointIndex();
        if (snapshot) {
            reading.routeData = reader_.routeData();
            // These indexes are matched position by position with the rows read, so the audit
            // below stops at the shorter of the two lists.
            for (std::uint32_t i = reading.activeIndex; i < route.size(); ++i)
                if (route.waypoints()[i].role() != WaypointRole::Discontinuity)
                    reading.routeDataIndexes.push_back(i);
            if (route.holdCountAhead() > 0)
                reading.holdFixEta = reader_.holdFixEta();
        }
        reading.progress = reader_.progress();
        reading.vnavPages = snapshot ? reader_.vnavPages() : std::vector<VnavPageReading>{reader_.vnavPage()};
        // If more than one T/D mark were drawn, the last one's position would be kept.
        for (const VorlundQ8::VerticalPointMark& mark : VorlundQ8::verticalPointsToDraw(
                 route, VorlundQ8::NdGuidance::read(fms.autopilot_, performance, &route)))
            if (std::string(mark.name) == "T/D") {
                reading.topOfDescentDrawn = true;
                reading.topOfDescentLatitude = mark.waypoint.position().latitude().degrees();
                reading.topOfDescentLongitude = mark.waypoint.position().longitude().degrees();
            }
        // Audited now, while the active route is the one the pages were read from; verdict() later
        // sees only the route active then.
        auditShownFigures(reading);
    }
    // The reader may have left another page up; this press also flies one frame before the rate is
    // restored.
    scenario_.press("legs");
    reading_ = false;
    standin::setInt("sim/time/sim_speed", timeFactor);
    readings_.push_back(std::move(reading));
}

void PredictionAudit::addFinding(const std::string& check, const std::string& subject,
                                 const std::string& detail) {
    // Shown-figure findings are kept apart from the flight's judgements and merged in verdict().
    shown_findings_.push_back({check, subject, detail});
}

// Each figure shown under a point's name is that point's own prediction, and there is none while the
// predictions are not valid.
void PredictionAudit::auditShownFigures(const Reading& reading) {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const bool valid = reading.predictionsValid;
    const std::string when = " (read at " + reading.moment + ")";
    // Fuel left at a point in tonnes, never below zero: 5000 kg at takeoff and 1200 kg consumed
    // give 3.8 t.
    auto fuelOf = [&](const Waypoint& waypoint) {
        return std::max(
            (performance.takeoffFuelKg() - waypoint.estimated().cummulative_fuel_consumed_.m_rep) / 1000.0,
            0.0);
    };
    auto audit = [&](const std::string& where, const Waypoint& waypoint, const std::string& shownIdentText,
                     const std::optional<ShownTime>& eta, const std::optional<double>& fuelT) {
        // Each line counts as judged under one check, chosen by whether predictions were valid.
        ++shown_judged_[valid ? namesAnotherPoint : shownWithoutPredictions];
        const std::string subject = where + " " + shownIdentText;
        if (shownIdentText != shownIdent(waypoint.id()))
            addFinding(namesAnotherPoint, subject, "the line stands for " + waypoint.id() + when);
        // Without valid predictions any ETA or fuel shown is a finding and nothing more is
        // checked.
        if (!valid) {
            if (eta)
                addFinding(shownWithoutPredictions, subject, "ETA " + hhmm(*eta) + when);
            if (fuelT)
                addFinding(shownWithoutPredictions, subject, "fuel " + number(*fuelT) + when);
            return;
        }
        // The page was drawn on a frame before this reading, and in flight the times run from the clock,
        // moving a little every frame: a minute's edge within two seconds of the time is the same figure.
        const double ownH = waypoint.estimated().overfly_time_.m_rep;
        const int own = shownMinuteOf(ownH);
        const double edgeH = 2.0 / 3600.0;
        // The point's own minute, or the minute 2 s either side: an own time of 10:04:59.5 also
        // accepts 1005.
        if (eta && eta->minuteOfDay != own && eta->minuteOfDay != shownMinuteOf(ownH - edgeH) &&
            eta->minuteOfDay != shownMinuteOf(ownH + edgeH))
            addFinding(namesAnotherPoint, subject,
                       "ETA " + hhmm(*eta) + ", its own " + hhmm(ShownTime{own}) + when);
        // Shown fuel has one decimal, so a difference up to 0.05 t is rounding; 0.051 leaves a
        // hair of margin.
        if (fuelT && std::fabs(*fuelT - fuelOf(waypoint)) > 0.051)
            addFinding(namesAnotherPoint, subject,
                       "fuel " + number(*fuelT) + ", its own " + number(fuelOf(waypoint), "%.2f") + when);
    };

    for (std::size_t k = 0; k < reading.routeData.size() && k < reading.routeDataIndexes.size(); ++k)
        audit("RTE DATA", route.waypoints()[reading.routeDataIndexes[k]], reading.routeData[k].ident,
              reading.routeData[k].eta, reading.routeData[k].fuelT);

    if (reading.progress) {
        const ProgressPage& progress = *reading.progress;
        for (const ProgressLine& line : progress.lines) {
            // Any label other than TO or NEXT is taken as the destination line.
            const Waypoint* waypoint = line.label == "TO"     ? route.activeWaypoint()
                                       : line.label == "NEXT" ? route.nextWaypoint()
                                                              : route.destination();
            if (waypoint == nullptr) {
                addFinding(namesAnotherPoint, "PROGRESS " + line.label,
                           "shows " + line.ident + ", the route none");
                continue;
            }
            audit("PROGRESS " + line.label, *waypoint, line.ident, line.eta, line.fuelT);
            const double toActiveNm = route.distanceToActiveWaypoint().m_rep;
            // NEXT's distance is its leg plus the distance to the active fix: 12.7 + 30.0 = 42.7
            // NM, which must show as 42.
            const double ownNm = line.label == "TO"     ? toActiveNm
                                 : line.label == "NEXT" ? waypoint->legData().distToWptNM.m_rep + toActiveNm
                                                        : route.distanceToDestination().m_rep;
            if (line.distanceNm && *line.distanceNm != static_cast<int>(std::trunc(ownNm)))
                addFinding(namesAnotherPoint, "PROGRESS " + line.label + " " + line.ident,
                           "DTG " + std::to_string(*line.distanceNm) + " NM, its own " + number(ownNm) +
                               when);
        }
        // A vertical point shown without valid predictions is a finding, with its ETA if one was
        // shown.
        if (!progress.verticalPoint.empty() && !valid)
            addFinding(shownWithoutPredictions, "PROGRESS " + progress.verticalPoint,
                       progress.verticalPointEta ? hhmm(*progress.verticalPointEta) + when : when);
        if (progress.verticalPoint == "TO T/D" && progress.verticalPointNm) {
            const double ownNm = route.distanceToTopOfDescent().m_rep;
            if (*progress.verticalPointNm != static_cast<int>(std::trunc(ownNm)))
                addFinding(namesAnotherPoint, "PROGRESS TO T/D",
                           std::to_string(*progress.verticalPointNm) + " NM, its own " + number(ownNm) +
                               when);
        }
    }
    // The destination's ETA and fuel are audited only when some figure was shown and the route has
    // a destination.
    for (const VnavPageReading& page : reading.vnavPages) {
        if (page.destinationEta || page.destinationFuelT)
            if (const Waypoint* destination = route.destination())
                audit("CRZ ETA/FUEL", *destination, shownIdent(destination->id()), page.destinationEta,
                      page.destinationFuelT);
        if (page.nextConstraint)
            auditNextConstraint(reading, page);
    }
    // The hold fix ETA is checked against the first hold at or after the active fix.
    if (reading.holdFixEta) {
        for (std::uint32_t i = route.activeWaypointIndex(); i < route.size(); ++i)
            if (route.waypoints()[i].isHold()) {
                audit("HOLD FIX ETA", route.waypoints()[i], shownIdent(route.waypoints()[i].id()),
                      reading.holdFixEta, std::nullopt);
                break;
            }
    }
    if (reading.topOfDescentDrawn && !valid)
        addFinding(shownWithoutPredictions, "the display's T/D", "drawn" + when);
}

// CLB's and DES's next constraint: the named waypoint's own predicted speed and its constraint, or its
// predicted altitude without one; the speed is a prediction, shown only with valid predictions.
void PredictionAudit::auditNextConstraint(const Reading& reading, const VnavPageReading& page) {
    const FlightRoute& route = scenario_.fms().activeRoute();
    const ShownConstraint& shown = *page.nextConstraint;
    // Page 1 is taken as CLB and every other page as DES.
    const std::string subject = (page.page == 1 ? "CLB AT " : "DES AT ") + shown.ident;
    const std::string when = " (read at " + reading.moment + ")";
    ++shown_judged_[reading.predictionsValid ? namesAnotherPoint : shownWithoutPredictions];
    if (!reading.predictionsValid) {
        if (shown.speedKt)
            addFinding(shownWithoutPredictions, subject,
                       "predicted speed " + std::to_string(*shown.speedKt) + when);
        return;
    }
    const Waypoint* named = nullptr;
    // The first waypoint from the active one on whose six-character identifier matches; a later
    // one of the same name is never considered.
    for (std::uint32_t i = reading.activeIndex; i < route.size() && named == nullptr; ++i)
        if (shownIdent(route.waypoints()[i].id()) == shown.ident)
            named = &route.waypoints()[i];
    if (named == nullptr) {
        addFinding(namesAnotherPoint, subject, "no waypoint ahead of that name" + when);
        return;
    }
    const int ownSpeed = static_cast<int>(std::trunc(named->estimated().speed_kts_.m_rep));
    // A constraint altitude above zero is what the page should show; otherwise the predicted
    // altitude.
    const double constraintFt = named->restriction().altitude_restriction1_ft_.m_rep;
    const int ownAltitude =
        static_cast<int>(std::trunc(constraintFt > 0 ? constraintFt : named->estimated().altitude_ft_.m_rep));
    if (shown.speedKt && *shown.speedKt != ownSpeed)
        addFinding(namesAnotherPoint, subject,
                   std::to_string(*shown.speedKt) + " kt, its own " + std::to_string(ownSpeed) + when);
    if (shown.altitudeFt && *shown.altitudeFt != ownAltitude)
        addFinding(namesAnotherPoint, subject,
                   std::to_string(*shown.altitudeFt) + " ft, its own " + std::to_string(ownAltitude) + when);
}

// Extra time and fuel of holds already left, from the reading's active fix up to but not including
// `index`, beyond their predictions: a hold predicted at 240 s and flown in 420 s adds 180 s.
PredictionAudit::HoldExcess PredictionAudit::holdsBefore(const Reading& reading, std::uint32_t index) const {
    HoldExcess excess;
    for (const HoldFlown& hold : holds_)
        if (hold.left && hold.index >= reading.activeIndex && hold.index < index) {
            excess.seconds += hold.seconds - hold.predictedSeconds;
            excess.fuelKg += hold.fuelKg - hold.predictedFuelKg;
        }
    return excess;
}

// ETAs are judged only from snapshots with valid predictions, for fixes sequenced, not holds and
// not beyond last_judged_index_.
void PredictionAudit::judgeEtas(Verdict& verdict) const {
    const FlightRoute& route = scenario_.fms().activeRoute();
    auto judge = [&](const Reading& reading, const std::string& where, std::uint32_t index,
                     const std::optional<ShownTime>& shown) {
        if (!shown || index >= fixes_.size() || index > last_judged_index_ || fixes_[index].hold ||
            fixes_[index].sequencedZuluSeconds < 0)
            return;
        // Taking the holds' excess off the sequencing time keeps a hold flown longer than
        // predicted from counting against earlier ETAs.
        const double sequenced = fixes_[index].sequencedZuluSeconds - holdsBefore(reading, index).seconds;
        ++verdict.judged[eta];
        if (!agrees(*shown, sequenced, tolerances_.etaMinutes))
            verdict.findings.push_back(
                {eta, where + " " + fixes_[index].ident + (fixes_[index].inDescent ? inTheDescent : ""),
                 hhmm(*shown) + " read at " + reading.moment + ", sequenced at " + clock(sequenced) + " (" +
                     number(minutesAfter(*shown, sequenced)) + " min after the shown minute)"});
    };
    for (const Reading& reading : readings_) {
        if (!reading.snapshot || !reading.predictionsValid)
            continue;
        for (std::size_t k = 0; k < reading.routeData.size() && k < reading.routeDataIndexes.size(); ++k)
            judge(reading, "RTE DATA", reading.routeDataIndexes[k], reading.routeData[k].eta);
        if (!reading.progress)
            continue;
        for (const ProgressLine& line : reading.progress->lines) {
            // NEXT is taken as the fix after the active one, and the destination index comes from
            // the route active now.
            const std::uint32_t index = line.label == "TO" ? reading.activeIndex
                                        : line.label == "NEXT"
                                            ? reading.activeIndex + 1
                                            : static_cast<std::uint32_t>(route.destinationIndex());
            judge(reading, "PROGRESS " + line.label, index, line.eta);
        }
    }
}

void PredictionAudit::judgeTopOfDescent(Verdict& verdict) const {
    // With no descent start, any reading that showed TO T/D gives a single finding.
    if (!descent_start_) {
        for (const Reading& reading : readings_)
            if (reading.progress && reading.progress->verticalPoint == "TO T/D") {
                verdict.findings.push_back(
                    {topOfDescent, "VNAV descent", "PROGRESS showed TO T/D but VNAV never started down"});
                break;
            }
        return;
    }
    const DescentStart& start = *descent_start_;
    const std::string started = "VNAV started down at " + clock(start.zuluSeconds);
    // An early start counts only if predictions were valid when VNAV started down.
    if (start.predictionsValid && start.toTopOfDescentNm > tolerances_.topOfDescentNm)
        verdict.findings.push_back(
            {topOfDescent, "VNAV descent",
             started + ", " + number(start.toTopOfDescentNm) + " NM before the top of descent"});
    for (const Reading& reading : readings_) {
        if (reading.zuluSeconds >= start.zuluSeconds || !reading.predictionsValid)
            continue;
        // The distance flown between this reading and the descent start, which the shown TO T/D
        // distance should match.
        const double aheadNm = start.flownNm - reading.flownNm;
        ++verdict.judged[topOfDescent];
        if (reading.progress && reading.progress->verticalPoint == "TO T/D") {
            const ProgressPage& progress = *reading.progress;
            if (progress.verticalPointEta &&
                !agrees(*progress.verticalPointEta, start.zuluSeconds, tolerances_.topOfDescentMinutes))
                verdict.findings.push_back(
                    {topOfDescent, "PROGRESS TO T/D time",
                     hhmm(*progress.verticalPointEta) + " read at " + reading.moment + "; " + started});
            const bool turned = std::fabs(earth::wrap180(start.trueTrackDegrees - reading.trueTrackDegrees)) >
                                largeTurnDegrees;
            // The shown distance is truncated, so the window is one mile wide plus the tolerance
            // each side: 35 NM with 2 NM accepts 33 up to just under 38.
            if (progress.verticalPointNm &&
                (aheadNm < *progress.verticalPointNm - tolerances_.topOfDescentNm ||
                 aheadNm >= *progress.verticalPointNm + 1 + tolerances_.topOfDescentNm))
                verdict.findings.push_back(
                    {topOfDescent, std::string("PROGRESS TO T/D distance") + (turned ? acrossATurn : ""),
                     std::to_string(*progress.verticalPointNm) + " NM read at " + reading.moment +
                         "; VNAV started down " + number(aheadNm) + " NM further on"});
        }
        // A drawn T/D is judged by its distance to where the descent started; an undrawn one only
        // when the reading came more than the tolerance before it.
        if (reading.topOfDescentDrawn) {
            const double offNm =
                earth::distanceNm({reading.topOfDescentLatitude, reading.topOfDescentLongitude},
                                  {start.latitude, start.longitude});
            if (offNm > tolerances_.topOfDescentNm)
                verdict.findings.push_back({topOfDescent, "the display's T/D",
                                            "drawn " + number(offNm) +
                                                " NM from where VNAV started down (read at " +
                                                reading.moment + ")"});
        } else if (aheadNm > tolerances_.topOfDescentNm) {
            verdict.findings.push_back({topOfDescent, "the display's T/D",
                                        "not drawn " + number(aheadNm) +
                                            " NM before VNAV started down (read at " + reading.moment + ")"});
        }
    }
    if (reset_mcp_altitude_) {
        // Negative when the message came after VNAV started down; either side beyond the tolerance
        // is a finding.
        const double beforeNm = start.flownNm - reset_mcp_altitude_->flownNm;
        if (std::fabs(beforeNm) > tolerances_.topOfDescentNm)
            verdict.findings.push_back({topOfDescent, "RESET MCP ALT",
                                        "shown at " + clock(reset_mcp_altitude_->zuluSeconds) + ", " +
                                            number(beforeNm) + " NM before VNAV started down"});
    }
}

void PredictionAudit::judgeDestinationFuel(Verdict& verdict) const {
    const FlightRoute& route = scenario_.fms().activeRoute();
    const int destination = route.destinationIndex();
    // Fuel is judged only once the destination had a closest approach recorded.
    if (destination < 0 || static_cast<std::size_t>(destination) >= fixes_.size() ||
        fixes_[destination].passedZuluSeconds < 0)
        return;
    const auto index = static_cast<std::uint32_t>(destination);
    for (const Reading& reading : readings_) {
        if (!reading.snapshot || !reading.predictionsValid)
            continue;
        // Extra hold fuel is added back, since the predictions did not include it; the tolerance
        // is then a fraction of that fuel plus the shown rounding, e.g. 5% of 2000 kg + 50 = 150
        // kg.
        const double leftKg = fixes_[index].fuelKg + holdsBefore(reading, index).fuelKg;
        const double toleranceKg = tolerances_.destinationFuelFraction * leftKg + shownFuelKg;
        auto judge = [&](const std::string& where, const std::optional<double>& fuelT) {
            // Only lines that showed a fuel count as judged.
            verdict.judged[destinationFuel] += fuelT ? 1 : 0;
            if (fuelT && std::fabs(*fuelT * 1000.0 - leftKg) > toleranceKg)
                verdict.findings.push_back({destinationFuel, where,
                                            number(*fuelT) + " t read at " + reading.moment + ", " +
                                                number(leftKg / 1000.0, "%.2f") +
                                                " t left there (the holds' own fuel taken out)"});
        };
        for (std::size_t k = 0; k < reading.routeData.size() && k < reading.routeDataIndexes.size(); ++k)
            if (reading.routeDataIndexes[k] == index)
                judge("RTE DATA " + fixes_[index].ident, reading.routeData[k].fuelT);
        if (reading.progress)
            for (const ProgressLine& line : reading.progress->lines)
                if (line.label == "DEST")
                    judge("PROGRESS DEST", line.fuelT);
        for (const VnavPageReading& page : reading.vnavPages)
            judge("CRZ ETA/FUEL", page.destinationFuelT);
    }
}

void PredictionAudit::judgeAltitudeRestrictions(Verdict& verdict) const {
    const FlightRoute& route = scenario_.fms().activeRoute();
    // Each constrained fix is judged by its altitude at closest approach, up to
    // last_judged_index_.
    for (std::uint32_t i = 0; i < fixes_.size() && i < route.size() && i <= last_judged_index_; ++i) {
        const Fix& fix = fixes_[i];
        if (fix.hold || fix.passedZuluSeconds < 0)
            continue;
        const VorlundQ8::AltitudeConstraint constraint =
            VorlundQ8::AltitudeConstraint::of(route.waypoints()[i]);
        if (!constraint.exists())
            continue;
        ++verdict.judged[altitudeRestriction];
        // Positive when the aircraft was below the constraint; an AT constraint has both flags and
        // is checked both ways.
        const double belowFt = constraint.altitudeFt - fix.altitudeFt;
        const bool tooLow = constraint.atOrAbove && belowFt > tolerances_.altitudeFt;
        const bool tooHigh = constraint.atOrBelow && -belowFt > tolerances_.altitudeFt;
        if (tooLow || tooHigh) {
            const char* kind = constraint.atOrAbove && constraint.atOrBelow ? "AT"
                               : constraint.atOrAbove                       ? "AT OR ABOVE"
                                                                            : "AT OR BELOW";
            verdict.findings.push_back({altitudeRestriction, fix.ident,
                                        std::string(kind) + " " + number(constraint.altitudeFt, "%.0f") +
                                            " ft, flown over at " + number(fix.altitudeFt, "%.0f") + " ft (" +
                                            number(fix.closestNm, "%.2f") + " NM from it)",
                                        fix.altitudeFt});
        }
    }
}

void PredictionAudit::judgeSpeeds(Verdict& verdict) const {
    for (const Reading& reading : readings_) {
        if (!reading.speedSettled)
            continue;
        auto judge = [&](const std::string& where, const ShownSpeed& shown) {
            ++verdict.judged[speed];
            // A Mach difference is turned into knots: shown M.780, flown M.785 at 573 kt gives
            // about 2.9 kt.
            const double offKt = shown.mach ? (reading.mach - shown.value) * reading.speedOfSoundKt
                                            : reading.indicatedKt - shown.value;
            if (std::fabs(offKt) > tolerances_.speedKt)
                verdict.findings.push_back(
                    {speed, where,
                     (shown.mach ? "M" + number(shown.value, "%.3f") : number(shown.value, "%.0f") + " kt") +
                         " shown, flown " +
                         (shown.mach ? "M" + number(reading.mach, "%.3f")
                                     : number(reading.indicatedKt, "%.0f") + " kt") +
                         " (" + clock(reading.zuluSeconds) + ")"});
        };
        // Only the first page read is judged, and only when it reports being in force; with no
        // target shown that is a finding.
        const VnavPageReading* page = reading.vnavPages.empty() ? nullptr : &reading.vnavPages.front();
        if (page != nullptr && page->active) {
            if (page->target)
                judge(page->title + " " + page->target->where, *page->target);
            else
                verdict.findings.push_back(
                    {speed, page->title,
                     "the page in force shows no speed target (" + clock(reading.zuluSeconds) + ")"});
        }
        if (reading.progress)
            if (const std::optional<ShownSpeed> selected =
                    CduReader::speedIn(reading.progress->selectedSpeed))
                judge("PROGRESS SEL SPD", *selected);
    }
}

PredictionAudit::Verdict PredictionAudit::verdict() const {
    Verdict verdict;
    // The shown-figure findings come first, then each judgement in turn; being const, verdict()
    // can be asked for again as the flight goes on.
    verdict.findings = shown_findings_;
    verdict.judged = shown_judged_;
    judgeEtas(verdict);
    judgeTopOfDescent(verdict);
    judgeDestinationFuel(verdict);
    judgeAltitudeRestrictions(verdict);
    judgeSpeeds(verdict);
    return verdict;
}

std::vector<PredictionFinding> PredictionAudit::faults(const Verdict& verdict,
                                                       const std::vector<PredictionException>& exceptions) {
    std::vector<PredictionFinding> faults;
    for (const PredictionFinding& finding : verdict.findings) {
        // The first exception of the same check matches: an empty subject matches any, a set one
        // as a substring, and a flown altitude floor only findings at or above it.
        const auto exception =
            std::find_if(exceptions.begin(), exceptions.end(), [&](const PredictionException& e) {
                return e.check == finding.check &&
                       (e.subject.empty() || finding.subject.find(e.subject) != std::string::npos) &&
                       (!e.flownAtLeastFt || (finding.flownFt && *finding.flownFt >= *e.flownAtLeastFt));
            });
        if (exception == exceptions.end()) {
            faults.push_back(finding);
            continue;
        }
        // Excepted findings are printed with their reason and left out of the faults.
        std::cout << "excepted, " << finding.check << ": " << finding.subject << ": " << finding.detail
                  << " (" << exception->reason << ")\n";
    }
    return faults;
}

} // namespace testkit
