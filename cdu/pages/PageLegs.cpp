#include "cdu/pages/PageLegs.h"

#include "cdu/pages/EntryNumbers.h"
#include "cdu/pages/FMSPageManager.h"
#include "core/systems/EfisControlPanel.h"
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

// Speeds and altitudes the LEGS lines can show: three and five digits.
bool speedInRange(int knots) {
    return knots > 0 && knots <= 999;
}
bool altitudeInRange(int feet) {
    return feet > 0 && feet <= 99999;
}

// The forms in the order they are tried; the first that reads decides. Numbers are read with nine
// digits at most and flight levels with five, so that none overflows before the range check.
std::optional<ConstraintEntry> readConstraint(const std::string& text) {
    if (text == "DELETE")
        return ConstraintEntry{0, 0, AltitudeRestriction::None};
    const char* entry = text.c_str();
    int first = 0, second = 0;
    char letter = ' ';
    if (std::sscanf(entry, "%9d/%9d%c", &first, &second, &letter) >= 2)
        return ConstraintEntry{first, second, restrictionOfLetter(letter)};
    letter = ' ';
    if (std::sscanf(entry, "%9d/FL%5d%c", &first, &second, &letter) >= 2)
        return ConstraintEntry{first, second * 100, restrictionOfLetter(letter)};
    letter = ' ';
    const int fields = std::sscanf(entry, "%9d%c", &first, &letter);
    if (fields == 2 && letter == '/')
        return ConstraintEntry{first, std::nullopt, AltitudeRestriction::None};
    if (fields >= 1)
        return ConstraintEntry{std::nullopt, first, restrictionOfLetter(letter)};
    static const struct {
        const char* form;
        int feetPerUnit;
    } altitudeForms[] = {{"/%9d%c", 1}, {"FL%5d%c", 100}, {"/FL%5d%c", 100}};
    for (const auto& altitude : altitudeForms) {
        letter = ' ';
        if (std::sscanf(entry, altitude.form, &first, &letter) >= 1)
            return ConstraintEntry{std::nullopt, first * altitude.feetPerUnit, restrictionOfLetter(letter)};
    }
    return std::nullopt;
}

bool constraintInRange(const ConstraintEntry& entry, bool deleting) {
    if (deleting)
        return true;
    return (!entry.speedKt || speedInRange(*entry.speedKt)) &&
           (!entry.altitudeFt || altitudeInRange(*entry.altitudeFt));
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
    if (index < 0 || index >= static_cast<int>(route->size()))
        return;
    const std::string text = manager_->scratchpad();
    const std::optional<ConstraintEntry> entry = readConstraint(text);
    if (!entry || !constraintInRange(*entry, text == "DELETE")) {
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

void PageLegs::forgetInterceptCourse() {
    intercept_course_.reset();
    intercept_course_entered_ = false;
}

void PageLegs::applyInterceptCourse(FlightRoute& route) {
    if (!intercept_course_)
        return;
    const int course = *intercept_course_;
    const bool entered = intercept_course_entered_;
    forgetInterceptCourse();
    const Waypoint* from = route.activeWaypointIndex() > 0 ? route.fromWaypoint() : nullptr;
    const Waypoint* active = route.activeWaypoint();
    const Corvane::Navigation::LatLonPair* presentPosition = irs()->position();
    if (from == nullptr || active == nullptr || presentPosition == nullptr)
        return;
    // The leg now starts where the aircraft is, and when: the route's times run on from there.
    route.startActiveLegAt(*presentPosition,
                           route.ppos_ != nullptr ? std::optional(route.ppos_->actual_.overfly_time_)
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
    intercept.id_ = "INTC";
    route.insertWaypoint(intercept, static_cast<int>(route.activeWaypointIndex()), "DELETE", true, false);
}

} // namespace VorlundQ8
