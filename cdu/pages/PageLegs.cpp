#include "cdu/pages/PageLegs.h"

#include "cdu/pages/EntryNumbers.h"
#include "cdu/pages/FMSPageManager.h"
#include "core/systems/EfisControlPanel.h"
#include "core/systems/IRSSystem.h"
#include "nav/FlightRoute.h"
#include "nav/IRS.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace VorlundQ8 {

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
// Digits enough for any speed, altitude or level; more are refused before they are read.
constexpr std::size_t longestNumber = 5;

bool allDigits(const std::string& text) {
    return !text.empty() && text.size() <= longestNumber &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// An altitude as feet ("12000"), a level ("FL120"), either followed by A (at or above) or B (at or
// below); none when the text is anything else.
std::optional<ConstraintEntry> readAltitude(std::string text) {
    ConstraintEntry entry;
    entry.type = AltitudeRestriction::At;
    if (!text.empty() && (text.back() == 'A' || text.back() == 'B')) {
        entry.type = restrictionOfLetter(text.back());
        text.pop_back();
    }
    int feetPerUnit = 1;
    if (text.rfind("FL", 0) == 0) {
        feetPerUnit = 100;
        text.erase(0, 2);
    }
    if (!allDigits(text))
        return std::nullopt;
    entry.altitudeFt = std::stoi(text) * feetPerUnit;
    return entry;
}

// SPEED/ALTITUDE, SPEED/, /ALTITUDE or ALTITUDE, as readAltitude reads an altitude; DELETE clears
// both. Anything else, and a speed or altitude the aircraft cannot fly, is no constraint.
std::optional<ConstraintEntry> readConstraint(const std::string& text) {
    if (text == "DELETE")
        return ConstraintEntry{0, 0, AltitudeRestriction::None};
    const std::size_t slash = text.find('/');
    const std::string speedText = slash == std::string::npos ? "" : text.substr(0, slash);
    const std::string altitudeText = slash == std::string::npos ? text : text.substr(slash + 1);
    ConstraintEntry entry;
    if (!altitudeText.empty()) {
        const std::optional<ConstraintEntry> altitude = readAltitude(altitudeText);
        if (!altitude || *altitude->altitudeFt <= 0 || *altitude->altitudeFt > highestConstraintFt)
            return std::nullopt;
        entry = *altitude;
    }
    if (!speedText.empty()) {
        if (!allDigits(speedText))
            return std::nullopt;
        const int knots = std::stoi(speedText);
        if (knots < slowestConstraintKt || knots > fastestConstraintKt)
            return std::nullopt;
        entry.speedKt = knots;
    }
    if (!entry.speedKt && !entry.altitudeFt)
        return std::nullopt;
    return entry;
}

} // namespace

PageLegs::PageLegs(FMSPageManager* manager)
    : FMSPageBase(manager), performance_(performance()),
      pilot_altitude_("sim/cockpit2/gauges/indicators/altitude_ft_pilot", Sablek::DataRefCore::ReadOnly) {}

PageLegs::~PageLegs() {
    delete selected_direct_to_;
}

FlightRoute* PageLegs::shownRoute() const {
    return manager_->shownRouteInPlace();
}

int PageLegs::lineIndex(const FlightRoute& route, int line) const {
    return static_cast<int>(route.activeWaypointIndex()) + linesPerPage * page_index_ + line - 1;
}

bool PageLegs::isPlanMode() const {
    return manager_->efisPanel().displayMode() == NdMode::Plan;
}

bool PageLegs::displayedRouteIsActive() const {
    return manager_->displaysActiveRoute();
}

bool PageLegs::showsInterceptCourse() const {
    return intercept_course_.has_value() && displayedRouteIsActive();
}

bool PageLegs::displayedRouteIsToActivate() const {
    return manager_->displaysRouteToActivate();
}

Waypoint* PageLegs::pendingCopiedWaypoint() {
    if (copied_waypoint_ && manager_->scratchpad() != copied_waypoint_->id())
        copied_waypoint_.reset();
    return copied_waypoint_.get();
}

void PageLegs::pressLLSK1() {
    pressLeftLine(1);
}
void PageLegs::pressLLSK2() {
    pressLeftLine(2);
}
void PageLegs::pressLLSK3() {
    pressLeftLine(3);
}
void PageLegs::pressLLSK4() {
    pressLeftLine(4);
}
void PageLegs::pressLLSK5() {
    pressLeftLine(5);
}

void PageLegs::pressLeftLine(int line) {
    // The RTE DATA lines take no waypoint: the key does nothing there, what was typed stays.
    if (route_data_mode_ == RouteDataMode::RouteData)
        return;
    const std::string entry = manager_->scratchpad();
    if (entry.empty())
        copyLineToScratchpad(line);
    else if (entry == "DELETE")
        deleteWaypoint(line);
    else
        enterWaypoint(line);
}

void PageLegs::pressLLSK6() {
    if (route_data_mode_ == RouteDataMode::RouteData) {
        route_data_mode_ = RouteDataMode::Legs;
        return;
    }
    if (!(manager_->modificationPending() && displayedRouteIsToActivate() && manager_->eraseModification()))
        manager_->showOtherRoute();
    manager_->gotoPage(PageId::Legs);
}

// The active waypoint's line takes no constraint, it is being flown to: the key does nothing there.
void PageLegs::pressRLSK1() {
    if (page_index_ != 0)
        enterConstraint(1);
}
void PageLegs::pressRLSK2() {
    enterConstraint(2);
}
void PageLegs::pressRLSK3() {
    enterConstraint(3);
}
void PageLegs::pressRLSK4() {
    enterConstraint(4);
}
void PageLegs::pressRLSK5() {
    enterConstraint(5);
}

void PageLegs::pressRLSK6() {
    if (showsInterceptCourse()) {
        const std::optional<int> course = leadingInteger(manager_->scratchpad());
        if (!course || *course < 0 || *course > largestInterceptCourse) {
            manager_->postMessage("INVALID ENTRY");
            return;
        }
        manager_->setScratchpad("");
        intercept_course_ = *course;
        intercept_course_entered_ = true;
    } else if (route_data_mode_ == RouteDataMode::RouteData) {
        manager_->gotoPage(PageId::WindForecast);
    } else if (isPlanMode()) {
        shownRoute()->stepShowIndex();
    } else if (displayedRouteIsToActivate()) {
        route_data_mode_ = RouteDataMode::RouteData;
    } else {
        manager_->startModification(manager_->displayedSlot());
    }
}

void PageLegs::pressNextPage() {
    page_index_ = page_index_ + 1 < page_count_ ? page_index_ + 1 : 0;
    if (isPlanMode()) {
        FlightRoute* route = shownRoute();
        route->setShowIndex(route->activeWaypointIndex() +
                            static_cast<std::uint32_t>(linesPerPage * page_index_));
    }
}

void PageLegs::pressPrevPage() {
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
        manager_->gotoPage(PageId::WindForecast);
        return;
    }
    FlightRoute* route = shownRoute();
    const int index = lineIndex(*route, line);
    // A line without a waypoint takes no constraint.
    if (index < 0 || index >= static_cast<int>(route->size())) {
        refuseEntry();
        return;
    }
    const std::optional<ConstraintEntry> entry = readConstraint(manager_->scratchpad());
    if (!entry) {
        manager_->postMessage("INVALID ENTRY");
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (entry->speedKt)
        route->setSpeedConstraint(at, units::Knots(*entry->speedKt));
    if (entry->altitudeFt)
        route->setAltitudeConstraint(at, units::Feet(*entry->altitudeFt), entry->type);
    manager_->setScratchpad("");
}

void PageLegs::copyLineToScratchpad(int line) {
    if (edited_route_ == nullptr)
        return;
    const int index = lineIndex(*edited_route_, line);
    if (index < 0 || index >= static_cast<int>(edited_route_->size()))
        return;
    const Waypoint& waypoint = edited_route_->waypointAt(index);
    manager_->setScratchpad(waypoint.id());
    copied_waypoint_.reset(waypoint.clone());
    copied_index_ = index;
}

void PageLegs::deleteWaypoint(int line) {
    edited_route_ = manager_->routeToEdit();
    FlightRoute& route = *edited_route_;
    const int index = lineIndex(route, line);
    if (index < 0 || index >= static_cast<int>(route.size()) || index == route.originIndex() ||
        index == route.destinationIndex() || index == static_cast<int>(route.activeWaypointIndex())) {
        manager_->postMessage("INVALID DELETE");
        return;
    }
    try {
        route.deleteWaypoint(index);
    } catch (const std::exception&) {
        manager_->postMessage("INVALID DELETE");
        return;
    }
    manager_->setScratchpad("");
}

void PageLegs::forgetModificationEntries() {
    intercept_course_.reset();
    intercept_course_entered_ = false;
}

void PageLegs::beforeExecute(FlightRoute& route) {
    if (!intercept_course_)
        return;
    const int course = *intercept_course_;
    const bool entered = intercept_course_entered_;
    forgetModificationEntries();
    const Waypoint* from = route.activeWaypointIndex() > 0 ? route.fromWaypoint() : nullptr;
    const Waypoint* active = route.activeWaypoint();
    const Corvane::Navigation::LatLonPair* presentPosition = irs()->position();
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
    const double bearingDegrees =
        Corvane::Geometry::floorMod(course + 180.0, 360.0) - course_reference_.shownOffsetDegrees();
    const Waypoint onCourse = createPlaceBearingDistanceWaypoint(*active, bearingDegrees, distanceNm);
    Waypoint intercept = createAlongTrackWaypoint(onCourse, *active, halfway);
    intercept.setId("INTC");
    route.insertWaypoint(intercept, static_cast<int>(route.activeWaypointIndex()), "DELETE", true, false);
}

} // namespace VorlundQ8
