// PageFix: the FIX INFO page. Two independent fix pages relate a reference fix to the active flight
// plan: where the route crosses radials and distances from the fix (lines 2 to 4), the route point
// abeam the fix (line 5), and where the route reaches an entered time or altitude by the predictions
// (line 6). Crossings are found once, when they are entered. The navigation display draws the time
// and altitude crossings through the four position queries.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"
#include "util/DataRef.h"

#include <array>
#include <optional>

namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

class PageFix : public FMSPageBase {
public:
    static constexpr int kFixPages = 2;
    // Lines 2 to 5.
    static constexpr int kSlots = 4;
    static constexpr int kAbeamSlot = 3;

    explicit PageFix(FMSPageManager* manager);
    ~PageFix() override;

    void enter() override;
    void update(bool entering) override;
    void pressLLSK1() override;
    void pressLLSK2() override;
    void pressLLSK3() override;
    void pressLLSK4() override;
    void pressLLSK5() override;
    void pressLLSK6() override;
    void pressRLSK6() override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override { return page_; }

    // Forgets both pages' fixes, radials, distances and crossings and their predictions.
    void clear();
    // Where the active route reaches the time or altitude entered on fix page 1 or 2; latitude 0,
    // longitude 0 when there is none.
    Corvane::Navigation::LatLonPair etaCrossing1() const;
    Corvane::Navigation::LatLonPair etaCrossing2() const;
    Corvane::Navigation::LatLonPair altitudeCrossing1() const;
    Corvane::Navigation::LatLonPair altitudeCrossing2() const;

    // Keys.
    void enterFix();
    void eraseFix();
    void enterRadialDistance(int slot);
    void enterPrediction();
    void togglePage();

    // Searches on the active route; each first forgets what the slot or page held.
    void findRadialCrossing(double radialDegrees, int slot);
    void findDistanceCrossing(double distanceNm, int slot);
    void findAbeamPoint();
    void findAltitudeCrossing(double altitudeFt);
    void findEtaCrossing(double hours);

    bool hasFix() const;

    // The point at the fraction of the leg that ends at waypoint `leg`.
    static Corvane::Navigation::LatLonPair pointOnLeg(const Corvane::Navigation::FlightRoute& route, int leg,
                                                      double fraction);
    // Inside the route, with neither end a discontinuity, and of some length: the searches walk
    // only such legs.
    static bool isSearchableLeg(const Corvane::Navigation::FlightRoute& route, int leg);

    int page_ = 0;
    std::array<Corvane::Navigation::Waypoint, kFixPages> fixes_;
    // Owned; the SELECT DESIRED WPT page puts its choice here, the next update takes it.
    Corvane::Navigation::Waypoint* pending_fix_ = nullptr;
    std::array<std::array<int, kSlots>, kFixPages> radials_;
    std::array<std::array<float, kSlots>, kFixPages> distances_;
    std::array<std::array<std::optional<Corvane::Navigation::Waypoint>, kSlots>, kFixPages> crossings_;
    std::array<std::array<int, kSlots>, kFixPages> crossing_legs_;
    std::array<std::array<float, kSlots>, kFixPages> crossing_fractions_;
    std::array<bool, kFixPages> abeam_{};
    std::array<int, kFixPages> altitude_legs_;
    std::array<float, kFixPages> altitude_fractions_;
    std::array<double, kFixPages> altitudes_ft_;
    std::array<int, kFixPages> eta_legs_;
    std::array<float, kFixPages> eta_fractions_;
    std::array<double, kFixPages> etas_h_;

private:
    void clearSlot(int fixPage, int slot);
    void clearFixPage(int fixPage);
    void clearAltitudeCrossing(int fixPage);
    void clearEtaCrossing(int fixPage);
    void clearPredictions(int fixPage);
    // The performance model has predictions for the active route and they are current.
    bool predictionsUsable() const;
    void storeCrossing(int slot, const char* ident, int leg, double fraction);
    // The magnetic bearing (degrees, 0 to 360) of a position from the shown fix.
    double magneticBearingFromFix(const Corvane::Navigation::LatLonPair& position) const;
    // The point at the fraction of the leg ending at `leg` of the active route, or 0, 0.
    Corvane::Navigation::LatLonPair crossingPoint(int leg, double fraction, double value) const;
    void writeFixLine();
    void writeSlotLeft(int slot);
    void writeAbeamLine();
    void writeSlotRight(int slot);
    void writePredictionLine();

    Sablek::DataRef<float> magnetic_variation_deg_;
};

} // namespace VorlundQ8
