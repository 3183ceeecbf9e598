// The display pass of the LEGS page: title, page count, one line per leg and the sixth line.
#include "cdu/pages/PageLegs.h"
#include "cdu/pages/RouteDataText.h"
#include "nav/ArcLeg.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/HMHoldingToManualTermination.h"
#include "nav/LnavSequencer.h"
#include "perf/model/FMSPerformance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using Corvane::Geometry::kDegreesPerRadian;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::TurnDirection;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;

namespace {

// update clears screen rows 1 to lastLegRow before it writes the legs.
constexpr int linesPerPage = 5;
constexpr unsigned lastLegRow = 10;
const std::string degreeMark(1, '\x1c');
const std::string entryBox(1, '\x1d');
const std::string separator(24, '-');

// Whole units, rounded as printf rounds: courses with zeros in front ("045"), distances with blanks.
std::string wholeUnits(const char* pattern, double value) {
    // Non-finite values and magnitudes above a million print as three dashes; otherwise 45.4 with
    // "%03.0f" gives "045", and 7.6 with "%3.0f" gives "  8".
    if (!std::isfinite(value) || std::fabs(value) > 1e6)
        return "---";
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}
std::string courseText(double degrees) {
    return wholeUnits("%03.0f", degrees);
}
std::string distanceText(double nauticalMiles) {
    return wholeUnits("%3.0f", nauticalMiles);
}

// A kind outside the switch gives an empty suffix.
std::string codedCourseSuffix(Waypoint::CodedCourse::Kind kind) {
    switch (kind) {
    case Waypoint::CodedCourse::Kind::Track:
        return "TRK";
    case Waypoint::CodedCourse::Kind::Heading:
        return "HDG";
    case Waypoint::CodedCourse::Kind::InboundCourse:
        return "INBD CRS";
    case Waypoint::CodedCourse::Kind::InboundHeading:
        return "INBD HDG";
    }
    return "";
}

std::string turnText(bool left) {
    return left ? "LEFT" : "RIGHT";
}

} // namespace

// Each entry starts on the LEGS view at the first page; a direct-to chosen on SELECT DESIRED WPT
// is then placed.
void PageLegs::enter() {
    route_data_mode_ = RouteDataMode::Legs;
    page_index_ = 0;
    FMSPageBase::writeTitle("    RTE 1 LEGS", Align::Left, Colour::Cyan, TextSize::Large);
    writeLabel(6, Align::Left, separator, false, Colour::White, TextSize::Small);
    placeSelectedDirectTo();
}

void PageLegs::writeLegsTitle() {
    // Cyan marks a displayed route that is not active; MOD takes precedence over ACT, and when
    // neither applies four blanks keep the slot name in place.
    const Colour colour = displayedRouteIsActive() ? Colour::White : Colour::Cyan;
    const char* status = plans().modificationPending() ? "MOD " : displayedRouteIsActive() ? "ACT " : "    ";
    const std::string route = routeSlotName(plans().displayedSlot());
    const char* view = route_data_mode_ == RouteDataMode::RouteData ? " DATA" : " LEGS";
    // The page count can lose a digit.
    screen().clearRow(0);
    screen().writeText(0, Align::Left, status + route + view, colour, TextSize::Large, 0, 0);
}

// Each pass reads the shown route again and records it as edited_route_, the route the left keys
// copy from.
void PageLegs::update(bool) {
    writeLegsTitle();
    FlightRoute& route = *shownRoute();
    edited_route_ = &route;
    for (unsigned row = 1; row <= lastLegRow; ++row)
        screen().clearRow(row);
    writeLabel(6, Align::Left, separator, false, Colour::White, TextSize::Small);

    const int size = static_cast<int>(route.size());
    const int active = static_cast<int>(route.activeWaypointIndex());
    // The first leg listed is the latest of the origin, from-waypoint and active indices. With
    // size 12 and first 3, (12 - 3 + 4) / 5 = 2 pages; with no legs from first on, 1.
    const int first = std::max({route.originIndex(), static_cast<int>(route.fromWaypointIndex()), active});
    // As many pages as the legs shown fill: no empty page after the last leg.
    page_count_ = std::max(1, (size - first + linesPerPage - 1) / linesPerPage);
    if (isPlanMode())
        page_index_ = (static_cast<int>(route.clampedShowIndex()) - active) / linesPerPage;
    page_index_ = std::max(0, std::min(page_index_, page_count_ - 1));
    writePageNumber(page_index_ + 1, page_count_, Colour::White, TextSize::Small);

    const VerticalReferences references = verticalReferencesOf(*performance_);
    // shown counts listed legs from first; only those on the current page are written, shown % 5 +
    // 1 giving the line.
    for (int index = first, shown = 0; index < size; ++index, ++shown) {
        if (shown < linesPerPage * page_index_ || shown >= linesPerPage * (page_index_ + 1))
            continue;
        const unsigned line = static_cast<unsigned>(shown % linesPerPage + 1);
        if (route_data_mode_ == RouteDataMode::RouteData)
            writeRouteData(route.waypointAt(index), line);
        else
            writeLeg(route, index, line, references);
    }
    writeSixthLine();
}

std::string PageLegs::legLabel(const FlightRoute& route, int index) const {
    const Waypoint& waypoint = route.waypointAt(index);
    // The course reference's offset is added and wrapped: track 355 with offset 10 gives
    // floorMod(365, 360) = 5, shown as "005".
    const double courseOffset = course_reference_.shownOffsetDegrees();
    const double legCourse =
        Corvane::Geometry::floorMod(waypoint.legData().trkToWpt.degrees() + courseOffset, 360.0);
    // The active leg shows course and distance to go instead of the leg length.
    if (index == static_cast<int>(route.activeWaypointIndex())) {
        // The guidance's distance to go is to the waypoint it flies to; a route flying to another (a
        // direct-to waiting for EXEC, a route not active) is flown there from where the aircraft is.
        const FlightRoute* flown = plans().activeRouteOrNull();
        const Waypoint* guidedTo = flown != nullptr ? flown->activeWaypoint() : nullptr;
        const double toGoNm = guidedTo != nullptr && *guidedTo == waypoint
                                  ? systems().lnav->distance_to_go_
                                  : route.distanceToActiveWaypoint().m_rep;
        return courseText(legCourse) + degreeMark + "  " + distanceText(toGoNm) + "NM";
    }
    if (waypoint.role() == WaypointRole::Discontinuity)
        return "THEN";
    std::string label;
    bool withLength = true;
    // A coded course keeps the length unless the leg ends manually; arcs, holds and procedure
    // turns show no length.
    if (const auto coded = waypoint.codedCourse()) {
        label = courseText(coded->radians * kDegreesPerRadian) + degreeMark + codedCourseSuffix(coded->kind);
        withLength = !waypoint.isManualTermination();
    } else if (const Corvane::Navigation::ArcLeg* arc = waypoint.asArc()) {
        // The radius is printed in the course form: radius 12 gives "012 ARC LEFT".
        label = courseText(arc->radius().m_rep) + " ARC " + turnText(arc->direction() == TurnDirection::Left);
        withLength = false;
    } else if (const Corvane::Navigation::HMHoldingToManualTermination* hold = waypoint.asHold()) {
        label = "HOLD " + turnText(hold->leftTurns());
        withLength = false;
    } else if (waypoint.isProcedureTurn()) {
        label = "P-TURN";
        withLength = false;
    } else {
        // A plain leg: course, blanks, then the length to the waypoint.
        label = courseText(legCourse) + degreeMark + "   ";
    }
    if (withLength)
        label += distanceText(waypoint.legData().distToWptNM.m_rep) + "NM";
    return label;
}

void PageLegs::writeLeg(const FlightRoute& route, int index, unsigned line,
                        const VerticalReferences& references) {
    const Waypoint& waypoint = route.waypointAt(index);
    // Magenta marks the active waypoint's label and line.
    const Colour colour =
        index == static_cast<int>(route.activeWaypointIndex()) ? Colour::Magenta : Colour::White;
    writeLabel(line, Align::Left, legLabel(route, index), true, colour, TextSize::Small);
    // A discontinuity shows five entry boxes and no constraints.
    if (waypoint.role() == WaypointRole::Discontinuity) {
        std::string boxes;
        for (int box = 0; box < 5; ++box)
            boxes += entryBox;
        writeLine(line, Align::Left, boxes + "   -DISCONTINUITY-", colour, TextSize::Large);
        return;
    }
    writeLine(line, Align::Left, waypoint.id(), colour, TextSize::Large);
    // In the plan display the line at the map centre also carries <CTR>.
    if (isPlanMode() && index == static_cast<int>(route.clampedShowIndex()))
        writeLine(line, Align::Left, "<CTR>", Colour::White, TextSize::Large, 8);
    // Whether the waypoint lies before the top of descent goes to speedPiece and altitudePiece
    // with the references; a constraint is written large, any other text small.
    const bool beforeTopOfDescent =
        index < static_cast<int>(route.verticalPoint(VerticalPointKind::TopOfDescent).index);
    const RouteDataPiece speed = speedPiece(waypoint, beforeTopOfDescent, references);
    writeLine(line, Align::Right, speed.text, Colour::White,
              speed.constraint ? TextSize::Large : TextSize::Small, 6);
    const RouteDataPiece altitude = altitudePiece(waypoint, beforeTopOfDescent, references);
    writeLine(line, Align::Right, altitude.text, Colour::White,
              altitude.constraint ? TextSize::Large : TextSize::Small, 0);
}

// Times and fuel are the active route's predictions (a modification carries them on): none while
// the predictions are unavailable, when the times would run on from the last fix passed.
void PageLegs::writeRouteData(const Waypoint& waypoint, unsigned line) {
    writeLabel(1, Align::Left, "ETA   WPT    FUEL  WIND", true, Colour::White, TextSize::Small);
    if (waypoint.role() == WaypointRole::Discontinuity)
        return;
    // Predictions are used only while the active route is displayed and its predictions are valid;
    // otherwise time and fuel show dashes.
    const bool predicted =
        displayedRouteIsActive() && performance_->predictionsValid(plans().activeRouteOrNull());
    char fuel[16] = "  ---";
    // Fuel left is takeoff fuel minus fuel used to the waypoint, divided by 1000 and never below
    // zero: 8000 kg and 2500 kg used give "  5.5". Without takeoff fuel the dashes stay.
    if (predicted && performance_->takeoffFuelKg() > 0.0)
        std::snprintf(
            fuel, sizeof fuel, "%5.1f",
            std::max((performance_->takeoffFuelKg() - waypoint.estimated().cummulative_fuel_consumed_.m_rep) /
                         1000.0,
                     0.0));
    const std::string time = predicted ? timeOfDayText(waypoint.estimated().overfly_time_.m_rep) : "----";
    char text[64];
    // The ident is padded or cut to exactly six characters so the fuel column stays aligned.
    std::snprintf(text, sizeof text, "%sZ %*.*s  %s   W>", time.c_str(), 6, 6, waypoint.id().c_str(), fuel);
    writeLine(line, Align::Left, text, Colour::White, TextSize::Large);
}

void PageLegs::writeSixthLine() {
    std::string left;
    // LEGS in RTE DATA, ERASE while the route to activate has a pending modification, else the
    // other slot's legs.
    if (route_data_mode_ == RouteDataMode::RouteData)
        left = "<LEGS      ";
    else if (plans().modificationPending() && displayedRouteIsToActivate())
        left = "<ERASE     ";
    else
        left = std::string("<") + routeSlotName(otherRouteSlot(plans().displayedSlot())) + " LEGS";
    writeLine(6, Align::Left, left, Colour::White, TextSize::Large);

    // A proposed course is written small, an entered one large, and it takes R6 over every other
    // prompt.
    if (showsInterceptCourse()) {
        char course[24];
        std::snprintf(course, sizeof course, "      %03d", *intercept_course_);
        writeLabel(6, Align::Right, "INTC CRS TO", false, Colour::White, TextSize::Small);
        writeLine(6, Align::Right, course + degreeMark, Colour::White,
                  intercept_course_entered_ ? TextSize::Large : TextSize::Small);
        return;
    }
    const char* label = "-----------";
    const char* prompt = " RTE DATA>";
    // Plan display first, then ACTIVATE for a displayed route other than the one to activate, then
    // the wind request in RTE DATA; otherwise RTE DATA.
    if (isPlanMode()) {
        label = "----MAP CTR";
        prompt = "      STEP>";
    } else if (!displayedRouteIsToActivate()) {
        prompt = " ACTIVATE>";
    } else if (route_data_mode_ == RouteDataMode::RouteData) {
        label = "--WIND DATA";
        prompt = "  REQUEST>";
    }
    writeLabel(6, Align::Right, label, false, Colour::White, TextSize::Small);
    writeLine(6, Align::Right, prompt, Colour::White, TextSize::Large);
}

} // namespace VorlundQ8
