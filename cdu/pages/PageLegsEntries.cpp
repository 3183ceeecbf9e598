// The waypoint entry of the LEGS page: which scratchpad texts name a waypoint, how a pilot waypoint
// is built and named, and where it goes.
#include "cdu/pages/EntryFormats.h"
#include "cdu/pages/PageLegs.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "navdb/NavDatabase.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;

namespace {

constexpr int linesPerPage = 5;
constexpr int secondRouteNumberOffset = 49;
// Half the earth's circumference: every point of the sphere lies nearer.
constexpr double farthestDistanceNm = 10800.0;

bool bearingInRange(int degrees) {
    return degrees >= 0 && degrees <= 360;
}

bool isNorthSouth(char letter) {
    return letter == 'N' || letter == 'S';
}
bool isEastWest(char letter) {
    return letter == 'E' || letter == 'W';
}

std::optional<LatLonPair> positionOf(char northSouth, double latitudeDegrees, char eastWest,
                                     double longitudeDegrees) {
    if (!(latitudeDegrees >= 0.0 && latitudeDegrees <= 90.0 && longitudeDegrees >= 0.0 &&
          longitudeDegrees <= 180.0))
        return std::nullopt;
    return LatLonPair::fromDegrees(northSouth == 'S' ? -latitudeDegrees : latitudeDegrees,
                                   eastWest == 'W' ? -longitudeDegrees : longitudeDegrees);
}

bool minutesInRange(float minutes) {
    return minutes >= 0.0f && minutes < 60.0f;
}

} // namespace

void PageLegs::enterWaypoint(int line) {
    edited_route_ = context().routeToEdit();
    const int lineIndex = line + linesPerPage * page_index_;
    if (pendingCopiedWaypoint() != nullptr) {
        placeHeldWaypoint(lineIndex);
        return;
    }
    context().selectionCandidates().clear();
    const std::string text = screen().scratchpad();
    const std::vector<std::string> tokens = slashItems(text);
    bool read = true;
    if (tokens.size() == 2) {
        if (tokens[0].size() > 3 && std::atof(tokens[1].c_str()) != 0.0) {
            // The distance both forms take: finite and within the earth, else refused.
            const std::optional<double> distanceNm = leadingNumber(tokens[1]);
            if (!distanceNm || std::fabs(*distanceNm) > farthestDistanceNm)
                screen().postMessage("INVALID ENTRY");
            else
                read = enterPlaceBearingDistance(tokens[0], *distanceNm, lineIndex) ||
                       enterAlongTrack(tokens[0], *distanceNm, lineIndex);
        } else {
            read = tokens[0].size() > 3 && tokens[1].size() > 3 &&
                   enterPlaceBearingPlaceBearing(tokens, lineIndex);
        }
    } else if (tokens.size() == 1) {
        if (!enterPosition(text, lineIndex))
            enterIdent(text, lineIndex);
    } else {
        read = false;
    }
    // A text that names no waypoint the page can build stays for correction.
    if (!read)
        screen().postMessage("INVALID ENTRY");
}

bool PageLegs::enterPlaceBearingDistance(const std::string& placeAndBearing, double distanceNm,
                                         int lineIndex) {
    const std::optional<PlaceBearingEntry> placeBearing = placeBearingEntry(placeAndBearing);
    if (!placeBearing)
        return false;
    const std::unique_ptr<Waypoint> place = lookupIdent(placeBearing->place);
    if (!place)
        return false;
    if (!bearingInRange(placeBearing->bearingDegrees)) {
        screen().postMessage("INVALID ENTRY");
        return true;
    }
    std::printf("from %s brg %d dist %f\n", placeBearing->place.c_str(), placeBearing->bearingDegrees,
                distanceNm);
    placePilotWaypoint(createPlaceBearingDistanceWaypoint(*place, placeBearing->bearingDegrees, distanceNm),
                       placeBearing->place, lineIndex);
    return true;
}

bool PageLegs::enterAlongTrack(const std::string& fixIdent, double distanceNm, int lineIndex) {
    if (!lookupIdent(fixIdent))
        return false;
    FlightRoute& route = *edited_route_;
    std::optional<Waypoint> built;
    bool found = false;
    for (unsigned index = route.activeWaypointIndex(); index + 1 < route.size(); ++index) {
        const Waypoint& fix = route.waypointAt(static_cast<int>(index));
        if (fix.id() != fixIdent)
            continue;
        found = true;
        const Waypoint& next = route.waypointAt(static_cast<int>(index + 1));
        const double legNm = next.legData().distToWptNM.m_rep;
        // No along-track point on a leg without length or into a discontinuity: there is no track.
        if (distanceNm > legNm || !(legNm > 0.0) || next.role() == WaypointRole::Discontinuity)
            screen().postMessage("INVALID ENTRY");
        else
            built = createAlongTrackWaypoint(fix, next, distanceNm / legNm);
        break;
    }
    std::printf("from %s atd %f\n", fixIdent.c_str(), distanceNm);
    if (built)
        placePilotWaypoint(*built, fixIdent, lineIndex);
    return found;
}

bool PageLegs::enterPlaceBearingPlaceBearing(const std::vector<std::string>& tokens, int lineIndex) {
    const std::optional<PlaceBearingEntry> first = placeBearingEntry(tokens[0]);
    const std::optional<PlaceBearingEntry> second = placeBearingEntry(tokens[1]);
    if (!first || !second)
        return false;
    const std::unique_ptr<Waypoint> firstPlace = lookupIdent(first->place);
    const std::unique_ptr<Waypoint> secondPlace = lookupIdent(second->place);
    if (!firstPlace || !secondPlace)
        return false;
    if (!bearingInRange(first->bearingDegrees) || !bearingInRange(second->bearingDegrees)) {
        screen().postMessage("INVALID ENTRY");
        return true;
    }
    std::printf("from %s brg %d and %s %d\n", first->place.c_str(), first->bearingDegrees,
                second->place.c_str(), second->bearingDegrees);
    std::optional<Waypoint> built;
    try {
        built = createPlaceBearingPlaceBearingWaypoint(*firstPlace, first->bearingDegrees, *secondPlace,
                                                       second->bearingDegrees);
    } catch (const std::exception&) {
        screen().postMessage("INVALID PBPB ENTRY");
        return true;
    }
    placePilotWaypoint(*built, first->place, lineIndex);
    return true;
}

// N4730.5E00815.0 (degrees and decimal minutes, named N47E008) or N47E008 (whole degrees, named as
// typed). A position beyond the poles or the date line, or minutes of 60 or more, is refused.
bool PageLegs::enterPosition(const std::string& text, int lineIndex) {
    char northSouth = 0, eastWest = 0;
    int latitudeDegrees = 0, longitudeDegrees = 0;
    float latitudeMinutes = 0.0f, longitudeMinutes = 0.0f;
    std::optional<LatLonPair> position;
    std::string ident = text;
    if (std::sscanf(text.c_str(), "%c%2d%4f%c%3d%4f", &northSouth, &latitudeDegrees, &latitudeMinutes,
                    &eastWest, &longitudeDegrees, &longitudeMinutes) == 6 &&
        isNorthSouth(northSouth) && isEastWest(eastWest)) {
        if (minutesInRange(latitudeMinutes) && minutesInRange(longitudeMinutes))
            position = positionOf(northSouth, latitudeDegrees + latitudeMinutes / 60.0, eastWest,
                                  longitudeDegrees + longitudeMinutes / 60.0);
        char name[16];
        std::snprintf(name, sizeof name, "%c%02u%c%03u", northSouth,
                      static_cast<unsigned>(latitudeDegrees) % 100u, eastWest,
                      static_cast<unsigned>(longitudeDegrees) % 1000u);
        ident = name;
    } else if (std::sscanf(text.c_str(), "%c%9d%c%9d", &northSouth, &latitudeDegrees, &eastWest,
                           &longitudeDegrees) == 4 &&
               isNorthSouth(northSouth) && isEastWest(eastWest)) {
        position = positionOf(northSouth, latitudeDegrees, eastWest, longitudeDegrees);
    } else {
        return false;
    }
    if (!position) {
        screen().postMessage("INVALID ENTRY");
        return true;
    }
    copied_waypoint_ = std::make_unique<Waypoint>(createWaypoint(*position, ident));
    placeHeldWaypoint(lineIndex);
    return true;
}

void PageLegs::enterIdent(const std::string& ident, int lineIndex) {
    boost::ptr_vector<Waypoint>& candidates = context().selectionCandidates();
    navDatabase()->findAll(ident, candidates);
    FlightRoute& route = *edited_route_;
    const int insertIndex = static_cast<int>(route.activeWaypointIndex()) + lineIndex - 1;
    if (candidates.empty()) {
        screen().postMessage("NOT IN DATABASE");
    } else if (candidates.size() > 1) {
        screen().setScratchpad("");
        if (lineIndex == 1) {
            // The choice comes back here to be flown direct: inserted before the active waypoint
            // alone, it would leave the old legs ahead and the aircraft flying from the last fix.
            context().requestWaypointSelection({this, nullptr, 0, &selected_direct_to_});
        } else {
            context().requestWaypointSelection({this, &route, insertIndex, nullptr});
        }
        showPage(PageId::SelectDesiredWaypoint);
    } else if (lineIndex == 1) {
        copied_waypoint_.reset(candidates.front().clone());
        candidates.clear();
        placeHeldWaypoint(lineIndex);
    } else {
        const std::unique_ptr<Waypoint> match(candidates.front().clone());
        candidates.clear();
        try {
            route.insertWaypoint(*match, insertIndex, "", false, false);
        } catch (const std::exception&) {
            screen().postMessage("INVALID ENTRY");
            return;
        }
        screen().setScratchpad("");
    }
}

// RTE 1 names the waypoints after ABC ABC01, ABC02...; RTE 2 ABC50, ABC51... The count is shared.
void PageLegs::placePilotWaypoint(Waypoint waypoint, const std::string& referenceIdent, int lineIndex) {
    const int count = ++pilot_waypoint_counters_[referenceIdent];
    const bool secondRoute = plans().displayedSlot() == RouteSlot::Route2;
    const int number = count + (secondRoute ? secondRouteNumberOffset : 0);
    char name[64];
    std::snprintf(name, sizeof name, "%.48s%02d", referenceIdent.c_str(), number);
    waypoint.setId(name);
    copied_waypoint_ = std::make_unique<Waypoint>(waypoint);
    placeHeldWaypoint(lineIndex);
}

// The scratchpad keeps its text when the waypoint cannot be placed (a line beyond the route's end).
void PageLegs::placeHeldWaypoint(int lineIndex) {
    FlightRoute& route = *edited_route_;
    const int active = static_cast<int>(route.activeWaypointIndex());
    try {
        if (lineIndex == 1)
            directTo(route, *copied_waypoint_);
        else
            route.insertWaypoint(*copied_waypoint_, active + lineIndex - 1, "DELETE", true, true);
    } catch (const std::exception&) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    copied_waypoint_.reset();
    screen().setScratchpad("");
}

void PageLegs::placeSelectedDirectTo() {
    if (selected_direct_to_ == nullptr)
        return;
    copied_waypoint_.reset(selected_direct_to_);
    selected_direct_to_ = nullptr;
    edited_route_ = context().routeToEdit();
    placeHeldWaypoint(1);
}

// From the present position straight to the waypoint, put in as the new active one (one edit of the
// route, which either completes or leaves the route as it was); its course is proposed for an
// intercept, in the reference courses are shown in. Only on the active route: EXEC of this modification
// applies it, while ACTIVATE of another route would forget it, and the proposal would hide ACTIVATE.
void PageLegs::directTo(FlightRoute& route, const Waypoint& waypoint) {
    route.directTo(waypoint);
    const Waypoint* target = route.activeWaypoint();
    if (target == nullptr || !displayedRouteIsActive())
        return;
    const double courseDegrees = Corvane::Geometry::floorMod(
        route.waypointAt(-1).courseTo(*target).degrees() + course_reference_.shownOffsetDegrees(), 360.0);
    intercept_course_ = static_cast<int>(std::trunc(courseDegrees));
    intercept_course_entered_ = false;
}

std::unique_ptr<Waypoint> PageLegs::lookupIdent(const std::string& ident) {
    boost::ptr_vector<Waypoint> found;
    navDatabase()->findAll(ident, found);
    if (found.size() == 1)
        return std::unique_ptr<Waypoint>(found.front().clone());
    if (found.size() > 1 && edited_route_ != nullptr)
        for (const Waypoint& candidate : found)
            for (unsigned index = edited_route_->activeWaypointIndex(); index < edited_route_->size();
                 ++index)
                if (candidate == edited_route_->waypointAt(static_cast<int>(index)))
                    return std::unique_ptr<Waypoint>(candidate.clone());
    return nullptr;
}

} // namespace VorlundQ8
