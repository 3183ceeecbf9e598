/*
 * Watches a scripted flight frame by frame and records where the FMS breaks what a crew relies on.
 * It checks that entries do not change without a key, that no shown ETA is already past, and that
 * no T/C is shown with no climb ahead. It also checks that predicted altitudes stay at or above
 * the aircraft, that the active leg is not behind after an EXEC, and that CDU and display figures
 * match the route's own predictions. The VNAV page's speed and altitude must match what is flown,
 * and a <SEL> or <ACT> marker must not move unprompted. The constructor hooks observe() to every
 * frame: it reads keys, phase and speed dial, runs the checks, then saves each waypoint's
 * predicted time so the next frame may accept it. Each check calls judged() when it examines a
 * rule and find() when one fails; verdict() and expectNoFaults() report the result, while
 * lookAround() steps through the pages so every page gets read.
 */
#include "tests/kit/flights/CrewInvariants.h"
#include "tests/kit/CduPageOf.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/flights/FlightScenario.h"

#include "SphericalEarth.h"
#include "cdu/PageIds.h"
#include "cdu/pages/PageLegs.h"
#include "core/FMS.h"
#include "nav/Airport.h"
#include "nd/NdDrawRecord.h"

#include "standin/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

namespace testkit {

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;
using VorlundQ8::PageId;
using VorlundQ8::VnavPhase;
namespace earth = runner::earth;

// A page is drawn from the frame's state, the figures it reads may move on the same frame: a time is
// the point's own when it names the minute of its prediction this frame or the last, or within two
// seconds of either.
constexpr double timeEdgeSeconds = 2.0;
// The aircraft holds its altitude within this in level flight, and predictions round to it.
constexpr double altitudeToleranceFt = 150.0;
// Vertical speed below which the aircraft counts as level; a descent faster than this also ends
// the altitude check.
constexpr double levelFpm = 300.0;
// After an EXEC the route takes a frame to be computed from where the aircraft is.
constexpr int framesToJudgeAfterExec = 3;
// A fix this close lies abeam or ahead, whatever its bearing.
constexpr double fixCloseNm = 2.0;
// A fix whose bearing from the aircraft is more than this off the leg's course lies behind it.
constexpr double behindDegrees = 100.0;
// The VNAV targets are judged once the phase has stood this long.
constexpr double phaseSettledSeconds = 30.0;
// Cruise altitude is judged only after the phase has stood this long, giving the aircraft time to
// level.
constexpr double altitudeSettledSeconds = 90.0;
// The largest gap allowed between the speed dial and the VNAV page's target, in knots.
constexpr double knotsTolerance = 1.5;
// The same gap when the dial and the target are both Mach.
constexpr double machTolerance = 0.0015;
// Shown fuel is tonnes to one decimal, truncated or rounded.
constexpr double fuelToleranceT = 0.11;

// The pages of the round, each by the keys that call it up.
const std::vector<std::vector<std::string>> roundOfPages = {
    {"legs"},
    {"legs", "RLSK6"},
    {"prog"},
    {"vnav"},
    {"vnav", "next_page"},
    {"vnav", "next_page", "next_page"},
    {"hold"},
    {"fix"},
    {"altn"},
    {"init_ref", "LLSK6", "LLSK3"}, // PERF INIT
};

// Formats a minute of the day as the pages show it, e.g. 605 gives "1005Z".
std::string hhmm(int minuteOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02dZ", minuteOfDay / 60, minuteOfDay % 60);
    return text;
}

// printf-formats a number into a string, one decimal by default.
std::string number(double value, const char* format = "%.1f") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The minute of the day of a predicted time in hours, as the pages truncate it.
int shownMinuteOf(double hours) {
    // Whole hours wrap at 24, minutes are truncated, never rounded: 25.51 h gives 1 h and
    // trunc(1530.6) % 60 = 30 min, so minute 90, "0130Z".
    return static_cast<int>(std::fmod(std::floor(hours), 24.0) * 60.0 +
                            std::fmod(std::trunc(hours * 60.0), 60.0));
}

// A prediction of zero or less means none and never matches. Otherwise the minute two seconds
// either side also counts: 10.0 h minus two seconds is minute 599, so both 0959Z and 1000Z pass.
bool sameMinute(int shown, double hours) {
    const double edge = timeEdgeSeconds / 3600.0;
    return hours > 0 && (shown == shownMinuteOf(hours) || shown == shownMinuteOf(hours - edge) ||
                         shown == shownMinuteOf(hours + edge));
}

// Only legs that end at a fixed position can be compared with where the aircraft is;
// discontinuities, holds, manual terminations and coded courses cannot.
bool hasFix(const Waypoint& waypoint) {
    return waypoint.role() != WaypointRole::Discontinuity && !waypoint.isHold() &&
           !waypoint.isManualTermination() && !waypoint.codedCourse().has_value();
}

// "FL240", "12000", "FL---": feet, none for dashes.
std::optional<double> altitudeIn(const std::string& text) {
    // The patterns are static, so they are compiled once; anything but three-digit levels or
    // three- to five-digit feet, dashes included, gives no altitude.
    std::smatch match;
    static const std::regex level(R"(^FL(\d{3})$)");
    static const std::regex feet(R"(^(\d{3,5})$)");
    if (std::regex_match(text, match, level))
        return std::stod(match[1]) * 100.0;
    if (std::regex_match(text, match, feet))
        return std::stod(match[1]);
    return std::nullopt;
}

// Takeoff fuel less the fuel predicted burnt by the waypoint, in tonnes, never below zero: 12000
// kg less 4500 kg gives 7.5 t.
double fuelRemainingT(const VorlundQ8::FMSPerformance& performance, const Waypoint& waypoint) {
    return std::max(
        (performance.takeoffFuelKg() - waypoint.estimated().cummulative_fuel_consumed_.m_rep) / 1000.0, 0.0);
}

// Page id and sub-page index, so two sub-pages of one page get different keys and the marker check
// starts over when either changes.
std::string pageKey(const VorlundQ8::FMSPageManager& cdu) {
    return std::to_string(static_cast<int>(cdu.currentPageId())) + "/" + std::to_string(cdu.shownPageIndex());
}

// Any of the three VNAV pitch modes; the speed target is judged only while one of them is engaged.
bool isVnavPitch(VorlundQ8::PitchMode mode) {
    return mode == VorlundQ8::PitchMode::VnavPath || mode == VorlundQ8::PitchMode::VnavSpeed ||
           mode == VorlundQ8::PitchMode::VnavAltitude;
}

} // namespace

// What the crew entered, as the FMS keeps it.
struct CrewInvariants::Entries {
    // Entry name to its value as text, so comparing two frames is a string compare and floats
    // formatted to whole units hide changes below a unit.
    std::map<std::string, std::string> values;
};

// The display record is made only when asked for, and checkDisplay runs only when it exists. The
// observer captures this, so the scenario must not call it after this object is gone.
CrewInvariants::CrewInvariants(FlightScenario& scenario, bool readDisplay)
    : scenario_(scenario), reader_(scenario), round_(roundOfPages) {
    if (readDisplay)
        display_ = std::make_unique<VorlundQ8::NdDrawRecord>();
    scenario_.addFrameObserver([this] { observe(); });
}

// Defined here, where Entries is complete, because entries_ holds it by unique_ptr.
CrewInvariants::~CrewInvariants() = default;

// Seconds of the day in UTC, read from the simulator; every "now" that a shown time is judged
// against comes from here.
double CrewInvariants::zuluSeconds() const {
    return standin::getFloat("sim/time/zulu_time_sec");
}

// Needs an active route first, then asks the performance computer whether its predictions for that
// route hold.
bool CrewInvariants::predictionsValid() const {
    VorlundQ8::FMS& fms = scenario_.fms();
    return fms.page_manager_.hasActiveRoute() &&
           fms.performance_.predictionsValid(fms.page_manager_.activeRouteOrNull());
}

// One finding per rule and subject: the first failing frame's detail and time are kept, later
// frames only add to the count, so a fault standing 40 frames reports its first detail "on 40
// frames".
void CrewInvariants::find(const std::string& rule, const std::string& subject, const std::string& detail) {
    char when[48];
    std::snprintf(when, sizeof when, " (at %.0f s of flight)", scenario_.seconds());
    Finding& finding = findings_[{rule, subject}];
    if (finding.frames++ == 0)
        finding.detail = detail + when;
}

// Calls up at most one page per seconds_per_page_, going round the list in order; with ten pages
// the eleventh call returns to LEGS.
void CrewInvariants::lookAround() {
    if (scenario_.seconds() < next_page_seconds_)
        return;
    next_page_seconds_ = scenario_.seconds() + seconds_per_page_;
    for (const std::string& key : round_[next_page_++ % round_.size()])
        scenario_.press(key);
    scenario_.waitForPage();
}

void CrewInvariants::observe() {
    // Shifted before the new key is read, so checks can see a key pressed on this frame or the
    // last one.
    key_last_frame_ = key_this_frame_;
    key_this_frame_ = scenario_.keyThisFrame();
    if (key_this_frame_ == "exec")
        frames_since_exec_ = 0;
    else
        ++frames_since_exec_;
    VorlundQ8::FMS& fms = scenario_.fms();
    // The time of the last phase change lets the VNAV targets wait phaseSettledSeconds after a
    // change.
    const int phase = static_cast<int>(fms.performance_.vnavPhase());
    if (phase != last_phase_) {
        last_phase_ = phase;
        phase_changed_seconds_ = scenario_.seconds();
    }
    const double dial = standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach");
    // Moves smaller than this are ignored; it is well under the Mach tolerance, so real changes of
    // the dial still restart the two-second wait in checkVnavPage.
    if (std::fabs(dial - last_dial_) > 0.0005) {
        last_dial_ = dial;
        dial_changed_seconds_ = scenario_.seconds();
    }

    // Entries are read every frame, with or without a route, so an entry that vanishes with the
    // route is seen.
    checkEntries();
    if (fms.page_manager_.hasActiveRoute()) {
        checkVerticalProfile();
        checkActiveLeg();
    }
    // The screens change only when the gauges draw: a frame they did not draw shows the last one's, unless
    // the flight brings the CDU up to date between draws. A CDU key's frame is drawn; one of the MCP's
    // controls is not.
    const bool cduKey = !key_this_frame_.empty() && key_this_frame_ != "mcp";
    // With no display record, frames count as drawn; with one, a frame that drew nothing and had
    // no CDU key still shows last frame's screen and is not read.
    const bool drawn = scenario_.cduCurrent() || !display_ || !display_->elements().empty() || cduKey;
    const VorlundQ8::FMSPageManager& cdu = fms.page_manager_;
    std::vector<std::string> rows;
    // Row 0 is the title; odd rows carry labels and even rows the data beneath them, which the
    // page checks index as 2*line-1 and 2*line.
    if (drawn && !cdu.isBlanking())
        for (unsigned row = 0; row < 13; ++row)
            rows.push_back(cduRowText(cdu, row));
    if (!rows.empty()) {
        const PageId page = cdu.currentPageId();
        // Position pages are passed to checkEtas so it can skip them, since they show times passed
        // and the clock.
        checkEtas(rows, page == PageId::PosReport || page == PageId::PosInit || page == PageId::PosRef);
        if (fms.page_manager_.hasActiveRoute())
            checkShownFigures(rows);
        checkSelections(rows);
    }
    if (display_) {
        // The callback sees the elements before they are cleared.
        if (display_reader_ && !display_->elements().empty())
            display_reader_(display_->elements());
        checkDisplay();
        // Cleared so the next frame's check holds only what that frame draws.
        display_->clear();
    }
    // Saved only after all checks, so judgeEta compares with this frame's prediction and the one
    // saved here on the frame before.
    if (fms.page_manager_.hasActiveRoute()) {
        const FlightRoute& route = fms.activeRoute();
        last_times_h_.assign(route.size(), 0.0);
        for (std::size_t i = 0; i < route.size(); ++i)
            last_times_h_[i] = route.waypoints()[i].estimated().overfly_time_.m_rep;
    }
}

// A key on either frame means the screen may legitimately have changed.
bool CrewInvariants::keyThisFrameOrLast() const {
    return !key_this_frame_.empty() || !key_last_frame_.empty();
}

// ---- ETAs

void CrewInvariants::checkEtas(const std::vector<std::string>& rows, bool onPositionPage) {
    // The position pages show times passed and the clock, not ETAs.
    if (onPositionPage)
        return;
    // Fractional minutes, so half a minute past 1005Z is 605.5.
    const double nowMinutes = zuluSeconds() / 60.0;
    // Any HHMMZ group on a word boundary, anywhere in the row.
    static const std::regex time(R"(\b(\d\d)(\d\d)Z)");
    // Row 0, the title, is not checked.
    for (std::size_t row = 1; row < rows.size(); ++row) {
        for (std::sregex_iterator it(rows[row].begin(), rows[row].end(), time), end; it != end; ++it) {
            const int minute = std::stoi((*it)[1]) * 60 + std::stoi((*it)[2]);
            judged(etaBeforeNow);
            // The shown minute stands for any time in it.
            const double late = std::remainder(nowMinutes - minute, 24 * 60.0);
            if (late > 1.0 + timeEdgeSeconds / 60.0)
                find(etaBeforeNow, trimmed(rows[0]).substr(0, 14) + " row " + std::to_string(row),
                     hhmm(minute) + " at " + hhmm(static_cast<int>(nowMinutes) % 1440) + ": " + rows[row]);
        }
    }
}

// ---- the vertical profile ahead

// Level at the cruise altitude, or going down, no climb lies ahead.
bool CrewInvariants::noClimbAhead() const {
    // Descent phases have no climb ahead; cruise counts only when level at the cruise altitude,
    // within 150 ft and under 300 fpm.
    const VorlundQ8::FMSPerformance& performance = scenario_.fms().performance_;
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    const VnavPhase phase = performance.vnavPhase();
    return isDescentPhase(phase) ||
           (phase == VnavPhase::Cruise &&
            std::fabs(aircraft.altitudeFt - performance.cruiseAltitudeFt()) < altitudeToleranceFt &&
            std::fabs(aircraft.verticalSpeedFpm) < levelFpm);
}

void CrewInvariants::checkVerticalProfile() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    const VnavPhase phase = performance.vnavPhase();
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    // Without valid predictions no distance or altitude is judged.
    if (!predictionsValid())
        return;
    if (noClimbAhead()) {
        judged(topOfClimbAhead);
        // With no climb ahead, any positive distance to the T/C is a finding.
        if (route.distanceToTopOfClimb().m_rep > 0)
            find(topOfClimbAhead, "the route",
                 number(route.distanceToTopOfClimb().m_rep) + " NM to the T/C, the aircraft at " +
                     number(aircraft.altitudeFt, "%.0f") + " ft in VNAV phase " +
                     std::to_string(static_cast<int>(phase)));
    }
    // In descent, on takeoff, or while coming down faster than 300 fpm, predictions may fairly lie
    // below the aircraft.
    if (isDescentPhase(phase) || phase == VnavPhase::Takeoff || aircraft.verticalSpeedFpm < -levelFpm)
        return;
    const int destination = route.destinationIndex();
    // Waypoints up to the T/D or the destination, whichever comes first; with a T/D at 12 and a
    // destination at 15, only those before 12 are checked. A destination index of zero or less
    // falls back to the route's size.
    const std::uint32_t end = std::min<std::uint32_t>(
        route.verticalPoint(VerticalPointKind::TopOfDescent).index,
        destination > 0 ? static_cast<std::uint32_t>(destination) : static_cast<std::uint32_t>(route.size()));
    for (std::uint32_t i = route.activeWaypointIndex(); i < end && i < route.size(); ++i) {
        const Waypoint& waypoint = route.waypoints()[i];
        const double predictedFt = waypoint.estimated().altitude_ft_.m_rep;
        const double constraintFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
        // A constraint the crew left below the aircraft is the crew's to clear.
        if (waypoint.role() == WaypointRole::Discontinuity || predictedFt <= 0 ||
            (constraintFt > 0 && constraintFt < aircraft.altitudeFt))
            continue;
        judged(belowAircraft);
        // A prediction more than 150 ft below the aircraft is a finding: at 10000 ft, 9800 fails
        // and 9900 passes.
        if (predictedFt < aircraft.altitudeFt - altitudeToleranceFt)
            find(belowAircraft, waypoint.id(),
                 "predicted at " + number(predictedFt, "%.0f") + " ft, the aircraft at " +
                     number(aircraft.altitudeFt, "%.0f") + " ft");
    }
}

// ---- the active leg after an EXEC

void CrewInvariants::checkActiveLeg() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    // Slot, company route, origin and destination together; when any of them changes it counts as
    // an EXEC and restarts the frame count.
    const std::string identity = std::to_string(static_cast<int>(fms.page_manager_.activeSlot())) + " " +
                                 route.companyRouteName() + " " +
                                 (route.origin() != nullptr ? route.origin()->id() : std::string()) + " " +
                                 (route.destination() != nullptr ? route.destination()->id() : std::string());
    if (identity != last_route_identity_) {
        last_route_identity_ = identity;
        frames_since_exec_ = 0;
    }
    // Judged once, exactly on the third frame after the EXEC, when the route has been computed
    // from the aircraft's position.
    if (frames_since_exec_ != framesToJudgeAfterExec)
        return;
    const Waypoint* active = route.activeWaypoint();
    const runner::AircraftState& aircraft = scenario_.simulator().aircraft().state();
    if (active == nullptr || !hasFix(*active))
        return;
    judged(activeLegBehind);
    const earth::Point here{aircraft.latitudeDegrees, aircraft.longitudeDegrees};
    const earth::Point fix{active->position().latitude().degrees(), active->position().longitude().degrees()};
    const double distanceNm = earth::distanceNm(here, fix);
    const double bearing = earth::initialTrueCourseDegrees(here, fix);
    // The bearing less the leg's course, wrapped to plus or minus 180: bearing 10 against course
    // 350 gives 20, ahead.
    const double offCourse = std::remainder(bearing - active->legData().trkToWpt.degrees(), 360.0);
    // While the origin or a point before it is active, the aircraft should be at it, so any
    // distance over 2 NM is a finding.
    const bool origin = static_cast<int>(route.activeWaypointIndex()) <= route.originIndex();
    // Beyond 2 NM a bearing 180 against course 000 is 180 off, over 100, so behind.
    if (distanceNm > fixCloseNm && (origin || std::fabs(offCourse) > behindDegrees))
        find(activeLegBehind, active->id(),
             number(distanceNm) + " NM away, bearing " + number(bearing, "%.0f") +
                 " against the leg's course " + number(active->legData().trkToWpt.degrees(), "%.0f") +
                 " (after " + (key_this_frame_.empty() ? std::string("a change of route") : key_this_frame_) +
                 ")");
}

// ---- the crew's entries

CrewInvariants::Entries CrewInvariants::readEntries() const {
    VorlundQ8::FMS& fms = scenario_.fms();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    VorlundQ8::FMSPageManager& cdu = fms.page_manager_;
    Entries entries;
    auto& values = entries.values;
    // Each value is formatted as it would be compared, so rounding noise below the format's unit
    // is not a change.
    values["CRZ ALT"] = number(performance.cruiseAltitudeFt(), "%.0f");
    values["COST INDEX"] = std::to_string(performance.costIndex());
    values["RESERVES"] = number(performance.reservesKg(), "%.0f");
    // The weight entered, as typed; the other one follows the fuel.
    const auto& weight = performance.enteredWeight();
    // Records which weight the crew typed and its value; "none" when nothing was entered.
    values["PERF INIT WEIGHT"] =
        !weight
            ? "none"
            : (weight->kind == VorlundQ8::FMSPerformance::EnteredWeight::Kind::Gross ? "GR WT " : "ZFW ") +
                  number(weight->kg, "%.0f");
    values["TRANS ALT"] = number(performance.transitionAltitudeFt(), "%.0f");
    values["TRANS LVL"] = number(performance.transitionLevelFt(), "%.0f");
    const VorlundQ8::SpeedIntervention selected = performance.speedIntervention();
    values["SEL SPD"] = selected.cduSpeedSelected ? number(selected.selectedMach, "%.3f") + "/" +
                                                        std::to_string(selected.selectedSpeedKt)
                                                  : "none";
    const VorlundQ8::SpeedLimits limits = performance.speedLimits();
    values["SPD TRANS"] =
        number(limits.transition_kt, "%.0f") + "/" + number(limits.transition_alt_ft, "%.0f");
    values["SPD RESTR"] =
        number(limits.restriction_kt, "%.0f") + "/" + number(limits.restriction_alt_ft, "%.0f");
    values["APPROACH GR WT"] = number(performance.approachGrossWeightKg(), "%.0f");
    values["LANDING VREF"] = number(performance.landingVrefKt(), "%.0f");
    values["ACTIVE ROUTE"] = std::to_string(static_cast<int>(cdu.activeSlot()));
    if (cdu.hasActiveRoute()) {
        const FlightRoute& route = fms.activeRoute();
        values["CO ROUTE"] = route.companyRouteName();
        values["ORIGIN"] = route.origin() != nullptr ? route.origin()->id() : "";
        values["DEST"] = route.destination() != nullptr ? route.destination()->id() : "";
        values["PROCEDURES"] = route.sidId() + "." + route.sidTransitionId() + " " + route.starId() + "." +
                               route.starTransitionId() + " " + route.approachId() + "." +
                               route.approachTransitionId();
        // The constraints of the legs still to fly.
        for (std::uint32_t i = route.activeWaypointIndex(); i < route.size(); ++i) {
            const Waypoint& waypoint = route.waypoints()[i];
            const double speedKt = waypoint.restriction().speed_restriction_kts_.m_rep;
            const double altitudeFt = waypoint.restriction().altitude_restriction1_ft_.m_rep;
            // Only waypoints with a speed or an altitude constraint are listed.
            if (speedKt > 0 || altitudeFt != 0)
                values["constraint at " + waypoint.id() + " #" + std::to_string(i)] =
                    number(speedKt, "%.0f") + "/" + number(altitudeFt, "%.0f") + " type " +
                    std::to_string(static_cast<int>(waypoint.restriction().altitude_restriction_type_));
        }
    }
    return entries;
}

void CrewInvariants::checkEntries() {
    Entries now = readEntries();
    // A line key, an EXEC or an MCP control may change an entry; a page key, a letter or no key none.
    const auto mayChange = [](const std::string& key) {
        // Any line select key, EXEC, MCP control or delete may change an entry legitimately.
        return key.find("LSK") != std::string::npos || key == "exec" || key == "mcp" || key == "delete";
    };
    // The first frame only records; after that, entries are compared only when neither this
    // frame's nor the last frame's key may change one.
    if (entries_ && !mayChange(key_this_frame_) && !mayChange(key_last_frame_)) {
        VorlundQ8::FMS& fms = scenario_.fms();
        const std::uint32_t active =
            fms.page_manager_.hasActiveRoute() ? fms.activeRoute().activeWaypointIndex() : 0;
        for (const auto& [name, value] : now.values) {
            judged(entryChanged);
            const auto before = entries_->values.find(name);
            // A name present before with a different value is a finding; a new name is not.
            if (before != entries_->values.end() && before->second != value)
                find(entryChanged, name, before->second + " became " + value);
        }
        for (const auto& [name, value] : entries_->values) {
            if (now.values.count(name) != 0)
                continue;
            // A constraint behind the active waypoint is flown, not changed.
            const std::size_t hash = name.rfind(" #");
            // A constraint indexed below the active waypoint has been sequenced past, e.g. "#4"
            // with waypoint 6 active, so its going is expected.
            if (name.rfind("constraint at ", 0) == 0 && hash != std::string::npos &&
                std::stoul(name.substr(hash + 2)) < active)
                continue;
            find(entryChanged, name, value + " went");
        }
    }
    // Stored every frame, so each comparison is with the frame just before.
    entries_ = std::make_unique<Entries>(std::move(now));
}

// ---- the figures of points on the page shown

void CrewInvariants::judgeEta(const std::string& subject, const std::optional<ShownTime>& shown,
                              double ownHours, double lastOwnHours) {
    // Nothing shown, nothing judged.
    if (!shown)
        return;
    judged(figuresDisagree);
    // A shown minute passes if it fits this frame's prediction or the last frame's, since the page
    // may have been drawn from either.
    if (!sameMinute(shown->minuteOfDay, ownHours) && !sameMinute(shown->minuteOfDay, lastOwnHours))
        find(figuresDisagree, subject + " ETA",
             hhmm(shown->minuteOfDay) + ", its own " +
                 (ownHours > 0 ? hhmm(shownMinuteOf(ownHours)) : "none"));
}

void CrewInvariants::judgeFuel(const std::string& subject, const std::optional<double>& shownT, double ownT) {
    if (!shownT)
        return;
    judged(figuresDisagree);
    // Shown to a tenth of a tonne, truncated or rounded: 7.4 shown against 7.49 is within 0.11 and
    // passes.
    if (std::fabs(*shownT - ownT) > fuelToleranceT)
        find(figuresDisagree, subject + " fuel", number(*shownT) + " t, its own " + number(ownT, "%.2f"));
}

void CrewInvariants::checkShownFigures(const std::vector<std::string>& rows) {
    VorlundQ8::FMS& fms = scenario_.fms();
    const PageId page = fms.page_manager_.currentPageId();
    const bool valid = predictionsValid();
    // Without predictions no time may appear anywhere on the page.
    if (!valid) {
        // Nothing that needs the predictions: no time, no fuel to come.
        static const std::regex time(R"(\b\d{4}Z)");
        for (std::size_t row = 1; row < rows.size(); ++row) {
            // The position pages show clock times, so none of their rows is judged.
            if (page == PageId::PosReport || page == PageId::PosInit || page == PageId::PosRef)
                break;
            judged(figuresWithoutPredictions);
            if (std::regex_search(rows[row], time))
                find(figuresWithoutPredictions,
                     trimmed(rows[0]).substr(0, 14) + " row " + std::to_string(row), rows[row]);
        }
    }
    if (page == PageId::Legs)
        checkLegsPage(rows);
    else if (page == PageId::Progress && fms.page_manager_.shownPageIndex() == 0)
        checkProgressPage(rows);
    else if (page == PageId::Climb || page == PageId::Cruise || page == PageId::Descent)
        checkVnavPage();
    else if (page == PageId::Hold && valid && rows[3].find("FIX ETA") != std::string::npos) {
        const FlightRoute& route = fms.activeRoute();
        for (std::uint32_t i = route.activeWaypointIndex(); i < route.size(); ++i)
            if (route.waypoints()[i].isHold()) {
                const double last = i < last_times_h_.size() ? last_times_h_[i] : 0;
                judgeEta("HOLD " + route.waypoints()[i].id(), CduReader::timeIn(rows[4]),
                         route.waypoints()[i].estimated().overfly_time_.m_rep, last);
                break;
            }
    }
}

void CrewInvariants::checkLegsPage(const std::vector<std::string>& rows) {
    VorlundQ8::FMS& fms = scenario_.fms();
    VorlundQ8::FMSPageManager& cdu = fms.page_manager_;
    // The LEGS page object gives the route data mode and which sub-page is shown.
    const VorlundQ8::PageLegs& legs = testkit::cduPageOf<VorlundQ8::PageLegs>(cdu, PageId::Legs);
    const FlightRoute* shown = cdu.shownRouteInPlace();
    if (shown == nullptr)
        return;
    // Only the active route with no modification pending carries the predictions the page shows.
    const bool activeShown = cdu.displaysActiveRoute() && !cdu.modificationPending();
    const bool valid = predictionsValid();
    // The first leg shown is the latest of the origin, the from and the active waypoints.
    const int first = std::max({shown->originIndex(), static_cast<int>(shown->fromWaypointIndex()),
                                static_cast<int>(shown->activeWaypointIndex())});
    const bool routeData = legs.routeDataMode() == VorlundQ8::RouteDataMode::RouteData;
    // A route data line: ETA or dashes, a field, fuel or dashes, then "W>".
    static const std::regex dataLine(R"(^(\d{4}|----)Z\s+(\S+)\s+(\d+\.\d|---)\s+W>)");
    // A legs line ends in speed/altitude, with an optional A or B suffix.
    static const std::regex legLine(R"((\S+)/\s*(FL\d{3}|FL---|\d{3,5}|-----)([AB ]?)\s*$)");
    for (int line = 1; line <= 5; ++line) {
        const int index = first + 5 * legs.shownPageIndex() + line - 1;
        if (index < 0 || index >= static_cast<int>(shown->size()))
            continue;
        const Waypoint& waypoint = shown->waypoints()[static_cast<std::size_t>(index)];
        const std::string& text = rows[static_cast<std::size_t>(2 * line)];
        const std::string subject = std::string(routeData ? "RTE DATA " : "LEGS ") + waypoint.id();
        std::smatch match;
        if (routeData) {
            // Route data is judged only for the active route with nothing pending.
            if (!activeShown || !std::regex_search(text, match, dataLine))
                continue;
            const std::optional<ShownTime> eta = CduReader::timeIn(text);
            // Dashes mean no fuel shown.
            const std::optional<double> fuel =
                match[3] == "---" ? std::nullopt : std::optional<double>(std::stod(match[3]));
            if (valid) {
                const double last =
                    static_cast<std::size_t>(index) < last_times_h_.size() ? last_times_h_[index] : 0;
                judgeEta(subject, eta, waypoint.estimated().overfly_time_.m_rep, last);
                judgeFuel(subject, fuel, fuelRemainingT(fms.performance_, waypoint));
            } else if (eta || fuel) {
                find(figuresWithoutPredictions, subject, text);
            }
            continue;
        }
        if (waypoint.role() == WaypointRole::Discontinuity || !std::regex_search(text, match, legLine))
            continue;
        // A constraint is the crew's; the prediction is the route's, shown without a suffix.
        if (waypoint.restriction().altitude_restriction1_ft_.m_rep != 0 || !activeShown)
            continue;
        const std::optional<double> shownFt = altitudeIn(match[2]);
        const double ownFt = waypoint.estimated().altitude_ft_.m_rep;
        if (!valid) {
            judged(figuresWithoutPredictions);
            if (shownFt)
                find(figuresWithoutPredictions, subject + " altitude", text);
            continue;
        }
        if (!shownFt || ownFt <= 0)
            continue;
        judged(figuresDisagree);
        // Predicted altitudes round to 150 ft, so a larger gap is a finding.
        if (std::fabs(*shownFt - ownFt) > altitudeToleranceFt)
            find(figuresDisagree, subject + " altitude",
                 trimmed(text) + ", its own " + number(ownFt, "%.0f"));
    }
}

void CrewInvariants::checkProgressPage(const std::vector<std::string>& rows) {
    VorlundQ8::FMS& fms = scenario_.fms();
    const FlightRoute& route = fms.activeRoute();
    const bool valid = predictionsValid();
    // Distance, ETA and fuel at the end of the data line.
    static const std::regex figures(R"((\d+)\s+(\d{4}|----)Z\s+(\d+\.\d|--\.-)\s*$)");
    for (unsigned line = 1; line <= 3; ++line) {
        // The label decides which waypoint the line is for; any label but TO, NEXT or DEST maps
        // past the end and is skipped.
        const std::string label = trimmed(rows[2 * line - 1].substr(0, 6));
        const int destination = route.destinationIndex();
        const std::size_t index = label == "TO"     ? route.activeWaypointIndex()
                                  : label == "NEXT" ? route.nextWaypointIndex()
                                  : label == "DEST" && destination >= 0
                                      ? static_cast<std::size_t>(destination)
                                      : route.size();
        const Waypoint* waypoint = index < route.size() ? &route.waypoints()[index] : nullptr;
        std::smatch match;
        const std::string& text = rows[2 * line];
        if (waypoint == nullptr || !std::regex_search(text, match, figures))
            continue;
        const std::string subject = "PROGRESS " + label + " " + waypoint->id();
        const std::optional<ShownTime> eta = CduReader::timeIn(text);
        const std::optional<double> fuel =
            match[3] == "--.-" ? std::nullopt : std::optional<double>(std::stod(match[3]));
        if (!valid) {
            if (eta || fuel)
                find(figuresWithoutPredictions, subject, text);
            continue;
        }
        const double last = index < last_times_h_.size() ? last_times_h_[index] : 0;
        judgeEta(subject, eta, waypoint->estimated().overfly_time_.m_rep, last);
        judgeFuel(subject, fuel, fuelRemainingT(fms.performance_, *waypoint));
    }
    // Row 7 says whether the line below is to the T/C or to the T/D; neither means the check stops
    // here.
    const std::string point = rows[7].find("TO T/C") != std::string::npos   ? "T/C"
                              : rows[7].find("TO T/D") != std::string::npos ? "T/D"
                                                                            : "";
    if (point.empty())
        return;
    // A T/C shown with no climb ahead is a finding.
    if (point == "T/C" && noClimbAhead())
        find(topOfClimbAhead, "PROGRESS", trimmed(rows[8]));
    if (!valid) {
        // Without predictions, anything on the T/C or T/D line is a finding.
        find(figuresWithoutPredictions, "PROGRESS TO " + point, rows[8]);
        return;
    }
    std::smatch match;
    if (!std::regex_search(rows[8], match, std::regex(R"((\d+)NM\s*$)")))
        return;
    const double ownNm =
        point == "T/C" ? route.distanceToTopOfClimb().m_rep : route.distanceToTopOfDescent().m_rep;
    judged(figuresDisagree);
    // Shown in whole miles, so up to 1.01 NM passes: 42 shown against 42.9 passes, against 43.2
    // fails.
    if (std::fabs(std::stoi(match[1]) - ownNm) > 1.01)
        find(figuresDisagree, "PROGRESS TO " + point,
             trimmed(rows[8]) + ", its own " + number(ownNm) + " NM");
}

void CrewInvariants::checkVnavPage() {
    VorlundQ8::FMS& fms = scenario_.fms();
    // The reader supplies the page's title, whether it is active, its target speed and its
    // destination figures.
    const VnavPageReading page = reader_.readVnavScreen();
    const FlightRoute& route = fms.activeRoute();
    const VorlundQ8::FMSPerformance& performance = fms.performance_;
    // Destination ETA or fuel on the VNAV page are checked like those of any other page.
    if (page.destinationEta || page.destinationFuelT) {
        const Waypoint* destination = route.destination();
        if (!predictionsValid()) {
            find(figuresWithoutPredictions, "CRZ destination", page.title);
        } else if (destination != nullptr) {
            const std::size_t index = static_cast<std::size_t>(route.destinationIndex());
            judgeEta("CRZ " + destination->id(), page.destinationEta,
                     destination->estimated().overfly_time_.m_rep,
                     index < last_times_h_.size() ? last_times_h_[index] : 0);
            judgeFuel("CRZ " + destination->id(), page.destinationFuelT,
                      fuelRemainingT(performance, *destination));
        }
    }
    // What VNAV flies: the page in force names the speed the autothrottle holds.
    const double now = scenario_.seconds();
    const VorlundQ8::SpeedIntervention intervention = performance.speedIntervention();
    // Judged only while this page is in force with a target, VNAV flies the pitch, no speed is
    // selected on the CDU or the MCP, and the phase has stood 30 s.
    if (!page.active || !page.target || !isVnavPitch(fms.autopilot_.pitchEngaged()) ||
        intervention.cduSpeedSelected || intervention.mcpSpeedWindowOpen ||
        now - phase_changed_seconds_ < phaseSettledSeconds)
        return;
    const bool dialMach = standin::getInt("sim/cockpit/autopilot/airspeed_is_mach") != 0;
    const double dial = standin::getFloat("sim/cockpit2/autopilot/airspeed_dial_kts_mach");
    // Compared only when the dial and the page are in the same unit.
    if (dialMach == page.target->mach) {
        judged(targetDiffers);
        const double tolerance = dialMach ? machTolerance : knotsTolerance;
        // The dial must also have stood still over two seconds, so a target it is still moving to
        // is not faulted.
        if (std::fabs(dial - page.target->value) > tolerance && now - dial_changed_seconds_ > 2.0)
            find(targetDiffers, page.title + " speed",
                 "the page shows " + number(page.target->value, dialMach ? "%.3f" : "%.0f") + " (" +
                     page.target->where + "), the autothrottle holds " +
                     number(dial, dialMach ? "%.3f" : "%.0f"));
    }
    // In cruise VNAV holds the cruise altitude the page shows.
    if (page.page == 2 && performance.vnavPhase() == VnavPhase::Cruise &&
        fms.autopilot_.pitchEngaged() == VorlundQ8::PitchMode::VnavPath &&
        now - phase_changed_seconds_ > altitudeSettledSeconds) {
        const std::optional<double> shownFt =
            altitudeIn(trimmed(cduRowText(fms.page_manager_, 2).substr(0, 6)));
        const double altitudeFt = scenario_.simulator().aircraft().state().altitudeFt;
        if (shownFt) {
            judged(targetDiffers);
            if (std::fabs(*shownFt - altitudeFt) > altitudeToleranceFt)
                find(targetDiffers, page.title + " altitude",
                     "CRZ ALT " + number(*shownFt, "%.0f") + " ft, VNAV PTH holds " +
                         number(altitudeFt, "%.0f"));
        }
    }
}

// ---- the display

void CrewInvariants::checkDisplay() {
    VorlundQ8::FMS& fms = scenario_.fms();
    const std::vector<VorlundQ8::NdDrawnElement>& elements = display_->elements();
    // Nothing drawn this frame means nothing to check.
    if (elements.empty())
        return;
    const double nowMinutes = zuluSeconds() / 60.0;
    // The whole text must be a time, with or without a space before the Z.
    static const std::regex time(R"(^(\d\d)(\d\d) ?Z$)");
    const bool valid = predictionsValid();
    const FlightRoute* route = fms.page_manager_.activeRouteOrNull();
    for (const VorlundQ8::NdDrawnElement& element : elements) {
        std::smatch match;
        if (element.primitive != 0 || !std::regex_match(element.text, match, time))
            continue;
        const int minute = std::stoi(match[1]) * 60 + std::stoi(match[2]);
        judged(etaBeforeNow);
        // The same lateness rule as on the CDU.
        if (std::remainder(nowMinutes - minute, 24 * 60.0) > 1.0 + timeEdgeSeconds / 60.0)
            find(etaBeforeNow, "the display",
                 element.text + " at " + hhmm(static_cast<int>(nowMinutes) % 1440));
        if (!valid) {
            find(figuresWithoutPredictions, "the display's waypoint box", element.text);
        } else if (route != nullptr && route->activeWaypoint() != nullptr) {
            const std::size_t index = route->activeWaypointIndex();
            judgeEta("the display's " + route->activeWaypoint()->id(), ShownTime{minute},
                     route->activeWaypoint()->estimated().overfly_time_.m_rep,
                     index < last_times_h_.size() ? last_times_h_[index] : 0);
        }
    }
    // A T/C drawn on the map or as a label is a finding when no climb lies ahead.
    if (route != nullptr && noClimbAhead())
        for (const VorlundQ8::NdDrawnElement& element : elements)
            if (element.primitive == 0 && element.text == "T/C" &&
                (element.part == VorlundQ8::NdPart::Map || element.part == VorlundQ8::NdPart::Label))
                find(topOfClimbAhead, "the display", "T/C drawn");
}

// ---- <SEL> and <ACT>

void CrewInvariants::checkSelections(const std::vector<std::string>& rows) {
    // Markers are compared only across frames that show the same page and sub-page.
    const std::string key = pageKey(scenario_.fms().page_manager_);
    // Each half of a line holds one choice: its first word is what is chosen, the marker beside it.
    std::set<std::string> marked, items;
    // Data rows 2 to 12, each split into a left and a right half at column 12.
    for (std::size_t row = 2; row <= 12 && row < rows.size(); row += 2) {
        for (const bool left : {true, false}) {
            std::string half = left ? rows[row].substr(0, 12) : rows[row].substr(12);
            bool isMarked = false;
            for (const char* marker : {"<SEL>", "<ACT>"}) {
                const std::size_t at = half.find(marker);
                if (at != std::string::npos) {
                    // The marker is blanked so the first word read is the item beside it.
                    half.replace(at, 5, "     ");
                    isMarked = true;
                }
            }
            std::istringstream words(half);
            std::string item;
            words >> item;
            if (item.empty())
                continue;
            // The side is added so the same word on both sides stays two items.
            item += left ? " (left)" : " (right)";
            items.insert(item);
            if (isMarked)
                marked.insert(item);
        }
    }
    // With no key on this frame or the last, an item marked before that is still listed but now
    // unmarked is a finding.
    if (key == last_page_key_ && !keyThisFrameOrLast()) {
        for (const std::string& item : last_marked_) {
            judged(selectionMoved);
            if (marked.count(item) == 0 && items.count(item) != 0)
                find(selectionMoved, trimmed(rows[0]) + " " + item,
                     "was marked, now " + (marked.empty() ? std::string("nothing is") : *marked.begin()));
        }
    }
    // Stored on every frame, so the next frame compares against this one.
    last_page_key_ = key;
    last_marked_ = std::move(marked);
}

// ---- the verdict

PredictionAudit::Verdict CrewInvariants::verdict() const {
    // One finding per rule and subject, in key order, each ending with how many frames it stood.
    PredictionAudit::Verdict verdict;
    for (const auto& [key, finding] : findings_)
        verdict.findings.emplace_back(key.first, key.second,
                                      finding.detail + ", on " + std::to_string(finding.frames) + " frames");
    // The judged counts go with the findings, so a rule that examined nothing can be told from one
    // that passed.
    verdict.judged = judged_;
    return verdict;
}

void CrewInvariants::expectNoFaults(const std::vector<PredictionException>& exceptions,
                                    const std::vector<std::string>& mustJudge) const {
    const PredictionAudit::Verdict all = verdict();
    // Findings matched by an exception are dropped; each one left is a non-fatal test failure.
    for (const PredictionFinding& fault : PredictionAudit::faults(all, exceptions))
        ADD_FAILURE() << fault.check << ": " << fault.subject << ": " << fault.detail;
    // Prints how often each rule was examined.
    for (const auto& [rule, count] : all.judged)
        std::printf("%s: %d judged\n", rule.c_str(), count);
    // Each rule named here must be present in the judged counts, or the test fails.
    for (const std::string& rule : mustJudge)
        EXPECT_GT(all.judged.count(rule), 0u) << "the rule " << rule << " judged nothing";
}

} // namespace testkit
