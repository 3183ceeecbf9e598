/*
 * Runs the DES page: the constructor declares its fields once and enter writes the fixed labels.
 * Each update redraws the title, end of descent, speeds, transition, restriction and prompts, but
 * only while predictions are available for the active route. Entries and prompts act through the
 * performance object or the guidance outlet, and each use of the guidance outlet is checked for
 * null. NEXT PAGE leads to the climb page and PREV PAGE to the cruise page.
 */
#include "perf/pages/PageDES.h"

#include "cdu/pages/EntryFormats.h"
#include "cdu/pages/GuidanceOutlet.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;

namespace {
// The entry is in hundreds of feet, so 449 allows at most 44,900 ft once enterTransitionLevel
// multiplies by 100.
constexpr int highestTransitionLevel = 449;
} // namespace

PageDES::PageDES(PageContext& context) : VnavPage(context) {
    declareSpeed(2);
    declareSpeedRestriction(4);
    declareField(PageField::promptAt(5, Side::Left, "PAUSE AT T/D", [this] {
        if (GuidanceOutlet* guidance = systems().guidance)
            guidance->togglePauseAtTopOfDescent();
    }));
    // takingEmpty passes an empty entry on to enterTransitionLevel, which returns Invalid unless
    // it scans a level in range.
    declareField(PageField::entryAt(3, Side::Right, "TRANS LVL", [this](const std::string& entry) {
                     return enterTransitionLevel(entry);
                 }).takingEmpty());
    declareField(PageField::promptAt(5, Side::Right, "FORECAST", [this] { showPage(PageId::WindForecast); }));
    declareField(PageField::promptAt(6, Side::Right, "DES NOW", [this] { descendNow(); }));
}

void PageDES::enter() {
    const char* labels[4] = {"E/D AT", "ECON SPD", "SPD TRANS", "SPD RESTR"};
    for (unsigned line = 1; line <= 4; ++line)
        writeLabel(line, Align::Left, labels[line - 1], true, White, Small);
    writeLabel(5, Align::Left, separatorLine(), false, White, Small);
    writeLine(5, Align::Right, "FORECAST>", White, Large);
}

// The title names the speed the descent flies: below the speed transition, or where a constraint, the
// crew's restriction or the next waypoint's predicted speed holds it under the econ speed, that target.
std::string PageDES::title(const SpeedConditions& conditions, double targetSpeedKt) const {
    const FMSPerformance& performance = *performance_;
    std::string mode = conditions.belowTransition ? "240KT " : "ECON ";
    // A target of zero or less counts as no target, so it never holds the title below econ.
    const bool heldBelowEcon = targetSpeedKt > 0 && targetSpeedKt < performance.predictedEconDescentSpeedKt();
    // For example, 250 kt below the transition gives "250KT ". A Mach descent keeps "240KT " or
    // "ECON ".
    if (targetSpeedKt > 0 && (conditions.belowTransition || heldBelowEcon) &&
        !performance.descentSpeedIsMach())
        mode = formatText("%3dKT ", truncated(targetSpeedKt));
    // A speed selected on the CDU overrides every mode chosen above.
    if (performance.speedIntervention().cduSpeedSelected)
        mode = selectedSpeedMode();
    // In the descent phase this gives, for example, "ACT ECON DES".
    return (performance.vnavPhase() == VnavPhase::Descent ? "ACT " : "") + mode + "DES";
}

void PageDES::update(bool) {
    const FMSPerformance& performance = *performance_;
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    // Without predictions nothing is written on this pass.
    if (!performance.predictionsAvailable(route))
        return;
    const double targetSpeedKt = performance.descentTargetSpeed(route);
    const SpeedConditions conditions = speedConditions(targetSpeedKt);
    const bool descending = performance.vnavPhase() == VnavPhase::Descent;
    writeVnavTitle(title(conditions, targetSpeedKt), 3);
    writeEndOfDescent();
    const double transitionFt = performance.transitionLevelFt();
    writeEconSpeedLine(performance.descentSpeedIsMach(), performance.predictedEconDescentSpeedKt(),
                       performance.predictedEconDescentMach(), conditions);
    writeTransitionAndRestriction(transitionFt, conditions);
    // The next constraint is written only in the descent phase and only when the route has a
    // destination.
    if (descending && route->destination() != nullptr)
        writeNextConstraint(static_cast<std::uint32_t>(route->destinationIndex()), conditions);
    const GuidanceOutlet* guidance = systems().guidance;
    // A missing guidance outlet shows the unarmed prompt.
    if (guidance == nullptr || !guidance->pauseAtTopOfDescentArmed())
        writeLine(5, Align::Left, "<PAUSE T/D  ", White, Small);
    else
        writeLine(5, Align::Left, "<PAUSE ARMED", White, Large);
    // In descent the same key reads DES DIR, and descendNow then intervenes on the altitude
    // instead.
    writeLine(6, Align::Right, descending ? "DES DIR>" : "DES NOW>", White, Large);
}

void PageDES::writeEndOfDescent() {
    const Corvane::Navigation::Airport* destination = plans().activeRouteOrNull()->destination();
    if (destination == nullptr || destination->active_runway_ == nullptr)
        return;
    const Corvane::Navigation::Runway& runway = *destination->active_runway_;
    // For example, an elevation of 433 gives "  433 " followed by the airport id joined directly
    // to the runway id.
    writeLine(1, Align::Left,
              formatText("%5d %s", truncated(runway.threshold_elevation_ft_.m_rep),
                         (destination->id() + runway.id()).c_str()),
              White, Large);
}

EntryOutcome PageDES::enterTransitionLevel(const std::string& entry) {
    int level = 0;
    // Accepts levels 1 to 449. For example, "350" becomes 35,000 ft.
    if (!scanEntry(entry, "%9d", &level) || level < 1 || level > highestTransitionLevel)
        return EntryOutcome::Invalid;
    performance_->setTransitionLevel(static_cast<float>(level * 100));
    return EntryOutcome::Taken;
}

// DES NOW only in the air: on the ground the descent phase would complete the flight at once and
// clear the routes.
void PageDES::descendNow() {
    FMSPerformance& performance = *performance_;
    // The same key does different things by phase: intervene on altitude in descent, start the
    // descent otherwise.
    if (performance.vnavPhase() == VnavPhase::Descent) {
        if (GuidanceOutlet* guidance = systems().guidance)
            guidance->interveneAltitude();
    } else if (!performance.onGround()) {
        performance.descendNow();
    }
}

// The page cycle runs CRZ, DES, CLB.
void PageDES::pressNextPage() {
    showPage(PageId::Climb);
}
void PageDES::pressPrevPage() {
    showPage(PageId::Cruise);
}

} // namespace VorlundQ8
