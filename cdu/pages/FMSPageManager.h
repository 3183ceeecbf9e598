// FMSPageManager: the controller of the CDU. It adds to the screen model the pages of this
// aircraft, the route numbers (displayed, active, to activate) and the modification copy with its
// pending flag.
#pragma once

#include "cdu/PageManager.h"
#include "cdu/pages/PageFix.h"
#include "cdu/pages/PageIds.h"

namespace Corvane {
class IRS;
namespace Database {
class NavDatabase;
}
namespace Navigation {
class FlightRoute;
class LnavSequencer;
class MagneticVariation;
} // namespace Navigation
} // namespace Corvane

namespace VorlundQ8 {

class EfisControlPanel;
class FMCRadios;
class FMSPerformance;

class FMSPageManager : public Corvane::CDU::PageManager {
public:
    FMSPageManager(Corvane::Database::NavDatabase* navDatabase, Corvane::IRS* irs, FMSPerformance* performance,
                   FMCRadios* radios, EfisControlPanel* efisPanel,
                   Corvane::Navigation::MagneticVariation* magneticVariation,
                   Corvane::Navigation::LnavSequencer* lnav, Corvane::Navigation::FlightRoute* rte1,
                   Corvane::Navigation::FlightRoute* rte2, Corvane::Navigation::FlightRoute* modRoute);

    // The page shown, or -1 before the first page change.
    int currentPageId() const { return current_page_id_; }
    // Which of its pages the current page shows (0 the first) for pages that have several.
    int shownPageIndex() const { return 0; }
    // RTE 1 or RTE 2 by the active route number; "No active route" otherwise.
    Corvane::Navigation::FlightRoute* activeRoute() const;
    // Rebuilds the alternate-airport lists.
    void computeAlternateAirports();

    Corvane::Database::NavDatabase* nav_database_;
    Corvane::IRS* irs_;
    FMSPerformance* performance_;
    FMCRadios* radios_;
    EfisControlPanel* efis_panel_;
    Corvane::Navigation::MagneticVariation* magnetic_variation_;
    Corvane::Navigation::LnavSequencer* lnav_;
    Corvane::Navigation::FlightRoute* rte1_;
    Corvane::Navigation::FlightRoute* rte2_;
    int displayed_route_ = 1;
    int active_route_ = 0;
    int route_to_activate_ = 0;
    Corvane::Navigation::FlightRoute* mod_route_;
    PageFix fix_page_;
    bool mod_pending_ = false;

protected:
    int current_page_id_ = -1;
};

} // namespace VorlundQ8
