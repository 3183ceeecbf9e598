/*
 * Flies one procedure flight through the CDU and MCP as a crew would. prepare types the route,
 * picks the procedure's lines, fills PERF INIT if asked, activates and executes, with a direct-to
 * the second leg for arrivals, then arms LNAV and starts a departure's climb. fly installs react
 * as the per-frame pilot until finished or the caller's condition holds. react keeps per-leg state
 * keyed on the active index: the leg's start time and whether a hold exit is armed. It also slows
 * once on the approach, leaves holds, ends manual legs and climbs on a missed approach.
 */
#include "ProcedurePilot.h"

#include "core/FMS.h"
#include "nav/HMHoldingToManualTermination.h"

#include "standin/Control.h"

#include <algorithm>

namespace flighttest {

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::HoldStatus;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;

// A manual-termination leg has no fix to sequence on, so react and finished both end it this long
// after it became active or after the last direct-to.
constexpr double crewEndsManualLegAfterSeconds = 30.0;
constexpr double climbFpm = 2000.0;
constexpr double departureLevelOffFt = 15000.0;
// The missed approach levels off this far above the destination's elevation: a field at 2376 ft
// gives 12376 ft.
constexpr double missedApproachLevelOffFt = 10000.0;
// finished takes a route's last fixed leg as flown when the aircraft left it within this distance
// of its fix.
constexpr double lastFixReachedNm = 1.0;
// The speed a crew slows to once on the approach, its transition included (turns onto the final
// course, course reversals at the fix among them, are flown at it).
constexpr double approachSpeedKt = 180.0;

bool seen(const std::vector<int>& statuses, HoldStatus status) {
    return std::find(statuses.begin(), statuses.end(), static_cast<int>(status)) != statuses.end();
}

} // namespace

bool ProcedurePilot::select(const std::string& text, int pages) {
    // An empty text means the flight has no such part, such as no transition, and counts as
    // selected, so that part is skipped rather than failed.
    if (text.empty() || scenario_.pressLineShowing(text, pages))
        return true;
    problem_ = "no line shows " + text + ":\n" + scenario_.screenText();
    return false;
}

// INIT REF, the INDEX, PERF INIT: reserves on line 4 left, the cruise altitude and cost index on lines 1
// and 2 right.
bool ProcedurePilot::enterPerfInit() {
    // When set, perf_init_ holds three entries in the order reserves, cruise altitude, cost index.
    if (perf_init_.empty())
        return true;
    scenario_.press("init_ref");
    scenario_.press("LLSK6");
    scenario_.press("LLSK3");
    const struct {
        const std::string& text;
        const char* key;
    } entries[] = {{perf_init_[0], "LLSK4"}, {perf_init_[1], "RLSK1"}, {perf_init_[2], "RLSK2"}};
    for (const auto& entry : entries) {
        scenario_.type(entry.text);
        scenario_.press(entry.key);
    }
    const VorlundQ8::FMSPerformance& performance = scenario_.fms().performance_;
    // The entries are checked by reading the performance back, not the screen: any value that is
    // not positive is taken as not accepted.
    if (!(performance.reservesKg() > 0 && performance.cruiseAltitudeFt() > 0 &&
          performance.costIndex() > 0)) {
        problem_ = "PERF INIT did not take its entries:\n" + scenario_.screenText();
        return false;
    }
    return true;
}

bool ProcedurePilot::prepare() {
    scenario_.pause(true);
    scenario_.clearMessages();
    scenario_.press("rte");
    scenario_.type(flight_.origin);
    scenario_.press("LLSK1");
    scenario_.type(flight_.destination);
    scenario_.press("RLSK1");
    scenario_.press("dep_arr");
    if (flight_.departure) {
        scenario_.press("LLSK1");
        // The selections short-circuit, so problem_ names the first line not found.
        if (!select(flight_.runway) || !select(flight_.sid) || !select(flight_.sidTransition))
            return false;
    } else {
        scenario_.press("RLSK2");
        if (!select(flight_.star) || !select(flight_.starTransition) || !select(flight_.approach) ||
            !select(flight_.approachTransition))
            return false;
        // An arrival without an approach takes its runway on the arrival page instead.
        if (flight_.approach.empty() && !select(flight_.runway))
            return false;
    }
    if (!enterPerfInit())
        return false;
    scenario_.press("rte");
    if (!select("ACTIVATE>"))
        return false;
    if (!flight_.departure) {
        // Before EXEC, from where the aircraft is straight to the procedure's first fix: its LEGS line
        // copied into the scratchpad and put on line 1 of the first page, where the route being activated
        // still starts at its origin. Executed as it was, the route would fly on from the leg nearest the
        // aircraft, which need not be that fix's.
        scenario_.press("legs");
        // at(1) throws if the flight has fewer than two leg ids; the later legIds[1] relies on
        // this call having passed.
        if (!select(flight_.legIds.at(1)))
            return false;
        scenario_.press("legs");
        scenario_.press("LLSK1");
    }
    scenario_.press("exec");
    scenario_.clearMessages();
    if (!flight_.departure) {
        const FlightRoute& route = scenario_.fms().activeRoute();
        // The index is checked against the size before it is used to read the waypoint.
        if (route.activeWaypointIndex() >= route.size() ||
            route.waypoints()[route.activeWaypointIndex()].id() != flight_.legIds[1] ||
            route.destination() == nullptr) {
            problem_ = "the direct-to " + flight_.legIds[1] + " did not take, or took the destination:\n" +
                       scenario_.screenText();
            return false;
        }
    }
    scenario_.routeChanged();
    scenario_.pause(false);
    scenario_.mcp().armLnav();
    if (flight_.departure)
        climb(departureLevelOffFt);
    return true;
}

void ProcedurePilot::climb(double toAltitudeFt) {
    scenario_.mcp().changeAltitudeAtVerticalSpeed(toAltitudeFt, climbFpm);
    climbing_ = true;
}

bool ProcedurePilot::fly(double maxSeconds, const std::function<bool()>& pauseWhen) {
    // The pilot is removed after the flight, so a later flyUntil on the same scenario is not
    // steered by this pilot.
    scenario_.setPilot([this] { react(); });
    scenario_.flyUntil([&] { return finished() || pauseWhen(); }, maxSeconds);
    scenario_.setPilot(nullptr);
    // False when the flight stopped on pauseWhen or ran out of maxSeconds.
    return finished();
}

void ProcedurePilot::react() {
    VorlundQ8::FMS& fms = scenario_.fms();
    FlightRoute& route = fms.activeRoute();
    const std::uint32_t index = route.activeWaypointIndex();
    // A new active leg restarts the manual-leg timer and lets a hold exit be armed again.
    if (index != handled_index_) {
        handled_index_ = index;
        leg_start_seconds_ = scenario_.seconds();
        exit_armed_ = false;
    }
    // Past the destination's index means a missed approach; climbing_ limits this to one climb,
    // and departures have already set it.
    if (!flight_.departure && !climbing_ && route.destination() != nullptr &&
        static_cast<int>(index) > route.destinationIndex())
        climb(route.destination()->elevation_ft_.get() + missedApproachLevelOffFt);
    // On the last leg react does nothing more; finished judges it, and a hold there is left
    // unexited.
    if (index + 1 >= route.size())
        return;
    const Waypoint& leg = route.waypoints()[index];
    // slowed_ means the approach speed is selected once; a later speed change is not undone.
    if (!slowed_ &&
        (leg.role() == WaypointRole::ApproachTransition || leg.role() == WaypointRole::FinalApproach)) {
        scenario_.mcp().selectSpeed(approachSpeedKt);
        slowed_ = true;
    }
    if (leg.isHold()) {
        const std::vector<int>& statuses = scenario_.legs().back().holdStatuses;
        // The racetrack counts as flown once an outbound leg has been seen and the latest status
        // is inbound. exit_armed_ keeps EXIT HOLD from being pressed again until the active leg
        // changes.
        if (!exit_armed_ && seen(statuses, HoldStatus::OutboundLeg) &&
            statuses.back() == static_cast<int>(HoldStatus::InboundLeg))
            exitHold();
    } else if (leg.isManualTermination() &&
               scenario_.seconds() - leg_start_seconds_ > crewEndsManualLegAfterSeconds) {
        directToNextFix();
    }
}

// LEGS line 2 (the leg after the active one) copied into the scratchpad and put on line 1.
void ProcedurePilot::directToNextFix() {
    scenario_.clearMessages();
    scenario_.press("legs");
    scenario_.press("LLSK2");
    scenario_.press("LLSK1");
    scenario_.press("exec");
    scenario_.routeChanged();
    // Restarting the timer here means that, if the active index does not change, the next
    // direct-to waits another full interval.
    leg_start_seconds_ = scenario_.seconds();
}

void ProcedurePilot::exitHold() {
    scenario_.clearMessages();
    scenario_.press("hold");
    scenario_.press("RLSK6");
    scenario_.press("exec");
    exit_armed_ = true;
}

bool ProcedurePilot::finished() const {
    VorlundQ8::FMS& fms = scenario_.fms();
    // An LNAV failure ends the flight at once, so fly returns true for it.
    if (fms.lnavFailed())
        return true;
    const FlightRoute& route = fms.activeRoute();
    const std::uint32_t index = route.activeWaypointIndex();
    // A departure ends when its active leg reaches the destination's index.
    if (flight_.departure)
        return static_cast<int>(index) >= route.destinationIndex();
    if (index + 1 < route.size())
        return false;
    const Waypoint& leg = route.waypoints()[index];
    if (leg.isHold()) {
        const std::vector<int>& statuses = scenario_.legs().back().holdStatuses;
        return seen(statuses, HoldStatus::OutboundLeg) &&
               statuses.back() == static_cast<int>(HoldStatus::InboundLeg);
    }
    if (leg.isManualTermination())
        return scenario_.seconds() - leg_start_seconds_ > crewEndsManualLegAfterSeconds;
    return scenario_.legs().back().distanceToFixWhenLeftNm < lastFixReachedNm;
}

} // namespace flighttest
