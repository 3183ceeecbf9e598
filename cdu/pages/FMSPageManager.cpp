#include "cdu/pages/FMSPageManager.h"

#include <stdexcept>

namespace VorlundQ8 {

using Corvane::Navigation::FlightRoute;

FMSPageManager::FMSPageManager(Corvane::Database::NavDatabase* navDatabase, Corvane::IRS* irs,
                               FMSPerformance* performance, FMCRadios* radios, EfisControlPanel* efisPanel,
                               Corvane::Navigation::MagneticVariation* magneticVariation,
                               Corvane::Navigation::LnavSequencer* lnav, FlightRoute* rte1, FlightRoute* rte2,
                               FlightRoute* modRoute)
    : nav_database_(navDatabase), irs_(irs), performance_(performance), radios_(radios), efis_panel_(efisPanel),
      magnetic_variation_(magneticVariation), lnav_(lnav), rte1_(rte1), rte2_(rte2), mod_route_(modRoute),
      fix_page_(this) {}

FlightRoute* FMSPageManager::activeRoute() const {
    if (active_route_ == 1)
        return rte1_;
    if (active_route_ == 2)
        return rte2_;
    throw std::runtime_error("No active route");
}

void FMSPageManager::computeAlternateAirports() {}

} // namespace VorlundQ8
