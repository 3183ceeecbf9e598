// PageProg: the PROGRESS page of the active route. Sub-page 1: distance, time and fuel to the
// active and next waypoints and the destination, to the top of climb or descent, and the MCP
// speed. Sub-page 2: wind components, cross-track and vertical-track errors, true airspeed, static
// air temperature and fuel figures.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "util/DataRef.h"

namespace Corvane::Navigation {
class FlightRoute;
class Waypoint;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

class FMSPerformance;

class PageProg : public FMSPageBase {
public:
    // POS REPORT and POS REF, on both sub-pages.
    explicit PageProg(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override;

private:
    void writeFirstPage(const Corvane::Navigation::FlightRoute& route);
    void writeSecondPage(const Corvane::Navigation::FlightRoute& route);
    // DTG, ETA and fuel of one waypoint, when it has a prediction.
    void writeWaypointLine(unsigned line, const char* label, const Corvane::Navigation::Waypoint* waypoint,
                           double distanceNm, bool active, bool passed = false);
    void writeVerticalPoint(const Corvane::Navigation::FlightRoute& route);
    void writeWind();
    void writeFuel(const Corvane::Navigation::FlightRoute& route);
    // Tonnes of fuel predicted on board at a waypoint.
    double predictedFuelT(const Corvane::Navigation::Waypoint& waypoint) const;

    FMSPerformance* const performance_;
    int second_page_ = 0;
    // The IRS's magnetic track and the autopilot's speed window, read only.
    Sablek::DataRef<float> magnetic_track_;
    Sablek::DataRef<int> airspeed_is_mach_;
    Sablek::DataRef<float> airspeed_dial_;
};

} // namespace VorlundQ8
