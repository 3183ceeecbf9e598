#include "perf/pages/PageDES.h"

#include "cdu/pages/FMSPageManager.h"
#include "cdu/pages/GuidanceOutlet.h"
#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"
#include "perf/pages/ScratchpadEntry.h"

namespace VorlundQ8 {

using namespace PageStyle;

namespace {
constexpr int highestTransitionLevel = 449;
} // namespace

PageDES::PageDES(FMSPageManager* manager) : VnavPage(manager) {}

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
    const bool heldBelowEcon = targetSpeedKt > 0 && targetSpeedKt < performance.predictedEconDescentSpeedKt();
    if (targetSpeedKt > 0 && (conditions.belowTransition || heldBelowEcon) &&
        !performance.descentSpeedIsMach())
        mode = formatText("%3dKT ", truncated(targetSpeedKt));
    if (performance.speedIntervention().cduSpeedSelected)
        mode = selectedSpeedMode();
    return (performance.vnavPhase() == VnavPhase::Descent ? "ACT " : "") + mode + "DES";
}

void PageDES::update(bool) {
    const FMSPerformance& performance = *performance_;
    const Corvane::Navigation::FlightRoute* route = manager_->activeRouteOrNull();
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
    if (descending && route->destination() != nullptr)
        writeNextConstraint(static_cast<std::uint32_t>(route->destinationIndex()), conditions);
    const GuidanceOutlet* guidance = manager_->guidance();
    if (guidance == nullptr || !guidance->pauseAtTopOfDescentArmed())
        writeLine(5, Align::Left, "<PAUSE T/D  ", White, Small);
    else
        writeLine(5, Align::Left, "<PAUSE ARMED", White, Large);
    writeLine(6, Align::Right, descending ? "DES DIR>" : "DES NOW>", White, Large);
}

void PageDES::writeEndOfDescent() {
    const Corvane::Navigation::Airport* destination = manager_->activeRouteOrNull()->destination();
    if (destination == nullptr || destination->active_runway_ == nullptr)
        return;
    const Corvane::Navigation::Runway& runway = *destination->active_runway_;
    writeLine(1, Align::Left,
              formatText("%5d %s", truncated(runway.threshold_elevation_ft_.m_rep),
                         (destination->id() + runway.id()).c_str()),
              White, Large);
}

void PageDES::pressLLSK2() {
    enterSpeed();
}
void PageDES::pressLLSK4() {
    enterSpeedRestriction();
}

void PageDES::pressLLSK5() {
    if (GuidanceOutlet* guidance = manager_->guidance())
        guidance->togglePauseAtTopOfDescent();
}

void PageDES::pressRLSK3() {
    int level = 0;
    if (!scanEntry(manager_->scratchpad(), "%9d", &level) || level < 1 || level > highestTransitionLevel) {
        manager_->postMessage("INVALID ENTRY");
        return;
    }
    performance_->setTransitionLevel(static_cast<float>(level * 100));
    manager_->setScratchpad("");
}

void PageDES::pressRLSK5() {
    manager_->gotoPage(PageId::WindForecast);
}

// DES NOW only in the air: on the ground the descent phase would complete the flight at once and
// clear the routes.
void PageDES::pressRLSK6() {
    FMSPerformance& performance = *performance_;
    if (performance.vnavPhase() == VnavPhase::Descent) {
        if (GuidanceOutlet* guidance = manager_->guidance())
            guidance->interveneAltitude();
    } else if (!performance.onGround()) {
        performance.descendNow();
    }
}

void PageDES::pressNextPage() {
    manager_->gotoPage(PageId::Climb);
}
void PageDES::pressPrevPage() {
    manager_->gotoPage(PageId::Cruise);
}

} // namespace VorlundQ8
