/*
 * Runs a navigation display gauge. The constructor wires the canvas, label placer, inputs and
 * projection into each drawing layer. update refreshes the nearby navaid, waypoint and airport
 * lists from the source, and draw picks a mode and centring from inputs_.efis. The route layer
 * keeps references to canvas_, labels_, inputs_, projection_ and guard_. The constructor
 * dereferences source, so it must not be null.
 */
#include "nd/openGLND.h"

#include "core/systems/NavaidFilters.h"
#include "navdb/PositionLookups.h"
#include "nd/NdDrawScopes.h"

namespace VorlundQ8 {

using Corvane::Navigation::LatLonPair;
using Sablek::DataRefCore;

namespace {

constexpr double initialRangeNm = 100;
// Airports whose longest runway is shorter are not drawn.
constexpr double shortestAirportRunwayMetres = 2000;
// From this range on the waypoint layer draws nothing, so its look-up is not worth making.
constexpr double widestWaypointRangeNm = 80;
// The lists follow the aircraft once it has moved this share of the range.
constexpr double refreshShareOfRange = 0.1;

} // namespace

bool nearbyListStale(double rangeNm, double listRangeNm, const LatLonPair& listOrigin,
                     const LatLonPair& position) {
    // Any change of range makes a list stale, as does moving beyond a tenth of the range. At range
    // 40 the list follows once its origin lies more than 4 away, but not at exactly 4.
    return rangeNm != listRangeNm || rangeNm * refreshShareOfRange < listOrigin.distanceTo(position).get();
}

template <class GaugeBase>
openGLND<GaugeBase>::openGLND(NdSource* source, Sablek::FontCache* fonts)
    : GaugeBase(450, 450, 500, 450, 505, 2048, 500, 450, 0, 0, -1, false, true, true, true, false, 1.0f,
                false),
      projection_(initialRangeNm), power_("powerM", DataRefCore::ReadOnly, true),
      avionics_on_("sim/cockpit/electrical/avionics_on", DataRefCore::ReadOnly), canvas_(fonts),
      labels_(canvas_), compass_(canvas_, inputs_), readouts_(canvas_, inputs_),
      annunciations_(canvas_, inputs_),
      route_(canvas_, labels_, inputs_, projection_, source->magneticVariation(), guard_),
      nearby_waypoints_origin_(source->gpsPosition()), nearby_airports_origin_(source->gpsPosition()),
      nearby_navaids_origin_(source->gpsPosition()),
      nearby_(canvas_, labels_, inputs_, projection_, nearby_navaids_, nearby_airports_, nearby_waypoints_),
      source_(*source) {
    this->setPopupVisible(false);
}

template <class GaugeBase> openGLND<GaugeBase>::~openGLND() = default;

template <class GaugeBase> bool openGLND<GaugeBase>::update() {
    // Refreshing runs through guard_ under this label, and update returns true on every call.
    guard_.run("navigation display lists", [&] { refreshNearbyLists(); });
    return true;
}

// Each list is looked up into a temporary and taken only when whole; a failed look-up is tried again
// on the next frame.
template <class GaugeBase> void openGLND<GaugeBase>::refreshNearbyLists() {
    const NdEfis efis = source_.readNdEfis();
    const double range = efis.rangeNm;
    const LatLonPair position = source_.gpsPosition();
    Corvane::Database::NavDatabase& database = source_.navDatabase();
    // A list is looked up only while its EFIS selection is on. Turning the selection off leaves
    // the last list in place.
    if (efis.stations && nearbyListStale(range, nearby_navaids_range_, nearby_navaids_origin_, position)) {
        std::vector<Corvane::Navigation::Navaid> navaids;
        Corvane::Database::navaidsWithinRadius(database, position, range, navaids);
        // removeNdbAndLocalizers returns the start of the entries to drop, and erase removes them
        // through to the end.
        navaids.erase(removeNdbAndLocalizers(navaids), navaids.end());
        nearby_navaids_.swap(navaids);
        nearby_navaids_range_ = range;
        nearby_navaids_origin_ = position;
    }
    if (efis.waypoints && range < widestWaypointRangeNm &&
        nearbyListStale(range, nearby_waypoints_range_, nearby_waypoints_origin_, position)) {
        std::vector<Corvane::Navigation::Waypoint> waypoints;
        Corvane::Database::waypointsWithinRadius(database, position, range, waypoints);
        nearby_waypoints_.swap(waypoints);
        nearby_waypoints_range_ = range;
        nearby_waypoints_origin_ = position;
    }
    if (efis.airports && nearbyListStale(range, nearby_airports_range_, nearby_airports_origin_, position)) {
        std::vector<Corvane::Navigation::Airport> airports;
        Corvane::Database::airportsWithinRadius(database, position, range, airports);
        airports.erase(Corvane::Database::removeShortRunwayAirports(airports.begin(), airports.end(),
                                                                    shortestAirportRunwayMetres),
                       airports.end());
        nearby_airports_.swap(airports);
        nearby_airports_range_ = range;
        nearby_airports_origin_ = position;
    }
}

template <class GaugeBase> bool openGLND<GaugeBase>::isPowered() const {
    // The power value must reach 1, and the avionics dataref must also be at least 1.
    return power_.get() >= 1.0f && avionics_on_.get() >= 1;
}

template <class GaugeBase> void openGLND<GaugeBase>::draw(int left, int top, int, int) {
    drawPowered([&] { drawMode(left, top); });
}

template <class GaugeBase> void openGLND<GaugeBase>::drawMode(int left, int top) {
    const bool centred = inputs_.efis.centred;
    // Approach and VOR share one pair of drawing methods, told apart by the flag (true for
    // approach). Any other mode draws the plan view, which ignores centring.
    switch (inputs_.efis.mode) {
    case NdMode::Approach:
        centred ? drawAppVorCentered(left, top, true) : drawAppVorExpanded(left, top, true);
        break;
    case NdMode::Vor:
        centred ? drawAppVorCentered(left, top, false) : drawAppVorExpanded(left, top, false);
        break;
    case NdMode::Map:
        centred ? drawMapCentered(left, top) : drawMapExpanded(left, top);
        break;
    default:
        drawPlan(left, top);
        break;
    }
}

// From the frame's reading: the IRS and the EFIS panel do not change while a frame is drawn.
template <class GaugeBase> void openGLND<GaugeBase>::configureMapProjection(bool centred) {
    // The centred and expanded forms differ in pixelsPerRange, so the same range spans a different
    // number of pixels.
    const NdGeometry& geometry = centred ? NdGeometry::centredForm() : NdGeometry::expanded();
    projection_.configure(inputs_.irs.position, inputs_.efis.rangeNm, geometry.pixelsPerRange);
}

// Instantiated here for Sablek::OverlayGauge so that the member bodies in this file exist for
// linking.
template class openGLND<Sablek::OverlayGauge>;

} // namespace VorlundQ8
