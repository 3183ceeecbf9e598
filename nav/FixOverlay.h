// FixOverlay: what FIX INFO lays over the active route for two reference fixes, a fix page each: the
// fix, up to three radials or distances from it and where the route crosses them, the route point
// abeam the fix, and where the predictions reach an entered altitude or time. The FIX INFO page edits
// it, the navigation display draws it. A crossing is found once, when it is entered, and kept as a leg
// of the active route and a fraction along that leg.
#pragma once

#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"

#include <array>
#include <optional>

namespace Corvane::Navigation {

class FlightRoute;

class FixOverlay {
public:
    static constexpr int kFixPages = 2;
    // Lines 2 to 5 of a fix page: three radials or distances, then the abeam point.
    static constexpr int kSlots = 4;
    static constexpr int kAbeamSlot = 3;

    // Where on the active route: the leg ending at waypoint `leg`, `fraction` along it; leg -1 for none.
    struct RoutePlace {
        int leg = -1;
        float fraction = -1.0f;
    };
    // A radial or a distance from the fix (or the abeam point) and where the route crosses it.
    struct Slot {
        int radialDegrees = -1;   // -1: none
        float distanceNm = -1.0f; // -1: none
        std::optional<Waypoint> crossing;
        RoutePlace place;
    };
    // Where the predictions reach an entered altitude (feet) or time of day (hours); value -1 for none.
    struct PredictedCrossing {
        RoutePlace place;
        double value = -1.0;
    };
    struct FixPage {
        Waypoint fix;
        std::array<Slot, kSlots> slots;
        bool abeam = false;
        PredictedCrossing altitude;
        PredictedCrossing eta;
    };

    FixPage& page(int index) { return pages_.at(static_cast<std::size_t>(index)); }
    const FixPage& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    bool hasFix(int index) const { return !page(index).fix.position().isPlaceholder(); }

    // Forgets both pages' fixes, radials, distances and crossings and their predictions.
    void clear();
    // Forgets a page's fix with its radials, distances and crossings; its predictions stay.
    void clearFix(int index);
    void clearSlot(int index, int slot) { page(index).slots.at(static_cast<std::size_t>(slot)) = Slot{}; }
    void clearPredictions(int index);

    // Where `route` (the active route, or none) reaches the time or altitude of a fix page; latitude 0,
    // longitude 0 when there is none or the route no longer has its leg.
    LatLonPair etaCrossing(int index, const FlightRoute* route) const;
    LatLonPair altitudeCrossing(int index, const FlightRoute* route) const;

    // The point at the fraction of the leg that ends at waypoint `leg`.
    static LatLonPair pointOnLeg(const FlightRoute& route, int leg, double fraction);

private:
    std::array<FixPage, kFixPages> pages_;
};

} // namespace Corvane::Navigation
