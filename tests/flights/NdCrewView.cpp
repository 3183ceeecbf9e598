/*
 * Works out which route symbols and labels a crew should see on the navigation display, and where
 * they should appear, in MAP and PLN modes. It finds a centre first: the aircraft's IRS position
 * for MAP, or the waypoint the LEGS page shows for PLN. It then builds a projection at the chosen
 * layout's scale and lets ViewBuilder append marks for the active route, its vertical-path points,
 * the displayed inactive route and the modification, in that order. Every position goes through
 * the projection and then onScreen, so rotationDegrees and aircraftPoint must be set on the view
 * before the builder projects anything.
 */
#include "NdCrewView.h"

#include "core/FMS.h"
#include "nav/FlightPlans.h"
#include "nd/MapProjection.h"

#include "standin/Control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace flighttest {

using Corvane::Navigation::FlightPlans;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::LatLonPair;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;
using VorlundQ8::NdMode;
using VorlundQ8::NdTexturePoint;

namespace {

constexpr testkit::Rgba white{255, 255, 255, 255};
constexpr testkit::Rgba magenta{255, 0, 255, 255};
constexpr testkit::Rgba green{0, 255, 0, 255};
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
// The FL100 mark is added only when the cruise altitude is above this, so a cruise at exactly
// 10000 ft gets no FL100 mark.
constexpr double fl100CruiseAltitudeFt = 10000;

enum class RouteKind { Active, Inactive, Modification };

// The map of each form: where the aircraft (the plan's centre) stands, how many pixels the range spans
// and the clip box (x, y, width, height as the layout gives it).
struct MapLayout {
    NdTexturePoint centre;
    int pixelsPerRange;
    int clipX, clipY, clipWidth, clipHeight;
};

// The expanded map puts the aircraft low on the texture (y up), at y 93.5. Its clip box becomes
// the corners (0, 55) to (500, 405) once expectedCrewView adds the width and height.
constexpr MapLayout expandedMap{{250, 93.5f}, 314, 0, 55, 500, 350};
constexpr MapLayout centredMap{{250, 200}, 320, 50, 40, 400, 320};
constexpr MapLayout plan{{250, 200}, 360, 50, 55, 400, 315};

// std::fmod keeps the sign of its first argument, so negatives are shifted up once: -30 gives 330,
// and 725 gives 5.
double normalisedDegrees(double degrees) {
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360.0 : turned;
}

// The time of day of a prediction (hours, may run past 24) as the DATA lines print it.
std::string dataLineTime(double hours) {
    // Zero, negative and NaN hours all fail this test and print dashes; addRoute passes 0 when the
    // route has no predictions.
    if (!(hours > 0))
        return "----Z";
    // Takes whole hours modulo 24 followed by whole minutes. For 25.5 hours, 25 % 24 = 1 gives
    // 100, and 1530 % 60 = 30 gives 130, which prints as "0130Z".
    const int digits = static_cast<int>(std::floor(hours)) % 24 * 100 + static_cast<int>(60 * hours) % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%04dZ", digits);
    return text;
}

std::string dataLineAltitude(double feet) {
    char text[16];
    // The cast truncates toward zero and the field is five wide and right-aligned, so 3500.7
    // prints as " 3500".
    std::snprintf(text, sizeof text, "%5d", static_cast<int>(feet));
    return text;
}

// The waypoint the LEGS page shows; one past the end shows the last.
const Waypoint* shownWaypoint(const FlightRoute& route) {
    if (route.size() == 0)
        return nullptr;
    // The show index may run one past the end; for a route of 4 waypoints with index 4, the
    // waypoint at index 3 is returned.
    return &route.waypointAt(static_cast<int>(std::min(route.clampedShowIndex(), route.size() - 1)));
}

// The groups of labels in the order the display places them: the map places the displayed route's before
// the modification's, the plan the other way round.
int labelGroup(RouteKind kind, bool map) {
    switch (kind) {
    case RouteKind::Active:
        return 0;
    case RouteKind::Inactive:
        return map ? 2 : 3;
    case RouteKind::Modification:
        return map ? 3 : 2;
    }
    // Reached only for a value outside the enum, which is then ranked with the last group.
    return 3;
}
constexpr int verticalPointGroup = 1;
// Groups are spaced 100000 ranks apart so a mark's offset inside its group stays below the next
// group's base, as long as a group has fewer marks than that.
constexpr int ranksPerGroup = 100000;

class ViewBuilder {
public:
    // Holds references, so the view and the projection must outlive the builder. map_ picks the
    // label-group order and data_ adds the DATA lines.
    ViewBuilder(NdCrewView& view, const VorlundQ8::MapProjection& projection, bool map, bool data)
        : view_(view), projection_(projection), map_(map), data_(data) {}

    // The projection gives pixels east and north of the centre; onScreen then turns and shifts
    // them by the view's rotation and aircraft point.
    NdTexturePoint project(const LatLonPair& position) const {
        const VorlundQ8::MapPoint point = projection_.projectPosition(position);
        return onScreen(view_, point.x, point.y);
    }

    // Every waypoint with a symbol from the from-waypoint on: discontinuities and legs the crew ends
    // have none.
    void addRoute(const FlightRoute& route, RouteKind kind, bool predicted) {
        const char* routeName = kind == RouteKind::Active     ? "active route"
                                : kind == RouteKind::Inactive ? "displayed route"
                                                              : "modification";
        // Waypoints before the from-waypoint are already flown and get no mark.
        const std::uint32_t from = route.fromWaypointIndex();
        for (std::uint32_t index = from; index < route.size(); ++index) {
            const Waypoint& waypoint = route.waypointAt(static_cast<int>(index));
            if (waypoint.role() == WaypointRole::Discontinuity || waypoint.isManualTermination())
                continue;
            NdRouteMark mark;
            mark.name = waypoint.id() + " (" + routeName + ")";
            // Only the active route's active waypoint turns magenta; the same index on the other
            // routes stays white.
            const bool active = kind == RouteKind::Active && index == route.activeWaypointIndex();
            mark.colour = active ? magenta : white;
            mark.point = project(waypoint.position());
            mark.label.push_back({waypoint.id(), mark.colour});
            // The from-waypoint itself never carries DATA lines, only its ident.
            if (data_ && index > from) {
                mark.label.push_back({dataLineAltitude(waypoint.estimated().altitude_ft_.get()), white});
                mark.label.push_back(
                    {dataLineTime(predicted ? waypoint.estimated().overfly_time_.get() : 0.0), white});
            }
            mark.dataJudged = kind == RouteKind::Active;
            // The waypoint flown to takes its label's place before any other.
            mark.labelRank =
                labelGroup(kind, map_) * ranksPerGroup + (active ? 0 : 1 + static_cast<int>(index - from));
            view_.marks.push_back(std::move(mark));
        }
    }

    // T/C, FL100, S/C and T/D, each once placed at or after the from-waypoint, while the predictions hold.
    void addVerticalPoints(const FlightRoute& route, double cruiseAltitudeFt) {
        const std::uint32_t from = route.fromWaypointIndex();
        auto placed = [&](const FlightRoute::VerticalPointInfo& point) {
            // An index of 0 counts as not placed, as does any index before the from-waypoint.
            return point.index != 0 && point.index >= from;
        };
        auto add = [&](const char* name, const Waypoint& point) {
            NdRouteMark mark;
            mark.name = name;
            mark.shape = NdMarkShape::Circle;
            mark.colour = green;
            mark.point = project(point.position());
            mark.label.push_back({name, green});
            // Ranks follow the number of marks already added. With 7 active-route marks, T/C gets
            // 100007, keeping the vertical points in the order they were added.
            mark.labelRank = verticalPointGroup * ranksPerGroup + static_cast<int>(view_.marks.size());
            view_.marks.push_back(std::move(mark));
        };
        if (placed(route.verticalPoint(VerticalPointKind::TopOfClimb)))
            add("T/C", route.verticalPointMark(VerticalPointKind::TopOfClimb));
        if (placed(route.verticalPoint(VerticalPointKind::Fl100)) && cruiseAltitudeFt > fl100CruiseAltitudeFt)
            add("FL100", route.verticalPointMark(VerticalPointKind::Fl100));
        if (placed(route.verticalPoint(VerticalPointKind::StepClimb)))
            add("S/C", route.verticalPointMark(VerticalPointKind::StepClimb));
        if (placed(route.verticalPoint(VerticalPointKind::TopOfDescent)))
            add("T/D", route.verticalPointMark(VerticalPointKind::TopOfDescent));
    }

private:
    NdCrewView& view_;
    const VorlundQ8::MapProjection& projection_;
    bool map_;
    bool data_;
};

} // namespace

NdTexturePoint onScreen(const NdCrewView& view, double eastPixels, double northPixels) {
    const double angle = view.rotationDegrees * radiansPerDegree;
    // Turns counter-clockwise with y up: at 90 degrees, 10 pixels east lands 10 pixels above the
    // aircraft point.
    return {static_cast<float>(view.aircraftPoint.x + eastPixels * std::cos(angle) -
                               northPixels * std::sin(angle)),
            static_cast<float>(view.aircraftPoint.y + eastPixels * std::sin(angle) +
                               northPixels * std::cos(angle))};
}

NdCrewView expectedCrewView(const VorlundQ8::FMS& fms, NdMode mode, bool centred) {
    NdCrewView view;
    // APP and VOR return a view with map false, so no marks are expected.
    if (mode != NdMode::Map && mode != NdMode::Plan)
        return view;
    const FlightPlans& plans = fms.page_manager_.plans();
    const FlightRoute* active = plans.activeRouteOrNull();
    // An inactive route is drawn only when the displayed slot is not the active route.
    const FlightRoute* inactive =
        plans.displaysActiveRoute() ? nullptr : &plans.storedRoute(plans.displayedSlot());
    const FlightRoute* modification = plans.modification();
    const LatLonPair* aircraft = fms.irs_.position();
    const double rangeNm = fms.efis_panel_.rangeNm();

    // The map turns track up about the aircraft; the plan stands north up about the waypoint the LEGS
    // page shows.
    const bool map = mode == NdMode::Map;
    // PLN uses one layout whether centred or not.
    const MapLayout& layout = map ? (centred ? centredMap : expandedMap) : plan;
    LatLonPair centre;
    if (map) {
        // Without NAV alignment or a position there is no MAP centre, and the view stays empty.
        if (fms.irs_.state() != Corvane::IrsState::Nav || aircraft == nullptr)
            return view;
        centre = *aircraft;
        const double variation = standin::getFloat("sim/flightmodel/position/magnetic_variation");
        switch (standin::getInt("Orlavex/fms/heading_ref")) {
        case 0: // magnetic: the scale turns by the magnetic track, the true-north map by the variation less
            view.rotationDegrees = normalisedDegrees(standin::getFloat("Orlavex/fms/mag_trk")) - variation;
            break;
        case 1:
            view.rotationDegrees = fms.irs_.trueTrack().degrees();
            break;
        default:
            view.rotationDegrees = 0;
        }
    } else {
        const Waypoint* shown = nullptr;
        // While the active route is displayed, a modification's shown waypoint, when there is one,
        // takes precedence over the active route's.
        if (plans.displaysActiveRoute()) {
            shown = active != nullptr ? shownWaypoint(*active) : nullptr;
            if (modification != nullptr && shownWaypoint(*modification) != nullptr)
                shown = shownWaypoint(*modification);
        } else {
            shown = shownWaypoint(plans.storedRoute(plans.displayedSlot()));
        }
        if (shown == nullptr)
            return view;
        centre = shown->position();
    }
    // Set only once a centre is known, so every early return above leaves map false.
    view.map = true;
    view.aircraftPoint = layout.centre;
    // Converts the layout's width and height to far corners: the centred map's (50, 40, 400, 320)
    // becomes (50, 40) to (450, 360).
    view.clip = {static_cast<float>(layout.clipX), static_cast<float>(layout.clipY),
                 static_cast<float>(layout.clipX + layout.clipWidth),
                 static_cast<float>(layout.clipY + layout.clipHeight)};
    VorlundQ8::MapProjection projection(rangeNm);
    projection.configure(centre, rangeNm, layout.pixelsPerRange);
    // pixelsPerNm is read back from the configured projection rather than computed here.
    view.pixelsPerNm = projection.scale_;

    // The plan shows no DATA lines.
    ViewBuilder builder(view, projection, map, map && fms.efis_panel_.data_);
    // The modification's times are shown only when it modifies the active route and that route's
    // predictions are valid.
    const bool predicted = active != nullptr && fms.performance_.predictionsValid(active);
    // The order of these calls sets the order of marks: active route, its vertical points,
    // inactive route, modification.
    if (active != nullptr) {
        builder.addRoute(*active, RouteKind::Active, predicted);
        if (predicted)
            builder.addVerticalPoints(*active, fms.performance_.cruiseAltitudeFt());
    }
    if (inactive != nullptr)
        builder.addRoute(*inactive, RouteKind::Inactive, false);
    if (modification != nullptr)
        builder.addRoute(*modification, RouteKind::Modification, predicted && plans.modifiesActiveRoute());
    // The plan's aircraft point is filled in only when the IRS gives a position; otherwise it
    // stays at (0, 0).
    if (!map && aircraft != nullptr)
        view.planAircraftPoint = builder.project(*aircraft);
    return view;
}

} // namespace flighttest
