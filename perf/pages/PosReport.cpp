/*
 * Draws the POS REPORT page of the active route. enter writes only the labels and the PROGRESS
 * prompt. update writes the title and every value, and it writes nothing at all while there is no
 * active route. Each fix comes from the route: the waypoint passed, the active one and the next
 * one. Altitude, ETA and fuel come from the route's estimates and are dashed unless the
 * performance object reports valid predictions for that route.
 */
#include "perf/pages/PosReport.h"

#include "core/systems/IRSSystem.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::Navigation::Waypoint;

namespace {
constexpr unsigned char timeColumn = 6;
} // namespace

PosReport::PosReport(PageContext& context) : FMSPageBase(context), performance_(performance()) {
    declareField(promptFor(6, Corvane::CDU::Side::Left, "<PROGRESS", PageId::Progress));
}

void PosReport::enter() {
    writeLabel(1, Align::Left, "POS", true, White, Small);
    writeLabel(1, Align::Right, "ATA", false, White, Small, 7);
    writeLabel(1, Align::Right, "ALT", false, White, Small);
    writeLabel(2, Align::Left, "EST", true, White, Small);
    writeLabel(2, Align::Right, "ETA", false, White, Small, 7);
    writeLabel(3, Align::Left, "NEXT", true, White, Small);
    writeLabel(4, Align::Left, "TEMP", true, White, Small);
    writeLabel(4, Align::Centre, "WIND", false, White, Small);
    writeLabel(5, Align::Right, "POS FUEL", false, White, Small);
    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    writePromptTexts();
}

void PosReport::update(bool) {
    const FMSPerformance& performance = *performance_;
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    // The title carries the route's flight number, so without a route even the title stays
    // unwritten.
    if (route == nullptr)
        return;
    writeTitle(route->flightNumber() + " POS REPORT", Align::Centre, White, Large);
    // The time a fix was passed is known once it was passed (the origin before take-off has none); the
    // predicted altitude, time and fuel need predictions.
    const bool predicted = performance.predictionsValid(route);
    if (const Waypoint* passed = route->fromWaypoint()) {
        writeLine(1, Align::Left, passed->id(), White, Large);
        // An overfly time of 0 or less means the fix has no recorded passage, and "----Z" is
        // shown.
        const double passedAt = passed->actual().overfly_time_.m_rep;
        writeLine(1, Align::Right, (passedAt > 0 ? timeOfDay(passedAt) : "----") + "Z", White, Large,
                  timeColumn);
        // The level is always in FL form from the estimated altitude, for example 35000 ft gives
        // "FL350".
        writeLine(1, Align::Right,
                  predicted ? formatText("FL%03d", truncated(passed->estimated().altitude_ft_.m_rep / 100))
                            : "FL---",
                  White, Large);
    }
    const Waypoint* active = route->activeWaypoint();
    if (active != nullptr) {
        writeLine(2, Align::Left, active->id(), Magenta, Large);
        writeLine(2, Align::Right,
                  (predicted ? timeOfDay(active->estimated().overfly_time_.m_rep) : "----") + "Z", White,
                  Large, timeColumn);
    }
    if (const Waypoint* next = route->nextWaypoint())
        writeLine(3, Align::Left, next->id(), White, Large);

    // The temperature is truncated to two digits, with the small degree-Celsius text at offset 3.
    writeLine(4, Align::Left, formatText("%2d", truncated(performance.outsideAirTemperatureC())), White,
              Large);
    writeLine(4, Align::Left, degreesCelsius(), White, Small, 3);
    const IRSSystem& irs = *FMSPageBase::irs();
    writeLine(
        4, Align::Centre,
        formatText("%03d/%2d", wholeDegrees360(irs.wind_heading_.get()), truncated(irs.wind_speed_.get())),
        White, Large);
    // POS FUEL is the take-off fuel minus the fuel estimated as consumed by the active waypoint,
    // in tonnes. For example, 12000 kg minus 3500 kg prints "  8.5".
    if (active != nullptr)
        writeLine(5, Align::Right,
                  predicted ? formatText("%5.1f", (performance.takeoffFuelKg() -
                                                   active->estimated().cummulative_fuel_consumed_.m_rep) /
                                                      1000)
                            : " --.-",
                  White, Large);
}

} // namespace VorlundQ8
