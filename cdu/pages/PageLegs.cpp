#include "cdu/pages/PageLegs.h"

#include "cdu/pages/EntryFormats.h"
#include "core/systems/EfisControlPanel.h"
#include "core/systems/IRSSystem.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/IRS.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::Navigation::AltitudeRestriction;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;

namespace {

constexpr int linesPerPage = 5;
constexpr int largestInterceptCourse = 360;
constexpr double halfway = 0.5;

// A constraint as the right keys take it; an absent part leaves the waypoint's own.
struct ConstraintEntry {
    std::optional<int> speedKt;
    std::optional<int> altitudeFt;
    AltitudeRestriction type = AltitudeRestriction::None;
};

// Only 'A' and 'B' select a bound; any other letter, or none, makes the altitude an 'at'
// constraint.
AltitudeRestriction restrictionOfLetter(char letter) {
    if (letter == 'A')
        return AltitudeRestriction::AtOrAbove;
    if (letter == 'B')
        return AltitudeRestriction::AtOrBelow;
    return AltitudeRestriction::At;
}

// Speeds the aircraft can be given and altitudes it can reach: 100 to 399 kt, up to 45000 ft.
constexpr int slowestConstraintKt = 100, fastestConstraintKt = 399;
constexpr int highestConstraintFt = 45000;

// SPEED/ALTITUDE, SPEED/, /ALTITUDE or ALTITUDE (12000, FL120, with A or B); DELETE clears both.
// Anything else, and a speed or altitude the aircraft cannot fly, is no constraint.
std::optional<ConstraintEntry> readConstraint(const std::string& text) {
    // DELETE sets both parts, zero speed and zero altitude with no restriction type, so
    // enterConstraint writes both.
    if (text == "DELETE")
        return ConstraintEntry{0, 0, AltitudeRestriction::None};
    const std::optional<SpeedAltitudeEntry> typed = speedAltitudeEntry(text);
    if (!typed)
        return std::nullopt;
    ConstraintEntry entry;
    if (typed->altitude) {
        // An altitude of zero or less, or above 45000 ft, refuses the whole entry even when its
        // speed is good: 45001 fails, 45000 passes.
        if (typed->altitude->feet <= 0 || typed->altitude->feet > highestConstraintFt)
            return std::nullopt;
        entry.altitudeFt = typed->altitude->feet;
        entry.type = restrictionOfLetter(typed->altitude->kind);
    }
    if (typed->speedKt) {
        // The speed bounds are inclusive: 99 and 400 fail, 100 and 399 pass.
        if (*typed->speedKt < slowestConstraintKt || *typed->speedKt > fastestConstraintKt)
            return std::nullopt;
        entry.speedKt = typed->speedKt;
    }
    return entry;
}

} // namespace

// Used alone by a page deriving from this one; the full constructor adds the sixth line.
// pilot_altitude_ is only read, in beforeExecute.
PageLegs::PageLegs(PageContext& context, LegLinesOnly)
    : FMSPageBase(context), performance_(performance()),
      pilot_altitude_("sim/cockpit2/gauges/indicators/altitude_ft_pilot", Sablek::DataRefCore::ReadOnly) {
    declareLegLines();
}

PageLegs::PageLegs(PageContext& context) : PageLegs(context, LegLinesOnly{}) {
    declareField(PageField::promptAt(6, Side::Left, "ERASE, RTE or LEGS", [this] { leftSixthLine(); }));
    // Its prompts act whatever the scratchpad holds; only the intercept course reads it.
    declareField(PageField::entryAt(6, Side::Right, "INTC CRS, STEP, RTE DATA or ACTIVATE",
                                    [this](const std::string& entry) { return rightSixthLine(entry); })
                     .takingEmpty());
}

void PageLegs::declareLegLines() {
    for (int line = 1; line <= linesPerPage; ++line) {
        const auto key = static_cast<unsigned>(line);
        // Every line reads the empty scratchpad and DELETE itself.
        declareField(PageField::entryAt(key, Side::Left, "WAYPOINT", [this, line](const std::string& entry) {
                         return enterLeftLine(line, entry);
                     }).takingEmpty());
        PageField constraint =
            PageField::entryAt(key, Side::Right, "SPD/ALT", [this, line](const std::string& entry) {
                return enterRightLine(line, entry);
            });
        // The active waypoint's line, the first of the first page, takes none: it is being flown to.
        declareField(line == 1 ? constraint.takingEmpty().onSubPagesFrom(1) : constraint.takingEmpty());
    }
}

PageLegs::~PageLegs() {
    delete selected_direct_to_;
}

FlightRoute* PageLegs::shownRoute() const {
    return context().shownRouteInPlace();
}

int PageLegs::lineIndex(const FlightRoute& route, int line) const {
    return static_cast<int>(route.activeWaypointIndex()) + linesPerPage * page_index_ + line - 1;
}

bool PageLegs::isPlanMode() const {
    return systems().efisPanel->displayMode() == NdMode::Plan;
}

bool PageLegs::displayedRouteIsActive() const {
    return plans().displaysActiveRoute();
}

bool PageLegs::showsInterceptCourse() const {
    return intercept_course_.has_value() && displayedRouteIsActive();
}

bool PageLegs::displayedRouteIsToActivate() const {
    return plans().displaysRouteToActivate();
}

// The copy is dropped as soon as the scratchpad differs from its ident, so an edited or cleared
// scratchpad never places a stale waypoint.
Waypoint* PageLegs::pendingCopiedWaypoint() {
    if (copied_waypoint_ && screen().scratchpad() != copied_waypoint_->id())
        copied_waypoint_.reset();
    return copied_waypoint_.get();
}

EntryOutcome PageLegs::enterLeftLine(int line, const std::string& entry) {
    // The RTE DATA lines take no waypoint: the key does nothing there, what was typed stays.
    if (route_data_mode_ == RouteDataMode::RouteData)
        return EntryOutcome::Answered;
    // enterWaypoint reads the scratchpad itself; every path answers, so these keys never report an
    // invalid entry.
    if (entry.empty())
        copyLineToScratchpad(line);
    else if (entry == "DELETE")
        deleteWaypoint(line);
    else
        enterWaypoint(line);
    return EntryOutcome::Answered;
}

// The text is not used: enterConstraint reads the scratchpad and posts its own refusals.
EntryOutcome PageLegs::enterRightLine(int line, const std::string&) {
    enterConstraint(line);
    return EntryOutcome::Answered;
}

// In RTE DATA, L6 only returns to the legs view. Otherwise ERASE is tried only for a pending
// modification of the route to activate; when that does not hold or the erase fails, the other
// route slot is shown. Either way the LEGS page is shown again.
void PageLegs::leftSixthLine() {
    if (route_data_mode_ == RouteDataMode::RouteData) {
        route_data_mode_ = RouteDataMode::Legs;
        return;
    }
    if (!(plans().modificationPending() && displayedRouteIsToActivate() && context().eraseModification()))
        context().showRoute(otherRouteSlot(plans().displayedSlot()));
    showPage(PageId::Legs);
}

EntryOutcome PageLegs::rightSixthLine(const std::string& entry) {
    // A shown intercept course takes R6 over every other prompt; its leading whole number must be
    // 0 to 360 inclusive, and a taken one is marked entered so beforeExecute builds the intercept
    // point.
    if (showsInterceptCourse()) {
        const std::optional<int> course = leadingInteger(entry);
        if (!course || *course < 0 || *course > largestInterceptCourse)
            return EntryOutcome::Invalid;
        intercept_course_ = *course;
        intercept_course_entered_ = true;
        return EntryOutcome::Taken;
    }
    // Otherwise: WIND FORECAST from RTE DATA, a map step in the plan display, the RTE DATA view on
    // the route to activate, and else a modification of the displayed slot.
    if (route_data_mode_ == RouteDataMode::RouteData)
        showPage(PageId::WindForecast);
    else if (isPlanMode())
        shownRoute()->stepShowIndex();
    else if (displayedRouteIsToActivate())
        route_data_mode_ = RouteDataMode::RouteData;
    else
        context().startModification(plans().displayedSlot());
    return EntryOutcome::Answered;
}

// Wraps from the last page to the first: with two pages, page 1 goes to 0. In the plan display the
// map centre moves to the new page's first waypoint, the active index plus five per page.
void PageLegs::pressNextPage() {
    page_index_ = page_index_ + 1 < page_count_ ? page_index_ + 1 : 0;
    if (isPlanMode()) {
        FlightRoute* route = shownRoute();
        route->setShowIndex(route->activeWaypointIndex() +
                            static_cast<std::uint32_t>(linesPerPage * page_index_));
    }
}

void PageLegs::pressPrevPage() {
    // page_count_ is at least 1, so the wrap to the last page never gives a negative index.
    page_index_ = page_index_ > 0 ? page_index_ - 1 : page_count_ - 1;
    if (isPlanMode()) {
        FlightRoute* route = shownRoute();
        route->setShowIndex(route->activeWaypointIndex() +
                            static_cast<std::uint32_t>(linesPerPage * page_index_));
    }
}

// Written into the shown route as it is: constraints need no modification.
void PageLegs::enterConstraint(int line) {
    if (route_data_mode_ == RouteDataMode::RouteData) {
        showPage(PageId::WindForecast);
        return;
    }
    FlightRoute* route = shownRoute();
    const int index = lineIndex(*route, line);
    // A line without a waypoint takes no constraint.
    if (index < 0 || index >= static_cast<int>(route->size())) {
        refuseEntry();
        return;
    }
    // A refused form posts INVALID ENTRY and leaves the scratchpad as typed; an accepted one
    // clears it.
    const std::optional<ConstraintEntry> entry = readConstraint(screen().scratchpad());
    if (!entry) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    // Only the parts typed are written, so a speed alone keeps the waypoint's altitude constraint.
    if (entry->speedKt)
        route->setSpeedConstraint(at, units::Knots(*entry->speedKt));
    if (entry->altitudeFt)
        route->setAltitudeConstraint(at, units::Feet(*entry->altitudeFt), entry->type);
    screen().setScratchpad("");
}

void PageLegs::copyLineToScratchpad(int line) {
    // edited_route_ is set by each update, so before the first display pass nothing can be copied;
    // a line without a waypoint copies nothing and posts no message.
    if (edited_route_ == nullptr)
        return;
    const int index = lineIndex(*edited_route_, line);
    if (index < 0 || index >= static_cast<int>(edited_route_->size()))
        return;
    const Waypoint& waypoint = edited_route_->waypointAt(index);
    screen().setScratchpad(waypoint.id());
    // The clone is kept with its index so that the next line entry can place it while the
    // scratchpad still shows its ident.
    copied_waypoint_.reset(waypoint.clone());
    copied_index_ = index;
}

void PageLegs::deleteWaypoint(int line) {
    // The edit target is fetched before the checks, so edited_route_ follows it even when the
    // delete is refused.
    edited_route_ = context().routeToEdit();
    FlightRoute& route = *edited_route_;
    const int index = lineIndex(route, line);
    // The origin, the destination and the active waypoint cannot be deleted, nor can a line
    // without a waypoint.
    if (index < 0 || index >= static_cast<int>(route.size()) || index == route.originIndex() ||
        index == route.destinationIndex() || index == static_cast<int>(route.activeWaypointIndex())) {
        screen().postMessage("INVALID DELETE");
        return;
    }
    try {
        route.deleteWaypoint(index);
    } catch (const std::exception&) {
        screen().postMessage("INVALID DELETE");
        return;
    }
    screen().setScratchpad("");
}

void PageLegs::forgetModificationEntries() {
    intercept_course_.reset();
    intercept_course_entered_ = false;
}

// The course is forgotten before any check, so one that cannot be applied is not kept for the next
// modification.
void PageLegs::beforeExecute(FlightRoute& route) {
    if (!intercept_course_)
        return;
    const int course = *intercept_course_;
    const bool entered = intercept_course_entered_;
    forgetModificationEntries();
    const Waypoint* from = route.activeWaypointIndex() > 0 ? route.fromWaypoint() : nullptr;
    const Waypoint* active = route.activeWaypoint();
    const Corvane::Navigation::LatLonPair* presentPosition = irs()->position();
    // A route still at its first waypoint has no from-waypoint; then, or without an active
    // waypoint or an IRS position, the leg is left unchanged.
    if (from == nullptr || active == nullptr || presentPosition == nullptr)
        return;
    // The leg now starts where the aircraft is, and when: the route's times run on from there.
    route.startActiveLegAt(*presentPosition,
                           route.presentPosition() != nullptr
                               ? std::optional(route.presentPosition()->actual().overfly_time_)
                               : std::nullopt,
                           units::Feet(pilot_altitude_.get()));
    if (!entered)
        return;
    // The course is entered as shown: back to a true bearing with the same offset.
    const double distanceNm = active->distanceTo(*presentPosition).m_rep;
    // Course 090 with no offset gives floorMod(270, 360) - 0 = 270: a point on bearing 270 from
    // the active waypoint at the aircraft's distance, and the intercept built between it and the
    // active waypoint with a fraction of one half.
    const double bearingDegrees =
        Corvane::Geometry::floorMod(course + 180.0, 360.0) - course_reference_.shownOffsetDegrees();
    const Waypoint onCourse = createPlaceBearingDistanceWaypoint(*active, bearingDegrees, distanceNm);
    Waypoint intercept = createAlongTrackWaypoint(onCourse, *active, halfway);
    intercept.setId("INTC");
    // Inserted at the active waypoint's index, so it comes before that waypoint.
    route.insertWaypoint(intercept, static_cast<int>(route.activeWaypointIndex()), "DELETE", true, false);
}

} // namespace VorlundQ8
