// PageFix: the FIX INFO page. Two independent fix pages relate a reference fix to the active flight
// plan: where the route crosses radials and distances from the fix (lines 2 to 4), the route point
// abeam the fix (line 5), and where the route reaches an entered time or altitude by the predictions
// (line 6). Crossings are found once, when they are entered. What the page enters is the FMS's FIX INFO
// overlay, which the navigation display draws.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"
#include "nav/FixOverlay.h"
#include "nav/LatLonPair.h"
#include "nav/Waypoint.h"
#include "util/DataRef.h"

#include <string>

namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

class PageFix : public FMSPageBase {
public:
    static constexpr int kFixPages = Corvane::Navigation::FixOverlay::kFixPages;
    static constexpr int kSlots = Corvane::Navigation::FixOverlay::kSlots;
    static constexpr int kAbeamSlot = Corvane::Navigation::FixOverlay::kAbeamSlot;

    explicit PageFix(PageContext& context);
    ~PageFix() override;

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override { return page_; }

    // The fix page shown has a fix.
    bool hasFix() const { return overlay_.hasFix(page_); }
    // Inside the route, with neither end a discontinuity, and of some length: the searches walk
    // only such legs.
    static bool isSearchableLeg(const Corvane::Navigation::FlightRoute& route, int leg);

private:
    // Keys. Without a fix, lines 2 to 5 do nothing.
    Corvane::CDU::EntryOutcome enterFix(const std::string& ident);
    void eraseFix();
    // An empty scratchpad takes a copy of the crossing; DELETE forgets it.
    Corvane::CDU::EntryOutcome enterRadialDistance(int slot, const std::string& text);
    Corvane::CDU::EntryOutcome enterPrediction(const std::string& text);
    void togglePage();

    // Searches on the active route; each first forgets what the slot or page held.
    void findRadialCrossing(double radialDegrees, int slot);
    void findDistanceCrossing(double distanceNm, int slot);
    void findAbeamPoint();
    void findAltitudeCrossing(double altitudeFt);
    void findEtaCrossing(double hours);

    // The performance model has predictions for the active route and they are current.
    bool predictionsUsable() const;
    void storeCrossing(int slot, const char* ident, int leg, double fraction);
    // The magnetic bearing (degrees, 0 to 360) of a position from the shown fix.
    double magneticBearingFromFix(const Corvane::Navigation::LatLonPair& position) const;
    void writeFixLine();
    void writeSlotLeft(int slot);
    void writeAbeamLine();
    void writeSlotRight(int slot);
    void writePredictionLine();

    Corvane::Navigation::FixOverlay& overlay_;
    Sablek::DataRef<float> magnetic_variation_deg_;
    int page_ = 0;
    // Owned; the SELECT DESIRED WPT page puts its choice here, the next update takes it.
    Corvane::Navigation::Waypoint* pending_fix_ = nullptr;
};

} // namespace VorlundQ8
