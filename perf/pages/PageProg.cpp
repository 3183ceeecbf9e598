#include "perf/pages/PageProg.h"

#include "core/systems/IRSSystem.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "nav/LnavSequencer.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Metadata;
using Corvane::Navigation::VerticalPointKind;
using Corvane::Navigation::Waypoint;
using Sablek::DataRefCore;

namespace {
constexpr double windShownAboveKt = 100;
constexpr const char* noTimeAndFuel = "----Z  --.-";
constexpr const char* noFuel = " --.-";
constexpr double knotsPerMetrePerSecond = 1.9438444924406049;
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
} // namespace

PageProg::PageProg(PageContext& context)
    : FMSPageBase(context), performance_(performance()),
      magnetic_track_("Orlavex/fms/mag_trk", DataRefCore::ReadOnly, true),
      airspeed_is_mach_("sim/cockpit/autopilot/airspeed_is_mach"),
      airspeed_dial_("sim/cockpit2/autopilot/airspeed_dial_kts_mach") {
    declareField(promptFor(6, Corvane::CDU::Side::Left, "<POS REPORT", PageId::PosReport));
    declareField(promptFor(6, Corvane::CDU::Side::Right, "POS REF>", PageId::PosRef));
}

int PageProg::shownPageIndex() const {
    return second_page_;
}

void PageProg::enter() {
    second_page_ = 0;
}

void PageProg::update(bool) {
    const FlightRoute* route = plans().activeRouteOrNull();
    if (route == nullptr)
        return;
    writeTitle(route->flightNumber() + " PROGRESS", Align::Centre, White, Large);
    writePageNumber(second_page_ + 1, 2, White, Small);
    for (unsigned row = 1; row <= 12; ++row)
        screen().clearRow(row);
    if (second_page_ == 0)
        writeFirstPage(*route);
    else
        writeSecondPage(*route);
}

// A route that needs more fuel than the start's has none left there, not a negative quantity.
double PageProg::predictedFuelT(const Waypoint& waypoint) const {
    return std::max(
        (performance_->takeoffFuelKg() - waypoint.estimated().cummulative_fuel_consumed_.m_rep) / 1000, 0.0);
}

// Without current predictions the times and fuel would be those of the fix passed last and of no
// fuel at all: the distance stands, the rest is dashes.
void PageProg::writeWaypointLine(unsigned line, const char* label, const Waypoint* waypoint,
                                 double distanceNm, bool active, bool passed) {
    if (waypoint == nullptr)
        return;
    writeLabel(line, Align::Left, label, true, White, Small);
    writeLine(line, Align::Left, waypoint->id(), active ? Magenta : White, Large);
    const double time = waypoint->estimated().overfly_time_.m_rep;
    // A waypoint flown past (the destination, in a missed approach) has a time passed, not an ETA.
    if (!performance_->predictionsValid(plans().activeRouteOrNull()) || passed)
        writeLine(line, Align::Right, formatText("%3d  ", truncated(distanceNm)) + noTimeAndFuel, White,
                  Large);
    else if (time > 0)
        writeLine(line, Align::Right,
                  formatText("%3d  %sZ %5.1f", truncated(distanceNm), timeOfDay(time).c_str(),
                             predictedFuelT(*waypoint)),
                  White, Large);
}

void PageProg::writeFirstPage(const FlightRoute& route) {
    writeLabel(1, Align::Right, "DTG   ETA    FUEL", false, White, Small);
    const double toActiveNm = route.distanceToActiveWaypoint().m_rep;
    writeWaypointLine(1, "TO", route.activeWaypoint(), toActiveNm, true);
    const Waypoint* next = route.nextWaypoint();
    writeWaypointLine(2, "NEXT", next, next != nullptr ? next->legData().distToWptNM.m_rep + toActiveNm : 0,
                      false);
    writeWaypointLine(3, "DEST", route.destination(), route.distanceToDestination().m_rep, false,
                      route.destinationIndex() >= 0 &&
                          route.activeWaypointIndex() > static_cast<std::uint32_t>(route.destinationIndex()));
    writeVerticalPoint(route);

    writeLabel(4, Align::Left, "SEL SPD", true, White, Small);
    const double dial = airspeed_dial_.get();
    writeLine(4, Align::Left,
              airspeed_is_mach_.get() != 0 ? formatText(".%03d", truncated(dial * 1000))
                                           : formatText("%.0f", dial),
              White, Large);

    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    writeLine(6, Align::Left, "<POS REPORT", White, Large);
    writeLine(6, Align::Right, "POS REF>", White, Large);
}

// TO T/C until the top of climb is behind, then TO T/D until the top of descent is; both are
// predictions, so nothing while there are none. The time is the point's own: that of the waypoint
// before the top of climb, or after the top of descent, with the part of their leg flown in between.
void PageProg::writeVerticalPoint(const FlightRoute& route) {
    const FMSPerformance& performance = *performance_;
    if (!performance.predictionsValid(&route))
        return;
    const std::uint32_t active = route.activeWaypointIndex();
    const std::uint32_t climbIndex = route.verticalPoint(VerticalPointKind::TopOfClimb).index;
    const std::uint32_t descentIndex = route.verticalPoint(VerticalPointKind::TopOfDescent).index;
    const double toClimbNm = route.distanceToTopOfClimb().m_rep;
    const double toDescentNm = route.distanceToTopOfDescent().m_rep;
    const char* label = nullptr;
    double distanceNm = 0;
    std::optional<double> timeH;
    if (climbIndex > 0 && active <= climbIndex + 1 && toClimbNm > 0) {
        label = "TO T/C";
        distanceNm = toClimbNm;
        // The leg after the waypoint before it starts at that waypoint's time, passed or predicted.
        if (climbIndex + 1 < route.size() && performance.timeToTopOfClimbH() >= 0) {
            const Metadata& legEnd = route.waypoints()[climbIndex + 1].estimated();
            timeH = legEnd.overfly_time_.m_rep - legEnd.time_on_leg_.m_rep + performance.timeToTopOfClimbH();
            // In the leg flown the time runs from now: the climb's time shared by the distance left of it,
            // unless the predictions laid the leg from the aircraft, whose climb starts now.
            const double climbNm = route.verticalPoint(VerticalPointKind::TopOfClimb).distance.m_rep;
            if (active == climbIndex + 1 && route.flownNow() && !route.activeLegFromAircraft() &&
                route.presentPosition() != nullptr && climbNm > 0)
                timeH = route.presentPosition()->actual().overfly_time_.m_rep +
                        performance.timeToTopOfClimbH() * std::min(toClimbNm / climbNm, 1.0);
        }
    } else if (descentIndex > 0 && active <= descentIndex && toDescentNm > 0) {
        label = "TO T/D";
        distanceNm = toDescentNm;
        if (descentIndex < route.size() && performance.timeFromTopOfDescentH() >= 0) {
            const Waypoint& legEnd = route.waypoints()[descentIndex];
            timeH = legEnd.estimated().overfly_time_.m_rep - performance.timeFromTopOfDescentH();
            // In the leg flown the time runs from now: the leg's time before the top of descent shared by
            // the distance left of it. Its share of the whole leg's time would put a point ahead of the
            // aircraft behind the clock where the descent is slower than the leg's average.
            const double beforeNm = legEnd.legData().distToWptNM.m_rep -
                                    route.verticalPoint(VerticalPointKind::TopOfDescent).distance.m_rep;
            const double beforeH =
                legEnd.estimated().time_on_leg_.m_rep - performance.timeFromTopOfDescentH();
            if (active == descentIndex && route.flownNow() && !route.activeLegFromAircraft() &&
                route.presentPosition() != nullptr && beforeNm > 0 && beforeH > 0)
                timeH = route.presentPosition()->actual().overfly_time_.m_rep +
                        beforeH * std::min(toDescentNm / beforeNm, 1.0);
        }
    } else {
        return;
    }
    writeLabel(4, Align::Right, label, false, White, Small);
    writeLine(4, Align::Right, "NM", White, Small);
    writeLine(4, Align::Right, formatText("%3d", truncated(distanceNm)), White, Large, 2);
    if (timeH)
        writeLine(4, Align::Right, timeOfDay(*timeH) + "Z", White, Large, 6);
}

void PageProg::writeSecondPage(const FlightRoute& route) {
    const FMSPerformance& performance = *performance_;
    writeLabel(1, Align::Centre, "WIND", false, White, Small);
    writeLabel(1, Align::Right, "X/WIND", false, White, Small);
    writeWind();

    const double crossTrackNm = systems().lnav->cross_track_error_;
    writeLabel(2, Align::Left, "XTK ERROR", true, White, Small);
    writeLine(2, Align::Left, crossTrackNm > 0 ? "R" : "L", White, Large);
    writeLine(2, Align::Left, formatText("%3.1f", std::fabs(crossTrackNm)), White, Large, 1);
    writeLine(2, Align::Left, "NM", White, Small, 5);

    if (performance.vnavPhase() == VnavPhase::Descent) {
        writeLabel(2, Align::Right, "VTK ERROR", false, White, Small);
        writeLine(2, Align::Right, formatText("%+d", truncated(performance.verticalTrackErrorFt()) / 10 * 10),
                  White, Large, 2);
        writeLine(2, Align::Right, "FT", White, Small);
    }

    writeLabel(3, Align::Right, "SAT", true, White, Small);
    writeLine(3, Align::Right, degreesCelsius(), White, Small);
    writeLine(3, Align::Right, formatText("%2d", truncated(performance.outsideAirTemperatureC())), White,
              Large, 2);

    writeFuel(route);
}

void PageProg::writeWind() {
    const IRSSystem& irs = *FMSPageBase::irs();
    if (!(irs.groundSpeed() > windShownAboveKt))
        return;
    const double track = degrees360(magnetic_track_.get());
    const double windFrom = degrees360(irs.wind_heading_.get());
    const double windSpeed = irs.wind_speed_.get();
    const double angle = (windFrom - track) * radiansPerDegree;
    const double headwind = windSpeed * std::cos(angle);
    const double crosswind = windSpeed * std::sin(angle);

    writeLabel(1, Align::Left, headwind > 0 ? "H/WIND" : "T/WIND", true, White, Small);
    const std::string headwindText = formatText("%2d", truncated(std::fabs(headwind)));
    writeLine(1, Align::Left, headwindText, White, Large);
    writeLine(1, Align::Left, "KT", White, Small, static_cast<unsigned char>(headwindText.size()));
    writeLine(1, Align::Right, "KT", White, Small);
    writeLine(1, Align::Right, formatText("%2d", truncated(std::fabs(crosswind))), White, Large, 2);
    writeLine(1, Align::Right, crosswind > 0 ? "R" : "L", White, Large, 5);
    writeLine(1, Align::Centre, formatText("%03d/%2d", truncated(windFrom), truncated(windSpeed)), White,
              Large);

    writeLabel(3, Align::Left, "TAS", true, White, Small);
    writeLine(3, Align::Left, formatText("%3d", truncated(irs.true_airspeed_.get() * knotsPerMetrePerSecond)),
              White, Large);
    writeLine(3, Align::Left, "KT", White, Small, 3);
}

// The fuel used counts from the fuel the predictions started with: without a pass there is none, and
// fuel that came on board since is not fuel used. The calculated fuel is a prediction.
void PageProg::writeFuel(const FlightRoute& route) {
    const FMSPerformance& performance = *performance_;
    const double onBoardKg = performance.fuelWeightKg();
    const bool started = performance.takeoffFuelKg() > 0;
    const double usedT = std::max((performance.takeoffFuelKg() - onBoardKg) / 1000, 0.0);
    const auto fuelText = [](bool shown, double tonnes) {
        return shown ? formatText("%5.1f", tonnes) : std::string(noFuel);
    };
    writeLabel(4, Align::Left, "LEFT", true, White, Small);
    writeLabel(4, Align::Centre, "FUEL USED", false, White, Small);
    writeLabel(4, Align::Right, "RIGHT", true, White, Small);
    writeLine(4, Align::Left, "TOT", White, Small, 8);
    writeLine(4, Align::Left, fuelText(started, usedT), White, Large, 12);
    writeLine(4, Align::Left, fuelText(started, usedT / 2), White, Large);
    writeLine(4, Align::Right, fuelText(started, usedT / 2), White, Large);
    writeLine(5, Align::Centre, "FUEL QTY", White, Small);

    writeLabel(6, Align::Right, "CALCULATED", false, White, Small);
    const Waypoint* from = route.fromWaypoint();
    const Waypoint* active = route.activeWaypoint();
    if (from != nullptr && active != nullptr) {
        // Along the active leg from the fuel at its start to that at its end; on a leg of no length
        // the aircraft stands at its end.
        const double legNm = active->legData().distToWptNM.m_rep;
        const double fraction = legNm > 0 ? route.distanceToActiveWaypoint().m_rep / legNm : 0.0;
        const double fuelT = (1 - fraction) * predictedFuelT(*active) + fraction * predictedFuelT(*from);
        writeLine(6, Align::Right, fuelText(performance.predictionsValid(&route), fuelT), White, Large);
    }
    writeLabel(6, Align::Left, "TOTALIZER", false, White, Small);
    writeLine(6, Align::Left, formatText("%5.1f", onBoardKg / 1000), White, Large);
}

void PageProg::pressNextPage() {
    second_page_ = second_page_ == 0 ? 1 : 0;
}
void PageProg::pressPrevPage() {
    pressNextPage();
}

} // namespace VorlundQ8
