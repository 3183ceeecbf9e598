/*
 * Drives a drawn scene through a simulated flight by pressing CDU and MCP keys as a crew would,
 * reading the CDU rows back to decide what to press next. prepare types the plan into RTE,
 * DEPARTURES and ARRIVALS, closes the gaps, fills PERF INIT and, unless the scene activates in
 * flight, activates and executes on the ground. takeOff then places the aircraft on a nominal
 * profile along the plan, creates the expectations and the crew invariants, and activates or flies
 * direct to a fix ahead. perform carries out one step and flies on, so it needs takeOff to have
 * run first, since it uses the expectations and invariants takeOff creates.
 */
#include "SceneCrew.h"

#include "tests/kit/CduPageOf.h"
#include "tests/kit/CduScreen.h"

#include "SphericalEarth.h"
#include "cdu/PageIds.h"
#include "cdu/pages/PageLegs.h"
#include "core/FMS.h"
#include "nav/Airport.h"

#include "MagneticField.h"
#include "standin/Control.h"
#include "standin/SampleCockpit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scenes {

namespace {

using Corvane::Navigation::FlightRoute;
using Corvane::Navigation::Waypoint;
using Corvane::Navigation::WaypointRole;
using VorlundQ8::PageId;
using VorlundQ8::VnavPhase;
namespace earth = runner::earth;

// A nominal profile, to place the aircraft where a flight of this plan would be: NM per 1000 ft of climb
// and of descent, and the miles flown level before the field.
constexpr double climbNmPerThousandFt = 3.0;
// With the climb rate above, these give the profile's lengths; for example, from FL240 down to a
// field at 0 ft the descent takes 24 × 3.2 = 76.8 NM plus the 8 NM flown level, 84.8 NM in all.
constexpr double descentNmPerThousandFt = 3.2;
constexpr double levelBeforeFieldNm = 8.0;
// High enough above both airports that no approach phase or radio height rule comes in.
constexpr double lowestStartAboveFieldFt = 3500.0;
// The fix flown to first lies this far ahead at least, so that it is still ahead once the crew has typed.
constexpr double firstFixAheadNm = 8.0;
// What the crew is shown of the route on the display, by the range selector: 20, 40 and 80 NM.
constexpr int rangeSelections[] = {1, 2, 2, 3};
// The bounds a cruise altitude change is clamped to; for example, FL400 raised by 4000 ft gives
// 41000 ft, not 44000.
constexpr double lowestCruiseFt = 10000.0, highestCruiseFt = 41000.0;
// The crew sets the MCP altitude down this far before the top of descent.
constexpr double descentNearNm = 20.0;

// Rounds to the nearest hundred feet and pads to three digits, so 24000 ft gives FL240 and 3500 ft
// gives FL035.
std::string flightLevel(double feet) {
    char text[8];
    std::snprintf(text, sizeof text, "FL%03d", static_cast<int>(std::lround(feet / 100.0)));
    return text;
}

// One decimal place, as the crew types weights and reserves in tonnes, for example 140.0.
std::string tonnes(double t) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", t);
    return text;
}

// A waypoint with a real place to fly to or measure from; discontinuities, holds, manual
// terminations and placeholder positions are left out of distances, direct-to choices and hold
// fixes.
bool hasFix(const Waypoint& waypoint) {
    return waypoint.role() != WaypointRole::Discontinuity && !waypoint.isHold() &&
           !waypoint.isManualTermination() && !waypoint.position().isPlaceholder();
}

// Latitude and longitude in degrees, the form the spherical earth functions take.
earth::Point pointOf(const Waypoint& waypoint) {
    return {waypoint.position().latitude().degrees(), waypoint.position().longitude().degrees()};
}

// A route loaded this far from every fix of its own has no leg the aircraft is on or near: which leg it
// flies first is no matter of where the aircraft is.
constexpr double farFromLegsNm = 30.0;

// Also true for a route with no fix at all, since nothing is then nearer than 30 NM.
bool farFromEveryLeg(const FlightRoute& route, const runner::AircraftState& aircraft) {
    const earth::Point here{aircraft.latitudeDegrees, aircraft.longitudeDegrees};
    for (const Waypoint& leg : route.waypoints())
        if (hasFix(leg) && earth::distanceNm(here, pointOf(leg)) < farFromLegsNm)
            return false;
    return true;
}

} // namespace

SceneCrew::SceneCrew(testkit::FlightScenario& flight, const Scene& scene) : flight_(flight), scene_(scene) {}

// A message, then what a refused entry left in the scratchpad, cleared.
void SceneCrew::clearScratchpad() {
    // Messages go first so that the scratchpad shows what is left; the 30 presses bound the loop
    // should CLEAR never empty it.
    flight_.clearMessages();
    for (int i = 0; i < 30 && !flight_.fms().page_manager_.scratchpad().empty(); ++i)
        flight_.press("clear");
}

// Row 0 is the page title; line n has its label on row 2n − 1 and its data on row 2n, which is how
// the lines are read throughout.
std::string SceneCrew::row(unsigned index) const {
    return testkit::cduRowText(flight_.fms().page_manager_, index);
}

// An empty text counts as chosen without a press, so a plan without a runway, a transition or a
// procedure still passes.
bool SceneCrew::select(const std::string& text, int pages) {
    return text.empty() || flight_.pressLineShowing(text, pages);
}

// Returns the first failure with the screen it left, or nothing. The enroute lines come between
// the departure and the arrival, so they follow the departure. Gaps are closed only once every
// part is in, since each part can leave gaps of its own.
std::optional<std::string> SceneCrew::prepare() {
    const ScenePlan& plan = scene_.plan;
    clearScratchpad();
    flight_.press("rte");
    flight_.type(plan.origin);
    flight_.press("LLSK1");
    flight_.type(plan.destination);
    flight_.press("RLSK1");
    if (!plan.departure.empty()) {
        // DEP ARR, then 1L for the origin's DEPARTURES.
        flight_.press("dep_arr");
        flight_.press("LLSK1");
        // Runway, then departure, then transition, each chosen on the list the one before leaves.
        if (!select(plan.departureRunway) || !select(plan.departure) || !select(plan.departureTransition))
            return "DEPARTURES did not show " + plan.departureRunway + " " + plan.departure + " " +
                   plan.departureTransition + ":\n" + flight_.screenText();
    }
    if (const std::optional<std::string> problem = typeEnroute())
        return problem;
    // Either an arrival or an approach alone opens ARRIVALS; the empty ones pass through select.
    if (!plan.arrival.empty() || !plan.approach.empty()) {
        // DEP ARR, then 2R for the destination's ARRIVALS.
        flight_.press("dep_arr");
        flight_.press("RLSK2");
        if (!select(plan.arrival) || !select(plan.arrivalTransition) || !select(plan.approach) ||
            !select(plan.approachTransition))
            return "ARRIVALS did not show " + plan.arrival + " " + plan.arrivalTransition + " " +
                   plan.approach + " " + plan.approachTransition + ":\n" + flight_.screenText();
    }
    if (const std::optional<std::string> problem = closeDiscontinuities())
        return problem;
    if (const std::optional<std::string> problem = enterPerfInit())
        return problem;
    // A scene activated in flight keeps the route inactive here; takeOff activates it in the air.
    if (!scene_.activatedInFlight) {
        flight_.press("rte");
        if (!flight_.pressLineShowing("ACTIVATE>"))
            return "RTE did not offer ACTIVATE>:\n" + flight_.screenText();
        flight_.press("exec");
        if (!flight_.fms().page_manager_.hasActiveRoute())
            return "EXEC left no active route:\n" + flight_.screenText();
    }
    // So that the next entry, in takeOff, starts from an empty scratchpad.
    clearScratchpad();
    return std::nullopt;
}

// RTE page 2: each line typed on the first free one, VIA on the left (none for a direct leg), TO on the
// right; a full page goes on to the next.
std::optional<std::string> SceneCrew::typeEnroute() {
    // With no enroute lines, RTE page 2 is never visited.
    if (scene_.plan.enroute.empty())
        return std::nullopt;
    flight_.press("rte");
    flight_.press("next_page");
    // The search for a free line starts from the page left by the line before, not from page 2,
    // since lines fill in order and no free line lies behind it.
    for (const ViaTo& line : scene_.plan.enroute) {
        int free = 0;
        // A free line shows dashes on its data row; up to 6 pages of 5 lines are searched before
        // giving up.
        for (int page = 0; page < 6 && free == 0; ++page) {
            for (unsigned n = 1; n <= 5 && free == 0; ++n)
                if (row(2 * n).find("-----") != std::string::npos)
                    free = static_cast<int>(n);
            if (free == 0)
                flight_.press("next_page");
        }
        if (free == 0)
            return "RTE had no free line for " + line.via + " " + line.to + ":\n" + flight_.screenText();
        // A direct leg has only its TO typed, with VIA left empty.
        if (!line.via.empty()) {
            flight_.type(line.via);
            flight_.press("LLSK" + std::to_string(free));
        }
        flight_.type(line.to);
        flight_.press("RLSK" + std::to_string(free));
        // A refused entry shows as a message, returned with the screen.
        const std::string message = flight_.fms().page_manager_.currentMessage();
        if (!message.empty())
            return "RTE refused " + (line.via.empty() ? "DIRECT" : line.via) + " " + line.to + ": " +
                   message + "\n" + flight_.screenText();
        // An ident of several places: the one nearest, listed first; then RTE page 2 again.
        if (row(0).find("SELECT") != std::string::npos) {
            flight_.press("LLSK1");
            flight_.press("rte");
            flight_.press("next_page");
        }
    }
    return std::nullopt;
}

// LEGS of the route flown (not of the other one), in its legs view (not RTE DATA).
void SceneCrew::showLegs() {
    // The same key serves both purposes, so the mode is checked first: 6L first leaves RTE DATA,
    // and then, if another route than the active one is shown, 6L again turns to the active one.
    VorlundQ8::FMSPageManager& cdu = flight_.fms().page_manager_;
    flight_.press("legs");
    if (testkit::cduPageOf<VorlundQ8::PageLegs>(cdu, PageId::Legs).routeDataMode() ==
        VorlundQ8::RouteDataMode::RouteData)
        flight_.press("LLSK6");
    if (cdu.hasActiveRoute() && !cdu.displaysActiveRoute())
        flight_.press("LLSK6");
}

int SceneCrew::turnToLine(PageId id, std::uint32_t index) {
    VorlundQ8::FMSPageManager& cdu = flight_.fms().page_manager_;
    const VorlundQ8::PageLegs& legs = testkit::cduPageOf<VorlundQ8::PageLegs>(cdu, id);
    const FlightRoute* shown = cdu.shownRouteInPlace();
    if (shown == nullptr)
        return 0;
    const int first = std::max({shown->originIndex(), static_cast<int>(shown->fromWaypointIndex()),
                                static_cast<int>(shown->activeWaypointIndex())});
    if (static_cast<int>(index) < first)
        return 0;
    const int page = (static_cast<int>(index) - first) / 5;
    for (int guard = 0; guard < 20 && legs.shownPageIndex() > page; ++guard)
        flight_.press("prev_page");
    for (int guard = 0; guard < 20 && legs.shownPageIndex() < page; ++guard)
        flight_.press("next_page");
    return (static_cast<int>(index) - first) % 5 + 1;
}

void SceneCrew::turnToFirstPage(PageId id) {
    const VorlundQ8::PageLegs& legs =
        testkit::cduPageOf<VorlundQ8::PageLegs>(flight_.fms().page_manager_, id);
    for (int guard = 0; guard < 20 && legs.shownPageIndex() > 0; ++guard)
        flight_.press("prev_page");
}

// A discontinuity closed as a crew does: the fix after it put on its line.
std::optional<std::string> SceneCrew::closeDiscontinuities() {
    VorlundQ8::FMSPageManager& cdu = flight_.fms().page_manager_;
    const auto firstGap = [&]() -> std::optional<std::uint32_t> {
        const FlightRoute* shown = cdu.shownRouteInPlace();
        if (shown == nullptr)
            return std::nullopt;
        for (int i = std::max(shown->originIndex(), 0); i < shown->destinationIndex(); ++i)
            if (shown->waypoints()[static_cast<std::size_t>(i)].role() == WaypointRole::Discontinuity)
                return static_cast<std::uint32_t>(i);
        return std::nullopt;
    };
    for (int guard = 0; guard < 6; ++guard) {
        const std::optional<std::uint32_t> gap = firstGap();
        if (!gap)
            return std::nullopt;
        // The fix before the gap only names it in the failure texts.
        const std::string before = cdu.shownRouteInPlace()->waypoints()[*gap - 1].id();
        clearScratchpad();
        flight_.press("legs");
        if (testkit::cduPageOf<VorlundQ8::PageLegs>(cdu, PageId::Legs).routeDataMode() ==
            VorlundQ8::RouteDataMode::RouteData)
            flight_.press("LLSK6");
        // The fix after it copied from its line, and put on the discontinuity's.
        const int after = turnToLine(PageId::Legs, *gap + 1);
        if (after < 1 || after > 5)
            return "the discontinuity after " + before + " not listed:\n" + flight_.screenText();
        flight_.press("LLSK" + std::to_string(after));
        flight_.press("LLSK" + std::to_string(turnToLine(PageId::Legs, *gap)));
        // Before the route is active there may be nothing to execute, so EXEC is pressed only when
        // a modification is pending.
        if (cdu.modificationPending())
            flight_.press("exec");
        // The same index still holding a gap means the entry did not close it; looping again would
        // repeat the same entry.
        if (firstGap() == gap)
            return "the discontinuity after " + before + " stayed:\n" + flight_.screenText();
    }
    return std::nullopt;
}

std::optional<std::string> SceneCrew::enterPerfInit() {
    clearScratchpad();
    flight_.press("init_ref");
    // If INIT REF shows some other page, 6L and then 3L lead to PERF INIT.
    if (row(0).find("PERF INIT") == std::string::npos) {
        flight_.press("LLSK6");
        flight_.press("LLSK3");
    }
    if (row(0).find("PERF INIT") == std::string::npos)
        return "no PERF INIT:\n" + flight_.screenText();
    const VorlundQ8::FMSPerformance& performance = flight_.fms().performance_;
    // ZFW on 3L as drawn; otherwise the gross weight on 1L is the ZFW plus the FMS's fuel, rounded
    // to 0.1 t and kept for tellEntries. For example, 140.0 t plus 18430 kg gives 158.43, shown as
    // 158.4.
    if (scene_.zeroFuelWeightEntered) {
        flight_.type(tonnes(scene_.weightT));
        flight_.press("LLSK3");
    } else {
        gross_weight_typed_t_ = std::round((scene_.weightT + performance.fuelWeightKg() / 1000.0) * 10) / 10;
        flight_.type(tonnes(gross_weight_typed_t_));
        flight_.press("LLSK1");
    }
    // Cleared between entries, so that something a refused entry left behind does not run into the
    // next one.
    clearScratchpad();
    // Reserves on 4L, the cruise level on 1R as FLnnn, the cost index on 2R.
    flight_.type(tonnes(scene_.reservesT));
    flight_.press("LLSK4");
    clearScratchpad();
    flight_.type(flightLevel(scene_.cruiseLevel * 100.0));
    flight_.press("RLSK1");
    clearScratchpad();
    flight_.type(std::to_string(scene_.costIndex));
    flight_.press("RLSK2");
    clearScratchpad();
    // Only the reserves and the cost index are checked, and a cost index of 0 counts as not taken.
    if (!(performance.reservesKg() > 0 && performance.costIndex() > 0))
        return "PERF INIT did not take the reserves or the cost index:\n" + flight_.screenText();
    return std::nullopt;
}

// Tells the expectations what the crew entered: the cruise altitude, cost index and reserves as
// the FMS now holds them, and the weight as drawn or as typed. expectations_ must already exist,
// so this comes only after takeOff has created it.
void SceneCrew::tellEntries() {
    const VorlundQ8::FMSPerformance& performance = flight_.fms().performance_;
    testkit::SceneExpectations& expect = *expectations_;
    expect.crewEntered("CRZ ALT", performance.cruiseAltitudeFt());
    expect.crewEntered("COST INDEX", performance.costIndex());
    expect.crewEntered("RESERVES", performance.reservesKg());
    if (scene_.zeroFuelWeightEntered)
        expect.crewEntered("ZFW", scene_.weightT);
    else
        expect.crewEntered("GR WT", gross_weight_typed_t_);
}

void SceneCrew::arrivalFor(const std::string& destination, const std::string& approach) {
    testkit::SceneExpectations::Arrival arrival;
    arrival.destination = destination;
    const SampleCatalogue& catalogue = SampleCatalogue::get();
    for (const AirportOffer& airport : catalogue.airports()) {
        if (airport.ident != destination)
            continue;
        const FlightRoute* route = flight_.fms().page_manager_.activeRouteOrNull();
        const std::string star = route != nullptr ? route->starId() : std::string();
        for (const ProcedureWay& way : airport.arrivals)
            if (way.procedure == star)
                arrival.arrivalFixes.insert(arrival.arrivalFixes.end(), way.fixes.begin(), way.fixes.end());
        for (const ProcedureWay& way : airport.approaches) {
            if (way.procedure != approach)
                continue;
            arrival.arrivalFixes.insert(arrival.arrivalFixes.end(), way.fixes.begin(), way.fixes.end());
            arrival.finalApproachFixes = way.finalFixes;
            const auto ils = airport.ilsFrequencies.find(way.runway);
            if (!approach.empty() && approach[0] == 'I' && ils != airport.ilsFrequencies.end())
                arrival.ilsFrequency10kHz = ils->second;
        }
    }
    if (expectations_)
        expectations_->setArrival(arrival);
}

std::optional<std::string> SceneCrew::takeOff(std::string& done) {
    VorlundQ8::FMS& fms = flight_.fms();
    VorlundQ8::FMSPageManager& cdu = fms.page_manager_;
    // Before activation the shown route stands in for the active one.
    const FlightRoute* route = cdu.hasActiveRoute() ? cdu.activeRouteOrNull() : cdu.shownRouteInPlace();
    if (route == nullptr || route->origin() == nullptr || route->destination() == nullptr)
        return std::string("no route to start on");
    // The route's fixes in order, from the origin to the destination, and how far along each lies.
    std::vector<earth::Point> points{pointOf(*route->origin())};
    std::vector<std::uint32_t> indexes{static_cast<std::uint32_t>(std::max(route->originIndex(), 0))};
    for (int i = route->originIndex() + 1; i < route->destinationIndex(); ++i) {
        const Waypoint& waypoint = route->waypoints()[static_cast<std::size_t>(i)];
        if (hasFix(waypoint) && waypoint.asRunway() == nullptr) {
            points.push_back(pointOf(waypoint));
            indexes.push_back(static_cast<std::uint32_t>(i));
        }
    }
    points.push_back(pointOf(*route->destination()));
    indexes.push_back(static_cast<std::uint32_t>(route->destinationIndex()));
    std::vector<double> along{0.0};
    for (std::size_t i = 1; i < points.size(); ++i)
        along.push_back(along.back() + earth::distanceNm(points[i - 1], points[i]));
    const double totalNm = along.back();
    const double originFt = route->origin()->elevation_ft_.m_rep;
    const double fieldFt = route->destination()->elevation_ft_.m_rep;
    const double cruiseFt = scene_.cruiseLevel * 100.0;
    // The lowest of the cruise altitude, the climb line from the origin and the descent line back
    // from the field, which ends 8 NM out. For example, with the origin at 400 ft, the field at 0
    // ft and FL240 over 200 NM: the climb takes 70.8 NM, the descent 84.8 NM, and 44.4 NM are
    // flown at cruise.
    const auto profileFt = [&](double nm) {
        return std::min(
            {cruiseFt, originFt + nm / climbNmPerThousandFt * 1000.0,
             fieldFt + std::max(0.0, totalNm - nm - levelBeforeFieldNm) / descentNmPerThousandFt * 1000.0});
    };
    const double climbNm = (cruiseFt - originFt) / 1000.0 * climbNmPerThousandFt;
    const double descentNm = (cruiseFt - fieldFt) / 1000.0 * descentNmPerThousandFt + levelBeforeFieldNm;
    // Where the climb ends on this plan: at the cruise altitude, or where it meets the descent.
    double topNm = std::min(climbNm, totalNm);
    // The first mile where the profile drops. On a 100 NM flight of the example, the two lines
    // meet near 43.9 NM at about 15000 ft, so topNm is 43.
    for (double nm = 0; nm < totalNm; nm += 1.0)
        if (profileFt(nm + 1.0) < profileFt(nm)) {
            topNm = std::min(topNm, nm);
            break;
        }
    const double lowestFt = std::max(originFt, fieldFt) + lowestStartAboveFieldFt;
    double startNm = 0;
    StartPart part = scene_.start;
    // With no room for cruise (100 − 84.8 = 15.2 is not more than 70.8), a cruise start becomes a
    // climb start below half its fraction and a descent start otherwise.
    if (part == StartPart::Cruise && totalNm - descentNm <= climbNm)
        part = scene_.startFraction < 0.5 ? StartPart::Climb : StartPart::Descent;
    switch (part) {
    case StartPart::Climb:
        // Between 15 % and 95 % of the way to the top.
        startNm = topNm * (0.15 + 0.8 * scene_.startFraction);
        break;
    case StartPart::Cruise:
        // In the example at fraction 0.5, 70.8 + 44.4 / 2 = 93.0 NM.
        startNm = climbNm + (totalNm - descentNm - climbNm) * scene_.startFraction;
        break;
    case StartPart::Descent: {
        const double from = std::max(topNm, totalNm - descentNm);
        // From the top of descent to 15 NM before the field.
        startNm = from + (totalNm - 15.0 - from) * scene_.startFraction;
        break;
    }
    }
    // At least 1 NM from the origin and, where the flight allows, 15 NM short of the field.
    startNm = std::clamp(startNm, 1.0, std::max(1.0, totalNm - 15.0));
    double altitudeFt =
        part == StartPart::Climb ? std::min(profileFt(startNm), cruiseFt - 1000.0) : profileFt(startNm);
    if (scene_.cruiseLevelTooHigh)
        altitudeFt = std::min(originFt + startNm / climbNmPerThousandFt * 1000.0, 30000.0);
    // Rounded to 100 ft and kept 3500 ft above the higher of the two fields.
    altitudeFt = std::max(std::round(altitudeFt / 100.0) * 100.0, lowestFt);
    std::size_t leg = 1;
    // The first leg whose end lies at or beyond the start; the 0.01 NM floor below keeps two fixes
    // in one place from dividing by zero.
    while (leg + 1 < points.size() && along[leg] < startNm)
        ++leg;
    const double share = (startNm - along[leg - 1]) / std::max(along[leg] - along[leg - 1], 0.01);
    const double course = earth::initialTrueCourseDegrees(points[leg - 1], points[leg]);
    const earth::Point start =
        earth::destination(points[leg - 1], course, share * (along[leg] - along[leg - 1]));
    // The heading points from the start to the leg's end fix, turned from true to magnetic by the
    // local variation.
    const double trueTrack = earth::initialTrueCourseDegrees(start, points[leg]);
    // 250 kt below 10000 ft; at cruise, Mach 0.78 as indicated speed, capped at 300 kt; otherwise
    // 290 kt.
    const double speedKt =
        altitudeFt < 10000.0 ? 250.0
        : part == StartPart::Cruise
            ? std::min(300.0, runner::KinematicAircraft::indicatedFromTrueKt(
                                  0.78 * runner::KinematicAircraft::speedOfSoundKt(altitudeFt), altitudeFt))
            : 290.0;
    testkit::FlightStart placed;
    placed.latitudeDegrees = start.latitudeDegrees;
    placed.longitudeDegrees = start.longitudeDegrees;
    placed.altitudeFt = altitudeFt;
    placed.magneticHeadingDegrees = earth::wrap360(
        trueTrack + runner::magnetic::variationDegrees(start.latitudeDegrees, start.longitudeDegrees));
    placed.indicatedAirspeedKt = speedKt;
    flight_.placeInFlight(placed);
    // The expectations watch from here on: the crew's activation or direct-to among what they see.
    expectations_ = std::make_unique<testkit::SceneExpectations>(flight_);
    tellEntries();
    char where[160];
    std::snprintf(where, sizeof where,
                  "placed %.0f NM along the %.0f NM of the plan at %.0f ft, %.0f kt, towards %s", startNm,
                  totalNm, altitudeFt, speedKt, route->waypoints()[indexes[leg]].id().c_str());
    done = std::string(where) + " (" + route->sidId() + "." + route->sidTransitionId() + " " +
           route->starId() + "." + route->starTransitionId() + " " + route->approachId() + "." +
           route->approachTransitionId() + ")";

    clearScratchpad();
    if (scene_.activatedInFlight) {
        flight_.press("rte");
        if (!flight_.pressLineShowing("ACTIVATE>"))
            return "RTE did not offer ACTIVATE> in the air:\n" + flight_.screenText();
        flight_.routeChanged();
        flight_.press("exec");
        done += "; activated and executed in the air";
    } else {
        // Straight to the first fix far enough ahead.
        std::size_t ahead = leg;
        while (ahead + 1 < points.size() && along[ahead] - startNm < firstFixAheadNm)
            ++ahead;
        if (!directTo(indexes[ahead]))
            return "no direct-to " + route->waypoints()[indexes[ahead]].id() + ":\n" + flight_.screenText();
        done += "; direct to " + fms.activeRoute().activeWaypoint()->id();
    }
    if (!cdu.hasActiveRoute())
        return "no active route in the air:\n" + flight_.screenText();
    // The crew's invariants watch from here on, the route flying from ahead of the aircraft.
    expectations_->releaseDisplay();
    invariants_ = std::make_unique<testkit::CrewInvariants>(flight_);
    invariants_->addToRound({"init_ref", "LLSK6", "LLSK6"}); // APPROACH REF
    expectations_->shareDisplayOf(*invariants_);
    arrivalFor(fms.activeRoute().destinationId(), fms.activeRoute().approachId());
    // The seed picks the range: seed 7 gives 7 % 4 = 3, the 80 NM selection.
    standin::setInt(standin::cockpit::ndRangeSelector,
                    rangeSelections[scene_.seed % (sizeof rangeSelections / sizeof rangeSelections[0])]);
    if (part == StartPart::Descent) {
        // 12000 ft below, but not below 3000 ft above the field: at 14000 ft over a field at 500
        // ft this is 3500, set as 4000.
        setMcpAltitude(std::max(fieldFt + 3000.0, altitudeFt - 12000.0));
        done += "; " + descendNow();
    } else {
        setMcpAltitude(cruiseFt);
    }
    // LNAV and VNAV come last, once the route and the MCP altitude are set.
    flight_.mcp().armLnav();
    flight_.mcp().press(standin::cockpit::vnavButton);
    return std::nullopt;
}

void SceneCrew::setMcpAltitude(double feet) {
    // Rounded up to the next thousand feet: 3500 gives 4000, and 24000 stays 24000.
    standin::setFloat(standin::cockpit::altitudeWindow,
                      static_cast<float>(std::ceil(feet / 1000.0) * 1000.0));
}

void SceneCrew::engageVnav() {
    VorlundQ8::FMS& fms = flight_.fms();
    const VorlundQ8::PitchMode pitch = fms.autopilot_.pitchEngaged();
    // Presses VNAV only when no VNAV pitch mode is engaged and the FMS has valid predictions for
    // the active route, so an engaged mode is not pressed again.
    if (pitch != VorlundQ8::PitchMode::VnavPath && pitch != VorlundQ8::PitchMode::VnavSpeed &&
        pitch != VorlundQ8::PitchMode::VnavAltitude && fms.page_manager_.hasActiveRoute() &&
        fms.performance_.predictionsValid(fms.page_manager_.activeRouteOrNull()))
        flight_.mcp().press(standin::cockpit::vnavButton);
}

bool SceneCrew::over() const {
    VorlundQ8::FMS& fms = flight_.fms();
    // A failed LNAV ends the flight; no active route without a failure does not.
    if (fms.lnavFailed() || !fms.page_manager_.hasActiveRoute())
        return fms.lnavFailed();
    const FlightRoute& route = fms.activeRoute();
    return route.activeWaypointIndex() >= route.size() ||
           static_cast<int>(route.activeWaypointIndex()) > route.destinationIndex();
}

// As a crew does: the MCP altitude set down to the field's once the top of descent is near, or when the
// FMS asks for it, so that VNAV can descend.
void SceneCrew::reactToDescent() {
    VorlundQ8::FMS& fms = flight_.fms();
    const FlightRoute* route = fms.page_manager_.activeRouteOrNull();
    if (route == nullptr || route->destination() == nullptr)
        return;
    const double floorFt = std::ceil((route->destination()->elevation_ft_.m_rep + 2000.0) / 1000.0) * 1000.0;
    if (fms.performance_.mcpAltitude() <= floorFt)
        return;
    const VnavPhase phase = fms.performance_.vnavPhase();
    const double toDescentNm = route->distanceToTopOfDescent().m_rep;
    const bool cruise = phase == VnavPhase::Cruise || phase == VnavPhase::CruiseClimb;
    if (cruise && ((toDescentNm > 0 && toDescentNm < descentNearNm) ||
                   fms.page_manager_.currentMessage() == "RESET MCP ALT"))
        setMcpAltitude(floorFt);
}

void SceneCrew::flyOn(double seconds) {
    // For a person looking into a scene's marks: the cockpit when the first frames of a finding come.
    const char* pictures = std::getenv("ORLAVEX_SCENE_PICTURES");
    // Runs while flyUntil flies, and is cleared afterwards so that later entries fly without it.
    flight_.setPilot([this, pictures] {
        reactToDescent();
        // Only with the pictures environment variable set to marks.
        if (pictures != nullptr && std::string(pictures) == "marks") {
            // The first frame of each run of frames with a finding, a few of them.
            const int found = expectations_->framesFound(testkit::SceneExpectations::markOffRoute);
            // A rise in the off-route count that did not also rise on the frame before starts a
            // run of frames; only the first frame of each run is pictured, at most 6 in all.
            if (found > marks_found_ && !marks_last_frame_ && marks_pictured_ < 6) {
                flight_.takeCockpitPictures();
                ++marks_pictured_;
            }
            marks_last_frame_ = found > marks_found_;
            marks_found_ = expectations_->framesFound(testkit::SceneExpectations::markOffRoute);
        }
        invariants_->lookAround();
    });
    // Stops early once over() holds.
    flight_.flyUntil([this] { return over(); }, seconds);
    flight_.setPilot(nullptr);
}

// On LEGS, the route's fix at `index` copied from its line and put on line 1 of the first page, then EXEC.
bool SceneCrew::directTo(std::uint32_t index, bool typed) {
    VorlundQ8::FMSPageManager& cdu = flight_.fms().page_manager_;
    const FlightRoute* route = cdu.hasActiveRoute() ? cdu.activeRouteOrNull() : cdu.shownRouteInPlace();
    if (route == nullptr || index >= route->size())
        return false;
    const std::string ident = route->waypoints()[index].id();
    clearScratchpad();
    showLegs();
    if (typed) {
        flight_.type(ident);
    } else {
        const int line = turnToLine(PageId::Legs, index);
        if (line < 1 || line > 5)
            return false;
        flight_.press("LLSK" + std::to_string(line));
        turnToFirstPage(PageId::Legs);
    }
    flight_.press("LLSK1");
    if (row(0).find("SELECT") != std::string::npos)
        flight_.press("LLSK1");
    flight_.routeChanged();
    flight_.press("exec");
    // Flown straight to the fix, or by an intercept of its course.
    const FlightRoute* active = cdu.activeRouteOrNull();
    const Waypoint* flownTo = active != nullptr ? active->activeWaypoint() : nullptr;
    const Waypoint* next = active != nullptr ? active->nextWaypoint() : nullptr;
    return flownTo != nullptr && (flownTo->id() == ident || (next != nullptr && next->id() == ident));
}

void SceneCrew::showVnavPage(const char* title) {
    flight_.press("vnav");
    // The title may appear anywhere in row 0; up to 3 pages are turned looking for it.
    for (int page = 0; page < 3 && row(0).find(title) == std::string::npos; ++page)
        flight_.press("next_page");
}

// The candidates are the real fixes after the active one, up to the destination. For a = 6 with 4
// ahead, 2 of them restricted: a is even, so the restricted two are used, and 3 % 2 picks the
// second; 3 % 3 is 0, so it is copied rather than typed. For a = 3, all four are used, 1 % 4 picks
// the second, and 1 % 3 = 1 has it typed if it is in the database.
std::string SceneCrew::directToAhead(std::uint32_t a) {
    const FlightRoute& route = flight_.fms().activeRoute();
    std::vector<std::uint32_t> ahead;
    for (std::uint32_t i = route.activeWaypointIndex() + 1;
         i < route.size() && static_cast<int>(i) <= route.destinationIndex(); ++i)
        if (hasFix(route.waypoints()[i]))
            ahead.push_back(i);
    if (ahead.empty())
        return "no fix ahead";
    // Half the time to a fix with a restriction of its own, where there is one.
    std::vector<std::uint32_t> restricted;
    for (const std::uint32_t i : ahead)
        if (route.waypoints()[i].restriction().speed_restriction_kts_.m_rep > 0 ||
            route.waypoints()[i].restriction().altitude_restriction1_ft_.m_rep > 0)
            restricted.push_back(i);
    if (!restricted.empty() && a % 2 == 0)
        ahead = restricted;
    const std::uint32_t index = ahead[(a / 2) % ahead.size()];
    const std::string ident = route.waypoints()[index].id();
    // A fix of the database typed by its ident now and then, as a crew does; a fix of the procedures
    // alone copied from its line.
    const bool typed = (a / 2) % 3 == 1 && SampleCatalogue::get().inDatabase(ident);
    return directTo(index, typed) ? ident + (typed ? " (typed)" : "")
                                  : ident + " not taken:\n" + flight_.screenText();
}

std::string SceneCrew::cruiseAltitudeChange(bool up, std::uint32_t a) {
    VorlundQ8::FMSPerformance& performance = flight_.fms().performance_;
    const double before = performance.cruiseAltitudeFt();
    // For example, from FL240 up with a = 4: 4 % 3 + 1 = 2 steps of 2000 ft gives 28000 ft,
    // entered on CRZ since 1 % 5 < 3.
    const double wanted = std::clamp(before + (up ? 1 : -1) * static_cast<double>(a % 3 + 1) * 2000.0,
                                     lowestCruiseFt, highestCruiseFt);
    // The expectations hear before the entry that it is coming, and after it what the FMS holds.
    expectations_->crewEntering("CRZ ALT");
    clearScratchpad();
    const bool onCruisePage = (a / 3) % 5 < 3;
    if (onCruisePage) {
        showVnavPage("CRZ");
    } else {
        flight_.press("init_ref");
        flight_.press("LLSK6");
        flight_.press("LLSK3");
    }
    flight_.type(flightLevel(wanted));
    flight_.press(onCruisePage ? "LLSK1" : "RLSK1");
    const std::string message = flight_.fms().page_manager_.currentMessage();
    clearScratchpad();
    expectations_->crewEntered("CRZ ALT", performance.cruiseAltitudeFt());
    // In the climb and the cruise the MCP altitude goes with it; in the descent the crew leaves it.
    const bool taken = std::fabs(performance.cruiseAltitudeFt() - wanted) < 1.0;
    if (!taken)
        expectations_->crewEntryRefused("CRZ ALT", wanted, message);
    if (taken && !isDescentPhase(performance.vnavPhase()))
        setMcpAltitude(wanted);
    return flightLevel(wanted) + " on " + (onCruisePage ? "CRZ" : "PERF INIT") +
           (taken ? "" : ", refused" + (message.empty() ? std::string() : " (" + message + ")"));
}

// ALTN shown, and one of the airports it lists chosen by `a`: its line and ident.
std::optional<std::pair<unsigned, std::string>> SceneCrew::listedAlternate(std::uint32_t a) {
    clearScratchpad();
    flight_.press("altn");
    flight_.waitForPage();
    std::vector<unsigned> lines;
    for (unsigned line = 1; line <= 4; ++line)
        if (!testkit::trimmed(row(2 * line).substr(0, 5)).empty())
            lines.push_back(line);
    if (lines.empty())
        return std::nullopt;
    const unsigned line = lines[a % lines.size()];
    return std::pair(line, testkit::trimmed(row(2 * line).substr(0, 5)));
}

std::string SceneCrew::divert(std::uint32_t a) {
    const auto alternate = listedAlternate(a);
    if (!alternate)
        return "no alternate listed";
    const auto& [line, ident] = *alternate;
    flight_.press("LLSK" + std::to_string(line));
    // The expectations hear of the selection and of the new route before EXEC changes it.
    expectations_->crewSelectedAlternate(ident);
    if (!flight_.pressLineShowing("DIVERT NOW>"))
        return ident + " selected, no DIVERT NOW>";
    expectations_->crewReplacedRoute();
    flight_.routeChanged();
    flight_.press("exec");
    arrivalFor(flight_.fms().activeRoute().destinationId(), flight_.fms().activeRoute().approachId());
    return "to " + ident + " (line " + std::to_string(line) + ")";
}

// The other approaches are those whose procedure.transition differs from the route's; (a + b) %
// count picks one. On ARRIVALS, the current approach is pressed again to let it go, then the new
// procedure and transition are chosen. Without a pending modification there is nothing to execute,
// and nothing is executed.
std::string SceneCrew::changeApproach(std::uint32_t a, std::uint32_t b) {
    const FlightRoute& route = flight_.fms().activeRoute();
    const std::string destination = route.destinationId();
    const std::string current = route.approachId() + "." + route.approachTransitionId();
    std::vector<const ProcedureWay*> others;
    const AirportOffer* airport = nullptr;
    for (const AirportOffer& offer : SampleCatalogue::get().airports())
        if (offer.ident == destination)
            airport = &offer;
    if (airport == nullptr)
        return "no procedures at " + destination;
    for (const ProcedureWay& way : airport->approaches)
        if (way.procedure + "." + way.transition != current)
            others.push_back(&way);
    if (others.empty())
        return "no other approach at " + destination;
    const ProcedureWay& way = *others[(a + b) % others.size()];
    const std::string chosen = way.procedure + (way.transition.empty() ? "" : "." + way.transition);
    clearScratchpad();
    flight_.press("dep_arr");
    flight_.press("RLSK2");
    // The approach chosen before is let go first: its line pressed again.
    if (!route.approachId().empty() && !select(route.approachId()))
        return chosen + ", " + route.approachId() + " not let go";
    if (!select(way.procedure) || !select(way.transition))
        return chosen + " not shown";
    if (!flight_.fms().page_manager_.modificationPending())
        return chosen + ", nothing to execute";
    expectations_->crewReplacedRoute();
    flight_.routeChanged();
    flight_.press("exec");
    arrivalFor(flight_.fms().activeRoute().destinationId(), flight_.fms().activeRoute().approachId());
    return chosen;
}

std::string SceneCrew::loadCompanyRoute(std::uint32_t a, bool secondRoute) {
    // Two company routes of the sample catalogue, chosen by the parity of a.
    const std::string name = a % 2 == 0 ? "KSEAKGEG" : "KPDXKOLM";
    VorlundQ8::FMSPageManager& cdu = flight_.fms().page_manager_;
    // Every PERF INIT entry may change with a new route, so the expectations hear of all of them
    // first.
    for (const char* entry : {"CRZ ALT", "COST INDEX", "RESERVES", "ZFW", "GR WT"})
        expectations_->crewEntering(entry);
    clearScratchpad();
    flight_.press("rte");
    if (secondRoute) {
        // For the second route, the other slot's RTE page is shown unless it already is.
        const VorlundQ8::RouteSlot other = cdu.activeSlot() == VorlundQ8::RouteSlot::Route1
                                               ? VorlundQ8::RouteSlot::Route2
                                               : VorlundQ8::RouteSlot::Route1;
        if (cdu.displayedSlot() != other &&
            !flight_.pressLineShowing(other == VorlundQ8::RouteSlot::Route2 ? "<RTE 2" : "<RTE 1"))
            return "no other route's page";
    }
    flight_.type(name);
    flight_.press("RLSK3");
    clearScratchpad();
    expectations_->crewReplacedRoute();
    flight_.routeChanged();
    if (secondRoute && !flight_.pressLineShowing("ACTIVATE>"))
        return name + " loaded, no ACTIVATE>";
    flight_.press("exec");
    std::string done = name + (secondRoute ? " on the other route, activated" : " over the active route");
    // Far from its fixes, the route's active leg can lie behind the aircraft; that one finding is
    // excused for the active waypoint.
    if (cdu.hasActiveRoute() &&
        farFromEveryLeg(flight_.fms().activeRoute(), flight_.simulator().aircraft().state())) {
        const Waypoint* active = flight_.fms().activeRoute().activeWaypoint();
        exceptions_.emplace_back(testkit::CrewInvariants::activeLegBehind,
                                 active != nullptr ? active->id() : std::string(),
                                 name + " was loaded more than 30 NM from every fix of its own");
        done += ", far from every fix of it";
    }
    // A route with a new origin leaves PERF INIT empty: the crew fills it again.
    if (!(flight_.fms().performance_.cruiseAltitudeFt() > 0)) {
        enterPerfInit();
        done += ", PERF INIT entered again";
    }
    tellEntries();
    if (cdu.hasActiveRoute())
        arrivalFor(flight_.fms().activeRoute().destinationId(), flight_.fms().activeRoute().approachId());
    return done;
}

// The candidates run from the active waypoint to before the destination, with runways left out.
// When a % 3 == 0, or there is no candidate, the hold is at the present position on 6R; otherwise
// the fix is copied from its line of the FPLN HOLD list and put on 6L. The hold counts only if a
// modification is pending.
std::string SceneCrew::hold(std::uint32_t a) {
    const FlightRoute& route = flight_.fms().activeRoute();
    std::vector<std::uint32_t> fixes;
    for (std::uint32_t i = route.activeWaypointIndex();
         i < route.size() && static_cast<int>(i) < route.destinationIndex(); ++i)
        if (hasFix(route.waypoints()[i]) && route.waypoints()[i].asRunway() == nullptr)
            fixes.push_back(i);
    clearScratchpad();
    flight_.press("hold");
    // If HOLD shows something other than FPLN HOLD, <NEXT HOLD leads to a new one.
    if (row(0).find("FPLN HOLD") == std::string::npos && !flight_.pressLineShowing("<NEXT HOLD"))
        return "no FPLN HOLD";
    std::string at;
    if (fixes.empty() || a % 3 == 0) {
        at = "the present position";
        flight_.press("RLSK6");
    } else {
        // The fix copied from its line of the list, then HOLD AT.
        const std::uint32_t index = fixes[a % fixes.size()];
        at = route.waypoints()[index].id();
        const int line = turnToLine(PageId::FplnHold, index);
        if (line < 1 || line > 5)
            return "at " + at + ", not listed";
        flight_.press("LLSK" + std::to_string(line));
        flight_.press("LLSK6");
    }
    if (!flight_.fms().page_manager_.modificationPending())
        return "at " + at + " not taken:\n" + flight_.screenText();
    flight_.routeChanged();
    flight_.press("exec");
    return "at " + at;
}

std::string SceneCrew::exitHold() {
    const FlightRoute& route = flight_.fms().activeRoute();
    bool holdAhead = false;
    // Only a hold at or after the active waypoint can be exited.
    for (std::uint32_t i = route.activeWaypointIndex(); i < route.size(); ++i)
        holdAhead = holdAhead || route.waypoints()[i].isHold();
    if (!holdAhead)
        return "no hold ahead";
    clearScratchpad();
    flight_.press("hold");
    if (!flight_.pressLineShowing("EXIT HOLD>"))
        return "no EXIT HOLD>";
    flight_.press("exec");
    return "armed";
}

std::string SceneCrew::descendNow() {
    const runner::AircraftState& aircraft = flight_.simulator().aircraft().state();
    const FlightRoute* route = flight_.fms().page_manager_.activeRouteOrNull();
    const double fieldFt =
        route != nullptr && route->destination() != nullptr ? route->destination()->elevation_ft_.m_rep : 0;
    clearScratchpad();
    showVnavPage(" DES");
    if (!flight_.pressLineShowing("DES NOW>"))
        return "no DES NOW>";
    // At 31000 ft over a field at 1000 ft this is the larger of 4000 and 19000, so 19000.
    setMcpAltitude(std::max(fieldFt + 3000.0, aircraft.altitudeFt - 12000.0));
    return "DES NOW";
}

std::string SceneCrew::stepClimb() {
    VorlundQ8::FMSPerformance& performance = flight_.fms().performance_;
    clearScratchpad();
    showVnavPage("CRZ");
    if (row(1).find("STEP TO") == std::string::npos)
        return "no step offered";
    // STEP TO's level, on the right of line 1.
    const std::size_t at = row(2).find("FL", 12);
    if (at == std::string::npos)
        return "no step level";
    const std::string level = row(2).substr(at, 5);
    expectations_->crewEntering("CRZ ALT");
    flight_.type(level);
    flight_.press("LLSK1");
    clearScratchpad();
    expectations_->crewEntered("CRZ ALT", performance.cruiseAltitudeFt());
    // The MCP follows whatever the FMS now holds, which is the old level if the entry was refused.
    setMcpAltitude(performance.cruiseAltitudeFt());
    return "to " + level;
}

std::string SceneCrew::reserves(std::uint32_t a) {
    // From 2.0 to 7.9 t: a = 75 gives 15 / 10 + 2.0 = 3.5 t.
    const double reservesT = 2.0 + static_cast<double>(a % 60) / 10.0;
    expectations_->crewEntering("RESERVES");
    clearScratchpad();
    flight_.press("init_ref");
    flight_.press("LLSK6");
    flight_.press("LLSK3");
    flight_.type(tonnes(reservesT));
    flight_.press("LLSK4");
    clearScratchpad();
    expectations_->crewEntered("RESERVES", flight_.fms().performance_.reservesKg());
    return tonnes(reservesT) + " t";
}

std::string SceneCrew::selectAlternate(std::uint32_t a) {
    const auto alternate = listedAlternate(a);
    if (!alternate)
        return "no alternate listed";
    const auto& [line, ident] = *alternate;
    flight_.press("LLSK" + std::to_string(line));
    // The expectations hear of the selection only when the line then shows <SEL>.
    if (row(2 * line).find("<SEL>") != std::string::npos)
        expectations_->crewSelectedAlternate(ident);
    return ident;
}

// Does nothing once the flight is over. Otherwise it performs the step, clears the scratchpad,
// changes the ND range by a % 4 when b % 5 == 0, re-engages VNAV if needed and flies the step's
// seconds. Returns the step's name, what was done, and the time, altitude, speed, VNAV phase and
// active fix after flying.
std::string SceneCrew::perform(const SceneStep& step) {
    std::string done;
    if (over())
        return "the flight is over";
    switch (step.kind) {
    case StepKind::FlyOn:
        break;
    case StepKind::DirectTo:
        done = directToAhead(step.a);
        break;
    case StepKind::DivertNow:
        done = divert(step.a);
        break;
    case StepKind::CruiseAltitudeUp:
    case StepKind::CruiseAltitudeDown:
        done = cruiseAltitudeChange(step.kind == StepKind::CruiseAltitudeUp, step.a);
        break;
    case StepKind::ApproachChanged:
        done = changeApproach(step.a, step.b);
        break;
    case StepKind::CompanyRoute:
    case StepKind::SecondRoute:
        done = loadCompanyRoute(step.a, step.kind == StepKind::SecondRoute);
        break;
    case StepKind::HoldAhead:
        done = hold(step.a);
        break;
    case StepKind::ExitHold:
        done = exitHold();
        break;
    case StepKind::DescendNow:
        done = descendNow();
        break;
    case StepKind::StepClimb:
        done = stepClimb();
        break;
    case StepKind::ReservesEntered:
        done = reserves(step.a);
        break;
    case StepKind::AlternateSelected:
        done = selectAlternate(step.a);
        break;
    }
    clearScratchpad();
    if (step.b % 5 == 0)
        standin::setInt(standin::cockpit::ndRangeSelector,
                        rangeSelections[step.a % (sizeof rangeSelections / sizeof rangeSelections[0])]);
    engageVnav();
    flyOn(step.seconds);
    const runner::AircraftState& aircraft = flight_.simulator().aircraft().state();
    char state[160];
    const FlightRoute* route = flight_.fms().page_manager_.activeRouteOrNull();
    std::snprintf(
        state, sizeof state, " -> %.0f s: %.0f ft, %.0f kt, VNAV phase %d, to %s", flight_.seconds(),
        aircraft.altitudeFt, aircraft.indicatedAirspeedKt,
        static_cast<int>(flight_.fms().performance_.vnavPhase()),
        route != nullptr && route->activeWaypoint() != nullptr ? route->activeWaypoint()->id().c_str() : "-");
    return std::string(stepName(step.kind)) + (done.empty() ? "" : " " + done) + state;
}

} // namespace scenes
